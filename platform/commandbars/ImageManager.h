#pragma once
// The images of the commands, keyed by command identifier.
//
// A strip file holds one image per identifier, side by side, all of one size: the picture is cut into
// as many equal cells as identifiers are listed (cell width = picture width / count, cell height =
// picture height), the first cell going to the first identifier. An identifier may be listed twice;
// the later cell wins. Pictures without an alpha channel (the .bmp strips) take magenta
// (255, 0, 255) as transparent. An icon file gives one image.
//
// An identifier can hold images of several sizes (a 16-pixel one from a small strip and a 32-pixel
// one from a large strip); loading another image of a size it holds already replaces that one.

#include <map>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace commandbars {

class ImageManager {
public:
    // Cuts `file` into one image per identifier. False (and nothing loaded) when the file cannot be
    // read or the picture is narrower than the count of identifiers.
    bool loadStrip(const QString& file, const QList<int>& ids);
    // Loads an icon file (every size it holds) as the image of `id`. False when it cannot be read.
    bool loadIcon(const QString& file, int id);
    // Adds one image.
    void addImage(int id, const QPixmap& image);

    bool contains(int id) const;
    // The sizes (edge lengths) that `id` holds, smallest first.
    QList<int> sizes(int id) const;
    // The image of `id` at `size` pixels: the loaded image of that size, otherwise the nearest larger
    // one scaled down (or the largest scaled up). Null when `id` has no image.
    QPixmap pixmap(int id, int size) const;
    // Every size of `id` as one icon (null when there is none).
    QIcon icon(int id) const;
    int count() const { return static_cast<int>(images_.size()); }
    void clear() { images_.clear(); }

private:
    // id → (size → image)
    std::map<int, std::map<int, QPixmap>> images_;
};

} // namespace commandbars

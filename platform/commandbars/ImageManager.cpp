/*
 * Turns picture files into premultiplied pixmaps and serves them at a requested edge length. Both
 * loaders pass the decoded picture through the magenta key and hand the result to addImage, which
 * files it under its longer side. Lookups read the same nested map; its sorted inner keys let
 * pixmap find the nearest larger image in one search, and icon builds on pixmap for the sizes that
 * were not loaded.
 */
#include "platform/commandbars/ImageManager.h"

#include <QImage>
#include <QImageReader>

namespace commandbars {
namespace {

QImage withTransparentKey(QImage image) {
    // A picture with its own alpha channel keeps it, so magenta pixels in it stay magenta.
    if (image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(255, 0, 255);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is masked off, so colour alone decides; 0 is fully transparent.
            if ((line[x] & 0x00ffffff) == (key & 0x00ffffff))
                line[x] = 0;
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int edgeOf(const QPixmap& p) {
    return std::max(p.width(), p.height());
}

} // namespace

bool ImageManager::loadStrip(const QString& file, const QList<int>& ids) {
    if (ids.isEmpty())
        return false;
    QImageReader reader(file);
    QImage strip = reader.read();
    if (strip.isNull() || strip.width() < ids.size())
        return false;
    strip = withTransparentKey(strip);
    // Whole-pixel division: a strip 100 wide for 3 identifiers gives cells of 33, and the last
    // pixel column is left out.
    const int cell = strip.width() / static_cast<int>(ids.size());
    for (int i = 0; i < ids.size(); ++i)
        addImage(ids[i], QPixmap::fromImage(strip.copy(i * cell, 0, cell, strip.height())));
    return true;
}

bool ImageManager::loadIcon(const QString& file, int id) {
    QImageReader reader(file);
    bool any = false;
    do {
        const QImage image = reader.read();
        // A frame that cannot be read ends the loop, but frames added before it stay and the
        // result is still true.
        if (image.isNull())
            break;
        addImage(id, QPixmap::fromImage(withTransparentKey(image)));
        any = true;
    } while (reader.jumpToNextImage());
    return any;
}

void ImageManager::addImage(int id, const QPixmap& image) {
    if (image.isNull())
        return;
    images_[id][edgeOf(image)] = image;
}

bool ImageManager::contains(int id) const {
    return images_.count(id) != 0;
}

QList<int> ImageManager::sizes(int id) const {
    QList<int> out;
    const auto it = images_.find(id);
    if (it != images_.end()) {
        for (const auto& [size, image] : it->second)
            out.append(size);
    }
    return out;
}

QPixmap ImageManager::pixmap(int id, int size) const {
    const auto it = images_.find(id);
    if (it == images_.end() || it->second.empty())
        return {};
    const auto& bySize = it->second;
    // With 16 and 32 held, a request for 20 finds 32; a request for 48 runs past the end and steps
    // back to 32, which is then enlarged.
    auto match = bySize.lower_bound(size);
    if (match == bySize.end())
        match = std::prev(bySize.end());
    const QPixmap& image = match->second;
    if (edgeOf(image) == size)
        return image;
    return image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QIcon ImageManager::icon(int id) const {
    QIcon icon;
    const auto it = images_.find(id);
    if (it == images_.end())
        return icon;
    for (const auto& [size, image] : it->second)
        icon.addPixmap(image);
    // The sizes the bars draw, made from the nearest loaded image so that the icon never has to
    // enlarge a small image where a large one exists.
    for (int edge : {16, 20, 24, 32}) {
        if (!it->second.count(edge))
            icon.addPixmap(pixmap(id, edge));
    }
    return icon;
}

} // namespace commandbars

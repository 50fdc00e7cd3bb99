#pragma once
// Galleries: grids of items inside a popup bar (shapes, colours, fonts), and the paint manager that
// draws the popup bars' items in their states.
//
// A gallery control (ControlType::Gallery) shows a GalleryItems collection: items keyed by command
// identifier, each with a caption and a value of its own (a colour), and label items that head a group
// of items on a row of their own. The collection's images (by item identifier) give the items their
// pictures. A host may draw the items itself: the collection's item-draw handler is asked for every
// item and says whether it drew it; an item it leaves is drawn by the gallery (its picture, otherwise
// its caption; a label as a heading). Choosing an item makes it the gallery control's selected item
// and runs the control's command.

#include "platform/commandbars/ImageManager.h"

#include <functional>
#include <memory>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <vector>

class QPainter;

namespace commandbars {

class CommandBars;
class Control;

// The state an item is drawn in.
struct ItemState {
    bool enabled = true;
    bool selected = false; // the pointer is over it
    bool pressed = false;
    bool checked = false;
};

// How the bars draw the items of their popup bars in the current look.
class PaintManager {
public:
    explicit PaintManager(const CommandBars& bars) : bars_(bars) {}
    // Paints the background of a popup bar's item in its state: the bar's own background, or the
    // highlight of a selected, pressed or checked item.
    void fillPopupBarItem(QPainter& painter, const QRect& rect, ItemState state) const;
    // The colour of an item's text in its state.
    QColor popupBarTextColor(ItemState state) const;

private:
    const CommandBars& bars_;
};

class GalleryItem {
public:
    GalleryItem(int id, const QString& caption, bool label) : id_(id), caption_(caption), label_(label) {}
    int id() const { return id_; }
    QString caption() const { return caption_; }
    bool isLabel() const { return label_; }
    // The item's own value (the colour of a colour gallery's item).
    QVariant data() const { return data_; }
    void setData(const QVariant& data) { data_ = data; }

private:
    int id_;
    QString caption_;
    bool label_;
    QVariant data_;
};

class GalleryItems : public QObject {
    Q_OBJECT
public:
    // Draws `item` into `rect` in `state`; true when it drew it.
    using DrawItem =
        std::function<bool(QPainter& painter, const GalleryItem& item, const QRect& rect, ItemState state)>;

    explicit GalleryItems(int id, QObject* parent = nullptr);
    ~GalleryItems() override;
    int id() const { return id_; }

    GalleryItem* addItem(int id, const QString& caption);
    // A heading of the items that follow it (identifier 0).
    GalleryItem* addLabel(const QString& caption);
    int count() const { return static_cast<int>(items_.size()); }
    GalleryItem* at(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    GalleryItem* find(int id) const;

    // The images of the items, by item identifier.
    ImageManager& images() { return images_; }
    const ImageManager& images() const { return images_; }
    // The size of an item (labels take the gallery's whole width).
    QSize itemSize() const { return itemSize_; }
    void setItemSize(const QSize& size) { itemSize_ = size; }

    void setDrawItem(DrawItem handler) { drawItem_ = std::move(handler); }
    // Draws `item`: through the item-draw handler, or as the gallery does when the handler leaves it.
    void draw(QPainter& painter, const GalleryItem& item, const QRect& rect, ItemState state) const;

private:
    int id_;
    std::vector<std::unique_ptr<GalleryItem>> items_;
    ImageManager images_;
    QSize itemSize_{20, 20};
    DrawItem drawItem_;
};

// The grid a gallery control shows in its popup bar: its items row by row at their size, each label
// on a row of its own. The pointer selects, a click chooses.
class GalleryView : public QWidget {
    Q_OBJECT
public:
    GalleryView(CommandBars& bars, Control* gallery, QWidget* parent = nullptr);
    // Where each item stands, in the order of the items.
    std::vector<QRect> itemRects() const;
    QSize sizeHint() const override;

signals:
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int itemAt(const QPoint& pos) const;
    CommandBars& bars_;
    QPointer<Control> gallery_;
    int hot_ = -1;
    int pressed_ = -1;
};

} // namespace commandbars

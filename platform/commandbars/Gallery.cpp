/*
 * Draws and runs a grid of pictures and headings inside a popup bar. GalleryItems owns the entries
 * and draws one, letting an installed callback go first, while PaintManager supplies fills and
 * text colours that follow the theme. GalleryView works out the rectangles in itemRects(), and
 * painting, size and hit testing all rely on them, so an index means the same item throughout. A
 * press and release on one item stores the choice in the control and then runs its command.
 */
#include "platform/commandbars/Gallery.h"

#include "platform/commandbars/CommandBars.h"
#include "platform/commandbars/Control.h"

#include <QLinearGradient>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

namespace commandbars {
namespace {

// The ribbon look's popup bar (as its style sheet draws menus).
const QColor RibbonBackground(0xfa, 0xfa, 0xfa);
const QColor RibbonText(0x15, 0x23, 0x3a);
const QColor RibbonDisabledText(0x8d, 0x8d, 0x8d);
const QColor RibbonHighlightTop(0xff, 0xfb, 0xe6);
const QColor RibbonHighlightBottom(0xff, 0xe6, 0x9e);
const QColor RibbonHighlightEdge(0xdb, 0xce, 0x99);
const QColor RibbonPressedTop(0xff, 0xd8, 0x8c);
const QColor RibbonPressedBottom(0xfb, 0xb0, 0x40);
const QColor RibbonPressedEdge(0xc2, 0x8a, 0x30);

// Headings keep this height whatever the item size is.
constexpr int LabelHeight = 20;

} // namespace

// ---- PaintManager ----

void PaintManager::fillPopupBarItem(QPainter& painter, const QRect& rect, ItemState state) const {
    const bool ribbon = bars_.visualTheme() == VisualTheme::Ribbon;
    const QPalette palette = bars_.host()->palette();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The background is painted in every state, since the view is marked opaque and Qt does not
    // clear beneath it.
    painter.fillRect(rect, ribbon ? RibbonBackground : palette.color(QPalette::Window));
    // A disabled item does not light up under the mouse or a press, but a checked one keeps its
    // mark even when disabled.
    const bool lit = state.enabled && (state.selected || state.pressed);
    if (lit || state.checked) {
        if (!ribbon) {
            painter.fillRect(rect, palette.color(QPalette::Highlight));
        } else {
            // The deeper colours mean pressed, or checked with the mouse elsewhere. A checked item
            // under the mouse turns to the lighter highlight until it is pressed.
            const bool deep = state.pressed || (state.checked && !state.selected);
            QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
            fill.setColorAt(0, deep ? RibbonPressedTop : RibbonHighlightTop);
            fill.setColorAt(1, deep ? RibbonPressedBottom : RibbonHighlightBottom);
            painter.setPen(deep ? RibbonPressedEdge : RibbonHighlightEdge);
            painter.setBrush(fill);
            // An outline one pixel wide reaches one pixel past the given width and height. For a
            // rectangle of 20 pixels it is drawn with 19, so it ends on the last pixel inside.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }
    painter.restore();
}

// Goes with the fills above: outside the ribbon theme, text on the highlight colour needs the
// highlighted text colour. Disabled is tested first and wins over checked.
QColor PaintManager::popupBarTextColor(ItemState state) const {
    const QPalette palette = bars_.host()->palette();
    if (bars_.visualTheme() == VisualTheme::Ribbon)
        return state.enabled ? RibbonText : RibbonDisabledText;
    if (!state.enabled)
        return palette.color(QPalette::Disabled, QPalette::WindowText);
    return state.selected || state.pressed || state.checked ? palette.color(QPalette::HighlightedText)
                                                            : palette.color(QPalette::WindowText);
}

// ---- GalleryItems ----

GalleryItems::GalleryItems(int id, QObject* parent) : QObject(parent), id_(id) {}

GalleryItems::~GalleryItems() = default;

GalleryItem* GalleryItems::addItem(int id, const QString& caption) {
    // The item has its own allocation, so the returned pointer stays valid as more are added; the
    // collection keeps ownership.
    items_.push_back(std::make_unique<GalleryItem>(id, caption, false));
    return items_.back().get();
}

GalleryItem* GalleryItems::addLabel(const QString& caption) {
    // Headings carry identifier 0, and find() passes over them, so a search for 0 does not return
    // one.
    items_.push_back(std::make_unique<GalleryItem>(0, caption, true));
    return items_.back().get();
}

GalleryItem* GalleryItems::find(int id) const {
    for (const auto& item : items_) {
        if (!item->isLabel() && item->id() == id)
            return item.get();
    }
    return nullptr;
}

void GalleryItems::draw(QPainter& painter, const GalleryItem& item, const QRect& rect,
                        ItemState state) const {
    // A callback that returns true has drawn the item; false asks for the default drawing. It runs
    // before save(), so it has to leave the painter as it found it.
    if (drawItem_ && drawItem_(painter, item, rect, state))
        return;
    painter.save();
    if (item.isLabel()) {
        // A heading band across the gallery.
        painter.fillRect(rect, QColor(0xdd, 0xe7, 0xf4));
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(RibbonText);
        painter.drawText(rect.adjusted(6, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         item.caption());
    } else {
        // The picture takes the shorter side less 2 pixels at either edge: an item of 40 by 24
        // asks for 20. If there is no picture, the caption is drawn instead.
        const QPixmap picture = images_.pixmap(item.id(), std::min(rect.width(), rect.height()) - 4);
        if (!picture.isNull())
            painter.drawPixmap(rect.center() - QPoint(picture.width() / 2, picture.height() / 2), picture);
        else
            painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, item.caption());
    }
    painter.restore();
}

// ---- GalleryView ----

GalleryView::GalleryView(CommandBars& bars, Control* gallery, QWidget* parent)
    : QWidget(parent), bars_(bars), gallery_(gallery) {
    setObjectName(QStringLiteral("GalleryView"));
    // Without tracking, move events come only while a button is held, and the item under a free
    // mouse would go unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Both values are needed to fix the size; otherwise sizeHint() derives one from the items.
    if (gallery->width() > 0 && gallery->height() > 0)
        setFixedSize(gallery->width(), gallery->height());
}

// Gives one rectangle per item, in item order. With width 100 and items of 40 by 30, two fit at x
// 0 and 40; the third would end at 120 and goes to (0, 30). A heading after it closes that row and
// stands at y 60, and the next item starts at y 80.
std::vector<QRect> GalleryView::itemRects() const {
    std::vector<QRect> rects;
    const GalleryItems* items = gallery_ ? gallery_->items() : nullptr;
    if (!items)
        return rects;
    // Without a width of its own the gallery is laid out eight items wide.
    const int width = gallery_->width() > 0 ? gallery_->width() : 8 * items->itemSize().width();
    const QSize size = items->itemSize();
    int x = 0;
    int y = 0;
    for (int i = 0; i < items->count(); ++i) {
        if (items->at(i)->isLabel()) {
            if (x > 0)
                y += size.height();
            rects.emplace_back(0, y, width, LabelHeight);
            y += LabelHeight;
            x = 0;
            continue;
        }
        // The test for x > 0 keeps an item wider than the gallery on the current empty row, where
        // wrapping would only leave a gap.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += size.height();
        }
        rects.emplace_back(QPoint(x, y), size);
        x += size.width();
    }
    return rects;
}

QSize GalleryView::sizeHint() const {
    QRect all;
    // The rectangles are united into one bounding box; a gallery without items falls back to the
    // control's own width and height.
    for (const QRect& r : itemRects())
        all |= r;
    return all.isEmpty() ? QSize(gallery_ ? gallery_->width() : 0, gallery_ ? gallery_->height() : 0)
                         : all.size();
}

int GalleryView::itemAt(const QPoint& pos) const {
    const std::vector<QRect> rects = itemRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        // Headings never count as hit, so they can be neither hot nor chosen. With no gallery or
        // items there are no rectangles, and the loop does not reach gallery_.
        if (rects[i].contains(pos) && !gallery_->items()->at(static_cast<int>(i))->isLabel())
            return static_cast<int>(i);
    }
    return -1;
}

void GalleryView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    bars_.paintManager().fillPopupBarItem(p, rect(), ItemState{});
    const GalleryItems* items = gallery_ ? gallery_->items() : nullptr;
    if (!items)
        return;
    const std::vector<QRect> rects = itemRects();
    for (int i = 0; i < items->count(); ++i) {
        const GalleryItem& item = *items->at(i);
        ItemState state;
        state.enabled = gallery_->isEnabled();
        state.selected = i == hot_;
        state.pressed = i == pressed_;
        // Headings are ruled out because their identifier 0 equals the value that stands for no
        // selection.
        state.checked = !item.isLabel() && item.id() == gallery_->selectedItem();
        items->draw(p, item, rects[static_cast<size_t>(i)], state);
    }
}

void GalleryView::mouseMoveEvent(QMouseEvent* event) {
    const int hot = itemAt(event->position().toPoint());
    // A repaint draws the whole gallery, so it is asked for only when the mouse reaches a
    // different item.
    if (hot != hot_) {
        hot_ = hot;
        update();
    }
}

void GalleryView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = itemAt(event->position().toPoint());
        update();
    }
}

void GalleryView::mouseReleaseEvent(QMouseEvent* event) {
    // The press is cleared before any test, so the pressed look goes away even when nothing is
    // chosen.
    const int pressed = pressed_;
    pressed_ = -1;
    update();
    // Press and release must fall on the same item: pressing item 3 and letting go over item 4, or
    // outside, chooses nothing.
    if (event->button() != Qt::LeftButton || pressed < 0 || pressed != itemAt(event->position().toPoint()) ||
        !gallery_ || !gallery_->isEnabled())
        return;
    // The choice is stored first, so that listeners of chosen() and the command's handler can read
    // it from the control.
    gallery_->setSelectedItem(gallery_->items()->at(pressed)->id());
    emit chosen();
    bars_.executeControl(gallery_);
}

void GalleryView::leaveEvent(QEvent*) {
    // No move event reports the mouse leaving, so the last item would otherwise stay marked as
    // hot.
    hot_ = -1;
    update();
}

} // namespace commandbars

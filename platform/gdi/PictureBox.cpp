/*
 * Shows a stored surface image with labels and shapes painted over it, and turns Qt mouse events
 * into signals for a label or the box. Element setters store a value and ask the owning box for a
 * repaint; the surface itself is not redrawn for that. A press picks its target and holds it in
 * pressedLabel_ or pressedBox_ until the release, which decides whether a click follows. Both
 * paintEvent and composed draw the elements through paintElements, so screen and image agree.
 */
#include "platform/gdi/PictureBox.h"

#include "platform/host/Keys.h"

#include <algorithm>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace gdi {

// ---- Elements ---------------------------------------------------------------------------------

void Element::changed() {
    // update() only schedules a repaint, so several changes in a row are merged into one.
    if (owner_)
        owner_->update();
}

void Element::setGeometry(const QRect& r) {
    if (r == rect_)
        return;
    rect_ = r;
    changed();
}

void Element::setVisible(bool v) {
    if (v == visible_)
        return;
    visible_ = v;
    changed();
}

void Label::setCaption(const QString& c) {
    if (c == caption_)
        return;
    caption_ = c;
    fitWidth();
    // Still needed after fitWidth, which repaints only if the width changes: a new caption of
    // equal width would otherwise not show.
    changed();
}
void Label::setAutoSize(bool a) {
    autoSize_ = a;
    fitWidth();
    changed();
}
void Label::fitWidth() {
    if (!autoSize_)
        return;
    const QRect r = geometry();
    // Measures the caption as a single line; the top-left corner stays, so the label grows to the
    // right whatever its alignment.
    setGeometry(QRect(r.topLeft(), QSize(QFontMetrics(font_).horizontalAdvance(caption_), r.height())));
}
void Label::setAlignment(int a) {
    alignment_ = a;
    changed();
}
void Label::setOpaque(bool o) {
    opaque_ = o;
    changed();
}
void Label::setBackColor(OleColor c) {
    back_ = c;
    changed();
}
void Label::setForeColor(OleColor c) {
    fore_ = c;
    changed();
}
void Label::setFont(const QFont& f) {
    font_ = f;
    fitWidth();
    changed();
}
void Label::setBold(bool b) {
    font_.setBold(b);
    fitWidth();
    changed();
}
void Label::setEnabled(bool e) {
    enabled_ = e;
    changed();
}

void Label::paint(QPainter& p) const {
    const QRect r = geometry();
    if (r.isEmpty())
        return;
    // Saving and restoring keeps this label's clip, font and pen from reaching the elements drawn
    // after it.
    p.save();
    p.setClipRect(r);
    if (opaque_)
        p.fillRect(r, QColor(toRgb(back_)));
    p.setFont(font_);
    p.setPen(QColor(toRgb(enabled_ ? fore_ : host::systemColor(host::sys::GrayText))));
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    // Any value other than AlignCenter and AlignRight is drawn left-aligned.
    flags |= alignment_ == AlignCenter  ? Qt::AlignHCenter
             : alignment_ == AlignRight ? Qt::AlignRight
                                        : Qt::AlignLeft;
    p.drawText(r, flags, caption_);
    p.restore();
}

void Shape::setBorderColor(OleColor c) {
    border_ = c;
    changed();
}
void Shape::setFillColor(OleColor c) {
    fill_ = c;
    changed();
}
void Shape::setFillStyle(int s) {
    fillStyle_ = s;
    changed();
}
void Shape::setBackColor(OleColor c) {
    back_ = c;
    changed();
}
void Shape::setBackStyle(int s) {
    backStyle_ = s;
    changed();
}

void Shape::paint(QPainter& p) const {
    const QRect r = geometry();
    if (r.width() < 1 || r.height() < 1)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // The back colour goes first, so that it shows through the gaps of a patterned fill.
    if (backStyle_ == 1)
        p.fillRect(r, QColor(toRgb(back_)));
    if (fillStyle_ != Surface::FillTransparent) {
        p.fillRect(r, QBrush(QColor(toRgb(fill_)), brushStyleOf(fillStyle_)));
    }
    p.setBrush(Qt::NoBrush);
    // A pen of width 0 is cosmetic: one pixel wide under any scaling.
    p.setPen(QPen(QColor(toRgb(border_)), 0));
    // drawRect's outline covers one pixel more than the given size: for a shape 10 wide at x = 0,
    // a width of 9 draws columns 0 to 9 and stays inside.
    p.drawRect(QRect(r.x(), r.y(), r.width() - 1, r.height() - 1));
    p.restore();
}

// ---- The box ----------------------------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background before painting, so the surface image must cover the
    // whole box; syncSize keeps the two sizes equal.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.resize(width(), height());
}

PictureBox::~PictureBox() = default;

// The returned pointer is for use only; the box owns the label and deletes it with itself. The
// label starts with the box's current font and does not follow later changes of it.
Label* PictureBox::addLabel() {
    auto label = std::make_unique<Label>(this);
    label->setFont(font());
    Label* raw = label.get();
    elements_.push_back(std::move(label));
    update();
    return raw;
}

Shape* PictureBox::addShape() {
    auto shape = std::make_unique<Shape>(this);
    Shape* raw = shape.get();
    elements_.push_back(std::move(shape));
    update();
    return raw;
}

void PictureBox::bringToFront(const Element* e) {
    auto it = std::find_if(elements_.begin(), elements_.end(), [e](const auto& p) { return p.get() == e; });
    if (it == elements_.end())
        return;
    // Moving the pointer out before the erase keeps the element alive, so pointers that callers
    // hold stay valid. An element of another box is not found and nothing changes.
    std::unique_ptr<Element> moved = std::move(*it);
    elements_.erase(it);
    elements_.push_back(std::move(moved));
    update();
}

void PictureBox::paintElements(QPainter& p) const {
    for (const auto& e : elements_)
        if (e->isVisible())
            e->paint(p);
}

QImage PictureBox::composed() const {
    // Works on a copy, so that the elements do not become part of the stored surface.
    QImage out = surface_.image().copy();
    QPainter p(&out);
    paintElements(p);
    return out;
}

Label* PictureBox::labelAt(QPoint pos) const {
    // Searches backwards because the last element drawn lies on top. Shapes are passed over, so a
    // label beneath a shape still gets the pointer.
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        auto* label = dynamic_cast<Label*>(it->get());
        if (label && label->isVisible() && label->isEnabled() && label->geometry().contains(pos))
            return label;
    }
    return nullptr;
}

void PictureBox::paintEvent(QPaintEvent*) {
    syncSize();
    QPainter p(this);
    p.drawImage(0, 0, surface_.image());
    paintElements(p);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    syncSize();
    QWidget::resizeEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const int button = host::keys::buttonOf(event->button());
    const int shift = host::keys::shiftMask(event->modifiers());
    // Clears a mark that a double click without its release may have left, which would suppress
    // this press's click.
    afterDoubleClick_ = false;
    pressedLabel_ = labelAt(event->position().toPoint());
    pressedBox_ = !pressedLabel_;
    if (pressedLabel_)
        emit labelMouseDown(pressedLabel_, button);
    else
        emit mouseDown(button, shift, event->position().x(), event->position().y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const int button = host::keys::buttonOf(event->button());
    const int shift = host::keys::shiftMask(event->modifiers());
    const QPoint pos = event->position().toPoint();
    // The press state is copied and cleared before any signal goes out: a slot may run a nested
    // event loop, such as a message box, in which further mouse events arrive.
    Label* pressed = pressedLabel_;
    const bool box = pressedBox_;
    const bool afterDouble = afterDoubleClick_;
    pressedLabel_ = nullptr;
    pressedBox_ = false;
    afterDoubleClick_ = false;
    if (pressed) {
        emit labelMouseUp(pressed, button);
        // Tested after labelMouseUp, so a slot that hides, disables or moves the label there also
        // prevents the click.
        if (!afterDouble && pressed->geometry().contains(pos) && pressed->isVisible() && pressed->isEnabled())
            emit labelClick(pressed);
    } else {
        emit mouseUp(button, shift, event->position().x(), event->position().y());
        // A release without a press held by the box gives mouseUp but no click.
        if (box && !afterDouble && rect().contains(pos))
            emit click();
    }
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this event in place of the second press, and a release still follows; the mark lets
    // that release give MouseUp without a second Click.
    afterDoubleClick_ = true;
    pressedLabel_ = labelAt(event->position().toPoint());
    pressedBox_ = !pressedLabel_;
    if (pressedLabel_)
        emit labelDblClick(pressedLabel_);
    else
        emit dblClick();
}

// Unless mouse tracking is switched on, Qt delivers moves only while a button is held. They are
// reported for the box even when a label holds the press.
void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMove(host::keys::buttonMask(event->buttons()), host::keys::shiftMask(event->modifiers()),
                   event->position().x(), event->position().y());
}

} // namespace gdi

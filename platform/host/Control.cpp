/*
 * Gives a widget its position and size in twips and keeps it docked to an edge of its parent. The
 * pixel geometry of the widget is the only store, so a twip value read back is a multiple of
 * kTwipsPerPixel. Docking works through an event filter on the parent: setAlign() installs it and
 * docks once, and each later resize of the parent docks again.
 */
#include "platform/host/Control.h"

#include "platform/host/FormSite.h"
#include "platform/host/Units.h"

#include <QEvent>

namespace host {

int Control::leftTwips() const {
    return x() * units::kTwipsPerPixel;
}
int Control::topTwips() const {
    return y() * units::kTwipsPerPixel;
}
int Control::widthTwips() const {
    return width() * units::kTwipsPerPixel;
}
int Control::heightTwips() const {
    return height() * units::kTwipsPerPixel;
}

void Control::setLeftTwips(double twips) {
    move(units::twipsToPixels(twips), y());
}
void Control::setTopTwips(double twips) {
    move(x(), units::twipsToPixels(twips));
}
void Control::setWidthTwips(double twips) {
    resize(units::twipsToPixels(twips), height());
}
void Control::setHeightTwips(double twips) {
    resize(width(), units::twipsToPixels(twips));
}

void Control::setAlign(int align) {
    align_ = align;
    // The filter comes off the widget watched before, which may no longer be the parent.
    if (dockedIn_)
        dockedIn_->removeEventFilter(this);
    dockedIn_ = parentWidget();
    if (dockedIn_ && align_ != AlignNone)
        dockedIn_->installEventFilter(this);
    dock();
}

// Only the size across the docked edge is kept: a 30 pixel high control aligned to the bottom of a
// 400 by 300 parent gets the geometry 0, 270, 400, 30.
void Control::dock() {
    QWidget* p = parentWidget();
    if (!p || align_ == AlignNone)
        return;
    switch (align_) {
    case AlignTop:
        setGeometry(0, 0, p->width(), height());
        break;
    case AlignBottom:
        setGeometry(0, p->height() - height(), p->width(), height());
        break;
    case AlignLeft:
        setGeometry(0, 0, width(), p->height());
        break;
    case AlignRight:
        setGeometry(p->width() - width(), 0, width(), p->height());
        break;
    default:
        break;
    }
}

bool Control::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dockedIn_ && event->type() == QEvent::Resize)
        dock();
    return QWidget::eventFilter(watched, event);
}

FormSite* Control::parentForm() {
    return FormSite::of(parentWidget());
}

std::optional<OleColor> Control::parentBackColor() const {
    QWidget* p = parentWidget();
    if (!p)
        return std::nullopt;
    QWidget* form = formOf(p);
    const QVariant v = form->property("BackColor");
    if (v.isValid())
        return static_cast<OleColor>(v.toLongLong());
    return fromQColor(form->palette().color(QPalette::Window));
}

} // namespace host

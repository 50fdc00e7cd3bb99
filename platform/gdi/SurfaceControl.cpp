/*
 * Shows a Surface as a widget: resizing keeps the surface at the widget's size, and painting
 * copies its image, then draws the visible picture elements over it in list order. The elements
 * are not written into the surface.
 */
#include "platform/gdi/SurfaceControl.h"

#include "platform/host/Units.h"

#include <QPainter>
#include <QResizeEvent>

namespace gdi {

SurfaceControl::SurfaceControl(QWidget* parent) : host::Control(parent) {
    // Qt then skips erasing the background, so paintEvent must cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.resize(width(), height());
}

QImage SurfaceControl::composed() const {
    // A deep copy keeps the elements out of the surface.
    QImage out = surface_.image().copy();
    QPainter p(&out);
    for (const ImageElement* e : elements_)
        if (e && e->visible && !e->picture.isNull())
            p.drawImage(host::units::nint(e->left), host::units::nint(e->top), e->picture.image());
    return out;
}

void SurfaceControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, surface_.image());
    for (const ImageElement* e : elements_)
        if (e && e->visible && !e->picture.isNull())
            p.drawImage(host::units::nint(e->left), host::units::nint(e->top), e->picture.image());
}

void SurfaceControl::resizeEvent(QResizeEvent* event) {
    surface_.resize(event->size().width(), event->size().height());
    host::Control::resizeEvent(event);
}

} // namespace gdi

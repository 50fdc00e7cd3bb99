#pragma once
// A control that draws on a Surface: the window shows the surface's last painted image, so that
// window repaints never run the control's own painting again. The surface follows the control's
// size (what was painted stays at the top-left). Windowless image elements (ImageElement) are drawn
// above the surface, like the forms runtime's lightweight picture elements.

#include "platform/gdi/Surface.h"
#include "platform/host/Control.h"

#include <QList>

namespace gdi {

// A windowless picture element: position in pixels (real numbers, drawn rounded half to even),
// its size that of its picture, shown or hidden.
struct ImageElement {
    double left = 0;
    double top = 0;
    bool visible = true;
    host::Picture picture;
    int width() const { return picture.isNull() ? 0 : picture.image().width(); }
    int height() const { return picture.isNull() ? 0 : picture.image().height(); }
};

class SurfaceControl : public host::Control {
    Q_OBJECT
public:
    explicit SurfaceControl(QWidget* parent = nullptr);

    Surface& surface() { return surface_; }
    const Surface& surface() const { return surface_; }

    // ScaleWidth and ScaleHeight of the surface in pixels.
    double scaleWidth() const { return surface_.width(); }
    double scaleHeight() const { return surface_.height(); }

    // What the window shows now: the surface's image with the elements above it.
    QImage composed() const;

    // Shows the surface's present image in the window.
    void present() { update(); }

protected:
    // Elements drawn above the surface, in order (later ones on top).
    void setElements(const QList<const ImageElement*>& elements) { elements_ = elements; }
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Surface surface_;
    QList<const ImageElement*> elements_;
};

} // namespace gdi

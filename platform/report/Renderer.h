#pragma once
// Paints prepared pages on any paint device: the preview, the printer, PDF and pictures.

#include "platform/report/PreparedReport.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

namespace report {

// The font of a font spec. Hinting is off so that widths scale evenly between the screen, the
// printer and PDF; the layout measures with the same fonts.
QFont makeFont(const FontSpec& spec);

class PageRenderer {
public:
    explicit PageRenderer(const PreparedReport& report) : report_(report) {}

    // Paints page `index` with its top-left corner at `origin` (device pixels) at `pxPerMm` device
    // pixels per millimetre. `highlight`, when given, is drawn marked (the preview's search hit).
    void paint(QPainter& painter, int index, double pxPerMm, QPointF origin = {},
               const PreparedItem* highlight = nullptr);

private:
    void paintText(QPainter& p, const PreparedItem& it, const QRectF& r, double pxPerMm);
    const QFont& font(int style);

    const PreparedReport& report_;
    std::vector<QFont> fonts_;
    double fontScale_ = 0;
};

// One page as a picture at `dpi` dots per inch on white.
QImage renderPageImage(const PreparedReport& report, int index, double dpi);

} // namespace report

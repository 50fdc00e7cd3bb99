#pragma once
// Paints prepared pages on any paint device: the preview, the printer, PDF and pictures.

#include "platform/report/PreparedReport.h"

#include <QFont>
#include <QFontMetricsF>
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

    const PreparedReport& report_;
    // The font of each style at the scale and on the device painted last, with its metrics, made
    // once rather than for every text.
    std::vector<QFont> fonts_;
    std::vector<QFontMetricsF> metrics_;
    double fontScale_ = 0;
    const QPaintDevice* device_ = nullptr;
    // What the painter holds while a page is painted: the style whose font it has, and whether its
    // pen is the text pen of that colour (frames and lines set pens of their own).
    int painterStyle_ = -1;
    QColor painterTextColor_;
};

// One page as a picture at `dpi` dots per inch on white.
QImage renderPageImage(const PreparedReport& report, int index, double dpi);

} // namespace report

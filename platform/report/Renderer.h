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

// The most dots a picture of one page may have: A0 at 150 dots per inch or A4 at 600 fit, and the
// picture takes at most 160 MB. A larger page is refused rather than drawn.
constexpr qint64 MaxPageImageDots = 40'000'000;

// The size in dots of page `index` as a picture at `dpi` dots per inch.
QSize pageImageSize(const PreparedReport& report, int index, double dpi);
// Throws ReportError naming the page, its size and the limit when its picture at `dpi` would have
// more than MaxPageImageDots dots.
void checkPageImageSize(const PreparedReport& report, int index, double dpi);
// One page as a picture at `dpi` dots per inch on white. Throws ReportError (checkPageImageSize)
// for a page too large to draw as a picture.
QImage renderPageImage(const PreparedReport& report, int index, double dpi);

} // namespace report

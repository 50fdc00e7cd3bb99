/*
 * Draws the laid-out items of one prepared page through a QPainter, on a device the caller chose
 * or into an image made here. paint() turns millimetres into device units and takes the items in
 * list order, so a later item covers an earlier one; within an item the fill comes first, then the
 * content, the frame and the search mark. Text goes through paintText(), which relies on the fonts
 * and metrics paint() has just made ready. The two share a note of the font and text pen the
 * painter holds, so code that sets another pen must reset painterTextColor_. renderPageImage()
 * checks the size before it allocates and paints.
 */
#include "platform/report/Renderer.h"

#include "platform/report/Errors.h"

#include <algorithm>
#include <cmath>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPen>

namespace report {
namespace {

// A pen of the item's colour, width and line style; dashes and dots are sized in millimetres so
// they look the same at every zoom and on paper.
QPen itemPen(const PreparedItem& it, double pxPerMm) {
    QPen pen(it.frameColor().isValid() ? it.frameColor() : QColor(Qt::black));
    // At least half a device pixel, so a hairline stays visible at a small zoom and the division
    // below never meets a zero width: 0.1 mm at 3.78 pixels per millimetre would be 0.378 and
    // becomes 0.5.
    const double width = std::max(it.frameWidth() * pxPerMm, 0.5);
    pen.setWidthF(width);
    const auto style = static_cast<LineStyle>(it.lineStyle);
    if (style != LineStyle::Solid) {
        // Pattern lengths are in units of the pen's width.
        const double unit = pxPerMm / width;
        // Example: at 4 pixels per millimetre and a pen 2 pixels wide, unit is 2, so a dash is 5
        // pen widths, or 10 pixels, which is 2.5 mm; its gap is 3 widths, or 1.5 mm.
        pen.setDashPattern(style == LineStyle::Dash ? QList<qreal>{2.5 * unit, 1.5 * unit}
                                                    : QList<qreal>{0.35 * unit, 0.9 * unit});
        // A square cap, QPen's default, would lengthen each dash by half the pen's width at both
        // ends and eat into the gaps.
        pen.setCapStyle(Qt::FlatCap);
    }
    return pen;
}

} // namespace

// The size set here is the plain point size of the spec; PageRenderer::paint() replaces it with
// one scaled for its device.
QFont makeFont(const FontSpec& spec) {
    QFont f(spec.family);
    f.setPointSizeF(spec.size);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    // No ligatures: Turkish text keeps the dot of an "i" after an "f" ("Kefil", not the "fi"
    // ligature), and a PDF's text reads back letter for letter.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

void PageRenderer::paint(QPainter& p, int index, double pxPerMm, QPointF origin,
                         const PreparedItem* highlight) {
    if (index < 0 || index >= report_.pageCount())
        return;
    // Fonts are sized so that a point is a point of the page at this scale on this device.
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    // Qt turns points into pixels by the device's dpi, so the wanted scale is divided by it. At 96
    // dpi, 3.78 pixels per millimetre gives about 1 and twice that zoom about 2, which makes a 10
    // point font 20.
    const double scale = pxPerMm * 25.4 / deviceDpi;
    // fonts_ and metrics_ run parallel to report_.styles and are indexed by an item's style, so
    // they are rebuilt together.
    if (scale != fontScale_ || fonts_.size() != report_.styles.size() || device_ != p.device()) {
        fonts_.clear();
        metrics_.clear();
        for (const TextStyle& st : report_.styles) {
            QFont f = makeFont(st.font);
            f.setPointSizeF(st.font.size * scale);
            fonts_.push_back(f);
            metrics_.emplace_back(f, p.device());
        }
        fontScale_ = scale;
        device_ = p.device();
    }
    const PreparedPage& page = report_.pages[static_cast<size_t>(index)];
    auto toDevice = [&](const QRectF& mm) {
        return QRectF(origin.x() + mm.x() * pxPerMm, origin.y() + mm.y() * pxPerMm, mm.width() * pxPerMm,
                      mm.height() * pxPerMm);
    };
    p.save();
    // The caller's painter may hold any font and pen; these values match no text style, so the
    // first text sets both.
    painterStyle_ = -1;
    painterTextColor_ = QColor();
    for (const PreparedItem& it : page.items) {
        const QRectF r = toDevice(it.rect);
        // A line's rectangle holds its two end points rather than an area, so it gets no fill.
        if (it.fill().isValid() && it.kind != PreparedItem::Line)
            p.fillRect(r.normalized(), it.fill());
        switch (it.kind) {
        case PreparedItem::Text:
            paintText(p, it, r, pxPerMm);
            break;
        case PreparedItem::Picture:
            if (!it.picture().isNull()) {
                QRectF target = r;
                if (it.keepAspect()) {
                    // The largest size of the picture's proportions that fits, centred: a 200 ×
                    // 100 picture in a 100 × 100 rectangle becomes 100 × 50 and starts 25 lower.
                    QSizeF s = QSizeF(it.picture().size()).scaled(r.size(), Qt::KeepAspectRatio);
                    target = QRectF(
                        r.topLeft() + QPointF((r.width() - s.width()) / 2, (r.height() - s.height()) / 2), s);
                }
                p.drawImage(target, it.picture());
            }
            break;
        case PreparedItem::Line: {
            p.setPen(itemPen(it, pxPerMm));
            painterTextColor_ = QColor();
            // The rectangle is left as it is here: a negative width or height gives the line its
            // direction, and normalizing would turn a rising line into a falling one.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case PreparedItem::Rect:
            break;
        }
        if (it.frame && it.kind != PreparedItem::Line) {
            QPen pen = itemPen(it, pxPerMm);
            // Square caps reach half a pen width past each end, so sides drawn one by one still
            // fill the corner where they meet.
            if (it.lineStyle == static_cast<quint8>(LineStyle::Solid))
                pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            painterTextColor_ = QColor();
            const QRectF n = r.normalized();
            if (it.frame == FrameAll) {
                // Without this the painter's current brush would fill the rectangle over the
                // content just drawn.
                p.setBrush(Qt::NoBrush);
                p.drawRect(n);
            } else {
                if (it.frame & FrameLeft)
                    p.drawLine(n.topLeft(), n.bottomLeft());
                if (it.frame & FrameTop)
                    p.drawLine(n.topLeft(), n.topRight());
                if (it.frame & FrameRight)
                    p.drawLine(n.topRight(), n.bottomRight());
                if (it.frame & FrameBottom)
                    p.drawLine(n.bottomLeft(), n.bottomRight());
            }
        }
        // Compared by address: `highlight` must point into this page's own items, as an equal copy
        // would not be marked. The fill is translucent, so the text stays readable under it.
        if (&it == highlight) {
            p.fillRect(r.normalized(), QColor(255, 200, 0, 90));
            QPen pen(QColor(230, 120, 0));
            pen.setWidthF(2);
            p.setPen(pen);
            painterTextColor_ = QColor();
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.normalized());
        }
    }
    p.restore();
}

// Draws the item's lines as the layout broke them, without wrapping again. An item that has lines
// must carry a valid style index.
void PageRenderer::paintText(QPainter& p, const PreparedItem& it, const QRectF& r, double pxPerMm) {
    if (it.lines.isEmpty())
        return;
    const TextStyle& st = report_.styles[static_cast<size_t>(it.style)];
    if (painterStyle_ != it.style) {
        p.setFont(fonts_[static_cast<size_t>(it.style)]);
        painterStyle_ = it.style;
    }
    // An invalid colour never stands for a text pen: QPen(QColor()) paints black.
    if (!painterTextColor_.isValid() || painterTextColor_ != st.color || !st.color.isValid()) {
        p.setPen(st.color);
        painterTextColor_ = st.color;
    }
    const QFontMetricsF& fm = metrics_[static_cast<size_t>(it.style)];
    const double lineHeight = st.lineHeight * pxPerMm;
    const double pad = st.padding * pxPerMm;
    const double gap = TextGapY * pxPerMm;
    const double textHeight = lineHeight * it.lines.size();
    // Top alignment, unless changed below. For two lines of 5 in a height of 20 with a gap of 1,
    // the text starts at 1 for top, 5 for centre and 9 for bottom.
    double y = r.top() + gap;
    if (st.valign == VAlign::Center)
        y = r.top() + (r.height() - textHeight) / 2;
    else if (st.valign == VAlign::Bottom)
        y = r.bottom() - gap - textHeight;
    const double left = r.left() + pad, width = r.width() - 2 * pad;
    // A line may overhang the bottom by a quarter of its height. With lines of 10 and no gap, a
    // height of 28 still takes a third line (30 against 30.5), while 27 drops it (30 against
    // 29.5). The first line is drawn even when it does not fit.
    const double bottomLimit = r.bottom() + 0.25 * lineHeight;
    for (qsizetype i = 0; i < it.lines.size(); ++i, y += lineHeight) {
        if (i > 0 && y + lineHeight > bottomLimit)
            break; // the rest does not fit the object
        const QString line = it.lines.at(i);
        if (line.isEmpty())
            continue;
        // y is the top of the line, but drawText() at a point expects the baseline.
        const double baseline = y + fm.ascent();
        if (st.align == HAlign::Left) {
            p.drawText(QPointF(left, baseline), line);
            continue;
        }
        // The last line, and a line of a single word, is not stretched; it falls through to the
        // code below, which sets it at the left.
        if (st.align == HAlign::Justify && i + 1 < it.lines.size()) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() > 1) {
                double total = 0;
                for (const QString& w : words)
                    total += fm.horizontalAdvance(w);
                // What the words leave free is shared among the gaps: three words of 70 in all in
                // a width of 100 get 15 between them.
                const double space = (width - total) / (words.size() - 1);
                double x = left;
                for (const QString& w : words) {
                    p.drawText(QPointF(x, baseline), w);
                    x += fm.horizontalAdvance(w) + space;
                }
                continue;
            }
        }
        const double w = fm.horizontalAdvance(line);
        const double x = st.align == HAlign::Right    ? left + width - w
                         : st.align == HAlign::Center ? left + (width - w) / 2
                                                      : left;
        p.drawText(QPointF(x, baseline), line);
    }
}

// The page's size in dots, rounded: A4 at 96 dpi, 210 × 297 mm, gives 794 × 1123.
QSize pageImageSize(const PreparedReport& report, int index, double dpi) {
    // Page sizes are at most MaxLength (ten metres): the dots fit an int at any sensible dpi, and
    // a page beyond it is refused by the check below rather than wrapped.
    const QSizeF page = report.pages.at(static_cast<size_t>(index)).size * (dpi / 25.4);
    auto dots = [](double d) {
        // At least one dot, so a tiny page still has an image; a size that is not finite becomes
        // the upper bound, which still fits an int and is then refused.
        return std::isfinite(d) ? std::clamp(std::round(d), 1.0, 1e9) : 1e9;
    };
    return QSize(static_cast<int>(dots(page.width())), static_cast<int>(dots(page.height())));
}

void checkPageImageSize(const PreparedReport& report, int index, double dpi) {
    const QSize size = pageImageSize(report, index, dpi);
    // Multiplied in 64 bits, since two sides of up to a billion dots would overflow an int.
    if (qint64{size.width()} * size.height() <= MaxPageImageDots)
        return;
    const QSizeF mm = report.pages[static_cast<size_t>(index)].size;
    throw ReportError(
        QStringLiteral("%1. sayfa resim olarak çok büyük: %2 × %3 mm, %4 dpi ile %5 × %6 nokta; "
                       "bir sayfanın resmi en çok %7 milyon nokta olabilir")
            .arg(index + 1)
            .arg(mm.width(), 0, 'f', 0)
            .arg(mm.height(), 0, 'f', 0)
            .arg(dpi, 0, 'f', 0)
            .arg(size.width())
            .arg(size.height())
            .arg(MaxPageImageDots / 1'000'000));
}

QImage renderPageImage(const PreparedReport& report, int index, double dpi) {
    checkPageImageSize(report, index, dpi);
    const double pxPerMm = dpi / 25.4;
    QImage image(pageImageSize(report, index, dpi), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null rather than by throwing.
    if (image.isNull())
        throw ReportError(QStringLiteral("%1. sayfanın resmi için bellek yok").arg(index + 1));
    // paint() reads this density back as the image's dpi: 96 dpi is 3780 dots per metre, so the
    // font scale comes out at about 1.
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels, so this must come before any painting.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    PageRenderer(report).paint(p, index, pxPerMm);
    return image;
}

} // namespace report

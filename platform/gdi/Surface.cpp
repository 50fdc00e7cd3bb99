/*
 * Rasterises lines, blocks, shapes, pictures and text into one 32-bit QImage, image_, which the
 * drawing methods share. Lines, boxes, fills and block copies write its scan lines directly as
 * QRgb values and clip for themselves, so they depend on the four-byte format that makeImage sets.
 * Shapes, pictures and text go through a QPainter that lives only for the one call. Colours are
 * stored as OLE values and become pixels in toRgb at the moment of drawing, so a new fore, fill or
 * text colour leaves earlier pixels alone, while setBackColor repaints through cls.
 */
#include "platform/gdi/Surface.h"

#include "platform/host/Units.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygon>
#include <QWidget>
#include <utility>

namespace gdi {

using host::units::nint;

namespace {
constexpr int kDotsPerMeter96 = 3780; // 96 dots per inch

QImage makeImage(int w, int h) {
    // Negative sizes become 0, and a QImage with a zero side is null, which is why the drawing
    // methods test isNull or clip against width() and height().
    QImage img(qMax(0, w), qMax(0, h), QImage::Format_RGB32);
    img.setDotsPerMeterX(kDotsPerMeter96);
    img.setDotsPerMeterY(kDotsPerMeter96);
    return img;
}
} // namespace

QRgb toRgb(OleColor c) {
    const OleColor p = host::realColor(c);
    // OLE colours hold red in the low byte and QRgb holds it in the third, so the channels are
    // repacked: 0x0000FF becomes 0xFFFF0000. qRgb also sets the alpha byte to 0xFF.
    return qRgb(host::redOf(p), host::greenOf(p), host::blueOf(p));
}

std::vector<std::uint32_t> integerRamp(std::uint32_t start, std::uint32_t end, int entries) {
    std::vector<std::uint32_t> out;
    if (entries < 1)
        return out;
    const int sr = start & 0xFF, sg = (start >> 8) & 0xFF, sb = (start >> 16) & 0xFF;
    const int er = end & 0xFF, eg = (end >> 8) & 0xFF, eb = (end >> 16) & 0xFF;
    // The entries swap the byte order of the arguments: red moves from the low byte to bits 16 to
    // 23, and the top byte stays 0.
    auto pack = [](int r, int g, int b) {
        return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    };
    out.resize(static_cast<size_t>(entries));
    // Handled apart because n below would be 0 and the division would fail.
    if (entries == 1) {
        out[0] = pack(sr / 2 + er / 2, sg / 2 + eg / 2, sb / 2 + eb / 2);
        return out;
    }
    const int n = entries - 1;
    // Multiplying before dividing keeps the precision and makes the last entry exactly `end`. A
    // channel going from 0 to 255 in 4 entries gives 0, 85, 170, 255; from 255 to 0 in 3 entries
    // the middle is 255 + (-255 / 2) = 128, not 127, because the quotient truncates toward zero.
    for (int i = 0; i < entries; ++i)
        out[static_cast<size_t>(i)] =
            pack(sr + ((er - sr) * i) / n, sg + ((eg - sg) * i) / n, sb + ((eb - sb) * i) / n);
    return out;
}

void setWindowRegion(QWidget* window, const std::optional<QRegion>& region) {
    if (!window)
        return;
    // Three cases: no region removes the mask, and an empty one needs a stand-alone rectangle
    // because Qt takes an empty mask to mean no mask, which would show the whole window.
    if (!region)
        window->clearMask();
    else if (region->isEmpty())
        window->setMask(QRegion(-2, -2, 1, 1)); // a region outside the window: nothing shows
    else
        window->setMask(*region);
}

QFont fontFromLogFont(const LogFont& lf) {
    QFont f(lf.faceName.left(31));
    f.setStyleHint(QFont::SansSerif);
    int px = 16;
    if (lf.height < 0) {
        px = -lf.height;
    } else if (lf.height > 0) {
        // A positive height is the cell (ascent + descent): find the em size that gives it.
        QFont probe = f;
        // Measures at 100 pixels and scales in proportion: if the cell is 125 there, a wanted
        // height of 20 gives nint(20 * 100 / 125) = 16. The result is kept at 1 or more because Qt
        // rejects a pixel size of 0.
        probe.setPixelSize(100);
        QFontMetricsF fm(probe);
        const double cell = fm.ascent() + fm.descent();
        px = cell > 0 ? qMax(1, nint(lf.height * 100.0 / cell)) : lf.height;
    }
    f.setPixelSize(px);
    // Weight 0 means normal rather than thinnest; other values are held to 1 to 1000, the range Qt
    // accepts.
    f.setWeight(lf.weight == 0 ? QFont::Normal : static_cast<QFont::Weight>(qBound(1, lf.weight / 1, 1000)));
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    if (lf.quality == 3)
        f.setStyleStrategy(QFont::NoAntialias);
    else if (lf.quality == 4)
        f.setStyleStrategy(QFont::PreferAntialias);
    // This must follow the size, weight and style settings, since the average width is measured on
    // the font as built so far. Stretch is a percentage: a wanted width of 9 against a measured 6
    // gives 150.
    if (lf.width > 0) {
        QFontMetricsF fm(f);
        const double avg = fm.averageCharWidth();
        if (avg > 0)
            f.setStretch(qBound(1, nint(lf.width * 100.0 / avg), 4000));
    }
    return f;
}

Surface::Surface(int width, int height) : image_(makeImage(width, height)) {
    // The fill is needed because a new QImage has undefined pixels. backColor_ already has its
    // default here, as members are initialised before the constructor body runs.
    image_.fill(toRgb(backColor_));
}

void Surface::resize(int width, int height) {
    width = qMax(0, width);
    height = qMax(0, height);
    if (width == image_.width() && height == image_.height())
        return;
    QImage next = makeImage(width, height);
    next.fill(toRgb(backColor_));
    // A null old image has nothing to keep, and a null new one cannot be painted on. Shrinking
    // drops the pixels outside the new size, so growing again shows the back colour there.
    if (!image_.isNull() && width > 0 && height > 0) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = next;
}

void Surface::setBackColor(OleColor c) {
    backColor_ = c;
    cls();
}

void Surface::cls() {
    if (image_.isNull())
        return;
    image_.fill(toRgb(backColor_));
    // The picture is blended over the fresh fill, so the back colour shows through its transparent
    // parts. setPicture only stores the picture; it appears with the next cls.
    if (!picture_.isNull()) {
        QPainter p(&image_);
        p.drawImage(0, 0, picture_.image());
    }
}

void Surface::line(double x1, double y1, double x2, double y2, OleColor c) {
    int x0 = nint(x1), y0 = nint(y1);
    const int xe = nint(x2), ye = nint(y2);
    const QRgb rgb = toRgb(c);
    const int dx = std::abs(xe - x0), sx = x0 < xe ? 1 : -1;
    const int dy = -std::abs(ye - y0), sy = y0 < ye ? 1 : -1;
    // dy is stored negated for the error term below, so 0 still means a horizontal line.
    if (dy == 0) { // horizontal: the common case, done without the stepping
        if (dx == 0)
            return;
        // The end pixel is left out on whichever side it lies. From x 5 to 2 the span is 3 to 5;
        // from 2 to 5 it is 2 to 4.
        int from = sx > 0 ? x0 : xe + 1, to = sx > 0 ? xe - 1 : x0;
        from = qMax(from, 0);
        to = qMin(to, image_.width() - 1);
        if (y0 < 0 || y0 >= image_.height() || from > to)
            return;
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y0));
        for (int x = from; x <= to; ++x)
            row[x] = rgb;
        return;
    }
    // Steps one pixel at a time, with err deciding whether x, y or both advance. From (0,0) to
    // (3,1), dx = 3, dy = -1 and err starts at 2; the pixels are (0,0), (1,0), (2,1), and the loop
    // ends on reaching (3,1) before drawing it.
    int err = dx + dy;
    while (!(x0 == xe && y0 == ye)) {
        setPixel(x0, y0, rgb);
        // Both tests must use the error from before this step; recomputing e2 after the x move
        // would change when y advances.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Surface::pset(double x, double y, OleColor c) {
    setPixel(nint(x), nint(y), toRgb(c));
}

void Surface::box(double x1, double y1, double x2, double y2, OleColor c, bool filled) {
    const int l = qMin(nint(x1), nint(x2)), r = qMax(nint(x1), nint(x2));
    const int t = qMin(nint(y1), nint(y2)), b = qMax(nint(y1), nint(y2));
    if (filled) {
        // A QRect built from two points includes both corners, which matches the outline loops
        // below.
        fillRect(QRect(QPoint(l, t), QPoint(r, b)), c);
        return;
    }
    const QRgb rgb = toRgb(c);
    // Corners are written twice, harmlessly, since the same opaque value is stored. Parts outside
    // the surface are dropped by setPixel.
    for (int x = l; x <= r; ++x) {
        setPixel(x, t, rgb);
        setPixel(x, b, rgb);
    }
    for (int y = t; y <= b; ++y) {
        setPixel(l, y, rgb);
        setPixel(r, y, rgb);
    }
}

void Surface::fillRect(const QRect& r, OleColor c) {
    // Clipping here lets the loops write rows without bounds tests; the intersection with a null
    // image is empty, so scanLine is not reached.
    const QRect clipped = r.normalized().intersected(image_.rect());
    if (clipped.isEmpty())
        return;
    const QRgb rgb = toRgb(c);
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            row[x] = rgb;
    }
}

Qt::BrushStyle brushStyleOf(int fillStyle) {
    switch (fillStyle) {
    case Surface::FillSolid:
        return Qt::SolidPattern;
    case Surface::FillHorizontal:
        return Qt::HorPattern;
    case Surface::FillVertical:
        return Qt::VerPattern;
    case Surface::FillUpwardDiagonal:
        return Qt::BDiagPattern;
    case Surface::FillDownwardDiagonal:
        return Qt::FDiagPattern;
    case Surface::FillCross:
        return Qt::CrossPattern;
    case Surface::FillDiagonalCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

void Surface::rectangle(int left, int top, int right, int bottom) {
    roundRect(left, top, right, bottom, 0, 0);
}

void Surface::roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    if (image_.isNull())
        return;
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // Shapes under 2 pixels either way are skipped: the QRect below would have a side of 0.
    if (right - left < 2 || bottom - top < 2)
        return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(toRgb(foreColor_)));
    // Width 0 is Qt's cosmetic pen, one pixel wide.
    pen.setWidth(drawWidth_ > 1 ? drawWidth_ : 0);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(QBrush(QColor(toRgb(fillColor_)), brushStyleOf(fillStyle_)));
    // Without antialiasing, a one-pixel pen outlines a QRect one pixel beyond its width and
    // height, so one is taken off. With left 2 and right 10 the width is 7 and the outline covers
    // x 2 to 9.
    const QRect r(left, top, right - left - 1, bottom - top - 1);
    // The corner sizes are full ellipse diameters, while Qt wants radii, hence the halves.
    if (cornerWidth > 1 && cornerHeight > 1)
        p.drawRoundedRect(r, cornerWidth / 2.0, cornerHeight / 2.0, Qt::AbsoluteSize);
    else
        p.drawRect(r);
}

void Surface::polygon(const QList<QPoint>& points) {
    if (image_.isNull() || points.size() < 2)
        return;
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(toRgb(foreColor_)));
    pen.setWidth(drawWidth_ > 1 ? drawWidth_ : 0);
    p.setPen(pen);
    p.setBrush(QBrush(QColor(toRgb(fillColor_)), brushStyleOf(fillStyle_)));
    p.drawPolygon(QPolygon(points));
}

std::optional<OleColor> Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return std::nullopt;
    const QRgb p = image_.pixel(x, y);
    return host::rgb(qRed(p), qGreen(p), qBlue(p));
}

namespace {
// Copies src rectangle (sx, sy, sw, sh) of `from` to (dx, dy, dw, dh) of `to`, extents possibly
// negative (mirroring), by nearest-pixel replication.
void stretchCopy(QImage& to, int dx, int dy, int dw, int dh, const QImage& from, int sx, int sy, int sw,
                 int sh) {
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0)
        return;
    // Normalise to positive extents with mirror flags.
    bool flipX = false, flipY = false;
    // A negative extent moves the origin back and toggles the flag: dx 10 with dw -4 becomes dx 6
    // with dw 4. Toggling, not setting, lets mirrored source and destination cancel out.
    if (dw < 0) {
        dx += dw;
        dw = -dw;
        flipX = !flipX;
    }
    if (dh < 0) {
        dy += dh;
        dh = -dh;
        flipY = !flipY;
    }
    if (sw < 0) {
        sx += sw;
        sw = -sw;
        flipX = !flipX;
    }
    if (sh < 0) {
        sy += sh;
        sh = -sh;
        flipY = !flipY;
    }
    for (int j = 0; j < dh; ++j) {
        const int ty = dy + j;
        if (ty < 0 || ty >= to.height())
            continue;
        // Maps a destination row to its source row, widened so that the product cannot overflow.
        // With sh 2 and dh 5 the rows are 0, 0, 0, 1, 1, and flipped 1, 1, 1, 0, 0. Destination
        // pixels whose source lies outside `from` stay as they were.
        int srcRow = static_cast<int>((static_cast<long long>(j) * sh) / dh);
        if (flipY)
            srcRow = sh - 1 - srcRow;
        const int fy = sy + srcRow;
        if (fy < 0 || fy >= from.height())
            continue;
        const QRgb* srow = reinterpret_cast<const QRgb*>(from.constScanLine(fy));
        QRgb* drow = reinterpret_cast<QRgb*>(to.scanLine(ty));
        for (int i = 0; i < dw; ++i) {
            const int tx = dx + i;
            if (tx < 0 || tx >= to.width())
                continue;
            int srcCol = static_cast<int>((static_cast<long long>(i) * sw) / dw);
            if (flipX)
                srcCol = sw - 1 - srcCol;
            const int fx = sx + srcCol;
            if (fx < 0 || fx >= from.width())
                continue;
            // Format_RGB32 expects 0xFF in the top byte, but caller buffers may hold 0 there.
            drow[tx] = srow[fx] | 0xFF000000u;
        }
    }
}
} // namespace

void Surface::stretchDIBits(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                            const std::uint32_t* bits, int bitsWidth, int bitsHeight) {
    if (!bits || bitsWidth <= 0 || bitsHeight == 0)
        return;
    const int rows = std::abs(bitsHeight);
    // Wrap the buffer as a top-down image.
    QImage src(bitsWidth, rows, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r) {
        // `bits` must hold bitsWidth * rows values with no padding between rows.
        const int memRow = bitsHeight > 0 ? rows - 1 - r : r; // bottom-up: memory row 0 is the bottom line
        std::memcpy(src.scanLine(r), bits + static_cast<size_t>(memRow) * bitsWidth,
                    static_cast<size_t>(bitsWidth) * 4);
    }
    // The source rectangle's y counts from the bottom for a bottom-up buffer.
    const int srcTop = bitsHeight > 0 ? rows - sy - sh : sy;
    stretchCopy(image_, dx, dy, dw, dh, src, sx, srcTop, sw, sh);
}

void Surface::bitBlt(int dx, int dy, int w, int h, const Surface& src, int sx, int sy) {
    stretchBlt(dx, dy, w, h, src, sx, sy, w, h);
}

void Surface::stretchBlt(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw, int sh) {
    // Reading from a deep copy keeps overlapping areas correct; otherwise pixels already written
    // would be read again as source.
    if (&src == this) {
        const QImage copy = image_.copy();
        stretchCopy(image_, dx, dy, dw, dh, copy, sx, sy, sw, sh);
    } else {
        stretchCopy(image_, dx, dy, dw, dh, src.image_, sx, sy, sw, sh);
    }
}

void Surface::putImage(int x, int y, const QImage& image) {
    QPainter p(&image_);
    // Source mode replaces the pixels instead of blending them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, image.convertToFormat(QImage::Format_RGB32));
}

void Surface::drawState(const host::Picture& picture, int x, int y, int cx, int cy, unsigned flags) {
    if (picture.isNull())
        return;
    const QImage& img = picture.image();
    if (cx <= 0)
        cx = img.width();
    if (cy <= 0)
        cy = img.height();
    // The low four bits hold the picture type and DSS_DISABLED lies above them, so 0x23 is a
    // disabled icon.
    const bool icon = (flags & 0xF) == DST_ICON;
    QImage face =
        icon ? img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation) : img.copy(0, 0, cx, cy);
    QPainter p(&image_);
    if (!(flags & DSS_DISABLED)) {
        p.drawImage(x, y, face);
        return;
    }
    // Embossed: the picture's dark pixels as a one-colour mask, highlight offset, then shadow.
    QImage mask(face.size(), QImage::Format_ARGB32);
    // A new ARGB32 image is uninitialised, and tinted relies on alpha 0 outside the marked pixels.
    mask.fill(Qt::transparent);
    for (int j = 0; j < face.height(); ++j)
        for (int i = 0; i < face.width(); ++i) {
            const QRgb c = face.pixel(i, j);
            if (qAlpha(c) >= 128 && qGray(c) < 192)
                mask.setPixel(i, j, 0xFF000000u);
        }
    auto tinted = [&](OleColor colour) {
        QImage t = mask;
        const QRgb rgb = toRgb(colour);
        for (int j = 0; j < t.height(); ++j)
            for (int i = 0; i < t.width(); ++i)
                if (qAlpha(t.pixel(i, j)))
                    t.setPixel(i, j, rgb);
        return t;
    };
    // The order matters: the shadow drawn second covers the highlight, leaving it visible only
    // along the lower right edges.
    p.drawImage(x + 1, y + 1, tinted(host::systemColor(host::sys::ButtonHighlight)));
    p.drawImage(x, y, tinted(host::systemColor(host::sys::ButtonShadow)));
}

void Surface::paintPicture(const host::Picture& picture, double x, double y, double w, double h) {
    if (picture.isNull())
        return;
    QPainter p(&image_);
    p.drawImage(QRect(nint(x), nint(y), nint(w), nint(h)), picture.image());
}

QFont Surface::selectFont(const QFont& f) {
    QFont previous = selectedFont();
    // From here on the text calls use this font, and setFont affects only textWidth and
    // textHeight, which read font_.
    dcFont_ = f;
    return previous;
}

void Surface::textOut(int x, int y, const QString& text) {
    if (text.isEmpty() || image_.isNull())
        return;
    QPainter p(&image_);
    const QFont f = selectedFont();
    p.setFont(f);
    QFontMetricsF fm(f, &image_);
    if (!bkTransparent_)
        p.fillRect(QRectF(x, y, fm.horizontalAdvance(text), fm.ascent() + fm.descent()),
                   QColor(toRgb(bkColor_)));
    p.setPen(QColor(toRgb(textColor_)));
    // drawText takes the baseline, so the ascent is added to put the top of the cell at y. The
    // background goes down first, or it would cover the text.
    p.drawText(QPointF(x, y + fm.ascent()), text);
}

QSize Surface::textExtent(const QString& text) const {
    QFontMetricsF fm(selectedFont(), &image_);
    return QSize(nint(fm.horizontalAdvance(text)), nint(fm.ascent() + fm.descent()));
}

namespace {
QStringList breakLines(const QString& text, const QFontMetricsF& fm, double width, bool wordBreak) {
    QStringList out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (QString para : paragraphs) {
        // Drops the carriage return left by a CR LF pair.
        if (para.endsWith(QLatin1Char('\r')))
            para.chop(1);
        if (!wordBreak) {
            out << para;
            continue;
        }
        const QStringList words = para.split(QLatin1Char(' '));
        QString line;
        for (const QString& w : words) {
            const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            // A word wider than the limit gets a line of its own and is not split, since a break
            // needs a non-empty line before it. The blank at a break is dropped.
            if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
                out << line;
                line = w;
            } else {
                line = candidate;
            }
        }
        out << line;
    }
    return out;
}
} // namespace

int Surface::drawText(QRect& rect, const QString& text, unsigned format) {
    const QFont f = selectedFont();
    QFontMetricsF fm(f, &image_);
    const bool single = format & DT_SINGLELINE;
    const QStringList lines = single ? QStringList{QString(text)
                                                       .remove(QLatin1Char('\r'))
                                                       .replace(QLatin1Char('\n'), QLatin1Char(' '))}
                                     : breakLines(text, fm, rect.width(), format & DT_WORDBREAK);
    const int lineHeight = nint(fm.ascent() + fm.descent());
    const int total = lineHeight * static_cast<int>(lines.size());
    // The rectangle's incoming width has already served as the limit for word breaking, so callers
    // must set it before measuring. Left and top stay put, and the width is rounded up so that the
    // text fits.
    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const QString& l : lines)
            widest = qMax(widest, fm.horizontalAdvance(l));
        rect.setWidth(static_cast<int>(std::ceil(widest)));
        rect.setHeight(total);
        return total;
    }
    int top = rect.top();
    if (single && (format & DT_VCENTER))
        top = rect.top() + (rect.height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.bottom() + 1 - lineHeight;
    QPainter p(&image_);
    p.setFont(f);
    p.setPen(QColor(toRgb(textColor_)));
    for (int i = 0; i < lines.size(); ++i) {
        const double w = fm.horizontalAdvance(lines[i]);
        double x = rect.left();
        if (format & DT_CENTER)
            x = rect.left() + (rect.width() - w) / 2.0;
        else if (format & DT_RIGHT)
            x = rect.left() + rect.width() - w;
        const double y = top + i * lineHeight;
        if (!bkTransparent_)
            p.fillRect(QRectF(x, y, w, lineHeight), QColor(toRgb(bkColor_)));
        p.drawText(QPointF(std::floor(x), y + fm.ascent()), lines[i]);
    }
    return total;
}

double Surface::textWidth(const QString& text) const {
    QFontMetricsF fm(font_, &image_);
    double widest = 0;
    // Measures the widest line, breaking at line feeds only.
    for (const QString& l : text.split(QLatin1Char('\n')))
        widest = qMax(widest, fm.horizontalAdvance(l));
    return widest;
}

double Surface::textHeight(const QString& text) const {
    QFontMetricsF fm(font_, &image_);
    // One more line than there are line feeds, so empty text still has the height of one line.
    return (fm.ascent() + fm.descent()) * (text.count(QLatin1Char('\n')) + 1);
}

} // namespace gdi

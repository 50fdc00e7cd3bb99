#pragma once
// Drawing surfaces of the program's own controls: an image (QImage, 32-bit RGB, 96 dots per inch)
// that keeps the last painted picture, with the drawing calls the controls use and their pixel
// rules. A control shows its surface's image (SurfaceControl); window repaints are served from it.
//
// Coordinates are pixels, origin top-left. Colours are OLE colours (platform/host/OleColor.h):
// every call resolves a system colour through the fixed table first; a colour that cannot be
// translated draws black.
//
// Pixel rules:
//   line(a, b)       every pixel from a towards b except b itself (Bresenham); a line from a point
//                    to itself draws nothing. Real coordinates are rounded half to even first.
//   pset(p)          one pixel.
//   box(a, b)        the rectangle with both corners included (outline or filled).
//   stretchDIBits    a 32-bit 0x00RRGGBB pixel buffer, rows bottom-up when its height is positive,
//                    copied (scaled by pixel replication when the extents differ).
//   bitBlt           a copy of a rectangle of a surface (this one included; overlapping is safe).
//   stretchBlt       as bitBlt with scaling; a negative extent mirrors: a source height of −h from
//                    row y takes rows y−h … y−1 in reverse order (the same for widths), and a
//                    destination with a negative extent likewise covers the rows before its origin.
//   drawState        a bitmap at its own size clipped to cx × cy, an icon scaled to cx × cy; with
//                    DSS_DISABLED the picture is embossed: its dark pixels (luminance below 192 and
//                    not transparent) drawn in button highlight one pixel right and down, then in
//                    button shadow at the position.
//   textOut(x, y)    the text with the top of its character cell at y (not its baseline), in the
//                    text colour, on a transparent background unless the background mode is opaque.
//   drawText         the DT_ flags below: lines broken at blanks (DT_WORDBREAK) to the rectangle's
//                    width, each line as high as the font's cell (ascent + descent); DT_VCENTER and
//                    DT_BOTTOM act only with DT_SINGLELINE; DT_CALCRECT measures without drawing and
//                    sets the rectangle's right and bottom to the text's width and height.
//   rectangle, roundRect, polygon
//                    the device context's shapes: outlined with the pen (the fore colour, DrawWidth
//                    pixels wide) and filled with the brush (FillColor in FillStyle). A rectangle
//                    (l, t, r, b) covers l … r − 1 and t … b − 1 (right and bottom exclusive); a
//                    rounded one has corners of the ellipse cw × ch; hatch styles leave the gaps
//                    between their lines untouched, their lines on an 8-pixel grid from the origin.
//
// Fonts: the surface's font (its Font property) is what a text call uses until another font is
// selected (selectFont, which gives back the font it replaces). fontFromLogFont builds a font from
// LOGFONT values, a positive height being the character cell's height in pixels.

#include "platform/host/OleColor.h"
#include "platform/host/Picture.h"

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

namespace gdi {

using host::OleColor;

// DrawState flags.
constexpr unsigned DST_ICON = 0x3, DST_BITMAP = 0x4, DSS_DISABLED = 0x20, DSS_RIGHT = 0x8000;
// DrawText flags.
constexpr unsigned DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10,
                   DT_SINGLELINE = 0x20, DT_CALCRECT = 0x400;
// Raster operation of the copies (only plain copying is offered).
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// LOGFONT values that the controls fill.
struct LogFont {
    int height = 0; // > 0: cell height in pixels; < 0: character (em) height; 0: 16 pixels
    int width = 0;  // average character width; 0: the font's own
    int weight = 0; // 0 normal, 400 normal, 700 bold, 800 extra bold ...
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int quality = 0;  // 3 not antialiased, 4 antialiased, others the default
    QString faceName; // at most 31 characters are used
};
QFont fontFromLogFont(const LogFont& lf);

class Surface {
public:
    explicit Surface(int width = 0, int height = 0);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    // Resizes the image; what was painted stays at the top-left, new area shows the back colour.
    void resize(int width, int height);
    const QImage& image() const { return image_; }

    // The persistent-image mode (a control's AutoRedraw); drawing always lands in the image, the
    // flag is the control's to keep and report.
    bool persistent() const { return persistent_; }
    void setPersistent(bool on) { persistent_ = on; }

    OleColor backColor() const { return backColor_; }
    // Setting the back colour clears the surface to it (and draws the surface's picture).
    void setBackColor(OleColor c);
    OleColor foreColor() const { return foreColor_; }
    void setForeColor(OleColor c) { foreColor_ = c; }
    const QFont& font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }
    int drawWidth() const { return drawWidth_; }
    void setDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    const host::Picture& picture() const { return picture_; }
    void setPicture(const host::Picture& p) { picture_ = p; }

    // The brush of the shape calls: FillStyle 0 solid, 1 transparent (the default), 2 horizontal
    // lines, 3 vertical lines, 4 upward diagonal, 5 downward diagonal, 6 cross, 7 diagonal cross.
    enum FillStyle {
        FillSolid = 0,
        FillTransparent = 1,
        FillHorizontal = 2,
        FillVertical = 3,
        FillUpwardDiagonal = 4,
        FillDownwardDiagonal = 5,
        FillCross = 6,
        FillDiagonalCross = 7
    };
    int fillStyle() const { return fillStyle_; }
    void setFillStyle(int style) { fillStyle_ = style; }
    OleColor fillColor() const { return fillColor_; }
    void setFillColor(OleColor c) { fillColor_ = c; }

    // Clears to the back colour and draws the surface's picture at the top-left.
    void cls();

    void line(double x1, double y1, double x2, double y2, OleColor c);
    void pset(double x, double y, OleColor c);
    void box(double x1, double y1, double x2, double y2, OleColor c, bool filled);
    void fillRect(const QRect& r, OleColor c);
    // Shapes with the pen and brush (see the pixel rules above).
    void rectangle(int left, int top, int right, int bottom);
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void polygon(const QList<QPoint>& points);
    // GetPixel: the plain colour of a pixel, nothing outside the surface.
    std::optional<OleColor> pixel(int x, int y) const;

    void stretchDIBits(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                       const std::uint32_t* bits, int bitsWidth, int bitsHeight);
    void bitBlt(int dx, int dy, int w, int h, const Surface& src, int sx, int sy);
    void stretchBlt(int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw, int sh);
    // Copies an image (already in pixels) to a position, unscaled; used for pixel buffers of a control.
    void putImage(int x, int y, const QImage& image);
    void drawState(const host::Picture& picture, int x, int y, int cx, int cy, unsigned flags);
    // The forms runtime's PaintPicture: the picture scaled into the rectangle (real sizes rounded).
    void paintPicture(const host::Picture& picture, double x, double y, double w, double h);

    // Text on the device context.
    QFont selectFont(const QFont& f);
    QFont selectedFont() const { return dcFont_ ? *dcFont_ : font_; }
    void setTextColor(OleColor c) { textColor_ = c; }
    OleColor textColor() const { return textColor_; }
    void setBkModeTransparent(bool transparent) { bkTransparent_ = transparent; }
    bool bkModeTransparent() const { return bkTransparent_; }
    void setBkColor(OleColor c) { bkColor_ = c; }
    void textOut(int x, int y, const QString& text);
    QSize textExtent(const QString& text) const;
    // DrawText with the selected font and text colour; returns the text's height.
    int drawText(QRect& rect, const QString& text, unsigned format);

    // The surface's own text measuring (TextWidth / TextHeight) with its Font.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

private:
    void setPixel(int x, int y, QRgb c) {
        if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = c;
    }

    QImage image_;
    bool persistent_ = false;
    OleColor backColor_ = host::systemColor(host::sys::ButtonFace);
    OleColor foreColor_ = host::systemColor(host::sys::ButtonText);
    QFont font_;
    int drawWidth_ = 1;
    int fillStyle_ = FillTransparent;
    OleColor fillColor_ = 0;
    host::Picture picture_;
    std::optional<QFont> dcFont_;
    OleColor textColor_ = 0;
    OleColor bkColor_ = 0xFFFFFF;
    bool bkTransparent_ = true;
};

// The Qt brush of a FillStyle value (Surface::FillStyle); NoBrush for transparent and unknown values.
Qt::BrushStyle brushStyleOf(int fillStyle);

// A QRgb (opaque) of an OLE colour.
QRgb toRgb(OleColor c);

// An integer colour ramp for pixel buffers (0x00RRGGBB entries, as stretchDIBits takes them) from
// `start` to `end` (plain RGB, red in the low byte; a system colour is not resolved here) with
// `entries` entries: entry i has, per channel, start + (end − start) × i / (entries − 1), the division
// truncating toward zero; a single entry is the per-channel sum of the halves (each truncated), so
// two channels of 255 give 254. Empty for fewer than one entry.
std::vector<std::uint32_t> integerRamp(std::uint32_t start, std::uint32_t end, int entries);

// SetWindowRgn: the window shows only the region (the window owns it from then on). No region
// (std::nullopt) shows the whole window; an empty region shows nothing of it.
void setWindowRegion(QWidget* window, const std::optional<QRegion>& region);

} // namespace gdi

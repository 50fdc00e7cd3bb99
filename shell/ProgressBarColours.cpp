/*
 * Works out the nine colours a progress bar is painted with and fills rectangles with two-colour
 * and four-colour gradients. LoadColourScheme copies a fixed row or derives the nine from two
 * custom colours through Lighten, while Grey turns one colour into its grey. Each gradient routine
 * builds an opaque image in memory and draws it onto the caller's painter in one call. The
 * four-colour routine takes its colours from ColourRamp; the two-colour one interpolates in
 * integers of its own, so the two round differently. Nothing here keeps state between calls.
 */
#include "shell/ProgressBarColours.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <QImage>
#include <QPainter>

namespace {

// x to the nearest whole number, halves to even.
long nearest(double x) {
    // lrint follows the current rounding mode, which is to even by default: 2.5 gives 2 and 3.5
    // gives 4.
    return std::lrint(x);
}

constexpr std::array<std::array<OleColor, 9>, 9> FixedSchemes = {{
    {OleRgb(248, 246, 242), OleRgb(233, 227, 211), OleRgb(226, 215, 182), OleRgb(239, 233, 215),
     OleRgb(251, 244, 223), OleRgb(239, 213, 133), OleRgb(203, 166, 57), OleRgb(237, 224, 187),
     OleRgb(204, 168, 62)},
    {OleRgb(247, 248, 242), OleRgb(231, 233, 211), OleRgb(222, 226, 182), OleRgb(237, 239, 215),
     OleRgb(249, 251, 223), OleRgb(230, 239, 133), OleRgb(190, 203, 57), OleRgb(233, 237, 187),
     OleRgb(192, 204, 62)},
    {OleRgb(242, 248, 243), OleRgb(211, 233, 213), OleRgb(182, 226, 186), OleRgb(215, 239, 217),
     OleRgb(223, 251, 225), OleRgb(133, 239, 142), OleRgb(57, 203, 70), OleRgb(187, 237, 191),
     OleRgb(62, 204, 74)},
    {OleRgb(242, 248, 247), OleRgb(211, 233, 231), OleRgb(182, 226, 222), OleRgb(215, 239, 237),
     OleRgb(223, 251, 249), OleRgb(133, 239, 230), OleRgb(57, 203, 190), OleRgb(187, 237, 233),
     OleRgb(62, 204, 192)},
    {OleRgb(243, 242, 248), OleRgb(213, 211, 233), OleRgb(186, 182, 226), OleRgb(217, 215, 239),
     OleRgb(225, 223, 251), OleRgb(142, 133, 239), OleRgb(70, 57, 203), OleRgb(191, 187, 237),
     OleRgb(74, 62, 204)},
    {OleRgb(248, 242, 247), OleRgb(233, 211, 231), OleRgb(226, 182, 222), OleRgb(239, 215, 237),
     OleRgb(251, 223, 249), OleRgb(239, 133, 230), OleRgb(203, 57, 190), OleRgb(237, 187, 233),
     OleRgb(204, 62, 192)},
    {OleRgb(248, 242, 242), OleRgb(233, 211, 211), OleRgb(226, 182, 182), OleRgb(239, 215, 215),
     OleRgb(251, 223, 223), OleRgb(239, 133, 133), OleRgb(203, 57, 57), OleRgb(237, 187, 187),
     OleRgb(204, 62, 62)},
    {OleRgb(250, 253, 254), OleRgb(228, 243, 252), OleRgb(199, 230, 249), OleRgb(237, 247, 253),
     OleRgb(225, 247, 255), OleRgb(67, 208, 255), OleRgb(63, 112, 233), OleRgb(63, 226, 246),
     OleRgb(23, 139, 211)},
    {OleRgb(231, 243, 232), OleRgb(225, 219, 225), OleRgb(179, 189, 179), OleRgb(226, 238, 226),
     OleRgb(223, 251, 223), OleRgb(108, 255, 108), OleRgb(26, 228, 26), OleRgb(217, 244, 217),
     OleRgb(188, 184, 188)},
}};

// A ramp of one component.
int rampComponent(int s, int e, int count, int i) {
    // The test for a zero count keeps the division defined. For s = 0, e = 5 and count = 2 the
    // step is 2.5, so the entries are 0, 2 (2.5 goes to even) and 5.
    const float step =
        (e - s == 0 || count == 0) ? 0.0f : static_cast<float>(e - s) / static_cast<float>(count);
    return static_cast<int>(nearest(s + i * static_cast<double>(step)));
}

} // namespace

void LoadColourScheme(int theme, OleColor customBar, OleColor customTrack, ColourScheme& scheme) {
    if (theme >= 1 && theme <= 9) {
        scheme.colours = FixedSchemes[static_cast<size_t>(theme - 1)];
        return;
    }
    if (theme != 10)
        return;
    // The track colour makes A to D and the bar colour E to H, with the bar colour itself as
    // border I. Colours C and G stay unlightened, so the second half of track and bar starts at
    // the chosen colour.
    const OleColor t = customTrack;
    const OleColor k = customBar;
    scheme.colours = {Lighten(t, 180),
                      Lighten(t, 50),
                      t,
                      Lighten(t, 80),
                      Lighten(k, 180),
                      Lighten(k, 50),
                      k,
                      Lighten(k, 80),
                      k};
}

// Averages the three components, but g and b are divided out without dropping the lower bytes, so
// these can round them up by one. For (200, 100, 50), g is 100.78 and becomes 101, b stays 50, and
// 351 / 3 gives 117.
OleColor Grey(OleColor c) {
    const double value = static_cast<double>(c);
    const long r = static_cast<long>(c % 256);
    const long g = nearest(static_cast<double>(c % 65536) / 256.0);
    const long b = nearest(value / 65536.0);
    long v = nearest(static_cast<double>(r + g + b) / 3.0);
    // White needs this cap: g and b both round to 256, the average 255.67 becomes 256, and OleRgb
    // would mask that to 0, which is black.
    if (v > 255)
        v = 255;
    return OleRgb(static_cast<int>(v), static_cast<int>(v), static_cast<int>(v));
}

OleColor Lighten(OleColor c, int amount) {
    auto up = [amount](int component) {
        // A component of 200 raised by 80 stops at 255. A negative sum is mirrored, not cut at
        // zero: 10 with amount -50 gives 40.
        return std::min(255, std::abs(component + amount));
    };
    return OleRgb(up(OleRed(c)), up(OleGreen(c)), up(OleBlue(c)));
}

std::vector<OleColor> ColourRamp(OleColor start, OleColor end, int count) {
    std::vector<OleColor> ramp;
    // A negative count gives an empty ramp, while a count of 0 gives one entry, the start colour.
    if (count < 0)
        return ramp;
    ramp.reserve(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) {
        ramp.push_back(OleRgb(rampComponent(OleRed(start), OleRed(end), count, i),
                              rampComponent(OleGreen(start), OleGreen(end), count, i),
                              rampComponent(OleBlue(start), OleBlue(end), count, i)));
    }
    return ramp;
}

void GradientTwoColour(QPainter& hdc, int Direction, OleColor StartColor, OleColor EndColor, int Left,
                       int top, int Width, int Height) {
    const int right = Width;
    const int bottom = Height;
    // Besides skipping empty or inverted rectangles, this keeps w and h at 1 or more, so the
    // division by steps below can't be by zero.
    if (right <= Left || bottom <= top || (Direction != 0 && Direction != 1))
        return;
    const int w = right - Left;
    const int h = bottom - top;
    // 16-bit channels as the gradient fill takes them; each pixel row (or column) takes the
    // interpolated colour at its offset.
    const int steps = Direction == 0 ? w : h;
    QImage band(w, h, QImage::Format_RGB32);
    for (int i = 0; i < steps; ++i) {
        auto channel = [&](int s, int e) {
            // 64-bit products keep long gradients from overflowing. From 0 to 255 in 4 steps the
            // channel runs 0, 63, 127, 191: the shift rounds down, and the end colour itself is
            // not reached.
            const qint64 s16 = qint64(s) * 256;
            const qint64 e16 = qint64(e) * 256;
            return static_cast<int>((s16 + (e16 - s16) * i / steps) >> 8);
        };
        const QRgb px = qRgb(channel(OleRed(StartColor), OleRed(EndColor)),
                             channel(OleGreen(StartColor), OleGreen(EndColor)),
                             channel(OleBlue(StartColor), OleBlue(EndColor)));
        if (Direction == 0) {
            for (int y = 0; y < h; ++y)
                band.setPixel(i, y, px);
        } else {
            auto* line = reinterpret_cast<QRgb*>(band.scanLine(i));
            std::fill(line, line + w, px);
        }
    }
    // The save and restore pair keeps the changed composition mode from affecting what the caller
    // draws next.
    hdc.save();
    hdc.setCompositionMode(QPainter::CompositionMode_Source);
    hdc.drawImage(QPoint(Left, top), band);
    hdc.restore();
}

void DrawGradientFourColour(QPainter& ObjectHDC, int Left, int top, int Width, int Height,
                            OleColor TopLeftColour, OleColor TopRightColour, OleColor BottomLeftColour,
                            OleColor BottomRightColour) {
    if (Width < 1 || Height < 1)
        return;
    // Both edges run over Height and have Height + 1 entries, of which the loop uses the first
    // Height. With black above white and Height 2, the rows get 0 and 128.
    const std::vector<OleColor> leftEdge = ColourRamp(TopLeftColour, BottomLeftColour, Height);
    const std::vector<OleColor> rightEdge = ColourRamp(TopRightColour, BottomRightColour, Height);
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int i = 0; i < Height; ++i) {
        // Each row is a ramp of its own between the two edge colours at that height, so i stays a
        // valid index in both edges and j in the row.
        const std::vector<OleColor> row =
            ColourRamp(leftEdge[static_cast<size_t>(i)], rightEdge[static_cast<size_t>(i)], Width);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(i));
        for (int j = 0; j < Width; ++j) {
            const OleColor c = row[static_cast<size_t>(j)];
            line[j] = qRgb(OleRed(c), OleGreen(c), OleBlue(c));
        }
    }
    ObjectHDC.save();
    ObjectHDC.setCompositionMode(QPainter::CompositionMode_Source);
    ObjectHDC.drawImage(QPoint(Left, top), image);
    ObjectHDC.restore();
}

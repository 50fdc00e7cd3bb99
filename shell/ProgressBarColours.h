#pragma once
// The colour work of the progress bar: its ten colour schemes, grey and lighten, and the two
// gradient routines it paints with. The login windows paint their background bands with
// DrawGradientFourColour as well.
//
// Colours are 24-bit RGB values with red in the low byte, then green, then blue (OleColor); they are
// used as they are, without any system-colour translation.

#include <array>
#include <QColor>
#include <QtGlobal>
#include <vector>

class QPainter;

using OleColor = quint32;

constexpr OleColor OleRgb(int red, int green, int blue) {
    return static_cast<OleColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int OleRed(OleColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int OleGreen(OleColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int OleBlue(OleColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
inline QColor ToQColor(OleColor c) {
    return QColor(OleRed(c), OleGreen(c), OleBlue(c));
}
inline OleColor FromQColor(const QColor& c) {
    return OleRgb(c.red(), c.green(), c.blue());
}

// Nine colours: A to B the first half of the track, C to D its second half, E to F the first half of
// the bar, G to H its second half, I the border.
struct ColourScheme {
    std::array<OleColor, 9> colours{}; // A to I; all black before the first scheme is loaded
    OleColor& operator[](int i) { return colours[static_cast<size_t>(i)]; }
    OleColor operator[](int i) const { return colours[static_cast<size_t>(i)]; }
};

// Loads scheme `theme` (1 to 10) into `scheme`. Scheme 10 is made from the bar colour
// `customBar` (PBSCustomeColor1) and the track colour `customTrack` (PBSCustomeColor2). Any other
// theme leaves `scheme` as it was.
void LoadColourScheme(int theme, OleColor customBar, OleColor customTrack, ColourScheme& scheme);

// The grey of a colour, as a disabled control shows it.
OleColor Grey(OleColor c);
// Each component raised by `amount` (its absolute value taken), capped at 255.
OleColor Lighten(OleColor c, int amount);

// count + 1 colours from `start` (entry 0) to `end` (entry count), each component
// nearest(s + i × step) with the step (e − s) / count in single precision.
std::vector<OleColor> ColourRamp(OleColor start, OleColor end, int count);

// Fills the rectangle from (Left, top) to (Width, Height): the last two are the right and bottom
// edges, not sizes. Direction 0 makes the colours run from left to right, 1 from top to bottom;
// other directions draw nothing.
void GradientTwoColour(QPainter& hdc, int Direction, OleColor StartColor, OleColor EndColor, int Left,
                       int top, int Width, int Height);

// Fills Width × Height pixels at (Left, top) with a gradient between four corner colours, row by row.
// The last row and column stop one ramp step short of the bottom and right corner colours.
void DrawGradientFourColour(QPainter& ObjectHDC, int Left, int top, int Width, int Height,
                            OleColor TopLeftColour, OleColor TopRightColour, OleColor BottomLeftColour,
                            OleColor BottomRightColour);

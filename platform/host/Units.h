#pragma once
// Units of the component host: twips (1/1440 inch) for form and control sizes, pixels for drawing,
// HIMETRIC (0.01 mm) for picture sizes. The program draws at 96 dots per inch, so one pixel is
// 15 twips and 2540/96 HIMETRIC.
//
// Conversions to whole units round to the nearest integer, halves to the even neighbour.

namespace host::units {

constexpr int kDotsPerInch = 96;
constexpr int kTwipsPerPixel = 1440 / kDotsPerInch; // 15

// Exact values (no rounding).
constexpr double twipsToPixelsF(double twips) {
    return twips / kTwipsPerPixel;
}
constexpr double pixelsToTwipsF(double pixels) {
    return pixels * kTwipsPerPixel;
}
constexpr double himetricToPixelsF(double himetric) {
    return himetric * kDotsPerInch / 2540.0;
}
constexpr double himetricToTwipsF(double himetric) {
    return himetric * 1440.0 / 2540.0;
}
constexpr double pixelsToHimetricF(double pixels) {
    return pixels * 2540.0 / kDotsPerInch;
}

// Rounded to whole units, half to even.
int twipsToPixels(double twips);
int pixelsToTwips(double pixels);
int pixelsToHimetric(double pixels);
int himetricToPixels(double himetric);

// The number rounding of the forms runtime: nearest integer, a half to the even neighbour.
int nint(double v);

} // namespace host::units

#pragma once
// Module MButon: the angled two-colour gradient that the gradient push button paints with.

#include "platform/gdi/Surface.h"

#include <cstdint>
#include <vector>

// Fills the rectangle (left, top, width × height) of a surface with a linear gradient from color1 to
// color2 running in the direction `angle` (degrees, counter-clockwise from pointing right; 90 points
// up). The colours are read as plain RGB (red in bits 0-7); a system colour is not resolved. The
// rectangle is built in memory and reaches the surface in one StretchDIBits copy.
void DrawAngledGradient(gdi::Surface& dc, int left, int top, int width, int height, std::int32_t color1,
                        std::int32_t color2, float angle);

namespace mbuton {
// The pixel buffer of the gradient: width × height 0x00RRGGBB values, rows bottom-up (the first row in
// memory is the bottom line). Empty for a width or height below 1.
std::vector<std::uint32_t> angledGradientPixels(int width, int height, std::int32_t color1,
                                                std::int32_t color2, float angle);
} // namespace mbuton

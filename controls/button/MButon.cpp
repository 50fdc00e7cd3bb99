/*
 * Builds a two-colour linear gradient in memory and copies it to a surface in one call. The angle
 * is split into a quadrant and a remainder of 0 to 89 degrees, a colour table gets about one entry
 * per pixel of distance along the gradient, and each pixel finds its entry through integer sums in
 * thousandths. The drawing function adds only the copy and does nothing for an empty buffer.
 */
#include "controls/button/MButon.h"

#include "platform/host/Units.h"

#include <cmath>
#include <cstdlib>
#include <utility>

using host::units::nint;

namespace mbuton {

std::vector<std::uint32_t> angledGradientPixels(int width, int height, std::int32_t color1,
                                                std::int32_t color2, float angle) {
    if (width < 1 || height < 1)
        return {};

    // Turns the angle to clockwise from up; % keeps the sign, hence the added 360. An angle of 125
    // gives -35, then 325: quadrant 3, remainder 55.
    int a = nint(static_cast<float>(90.0f - angle)) % 360;
    if (a < 0)
        a += 360;
    const int q = a / 90;
    const int r = a % 90;

    const double ratio =
        q % 2 == 0 ? static_cast<double>(width) / height : static_cast<double>(height) / width;
    const double theta = std::atan(ratio) * 57.2957763671875;
    const double diagonal = std::sqrt(
        static_cast<double>(static_cast<long long>(width) * width + static_cast<long long>(height) * height));
    // The diagonal projected on the gradient direction, so the table spans corner to corner: 130 ×
    // 34 at angle 125 gives 134.4 × cos(40.3°), so 102 entries.
    int n = nint(diagonal * std::sin((90.0 - std::fabs(r - theta)) * 0.01745329238474369));
    if (n < 1)
        n = 1;

    // The upper two quadrants are the lower two run backwards.
    std::int32_t start = color1, end = color2;
    if (q >= 2)
        std::swap(start, end);
    const std::vector<std::uint32_t> table =
        gdi::integerRamp(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end), n);

    const float phi = static_cast<float>(r * 0.017453292f);
    int sx, sy;
    if (q % 2 == 0) {
        sx = nint(1000.0 * std::sin(static_cast<double>(phi)));
        sy = nint(1000.0 * std::cos(static_cast<double>(phi)));
    } else {
        const float psi = static_cast<float>(1.5707963705062866 - phi);
        sx = nint(1000.0 * std::sin(static_cast<double>(psi)));
        sy = nint(1000.0 * std::cos(static_cast<double>(psi)));
    }

    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    long long rowSum = 0;
    for (int j = 0; j < height; ++j, rowSum += sy) {
        // Even quadrants count rows from the bottom (memory row j), odd ones from the top.
        const int memRow = q % 2 == 0 ? j : height - 1 - j;
        std::uint32_t* out = pixels.data() + static_cast<size_t>(memRow) * static_cast<size_t>(width);
        long long sum = rowSum;
        for (int i = 0; i < width; ++i, sum += sx) {
            long long index = sum / 1000;
            // sx and sy are rounded, so the far corner can land past the last entry; neither is
            // negative, so no lower clamp is needed.
            if (index > n - 1)
                index = n - 1;
            out[i] = table[static_cast<size_t>(index)];
        }
    }
    return pixels;
}

} // namespace mbuton

void DrawAngledGradient(gdi::Surface& dc, int left, int top, int width, int height, std::int32_t color1,
                        std::int32_t color2, float angle) {
    const std::vector<std::uint32_t> pixels =
        mbuton::angledGradientPixels(width, height, color1, color2, angle);
    if (pixels.empty())
        return;
    dc.stretchDIBits(left, top, width, height, 0, 0, width, height, pixels.data(), width, height);
}

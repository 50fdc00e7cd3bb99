#include "app/Rounding.h"

#include <cmath>

namespace {

double sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

// Rounds to the nearest whole number, an exact half to the even neighbour.
double roundHalfEven(double x) {
    return std::nearbyint(x);
}

} // namespace

double DecimalRoundStep(double value, std::int32_t digits, bool bankers) {
    const double scale = std::pow(10.0, digits);
    if (bankers)
        return roundHalfEven(value * scale) / scale;
    const double product = value * scale;
    return std::trunc(product + sign(value) * 0.5) / scale;
}

double DecimalRound(double value, std::int32_t digits, bool bankers) {
    const double p = DecimalRoundStep(value, 7, false);
    const double scale = std::pow(10.0, digits);
    if (bankers)
        return roundHalfEven(p * scale) / scale;
    double x = p * scale + sign(p) * 0.5;
    // Rounded to 12 decimals, halves to even; beyond 2^52 a double has no such decimals to round.
    const double scaled12 = x * 1e12;
    if (std::fabs(scaled12) < 4503599627370496.0)
        x = roundHalfEven(scaled12) / 1e12;
    return std::trunc(x) / scale;
}

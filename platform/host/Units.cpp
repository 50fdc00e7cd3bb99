#include "platform/host/Units.h"

#include <cfenv>
#include <cmath>

namespace host::units {

int nint(double v) {
    // std::nearbyint honours the rounding mode, which the program never changes from to-nearest-even.
    return static_cast<int>(std::nearbyint(v));
}

int twipsToPixels(double twips) {
    return nint(twipsToPixelsF(twips));
}
int pixelsToTwips(double pixels) {
    return nint(pixelsToTwipsF(pixels));
}
int pixelsToHimetric(double pixels) {
    return nint(pixelsToHimetricF(pixels));
}
int himetricToPixels(double himetric) {
    return nint(himetricToPixelsF(himetric));
}

} // namespace host::units

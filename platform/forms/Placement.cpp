/*
 * Converts between twips and pixels at the primary screen's logical resolution and positions
 * windows by fractions of the screen. The resolution is asked for at each call, separately for
 * each axis, so results follow a change of the screen.
 */
#include "platform/forms/Placement.h"

#include <cmath>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace forms {
namespace {

constexpr double TwipsPerInch = 1440.0;

// Without a screen, 96 dots per inch are assumed, which gives 1440 / 96 = 15 twips per pixel.
double dpiX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

} // namespace

double twipsPerPixelX() {
    return TwipsPerInch / dpiX();
}
double twipsPerPixelY() {
    return TwipsPerInch / dpiY();
}
// Rounds to the nearest pixel, so a round trip is not exact: at 96 dots per inch 100 twips become
// 7 pixels, and those become 105 twips.
int twipsToPixelsX(double twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixelX()));
}
int twipsToPixelsY(double twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixelY()));
}
double pixelsToTwipsX(int pixels) {
    return pixels * twipsPerPixelX();
}
double pixelsToTwipsY(int pixels) {
    return pixels * twipsPerPixelY();
}

QSize screenSize() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

void placeOnScreen(QWidget& window, double leftOfScreen, double leftOfWindow, double topOfScreen,
                   double topOfWindow) {
    const QSize screen = screenSize();
    // The frame's size is known only once the window is shown; before that, the size without the
    // frame has to do.
    const QSize own = window.frameGeometry().size().isValid() && window.isVisible()
                          ? window.frameGeometry().size()
                          : window.size();
    // A window 800 wide, centred on a screen 1920 wide: 1920 × 0.5 − 800 × 0.5 = 560.
    const double left = screen.width() * leftOfScreen - own.width() * leftOfWindow;
    const double top = screen.height() * topOfScreen - own.height() * topOfWindow;
    window.move(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
}

} // namespace forms

#pragma once
// Window measures and placement: twips (1/1440 inch) and pixels, and placing a window by fractions
// of the screen size.

class QWidget;
class QSize;

namespace forms {

// Twips per pixel of the primary screen (15 at 96 dots per inch).
double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// The primary screen's size in pixels.
QSize screenSize();

// Places a top-level window at
//   left = screen width  × leftOfScreen − window width  × leftOfWindow,
//   top  = screen height × topOfScreen  − window height × topOfWindow
// (centred: 0.5, 0.5, 0.5, 0.5). The formulas are linear, so they give the same place whether they
// are worked out in twips or in pixels.
void placeOnScreen(QWidget& window, double leftOfScreen, double leftOfWindow, double topOfScreen,
                   double topOfWindow);

} // namespace forms

/*
 * Draws a progress bar with a choice of looks on top of QProgressBar. The setters check a code
 * before storing it and ask for a repaint where the picture depends on it; paintEvent then builds
 * the picture in layers: the style's bar or a flat band, the gaps of the segmented fill over it,
 * and the border last. Range, value and orientation stay in the base class, while the other
 * settings are kept here as plain codes.
 */
#include "filedownload/ProgressBar.h"

#include "filedownload/HostErrors.h"

#include <QPainter>
#include <QStyleOptionProgressBar>

namespace korvabel {

namespace {

// Both ends are allowed. The setters call this before they store anything, so the throw leaves the
// former setting in place.
void requireRange(int value, int low, int high, const char* property) {
    if (value < low || value > high)
        throw invalidPropertyValue(QLatin1String(property));
}

Qt::CursorShape cursorFor(int code) {
    switch (code) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor; // 1 arrow, 4 icon, 99 custom without a picture
    }
}

} // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// The code is only stored and read back; paintEvent does not use it, hence no update().
void ProgressBar::setAlign(int value) {
    requireRange(value, 0, 4, "Align");
    align_ = value;
}

void ProgressBar::setAppearance(int value) {
    requireRange(value, 0, 1, "Appearance");
    appearance_ = value;
    update();
}

void ProgressBar::setBorderStyle(int value) {
    requireRange(value, 0, 1, "BorderStyle");
    borderStyle_ = value;
    update();
}

void ProgressBar::setOrientationCode(int value) {
    requireRange(value, 0, 1, "Orientation");
    setOrientation(value == 1 ? Qt::Vertical : Qt::Horizontal);
}

void ProgressBar::setScrolling(int value) {
    requireRange(value, 0, 1, "Scrolling");
    scrolling_ = value;
    update();
}

void ProgressBar::setMousePointer(int value) {
    if (value != 99)
        requireRange(value, 0, 15, "MousePointer");
    mousePointer_ = value;
    // With 0 the widget has no cursor of its own and shows its parent's.
    if (value == 0)
        unsetCursor();
    else
        setCursor(cursorFor(value));
}

void ProgressBar::paintEvent(QPaintEvent* event) {
    if (appearance_ == 1) {
        QProgressBar::paintEvent(event);
    } else {
        // Flat: the groove as a plain field and the filled part as a plain band.
        QPainter p(this);
        p.fillRect(rect(), palette().base());
        const double share =
            maximum() > minimum() ? double(value() - minimum()) / (maximum() - minimum()) : 0;
        // A horizontal band grows from the left, a vertical one from the bottom: at 30 of 100 in a
        // height of 100 the top moves to 70, and rows 70 to 99 are filled.
        QRect band = rect();
        if (orientation() == Qt::Horizontal)
            band.setWidth(qRound(band.width() * share));
        else
            band.setTop(band.bottom() + 1 - qRound(band.height() * share));
        p.fillRect(band, palette().highlight());
    }
    if (scrolling_ == 0 && value() > minimum()) {
        // Segmented: gaps across the filled part every few pixels.
        QPainter p(this);
        const QColor gap = palette().base().color();
        const int step = 10;
        if (orientation() == Qt::Horizontal) {
            // Gaps of 2 pixels follow blocks of 8: a filled width of 25 gets them at columns 8 to
            // 9 and 18 to 19. qMax keeps an empty range from dividing by zero.
            const int filled = qRound(width() * double(value() - minimum()) / qMax(1, maximum() - minimum()));
            for (int x = step; x < filled; x += step)
                p.fillRect(QRect(x - 2, 0, 2, height()), gap);
        } else {
            const int filled =
                qRound(height() * double(value() - minimum()) / qMax(1, maximum() - minimum()));
            for (int y = step; y < filled; y += step)
                p.fillRect(QRect(0, height() - y, width(), 2), gap);
        }
    }
    if (borderStyle_ == 1) {
        QPainter p(this);
        p.setPen(palette().windowText().color());
        // A one-pixel pen draws the right and bottom lines just past the rectangle, so without the
        // -1 they would fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace korvabel

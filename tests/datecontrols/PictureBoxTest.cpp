// The drawing layer's pen-and-brush shapes and the picture box with its windowless labels and
// shapes, as the date controls use them.

#include "platform/gdi/PictureBox.h"

#include "Support.h"

#include <gtest/gtest.h>
#include <QSignalSpy>

using gdi::Surface;
using host::OleColor;
using namespace datetest;

namespace {
// The red component sits in the low byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse of
// Qt's QRgb order.
constexpr OleColor kWhite = 0xFFFFFF, kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000;

// The tests read a white pixel as one no drawing call touched and a black one as the default
// outline, so both colours are set here explicitly.
Surface blank(int w, int h) {
    Surface s(w, h);
    s.setBackColor(kWhite);
    s.setForeColor(kBlack);
    return s;
}
OleColor at(const Surface& s, int x, int y) {
    return s.pixel(x, y).value();
}
} // namespace

TEST(Shapes, RectangleLeavesOutItsRightAndBottomEdges) {
    Surface s = blank(12, 12);
    s.setFillStyle(Surface::FillSolid);
    s.setFillColor(kRed);
    // The second corner is exclusive: the outline runs over columns 2 to 7 and rows 3 to 8, which
    // leaves columns 3 to 6 and rows 4 to 7 for the fill.
    s.rectangle(2, 3, 8, 9);
    EXPECT_EQ(at(s, 2, 3), kBlack);
    EXPECT_EQ(at(s, 7, 8), kBlack);
    EXPECT_EQ(at(s, 7, 5), kBlack);
    EXPECT_EQ(at(s, 8, 5), kWhite);
    EXPECT_EQ(at(s, 5, 9), kWhite);
    EXPECT_EQ(at(s, 3, 4), kRed);
    EXPECT_EQ(at(s, 6, 7), kRed);
    // A transparent brush draws only the outline.
    s.setFillStyle(Surface::FillTransparent);
    s.setForeColor(kBlue);
    // The outline now lies on the surface's outermost pixels, and the red drawn earlier at (4, 5)
    // must survive inside it.
    s.rectangle(0, 0, 12, 12);
    EXPECT_EQ(at(s, 0, 0), kBlue);
    EXPECT_EQ(at(s, 4, 5), kRed);
}

TEST(Shapes, HatchLeavesItsGapsAlone) {
    Surface s = blank(20, 20);
    s.setFillStyle(Surface::FillSolid);
    s.setFillColor(kRed);
    s.rectangle(0, 0, 20, 20);
    s.setFillStyle(Surface::FillDiagonalCross);
    s.setFillColor(kBlue);
    // A corner size of 0 by 0 gives square corners. The red laid down first makes the gaps of the
    // hatch visible: a brush that painted them in the background colour would leave white pixels.
    s.roundRect(0, 0, 20, 20, 0, 0);
    int blue = 0, red = 0;
    // The black outline takes the outermost pixels, so only the inner 18 by 18 are examined.
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 19; ++x) {
            const OleColor c = at(s, x, y);
            blue += c == kBlue;
            red += c == kRed;
            EXPECT_TRUE(c == kBlue || c == kRed) << x << "," << y;
        }
    // Each of the 324 pixels should be one of the two colours. The loose lower bounds require both
    // lines and gaps without fixing the exact pattern.
    EXPECT_GT(blue, 40);
    EXPECT_GT(red, 150);
}

TEST(Shapes, RoundedCornersAndPolygons) {
    Surface s = blank(30, 30);
    s.setFillStyle(Surface::FillSolid);
    s.setFillColor(kRed);
    s.roundRect(0, 0, 30, 30, 12, 12);
    EXPECT_EQ(at(s, 0, 0), kWhite); // cut off by the corner
    EXPECT_EQ(at(s, 15, 0), kBlack);
    EXPECT_EQ(at(s, 15, 15), kRed);
    Surface t = blank(30, 30);
    t.setFillStyle(Surface::FillSolid);
    t.setFillColor(kBlue);
    // A triangle with its flat side on row 5 and its tip at (15, 20). At row 15 its left side has
    // reached about x = 11.7, so (5, 15) lies outside.
    t.polygon({{5, 5}, {25, 5}, {15, 20}});
    EXPECT_EQ(at(t, 15, 9), kBlue);
    EXPECT_EQ(at(t, 15, 5), kBlack);
    EXPECT_EQ(at(t, 5, 15), kWhite);
}

TEST(PictureBox, ElementsDrawAboveTheSurfaceInTheirOrder) {
    gdi::PictureBox box;
    box.resize(40, 20);
    box.surface().setBackColor(kWhite);
    gdi::Label* label = box.addLabel();
    label->setGeometry(QRect(0, 0, 20, 20));
    label->setBackColor(kRed);
    label->setCaption(QString());
    gdi::Shape* frame = box.addShape();
    // The label covers columns 0 to 19 and the frame 10 to 29, so the frame's left border at x =
    // 10 falls on the label.
    frame->setGeometry(QRect(10, 0, 20, 20));
    frame->setBorderColor(kBlue);
    QImage shown = box.composed();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(10, 5)), QColor(Qt::blue)); // the frame lies above the label
    // This is inside the frame but past the label: white here shows that a new shape has no fill
    // of its own.
    EXPECT_EQ(QColor(shown.pixel(20, 5)), QColor(Qt::white));
    label->setOpaque(false);
    shown = box.composed();
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(Qt::white));
    box.bringToFront(label);
    label->setOpaque(true);
    // The image is composed anew after each change, because the earlier QImage does not follow the
    // box.
    shown = box.composed();
    EXPECT_EQ(QColor(shown.pixel(10, 5)), QColor(Qt::red));
    // Autosized labels follow their caption's width.
    label->setFont(testFont(9));
    label->setAutoSize(true);
    label->setCaption(QStringLiteral("Wednesday"));
    // The width was set to 20, so exceeding 50 proves the caption widened it, while the height
    // stays as set.
    EXPECT_GT(label->geometry().width(), 50);
    EXPECT_EQ(label->geometry().height(), 20);
}

TEST(PictureBox, PointerEventsGoToTheLabelUnderThePointer) {
    gdi::PictureBox box;
    box.resize(60, 20);
    gdi::Label* label = box.addLabel();
    label->setGeometry(QRect(0, 0, 20, 20));
    // The labels' signals are spied on the box itself. The counts run on through the whole test,
    // so each expectation below is a cumulative total.
    QSignalSpy labelClicks(&box, &gdi::PictureBox::labelClick);
    QSignalSpy labelDouble(&box, &gdi::PictureBox::labelDblClick);
    QSignalSpy boxClicks(&box, &gdi::PictureBox::click);
    QSignalSpy boxDown(&box, &gdi::PictureBox::mouseDown);
    QSignalSpy boxUp(&box, &gdi::PictureBox::mouseUp);
    click(&box, QPoint(5, 5));
    EXPECT_EQ(labelClicks.count(), 1);
    EXPECT_EQ(boxDown.count(), 0);
    click(&box, QPoint(40, 5));
    EXPECT_EQ(boxClicks.count(), 1);
    EXPECT_EQ(boxDown.count(), 1);
    EXPECT_EQ(boxUp.count(), 1);
    // The second press of a double click is a double click, not a click.
    doubleClick(&box, QPoint(5, 5));
    // The helper sends a full click before the double-click event: that click raises the count
    // from 1 to 2, and the final release must add none.
    EXPECT_EQ(labelClicks.count(), 2);
    EXPECT_EQ(labelDouble.count(), 1);
    doubleClick(&box, QPoint(40, 5));
    EXPECT_EQ(boxClicks.count(), 2);
    // A disabled label lets its clicks through to the box.
    label->setEnabled(false);
    click(&box, QPoint(5, 5));
    EXPECT_EQ(labelClicks.count(), 2);
    EXPECT_EQ(boxClicks.count(), 3);
    // A release away from the pressed target is no click.
    send(&box, QEvent::MouseButtonPress, QPoint(40, 5), Qt::LeftButton, Qt::LeftButton);
    // The box is 60 wide, so x = 80 is outside it. The event is sent straight to the widget and
    // arrives there all the same.
    send(&box, QEvent::MouseButtonRelease, QPoint(80, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(boxClicks.count(), 3);
}

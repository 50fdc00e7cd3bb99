// The MDI background painter: colours, bands, the graphic's placement across resizes.

#include "controls/mdibackground/CMdiBackground.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QStyle>

using host::OleColor;

namespace {
// A visible main window with an MDI area as its central widget. The window owns the area once it
// is set, so the second member is a plain pointer that lives as long as the form. The tests
// declare this before the background object, which is therefore destroyed first, while the form
// still exists.
struct MdiForm {
    std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
    QMdiArea* area = new QMdiArea;
    MdiForm() {
        form->setCentralWidget(area);
        form->resize(400, 300);
        form->show();
        // Pending show and layout events are handled here, so the viewport has its real size
        // before a background is attached.
        QCoreApplication::processEvents();
    }
};
// Repacks a Qt pixel into the host's order, red in the low byte, so it can be compared with host
// colours.
OleColor at(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return host::rgb(qRed(c), qGreen(c), qBlue(c));
}
host::Picture square(int size, QColor colour) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(colour);
    return host::Picture::fromImage(img);
}
// The top-left of the red square in the image, or (-1, -1).
QPoint findRed(const QImage& img) {
    // Rows are scanned from the top and each from the left, so the first hit in a solid square is
    // its top-left corner.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0))
                return {x, y};
    return {-1, -1};
}
} // namespace

TEST(CMdiBackground, AttachingPaintsTheWorkspaceColour) {
    MdiForm m;
    CMdiBackground bg;
    // Attaching paints at once; no Refresh is needed.
    bg.setClient(m.form.get());
    const QImage img = bg.surfaceImage();
    ASSERT_FALSE(img.isNull());
    // The surface is larger than the viewport by one scroll bar's thickness in both directions.
    const int scroll = m.form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(img.width(), m.area->viewport()->width() + scroll);
    EXPECT_EQ(img.height(), m.area->viewport()->height() + scroll);
    EXPECT_EQ(at(img, 10, 10), host::rgb(171, 171, 171));
    EXPECT_EQ(m.form->findChild<QWidget*>("mdiBackPicture")->isVisible(), false);
    bg.setClient(nullptr);
    EXPECT_EQ(m.form->findChild<QWidget*>("mdiBackPicture"), nullptr);
    // Detaching removes the surface and forgets the form; the background handed over stays.
    EXPECT_EQ(at(m.area->background().textureImage(), 10, 10), host::rgb(171, 171, 171));
    bg.setBackStyle(1);
    bg.Refresh(); // no client: nothing is painted
    EXPECT_EQ(at(m.area->background().textureImage(), 10, 10), host::rgb(171, 171, 171));
}

TEST(CMdiBackground, BandColours) {
    const QList<OleColor> bands = CMdiBackground::BandColors(64, 0xFFFFFF, 0x000000);
    ASSERT_EQ(bands.size(), 64);
    EXPECT_EQ(bands.first(), 0xFFFFFFu);
    // The ramp starts exactly at the first colour but stops short of the second: 66 is 255 − 63 ×
    // 3, a whole step of 3 for each band after the first.
    EXPECT_EQ(bands.last(), host::rgb(66, 66, 66));
    const QList<OleColor> sys = CMdiBackground::BandColors(64, static_cast<std::int32_t>(0x8000000F), 0);
    EXPECT_EQ(sys.first(), host::rgb(240, 240, 240)); // resolved through the colour table

    MdiForm m;
    CMdiBackground bg;
    bg.setBackStyle(1);
    bg.setColor(0, 0xFFFFFF);
    bg.setColor(1, 0x000000);
    bg.setClient(m.form.get());
    const QImage img = bg.surfaceImage();
    EXPECT_EQ(at(img, 5, 0), 0xFFFFFFu);
    // The bottom row shows the last band, so the bands reach the full height of the surface.
    EXPECT_EQ(at(img, 5, img.height() - 1), host::rgb(66, 66, 66));
}

TEST(CMdiBackground, PropertiesAndAutoRefresh) {
    MdiForm m;
    CMdiBackground bg;
    bg.setClient(m.form.get());
    // Only indices 0 and 1 exist. A write to 2 is ignored without an error, and a read of it gives
    // 0.
    bg.setColor(2, 0x123456);
    EXPECT_EQ(bg.Color(0), static_cast<std::int32_t>(0x8000000C));
    EXPECT_EQ(bg.Color(1), static_cast<std::int32_t>(0x8000000C));
    EXPECT_EQ(bg.Color(2), 0);

    bg.setColor(0, 0x0000FF);
    EXPECT_EQ(at(bg.surfaceImage(), 10, 10), host::rgb(171, 171, 171)); // not before a refresh
    bg.Refresh();
    EXPECT_EQ(at(bg.surfaceImage(), 10, 10), 0x0000FFu);
    bg.setAutoRefresh(true);
    // With automatic refresh on, the setter itself repaints. Once it is off again, the blue set
    // below is not painted and the green stays.
    bg.setColor(0, 0x00FF00);
    EXPECT_EQ(at(bg.surfaceImage(), 10, 10), 0x00FF00u);
    bg.setAutoRefresh(false);
    bg.setColor(0, 0xFF0000);
    EXPECT_EQ(at(bg.surfaceImage(), 10, 10), 0x00FF00u);
}

TEST(CMdiBackground, CentredGraphicStaysCentredAcrossResizes) {
    MdiForm m;
    CMdiBackground bg;
    // Graphic and position are set before the client, so the first paint already shows them.
    bg.setGraphic(square(20, Qt::red));
    bg.setGraphicPosition(1);
    bg.setClient(m.form.get());
    const QPoint first = findRed(bg.surfaceImage());
    const QSize client = m.area->viewport()->size();
    // The centre is taken from the viewport, not from the larger surface: in a viewport 400 wide
    // the left edge would be (400 − 20) / 2 = 190.
    EXPECT_EQ(first, QPoint((client.width() - 20) / 2, (client.height() - 20) / 2));
    // Growing and shrinking several times would add up any drift that a single resize might hide.
    for (int i = 0; i < 4; ++i) {
        m.form->resize(500, 350);
        QCoreApplication::processEvents();
        m.form->resize(400, 300);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(findRed(bg.surfaceImage()), first);
}

TEST(CMdiBackground, GraphicPositions) {
    MdiForm m;
    CMdiBackground bg;
    bg.setGraphic(square(16, Qt::red));
    bg.setClient(m.form.get());
    EXPECT_EQ(findRed(bg.surfaceImage()), QPoint(-1, -1)); // position 0 draws nothing
    bg.setAutoRefresh(true);
    bg.setGraphicPosition(2);
    const QImage tiled = bg.surfaceImage();
    // This is the pixel (50, 34): column 3, row 2 of the 16-pixel tiles, two pixels in from the
    // tile's corner.
    EXPECT_EQ(tiled.pixel(16 * 3 + 2, 16 * 2 + 2), qRgb(255, 0, 0));
    EXPECT_EQ(tiled.pixel(tiled.width() - 1, tiled.height() - 1), qRgb(255, 0, 0)); // tiles cover the edge
    bg.setGraphicPosition(3);
    const QImage stretched = bg.surfaceImage();
    // An unstretched 16-pixel square in the corner would not reach the middle of the bottom row.
    EXPECT_EQ(stretched.pixel(stretched.width() / 2, stretched.height() - 1), qRgb(255, 0, 0));
}

TEST(CMdiBackground, MinimisedFormIsNotRepainted) {
    MdiForm m;
    CMdiBackground bg;
    bg.setClient(m.form.get());
    const QSize before = bg.surfaceImage().size();
    m.form->setWindowState(Qt::WindowMinimized);
    // The size changes while the form is minimised, and the surface must keep its old size.
    m.form->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(bg.surfaceImage().size(), before);
    m.form->setWindowState(Qt::WindowNoState);
    // The width differs from the 600 set above, so the restored form gets a real resize that
    // triggers the paint.
    m.form->resize(610, 500);
    QCoreApplication::processEvents();
    EXPECT_NE(bg.surfaceImage().size(), before);
}

// The drawing surface's pixel rules, and the angled gradient routine.

#include "controls/button/MButon.h"
#include "platform/gdi/Surface.h"
#include "TestFont.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QWidget>

using gdi::Surface;
using host::OleColor;

namespace {
constexpr OleColor kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000;

Surface blank(int w, int h) {
    Surface s(w, h);
    s.setBackColor(kWhite);
    return s;
}
OleColor at(const Surface& s, int x, int y) {
    return s.pixel(x, y).value();
}
} // namespace

TEST(Surface, LinesLeaveOutTheirEndPoint) {
    Surface s = blank(10, 10);
    s.line(2, 3, 6, 3, kRed);
    EXPECT_EQ(at(s, 2, 3), kRed);
    EXPECT_EQ(at(s, 5, 3), kRed);
    EXPECT_EQ(at(s, 6, 3), kWhite);
    s.line(8, 0, 8, 4, kRed);
    EXPECT_EQ(at(s, 8, 3), kRed);
    EXPECT_EQ(at(s, 8, 4), kWhite);
    s.line(4, 6, 3, 6, kBlue); // "from x + 2 to x + 1" paints one pixel
    EXPECT_EQ(at(s, 4, 6), kBlue);
    EXPECT_EQ(at(s, 3, 6), kWhite);
    s.line(1, 1, 1, 1, kBlue); // a line to itself draws nothing
    EXPECT_EQ(at(s, 1, 1), kWhite);
    s.line(0, 9, 3, 6, kBlue); // a diagonal
    EXPECT_EQ(at(s, 0, 9), kBlue);
    EXPECT_EQ(at(s, 2, 7), kBlue);
    EXPECT_EQ(at(s, 3, 6), kWhite);
}

TEST(Surface, SystemColoursAreResolvedBeforeDrawing) {
    Surface s = blank(4, 4);
    s.pset(1, 1, host::systemColor(host::sys::AppWorkspace));
    EXPECT_EQ(at(s, 1, 1), host::rgb(171, 171, 171));
    s.setBackColor(0x8000000F);
    EXPECT_EQ(at(s, 0, 0), host::rgb(240, 240, 240));
    s.pset(2, 2, 0x8000007F); // cannot be translated: black
    EXPECT_EQ(at(s, 2, 2), 0u);
}

TEST(Surface, StretchBltWithNegativeExtentsMirrors) {
    Surface s = blank(6, 10);
    for (int y = 0; y < 10; ++y)
        s.pset(0, y, host::rgb(y * 10, 0, 0)); // column 0: red = 10 × row
    // Rows 2..7 of column 0 turned upside down into column 3 from row 2 (source from row 8 by −6).
    s.stretchBlt(3, 2, 1, 6, s, 0, 8, 1, -6);
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(host::redOf(at(s, 3, 2 + j)), (7 - j) * 10) << j;
    // A wider destination replicates the one source column.
    s.stretchBlt(4, 0, 2, 1, s, 0, 5, 1, 1);
    EXPECT_EQ(host::redOf(at(s, 5, 0)), 50);
}

TEST(Surface, StretchDIBitsTakesBottomUpRows) {
    Surface s = blank(2, 2);
    const std::uint32_t bits[4] = {0x00FF0000, 0x00FF0000, 0x000000FF, 0x000000FF}; // bottom red, top blue
    s.stretchDIBits(0, 0, 2, 2, 0, 0, 2, 2, bits, 2, 2);
    EXPECT_EQ(at(s, 0, 1), kRed);
    EXPECT_EQ(at(s, 1, 0), kBlue);
}

TEST(Surface, TextStandsOnTheTopOfItsCellAndDrawTextMeasures) {
    Surface s = blank(120, 40);
    s.selectFont(testFont(12));
    s.setTextColor(0);
    s.textOut(5, 10, QStringLiteral("H"));
    // The capital H has ink on its top rows just below y = 10 + (ascent − cap height), never above 10.
    bool inkAbove = false, inkBelow = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            if (host::redOf(at(s, x, y)) < 128)
                (y < 10 ? inkAbove : inkBelow) = true;
    EXPECT_FALSE(inkAbove);
    EXPECT_TRUE(inkBelow);

    QRect r(0, 0, 60, 100);
    const int height =
        s.drawText(r, QStringLiteral("bir iki üç dört beş altı"), gdi::DT_CALCRECT | gdi::DT_WORDBREAK);
    const QSize one = s.textExtent(QStringLiteral("bir"));
    EXPECT_EQ(height % one.height(), 0);
    EXPECT_GT(height / one.height(), 1); // broken into lines
    EXPECT_LE(r.width(), 60);
}

TEST(Surface, FontsFromLogFontHaveTheAskedCellHeight) {
    for (int cell : {12, 14, 16, 21}) {
        gdi::LogFont lf;
        lf.height = cell;
        lf.faceName = testFontFamily();
        const QFont f = gdi::fontFromLogFont(lf);
        QFontMetricsF fm(f);
        EXPECT_NEAR(fm.ascent() + fm.descent(), cell, 1.0) << cell;
    }
    gdi::LogFont bold;
    bold.height = 14;
    bold.weight = 800;
    bold.faceName = QString(40, QLatin1Char('x'));
    EXPECT_EQ(gdi::fontFromLogFont(bold).weight(), QFont::ExtraBold);
    EXPECT_EQ(gdi::fontFromLogFont(bold).family().size(), 31); // LOGFONT keeps 31 characters
}

// ---- Angled gradient --------------------------------------------------------------------------

namespace {
// The pixel (x, y) counted from the top of a width × height gradient buffer (stored bottom-up).
std::uint32_t px(const std::vector<std::uint32_t>& p, int w, int h, int x, int y) {
    return p[static_cast<size_t>(h - 1 - y) * w + x];
}
int red(std::uint32_t v) {
    return (v >> 16) & 0xFF;
}
} // namespace

TEST(AngledGradient, BlackToWhiteAtZeroDegreesRunsLeftToRight) {
    Surface s = blank(10, 10);
    DrawAngledGradient(s, 0, 0, 10, 10, 0x000000, 0xFFFFFF, 0);
    const int expected[10] = {0, 28, 56, 85, 113, 141, 170, 198, 226, 255};
    for (int x = 0; x < 10; ++x)
        for (int y : {0, 9})
            EXPECT_EQ(at(s, x, y), host::rgb(expected[x], expected[x], expected[x])) << x << "," << y;
}

TEST(AngledGradient, AnglesTable) {
    const int w = 7, h = 5;
    const auto a90 = mbuton::angledGradientPixels(w, h, 0x000000, 0xFFFFFF, 90);
    EXPECT_EQ(red(px(a90, w, h, 3, h - 1)), 0);                    // bottom: the first colour
    EXPECT_EQ(red(px(a90, w, h, 0, 0)), 255);                      // top: the second
    EXPECT_EQ(red(px(a90, w, h, 6, 2)), red(px(a90, w, h, 0, 2))); // one colour per row
    const auto a180 = mbuton::angledGradientPixels(w, h, 0x000000, 0xFFFFFF, 180);
    EXPECT_EQ(red(px(a180, w, h, w - 1, 0)), 0); // the first colour at the right
    EXPECT_EQ(red(px(a180, w, h, 0, 0)), 255);
    const auto a270 = mbuton::angledGradientPixels(w, h, 0x000000, 0xFFFFFF, 270);
    EXPECT_EQ(red(px(a270, w, h, 0, 0)), 0); // the first colour at the top
    EXPECT_EQ(red(px(a270, w, h, 0, h - 1)), 255);

    struct Same {
        float a, b;
    };
    for (const Same& s : {Same{-90, 270}, Same{360, 0}, Same{450, 90}, Same{0.5f, 0}, Same{1.5f, 2}})
        EXPECT_EQ(mbuton::angledGradientPixels(13, 9, 0x102030, 0xF0E0D0, s.a),
                  mbuton::angledGradientPixels(13, 9, 0x102030, 0xF0E0D0, s.b))
            << s.a << " vs " << s.b;

    const auto a45 = mbuton::angledGradientPixels(8, 8, 0x000000, 0xFFFFFF, 45);
    EXPECT_EQ(red(px(a45, 8, 8, 0, 7)), 0); // bottom-left: the first colour
    for (int k = 0; k < 8; ++k)             // a top-left to bottom-right line shares one colour
        EXPECT_EQ(px(a45, 8, 8, k, k), px(a45, 8, 8, 0, 0));
}

TEST(AngledGradient, EdgeCases) {
    EXPECT_TRUE(mbuton::angledGradientPixels(0, 5, 0, 0xFFFFFF, 0).empty());
    EXPECT_TRUE(mbuton::angledGradientPixels(5, -1, 0, 0xFFFFFF, 0).empty());
    // n = 1: the halves summed, white and white give 254.
    const auto one = mbuton::angledGradientPixels(2, 1, 0xFFFFFF, 0xFFFFFF, 90);
    EXPECT_EQ(one[0], 0x00FEFEFEu);
    EXPECT_EQ(one[1], 0x00FEFEFEu);
    // A system colour is read by its low bytes: red 15.
    const auto sys = mbuton::angledGradientPixels(10, 10, static_cast<std::int32_t>(0x8000000F), 0, 0);
    EXPECT_EQ(px(sys, 10, 10, 0, 0), 0x000F0000u);
    // A large rectangle at an odd angle stays inside the colour table.
    const auto big = mbuton::angledGradientPixels(1500, 40, 0x000000, 0xFFFFFF, 33);
    EXPECT_EQ(big.size(), 1500u * 40u);

    Surface s = blank(4, 4);
    DrawAngledGradient(s, 0, 0, 0, 4, 0, 0, 0);
    EXPECT_EQ(at(s, 0, 0), kWhite); // nothing drawn
}

TEST(Surface, IntegerRampsAndWindowRegions) {
    const auto ramp = gdi::integerRamp(0x000000, 0x0000FF, 10); // red 0 → 255
    ASSERT_EQ(ramp.size(), 10u);
    EXPECT_EQ(ramp[1], 28u << 16);
    EXPECT_EQ(ramp[9], 255u << 16);
    EXPECT_EQ(gdi::integerRamp(0xFFFFFF, 0xFFFFFF, 1)[0], 0x00FEFEFEu);
    EXPECT_TRUE(gdi::integerRamp(0, 0, 0).empty());

    QWidget w;
    w.resize(50, 20);
    gdi::setWindowRegion(&w, QRegion(0, 0, 10, 10));
    EXPECT_EQ(w.mask(), QRegion(0, 0, 10, 10));
    gdi::setWindowRegion(&w, QRegion());
    EXPECT_FALSE(w.mask().isEmpty());
    EXPECT_FALSE(w.mask().intersects(w.rect()));
    gdi::setWindowRegion(&w, std::nullopt);
    EXPECT_TRUE(w.mask().isEmpty());
}

#include "shell/ProgressBar.h"

#include "shell/ProgressBarColours.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <QImage>
#include <QLocale>
#include <QPainter>

namespace {

QColor px(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}
QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}
// Within one step of the colour (the gradient's sub-steps round down).
::testing::AssertionResult near(const QColor& c, double r, double g, double b) {
    if (std::abs(c.red() - r) <= 1 && std::abs(c.green() - g) <= 1 && std::abs(c.blue() - b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << c.red() << "," << c.green() << "," << c.blue();
}

struct ProgressBarTest : ::testing::Test {
    ProgressBarTest() {
        QLocale::setDefault(QLocale::c());
        bar.initProperties();
    }
    ~ProgressBarTest() override { QLocale::setDefault(QLocale::system()); }
    ProgressBar bar;
};

struct RangeCase {
    const char* what;
    std::function<void(ProgressBar&)> steps;
    int value, max, min;
};

TEST_F(ProgressBarTest, ValueMaxAndMinStayInRange) {
    const RangeCase cases[] = {
        {"new instance", [](ProgressBar&) {}, 50, 100, 0},
        {"Max 0", [](ProgressBar& b) { b.setMax(0); }, 1, 1, 0},
        {"Max negative", [](ProgressBar& b) { b.setMax(-7); }, 1, 1, 0},
        {"Max equal to Min pulls Value down",
         [](ProgressBar& b) {
             b.setMin(20);
             b.setMax(20);
         },
         21, 21, 20},
        {"Max below Min",
         [](ProgressBar& b) {
             b.setMin(30);
             b.setMax(10);
         },
         31, 31, 30},
        {"Min at Max", [](ProgressBar& b) { b.setMin(100); }, 99, 100, 99},
        {"Min above Max", [](ProgressBar& b) { b.setMin(500); }, 99, 100, 99},
        {"Min negative", [](ProgressBar& b) { b.setMin(-3); }, 50, 100, 0},
        {"Min pulls Value up",
         [](ProgressBar& b) {
             b.setValue(5);
             b.setMin(20);
         },
         20, 100, 20},
        {"Value above Max", [](ProgressBar& b) { b.setValue(1000); }, 100, 100, 0},
        {"Value below Min",
         [](ProgressBar& b) {
             b.setMin(10);
             b.setValue(-4);
         },
         10, 100, 10},
    };
    for (const RangeCase& c : cases) {
        ProgressBar b;
        b.initProperties();
        c.steps(b);
        EXPECT_EQ(b.value(), c.value) << c.what;
        EXPECT_EQ(b.max(), c.max) << c.what;
        EXPECT_EQ(b.min(), c.min) << c.what;
    }
}

TEST_F(ProgressBarTest, CaptionsByTextStyle) {
    struct Case {
        int min, max, value, style;
        QString caption;
    } const cases[] = {
        {0, 3, 1, 2, QStringLiteral("33.3333333333333%")},
        {0, 3, 2, 2, QStringLiteral("66.6666666666667%")},
        {0, 100, 0, 2, QStringLiteral("0%")},
        {0, 100, 50, 2, QStringLiteral("50%")},
        {20, 100, 20, 2, QStringLiteral("20%")}, // Min plays no part
        {0, 8, 1, 2, QStringLiteral("12.5%")},
        {0, 100, 50, 1, QStringLiteral("50")},
        {0, 100, 50, 3, ProgressBar::NewInstanceText},
        {0, 100, 50, 4, QString()},
        {0, 100, 50, 0, QString()},
    };
    for (const Case& c : cases) {
        bar.setMin(0);
        bar.setMax(c.max);
        bar.setMin(c.min);
        bar.setValue(c.value);
        bar.setTextStyle(c.style);
        EXPECT_EQ(bar.captionText(), c.caption) << c.value << "/" << c.max << " style " << c.style;
    }
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    bar.setMin(0);
    bar.setMax(3);
    bar.setValue(1);
    bar.setTextStyle(2);
    EXPECT_EQ(bar.captionText(), QStringLiteral("33,3333333333333%"));
}

TEST_F(ProgressBarTest, SettersAnnounceTheirPropertyByName) {
    QStringList names;
    QObject::connect(&bar, &host::Control::propertyChanged, [&names](const QString& n) { names << n; });
    bar.setMin(80);
    bar.setValue(10);
    bar.setTheme(4);
    EXPECT_EQ(names, (QStringList{"Min", "Value", "Value", "Theme"}));
}

TEST_F(ProgressBarTest, PersistsOnlyWhatDiffersFromTheStoredDefaults) {
    host::Ambient ambient;
    ambient.displayName = QStringLiteral("prgbar");
    ambient.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    ProgressBar placed;
    placed.setAmbient(ambient);
    placed.initProperties();
    host::PropertyBag bag;
    placed.writeProperties(bag);
    // A new instance differs from the stored defaults in its caption style, text and effect.
    EXPECT_EQ(bag.keys(), (QStringList{"Text", "TextEffect", "TextEffectColor", "TextStyle"}));

    // A text saved empty comes back as the control's name; missing keys give the stored defaults.
    ProgressBar loaded;
    loaded.setAmbient(ambient);
    loaded.readProperties(host::PropertyBag());
    EXPECT_EQ(loaded.text(), QStringLiteral("prgbar"));
    EXPECT_EQ(loaded.textStyle(), 1);
    EXPECT_EQ(loaded.textEffect(), 1);
    EXPECT_EQ(loaded.textEffectColor(), OleRgb(200, 200, 200));
    EXPECT_EQ(loaded.value(), 50);

    // A round trip keeps every property; an unreadable value keeps the current one.
    placed.setMax(300);
    placed.setMin(10);
    placed.setValue(120);
    placed.setTheme(10);
    placed.setPbsCustomeColor1(OleRgb(10, 20, 30));
    placed.setOrientations(2);
    placed.setColourEnabled(false);
    host::PropertyBag saved;
    placed.writeProperties(saved);
    saved.write(QStringLiteral("RoundedValue"), QStringLiteral("not a number"), 5);
    ProgressBar again;
    again.setAmbient(ambient);
    again.setRoundedValue(9);
    again.readProperties(saved);
    EXPECT_EQ(again.max(), 300);
    EXPECT_EQ(again.min(), 10);
    EXPECT_EQ(again.value(), 120);
    EXPECT_EQ(again.theme(), 10);
    EXPECT_EQ(again.pbsCustomeColor1(), OleRgb(10, 20, 30));
    EXPECT_EQ(again.orientations(), 2);
    EXPECT_FALSE(again.colourEnabled());
    EXPECT_EQ(again.roundedValue(), 9);
}

TEST(ProgressBarColours, GreyLightenAndTheCustomScheme) {
    EXPECT_EQ(Grey(OleRgb(200, 100, 50)), OleRgb(117, 117, 117));
    EXPECT_EQ(Grey(OleRgb(255, 255, 255)), OleRgb(255, 255, 255));
    EXPECT_EQ(Grey(OleRgb(0, 0, 0)), OleRgb(0, 0, 0));
    EXPECT_EQ(Lighten(OleRgb(100, 200, 250), 80), OleRgb(180, 255, 255));

    ColourScheme scheme;
    LoadColourScheme(10, OleRgb(0, 0, 0), OleRgb(0, 0, 0), scheme);
    const OleColor expected[9] = {OleRgb(180, 180, 180),
                                  OleRgb(50, 50, 50),
                                  0,
                                  OleRgb(80, 80, 80),
                                  OleRgb(180, 180, 180),
                                  OleRgb(50, 50, 50),
                                  0,
                                  OleRgb(80, 80, 80),
                                  0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(scheme[i], expected[i]) << "colour " << i;
    LoadColourScheme(8, 0, 0, scheme);
    EXPECT_EQ(scheme[8], OleRgb(23, 139, 211));
    LoadColourScheme(11, 0, 0, scheme); // unknown: the colours stay
    EXPECT_EQ(scheme[8], OleRgb(23, 139, 211));
}

TEST(ProgressBarColours, TwoColourGradientFillsItsEdgesNotSizes) {
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        GradientTwoColour(p, 1, OleRgb(200, 0, 0), OleRgb(0, 0, 200), 0, 10, 100, 20);
    }
    EXPECT_EQ(px(image, 0, 9), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 0, 10), rgb(200, 0, 0));
    EXPECT_EQ(px(image, 99, 10), rgb(200, 0, 0));
    EXPECT_EQ(px(image, 50, 15), rgb(100, 0, 100));
    EXPECT_EQ(px(image, 50, 19), rgb(20, 0, 180));
    EXPECT_EQ(px(image, 50, 20), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 100, 15), QColor(Qt::magenta));

    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        GradientTwoColour(p, 0, OleRgb(0, 0, 0), OleRgb(0, 250, 0), 10, 0, 20, 5);
        GradientTwoColour(p, 2, OleRgb(0, 0, 0), OleRgb(0, 250, 0), 0, 20, 50, 30); // no such direction
    }
    EXPECT_EQ(px(image, 10, 0), rgb(0, 0, 0));
    EXPECT_EQ(px(image, 15, 4), rgb(0, 125, 0));
    EXPECT_EQ(px(image, 9, 0), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 20, 0), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 25, 25), QColor(Qt::magenta));
}

TEST(ProgressBarColours, FourColourGradientRampsRowsBetweenTheEdges) {
    QImage image(10, 6, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        DrawGradientFourColour(p, 1, 1, 4, 2, OleRgb(0, 0, 0), OleRgb(200, 0, 0), OleRgb(0, 0, 100),
                               OleRgb(200, 0, 100));
    }
    EXPECT_EQ(px(image, 1, 1), rgb(0, 0, 0));
    EXPECT_EQ(px(image, 4, 1), rgb(150, 0, 0)); // one step short of the right corner
    EXPECT_EQ(px(image, 1, 2), rgb(0, 0, 50));  // one step short of the bottom corner
    EXPECT_EQ(px(image, 3, 2), rgb(100, 0, 50));
    EXPECT_EQ(px(image, 5, 1), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 1, 3), QColor(Qt::magenta));

    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        DrawGradientFourColour(p, 0, 0, 10, 6, OleRgb(9, 8, 7), OleRgb(9, 8, 7), OleRgb(9, 8, 7),
                               OleRgb(9, 8, 7));
    }
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(px(image, x, y), rgb(9, 8, 7)) << x << "," << y;

    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        DrawGradientFourColour(p, 0, 0, 10, 1, OleRgb(0, 0, 0), OleRgb(0, 100, 0), OleRgb(255, 0, 0),
                               OleRgb(255, 0, 0));
        DrawGradientFourColour(p, 0, 3, 10, 0, 0, 0, 0, 0); // height 0 draws nothing
    }
    EXPECT_EQ(px(image, 0, 0), rgb(0, 0, 0));
    EXPECT_EQ(px(image, 9, 0), rgb(0, 90, 0));
    EXPECT_EQ(px(image, 0, 1), QColor(Qt::magenta));
    EXPECT_EQ(px(image, 0, 3), QColor(Qt::magenta));
}

TEST_F(ProgressBarTest, PaintsTrackBarBorderAndGreys) {
    bar.resize(100, 20);
    bar.setTextStyle(0);
    bar.setTheme(1);
    bar.setValue(50);
    const QImage& s = bar.surface();
    ASSERT_EQ(s.size(), QSize(100, 20));
    // Top halves: the bar from E (251,244,223), the track from A (248,246,242).
    // One tenth of the way down the upper half: from E towards F for the bar, from A towards B for the track.
    EXPECT_TRUE(near(px(s, 20, 1), 251 - 1.2, 244 - 3.1, 223 - 9.0));
    EXPECT_TRUE(near(px(s, 80, 1), 248 - 1.5, 246 - 1.9, 242 - 3.1));
    // Lower halves start at G (bar) and C (track).
    EXPECT_EQ(px(s, 20, 10), rgb(203, 166, 57));
    EXPECT_EQ(px(s, 80, 10), rgb(226, 215, 182));

    bar.setValue(0); // only the track
    EXPECT_EQ(px(s, 20, 10), rgb(226, 215, 182));

    bar.setValue(50);
    bar.setColourEnabled(false);
    const QColor grey = px(s, 20, 10);
    EXPECT_EQ(grey, rgb(Grey(OleRgb(203, 166, 57)) & 0xFF, Grey(OleRgb(203, 166, 57)) & 0xFF,
                        Grey(OleRgb(203, 166, 57)) & 0xFF));

    bar.setColourEnabled(true);
    bar.setOrientations(3); // neither track nor bar
    EXPECT_EQ(px(s, 50, 10), bar.palette().color(QPalette::Button));
}

} // namespace

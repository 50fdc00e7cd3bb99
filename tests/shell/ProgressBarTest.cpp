/*
 * Tests the progress bar from its numbers to its pixels. The first tests drive the setters and
 * read back the limited values, the caption, the change signals and the saved properties; the
 * colour tests paint gradients straight onto small images. The last two render whole bars and
 * sample single pixels, the final one from a table of cases whose expected places are computed
 * from the font's measured block. Tests on the fixture share its setup of the default locale,
 * which must be in place before captions with decimals are compared.
 */
#include "shell/ProgressBar.h"

#include "shell/ProgressBarColours.h"
#include "tests/controls/TestFont.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QRegion>
#include <utility>
#include <vector>

// Colours in assertion messages.
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

namespace {

QColor px(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}
QColor rgb(int r, int g, int b) {
    return QColor(r, g, b);
}
// Within one step of the colour (the gradient's sub-steps round down).
::testing::AssertionResult near(const QColor& c, double r, double g, double b) {
    // The expected channels may be fractions: for 249.8 both 249 and 250 pass, while 251 is
    // already 1.2 away and fails.
    if (std::abs(c.red() - r) <= 1 && std::abs(c.green() - g) <= 1 && std::abs(c.blue() - b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << c.red() << "," << c.green() << "," << c.blue();
}

// The default locale belongs to the whole process, so the constructor sets the C locale for a
// decimal point and the destructor puts the system's back, even after a test that switched to
// Turkish.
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
    // Max is kept at least one above Min, and the property being set is the one that gives way:
    // setMax(10) with Min 30 ends at 31, setMin(500) with Max 100 ends at 99. Value is then pulled
    // into the new range, so a Value of 50 becomes 31 in the first case and 99 in the second.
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
        // A bar of its own for each case, since limits left by one case would change how the next
        // one's setters are held back.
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
        // Style 2 is Value / Max * 100 with up to 15 significant digits and no trailing zeros: 1
        // of 8 gives 12.5%. Value 20 with Min 20 and Max 100 still gives 20%, where a share of the
        // range would give 0%. Style 1 shows the bare value, style 3 the text, and styles 0 and 4
        // nothing.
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
        // Min goes back to 0 before Max is set. With the 20 of an earlier case still in force,
        // setMax(8) would end at 21 and the percentage would be wrong. Value comes after both
        // limits, because either of them may move it.
        bar.setMin(0);
        bar.setMax(c.max);
        bar.setMin(c.min);
        bar.setValue(c.value);
        bar.setTextStyle(c.style);
        EXPECT_EQ(bar.captionText(), c.caption) << c.value << "/" << c.max << " style " << c.style;
    }
    // The bar already exists when the locale changes, so the decimal comma shows that the
    // separator is not settled at construction.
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
    // Min 80 lifts the Value from 50 to 80, and the 10 asked for next is held at 80. The two calls
    // together account for the two Value entries, so listeners hear of Value although nobody set
    // it to a new number directly.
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
    // The ambient is given before the properties are initialised or read, because the control's
    // name and font come from it.
    placed.setAmbient(ambient);
    placed.initProperties();
    host::PropertyBag bag;
    placed.writeProperties(bag);
    // A new instance differs from the stored defaults in its caption style, text and effect.
    EXPECT_EQ(bag.keys(), (QStringList{"Text", "TextEffect", "TextEffectColor", "TextStyle"}));

    // A text saved empty comes back as the control's name; missing keys give the stored defaults.
    ProgressBar loaded;
    loaded.setAmbient(ambient);
    // An empty bag stands for a control saved with nothing but defaults. The caption style then
    // comes back as 1, unlike the style of a new instance, which is why that one has to be written
    // out.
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
    // Overwrites the saved number with text that cannot be converted, leaving the other keys as
    // they were written.
    saved.write(QStringLiteral("RoundedValue"), QStringLiteral("not a number"), 5);
    ProgressBar again;
    again.setAmbient(ambient);
    // 9 differs from the 5 passed to write above, so the check at the end can tell a kept value
    // from a fallback to 5.
    again.setRoundedValue(9);
    again.readProperties(saved);
    EXPECT_EQ(again.max(), 300);
    EXPECT_EQ(again.min(), 10);
    // 120 lies above the Max of 100 a new instance has, so this fails if the value is limited
    // before the stored Max is in force.
    EXPECT_EQ(again.value(), 120);
    EXPECT_EQ(again.theme(), 10);
    EXPECT_EQ(again.pbsCustomeColor1(), OleRgb(10, 20, 30));
    EXPECT_EQ(again.orientations(), 2);
    EXPECT_FALSE(again.colourEnabled());
    EXPECT_EQ(again.roundedValue(), 9);
}

TEST(ProgressBarColours, GreyLightenAndTheCustomScheme) {
    // The grey is the rounded mean of the three channels: (200 + 100 + 50) / 3 = 116.67 becomes
    // 117. A weighting by brightness would give another number.
    EXPECT_EQ(Grey(OleRgb(200, 100, 50)), OleRgb(117, 117, 117));
    EXPECT_EQ(Grey(OleRgb(255, 255, 255)), OleRgb(255, 255, 255));
    EXPECT_EQ(Grey(OleRgb(0, 0, 0)), OleRgb(0, 0, 0));
    // The amount is added to each channel and stops at 255: 100 becomes 180, while 200 + 80 and
    // 250 + 80 are both cut to 255.
    EXPECT_EQ(Lighten(OleRgb(100, 200, 250), 80), OleRgb(180, 255, 255));

    ColourScheme scheme;
    // Scheme 10 is built from the two colours passed in. With both black, each entry shows the
    // bare amount of lightening: 180, 50, 0 and 80 for the first four, the same again for the next
    // four, and an unlightened last entry, the border.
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
    // Magenta is in none of the gradients, so a pixel that still has it was not painted.
    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        // The last four numbers are left, top, right and bottom, with right and bottom left out:
        // rows 10 to 19 are filled, not 20 rows from row 10. Direction 1 ramps downwards, so row
        // 15 is 5/10 of the way at (100, 0, 100), and row 19 is 9/10 of the way at (20, 0, 180).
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
        // Direction 0 ramps from left to right over columns 10 to 19: column 15 is halfway, giving
        // 250 * 5/10 = 125.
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
        // Here the four numbers are left, top, width and height, unlike in the two-colour
        // gradient. The colours follow as top left, top right, bottom left and bottom right. Each
        // ramp divides by the full size, so the far colours are approached but not reached: the
        // last of 4 columns has 200 * 3/4 = 150, and the second of 2 rows has 100 * 1/2 = 50.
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
        // Four equal corners must give a flat area; a rounding error in the steps would show as a
        // pixel one off.
        DrawGradientFourColour(p, 0, 0, 10, 6, OleRgb(9, 8, 7), OleRgb(9, 8, 7), OleRgb(9, 8, 7),
                               OleRgb(9, 8, 7));
    }
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(px(image, x, y), rgb(9, 8, 7)) << x << "," << y;

    image.fill(Qt::magenta);
    {
        QPainter p(&image);
        // With a single row the two bottom colours play no part: the row runs between the top ones
        // and ends at 100 * 9/10 = 90, without any red.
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
    // A reference, not a copy: the checks below read s again after each setter without asking for
    // the surface anew, so the control has to keep the same image object up to date.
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
    // The three channels of a grey are equal, so its lowest byte serves for each of them: (203 +
    // 166 + 57) / 3 = 142.
    EXPECT_EQ(grey, rgb(Grey(OleRgb(203, 166, 57)) & 0xFF, Grey(OleRgb(203, 166, 57)) & 0xFF,
                        Grey(OleRgb(203, 166, 57)) & 0xFF));

    bar.setColourEnabled(true);
    bar.setOrientations(3); // neither track nor bar
    EXPECT_EQ(px(s, 50, 10), bar.palette().color(QPalette::Button));
}

// What a sample of the caption test expects at its pixel.
enum class Expect {
    Text,       // the text colour (its grey when disabled)
    Effect,     // the effect colour (its grey when disabled)
    FixedGrey,  // (128, 128, 128), also when disabled
    Background, // what the control draws without a caption
    Border,     // the scheme's border colour I (its grey when disabled)
    Bar,        // not the track: the bar is drawn here
    Track,      // the track alone: the bar ends before this pixel
    InShape,    // inside the window's shape
    OutOfShape, // outside it
};

// Where a sample lies: on the caption's block (its left, right, top or bottom edge at the middle of
// the other axis, its centre or its top-left corner), moved by (dx, dy); or at (dx, dy) itself.
enum class At { Left, Right, Top, Bottom, Centre, TopLeft, Pixel };

// One pixel to look at and what it should show. For At::Pixel, dx and dy are the position itself
// rather than a shift.
struct Sample {
    At at;
    int dx, dy;
    Expect expect;
};

struct CaptionCase {
    const char* what;
    int alignment;
    int effect;
    std::vector<Sample> samples;
    // The defaults suit most rows of the table: enabled, growing from the left, rounded corners. A
    // row that changes a later member has to spell out those before it.
    bool enabled = true;
    int orientation = 1;
    int rounded = 5;
};

// The caption drawn at each position, with each effect, disabled, vertical and with square corners:
// one table of pixel samples. The caption is a full block (U+2588) in the test font without
// anti-aliasing, so its edges are exact; text blue, effect yellow (greys 85 and 170 when disabled).
TEST_F(ProgressBarTest, PaintsTheCaptionWhereAndHowItsPropertiesSay) {
    using E = Expect;
    // Each side is sampled in a pair, the block's last pixel and the first one beyond it, so a
    // caption that is one pixel off or one pixel too large fails.
    const std::vector<Sample> edges = {{At::Left, 0, 0, E::Text},   {At::Left, -1, 0, E::Background},
                                       {At::Right, 0, 0, E::Text},  {At::Right, 1, 0, E::Background},
                                       {At::Top, 0, 0, E::Text},    {At::Top, 0, -1, E::Background},
                                       {At::Bottom, 0, 0, E::Text}, {At::Bottom, 0, 1, E::Background}};
    // The effect colour shows to the left and above, the fixed grey to the right and below.
    const std::vector<Sample> raised = {{At::Centre, 0, 0, E::Text},
                                        {At::Left, -1, 0, E::Effect},
                                        {At::Top, 0, -1, E::Effect},
                                        {At::Right, 1, 0, E::FixedGrey},
                                        {At::Bottom, 0, 1, E::FixedGrey}};
    // Not the plain mirror of raised: the grey shows on the left, but above the block the
    // background stays.
    const std::vector<Sample> sunken = {{At::Centre, 0, 0, E::Text},
                                        {At::Right, 1, 0, E::Effect},
                                        {At::Bottom, 0, 1, E::Effect},
                                        {At::Left, -1, 0, E::FixedGrey},
                                        {At::Top, 0, -1, E::Background}};
    // Alignments 1 to 9 run down each column in turn, so 2 is middle left and 4 is top centre. At
    // Value 50 the bar ends at half the size rounded down: 20 of 41 rows when vertical, 50 of 101
    // columns when horizontal. The border's right and bottom lines lie at 99 and 39, one pixel
    // inside the last column and row.
    const CaptionCase cases[] = {
        {"top left", 1, 1, edges},
        {"middle left", 2, 1, edges},
        {"bottom left", 3, 1, edges},
        {"top centre", 4, 1, edges},
        {"middle centre", 5, 1, edges},
        {"bottom centre", 6, 1, edges},
        {"top right", 7, 1, edges},
        {"middle right", 8, 1, edges},
        {"bottom right", 9, 1, edges},
        {"plain", 5, 1, {{At::Centre, 0, 0, E::Text}, {At::Right, 1, 1, E::Background}}},
        {"raised", 5, 2, raised},
        {"sunken", 5, 3, sunken},
        {"outlined",
         5,
         4,
         {{At::Centre, 0, 0, E::Text},
          {At::Left, -1, 0, E::Effect},
          {At::Right, 1, 0, E::Effect},
          {At::Top, 0, -1, E::Effect},
          {At::Bottom, 0, 1, E::Effect},
          {At::TopLeft, -1, -1, E::Background}}},
        {"shadowed",
         5,
         5,
         {{At::Centre, 0, 0, E::Text},
          {At::Right, 1, 0, E::Effect},
          {At::Bottom, 0, 1, E::Effect},
          {At::Left, -1, 0, E::Background},
          {At::Top, 0, -1, E::Background}}},
        {"no effect: no caption", 5, 6, {{At::Centre, 0, 0, E::Background}, {At::Left, 0, 0, E::Background}}},
        {"raised, disabled", 5, 2, raised, false},
        {"sunken, disabled", 5, 3, sunken, false},
        {"vertical: the bar grows from the top, the caption stays",
         5,
         1,
         {{At::Centre, 0, 0, E::Text},
          {At::Pixel, 3, 19, E::Bar},
          {At::Pixel, 3, 20, E::Track},
          {At::Pixel, 97, 19, E::Bar},
          {At::Pixel, 97, 20, E::Track}},
         true,
         2},
        {"horizontal: the bar grows from the left",
         5,
         1,
         {{At::Pixel, 49, 3, E::Bar}, {At::Pixel, 50, 3, E::Track}, {At::Pixel, 49, 37, E::Bar}}},
        {"the border, round corners",
         5,
         1,
         {{At::Pixel, 50, 0, E::Border},
          {At::Pixel, 0, 20, E::Border},
          {At::Pixel, 99, 20, E::Border},
          {At::Pixel, 50, 39, E::Border},
          {At::Pixel, 0, 0, E::OutOfShape},
          {At::Pixel, 100, 40, E::OutOfShape}}},
        {"the border, square corners at RoundedValue 0",
         5,
         1,
         {{At::Pixel, 0, 0, E::Border},
          {At::Pixel, 99, 0, E::Border},
          {At::Pixel, 0, 39, E::Border},
          {At::Pixel, 99, 39, E::Border},
          {At::Pixel, 0, 0, E::InShape},
          {At::Pixel, 100, 40, E::InShape}},
         true,
         1,
         0},
        {"the border, disabled", 5, 1, {{At::Pixel, 50, 0, E::Border}, {At::Pixel, 0, 20, E::Border}}, false},
    };

    QFont font(testFontFamily());
    font.setPixelSize(14);
    // Without smoothing, a pixel is either fully the text colour or not touched, which the exact
    // comparisons below depend on.
    font.setStyleStrategy(QFont::NoAntialias);
    const QString block = QStringLiteral("\u2588");
    const QFontMetrics fm(font);
    // Where the block's pixels lie relative to the point its text is drawn at (top-left corner).
    QRect glyph;
    {
        QImage scratch(60, 60, QImage::Format_RGB32);
        scratch.fill(Qt::white);
        QPainter p(&scratch);
        p.setFont(font);
        p.setPen(Qt::black);
        // drawText takes the baseline, so adding the ascent puts the top of the text at y 20.
        // Subtracting 20 from each black pixel found then gives the block's place relative to the
        // drawing point, including any blank margin the font leaves around it.
        p.drawText(QPoint(20, 20 + fm.ascent()), block);
        // The painter is still in scope during the scan, so it is ended by hand before the pixels
        // are read.
        p.end();
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if (scratch.pixelColor(x, y) == Qt::black)
                    glyph |= QRect(x - 20, y - 20, 1, 1);
        // An unpainted block would leave the rectangle empty and stop the test here. The minimum
        // size also keeps the centre sample apart from the edge samples.
        ASSERT_GE(glyph.width(), 4);
        ASSERT_GE(glyph.height(), 4);
    }
    constexpr int W = 101; // odd sizes: the positions' halves go to the even neighbour
    constexpr int H = 41;
    const OleColor text = OleRgb(0, 0, 255);
    const OleColor effect = OleRgb(255, 255, 0);
    ColourScheme scheme;
    LoadColourScheme(1, 0, 0, scheme);

    for (const CaptionCase& c : cases) {
        // Builds a new bar for the current case, with just the caption style and the value left
        // open. make_pair copies the image and the mask, so both outlive the bar, which is
        // destroyed on return.
        auto paint = [&](int style, int value) {
            ProgressBar b;
            b.initProperties();
            b.setTextFont(font);
            b.resize(W, H);
            b.setTheme(1);
            b.setText(block);
            b.setTextForeColor(text);
            b.setTextEffectColor(effect);
            b.setTextAlignment(c.alignment);
            b.setTextEffect(c.effect);
            b.setColourEnabled(c.enabled);
            b.setOrientations(c.orientation);
            b.setRoundedValue(c.rounded);
            b.setValue(value);
            b.setTextStyle(style);
            return std::make_pair(b.surface(), b.mask());
        };
        // Three renderings of the same case: with caption, without caption, and without caption or
        // bar. Comparing pixels between them avoids working out gradient colours by hand.
        const auto [image, shape] = paint(3, 50);
        const QImage background = paint(4, 50).first; // no caption
        const QImage track = paint(4, 0).first;       // no caption, no bar

        // The caption's place by the table of positions, each coordinate to the nearest whole
        // number with halves to even.
        const double tw = fm.horizontalAdvance(block);
        const double th = fm.height();
        // The text's left for each column and its top for each row, from the font's advance and
        // height rather than from the block's own pixels. For an advance of 8 the middle is 50.5 -
        // 4 - 1 = 45.5, which rounds to 46; for 10 it is 44.5, which rounds to 44.
        const double xs[] = {1, W / 2.0 - tw / 2 - 1, W - tw - 3};
        const double ys[] = {0, H / 2.0 - th / 2 - 1, H - th - 1};
        // Alignment 6 gives column 5 / 3 = 1 and row 5 % 3 = 2, the bottom centre.
        const int col = (c.alignment - 1) / 3;
        const int row = (c.alignment - 1) % 3;
        const QRect box = glyph.translated(static_cast<int>(std::nearbyint(xs[col])),
                                           static_cast<int>(std::nearbyint(ys[row])));
        const int midX = box.center().x();
        const int midY = box.center().y();
        // A disabled bar greys the colours it was given, so blue is expected as 85 and yellow as
        // 170. FixedGrey samples do not pass through here, as that grey stays the same either way.
        auto grey = [&c](OleColor colour) {
            return ToQColor(c.enabled ? colour : Grey(colour));
        };

        for (const Sample& s : c.samples) {
            QPoint p;
            switch (s.at) {
            case At::Left:
                p = {box.left(), midY};
                break;
            // QRect::right() and bottom() name the last pixel inside the rectangle, so a shift of
            // 1 is the first pixel outside.
            case At::Right:
                p = {box.right(), midY};
                break;
            case At::Top:
                p = {midX, box.top()};
                break;
            case At::Bottom:
                p = {midX, box.bottom()};
                break;
            case At::Centre:
                p = {midX, midY};
                break;
            case At::TopLeft:
                p = box.topLeft();
                break;
            case At::Pixel:
                p = {};
                break;
            }
            p += QPoint(s.dx, s.dy);
            // A caption at the top can start at row 0, which puts the sample above it at y -1,
            // where pixelColor has no valid colour to return. Such a sample checks nothing.
            if (!image.rect().contains(p))
                continue; // the caption touches the edge there
            const QColor got = image.pixelColor(p);
            const auto where = ::testing::Message() << c.what << " at " << p.x() << "," << p.y();
            switch (s.expect) {
            case E::Text:
                EXPECT_EQ(got, grey(text)) << where;
                break;
            case E::Effect:
                EXPECT_EQ(got, grey(effect)) << where;
                break;
            case E::FixedGrey:
                EXPECT_EQ(got, rgb(128, 128, 128)) << where;
                break;
            case E::Background:
                EXPECT_EQ(got, background.pixelColor(p)) << where;
                break;
            case E::Border:
                EXPECT_EQ(got, grey(scheme[8])) << where;
                break;
            case E::Bar:
                // The bar is recognised by differing from the track at the same pixel, so no
                // gradient colour has to be known.
                EXPECT_NE(got, track.pixelColor(p)) << where;
                break;
            case E::Track:
                EXPECT_EQ(got, track.pixelColor(p)) << where;
                break;
            case E::InShape:
                // An empty region contains no point, so the square-cornered case also requires the
                // control to set a mask that covers its corners.
                EXPECT_TRUE(shape.contains(p)) << where;
                break;
            case E::OutOfShape:
                EXPECT_FALSE(shape.contains(p)) << where;
                break;
            }
        }
    }
}

} // namespace

// The gradient push button: persistence, pointer sequences, resize rules, caption layout, faces and
// picture positions.

#include "controls/button/EC_Button.h"
#include "platform/host/Units.h"
#include "TestFont.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using host::OleColor;

namespace {

// The form owns the button as its Qt child, so `button` is valid only while `form` lives. Keep the
// whole struct in a local variable for as long as the button is used.
struct Placed {
    std::unique_ptr<QWidget> form;
    EC_Button* button;
};

// Builds a shown button with the values of a newly created control, which differ from the defaults
// used when loading: Angle is 0 here, but 125 after reading an empty bag. The test font is set
// explicitly so that text measurements use a known font.
Placed place(int w = 100, int h = 30) {
    Placed p{std::make_unique<QWidget>(), nullptr};
    p.form->resize(300, 200);
    p.button = new EC_Button(p.form.get());
    p.button->initProperties();
    p.button->setFontProperty(testFont(9));
    p.button->setGeometry(10, 10, w, h);
    p.form->show();
    return p;
}

// Reads one pixel of the drawn face. Colours are in blue-green-red order, so 0x0000FF is red. A
// position for which the surface has no pixel makes value() throw instead of returning some
// colour.
OleColor px(EC_Button* b, int x, int y) {
    return b->surface().pixel(x, y).value();
}

} // namespace

// Saves a changed button, checks whether the key was written, then loads the bag into a second
// button and checks the value there. This covers both sides of the rule that a value equal to its
// stored default is left out.
TEST(EC_Button, SaveAndReloadTable) {
    struct Case {
        const char* key;
        std::function<void(EC_Button*)> set; // applied to a new instance
        bool written;
        std::function<bool(EC_Button*)> readBack;
    };
    const OleColor grey = EC_Button::disabledCaptionColor();
    // The stored default decides what is written, not the value of a new control. Angle 125 equals
    // the default and is omitted, while an untouched Angle of 0 differs from it and is written.
    // Without that, the 0 would come back as 125.
    const Case cases[] = {
        {"Angle", [](EC_Button* b) { b->setAngle(125); }, false,
         [](EC_Button* b) {
             return b->Angle() == 125;
         }},
        {"Angle", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return b->Angle() == 0;
         }},
        {"GradientColor1", [](EC_Button* b) { b->setGradientColor1(0xE0E0E0); }, false,
         [](EC_Button* b) {
             return b->GradientColor1() == 0xE0E0E0;
         }},
        {"GradientColor2", [](EC_Button* b) { b->setGradientColor2(0x404040); }, false,
         [](EC_Button* b) {
             return b->GradientColor2() == 0x404040;
         }},
        {"GradientColor2", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return b->GradientColor2() == 0;
         }},
        {"Style", [](EC_Button* b) { b->setStyle(1); }, false,
         [](EC_Button* b) {
             return b->Style() == 1;
         }},
        {"Style", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return b->Style() == 0;
         }},
        {"ShadowText", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             // The untouched value is False but still gets written, so its stored default must be
             // the opposite. The same holds for GradientButton further down.
             return !b->ShadowText();
         }},
        {"BackColor", [](EC_Button* b) { b->setBackColor(0x123456); }, true,
         [](EC_Button* b) {
             return b->BackColor() == 0x123456;
         }},
        {"Caption", [](EC_Button* b) { b->setCaption("Tamam"); }, true,
         [](EC_Button* b) {
             return b->Caption() == "Tamam";
         }},
        {"Caption", [](EC_Button*) {}, false,
         [](EC_Button* b) {
             return b->Caption().isEmpty();
         }},
        {"FontColor", [grey](EC_Button* b) { b->setFontColor(grey); }, false,
         [grey](EC_Button* b) {
             // The stored default of FontColor is the grey of a disabled caption, so this grey is
             // omitted and the black of a new control is written.
             return b->FontColor() == grey;
         }},
        {"FontColor", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return b->FontColor() == 0;
         }},
        {"GradientButton", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return !b->GradientButton();
         }},
        {"PictureAlign", [](EC_Button*) {}, false,
         [](EC_Button* b) {
             return b->PictureAlign() == 1;
         }},
        {"Enabled", [](EC_Button*) {}, false,
         [](EC_Button* b) {
             return b->Enabled();
         }},
        {"Enabled", [](EC_Button* b) { b->setEnabledProperty(false); }, true,
         [](EC_Button* b) {
             return !b->Enabled();
         }},
        {"UseMaskColor", [](EC_Button* b) { b->setUseMaskColor(true); }, true,
         [](EC_Button* b) {
             return b->UseMaskColor();
         }},
        {"Font", [](EC_Button*) {}, true,
         [](EC_Button* b) {
             return b->Font().family() == testFontFamily();
         }},
    };
    for (const Case& c : cases) {
        Placed p = place();
        c.set(p.button);
        host::PropertyBag bag;
        p.button->writeProperties(bag);
        EXPECT_EQ(bag.contains(c.key), c.written) << c.key;
        // The second button starts with the values of a new control, so for an omitted key the
        // expected value can only come from the default that readProperties fills in. An omitted
        // Angle must turn 0 into 125.
        Placed q = place();
        q.button->readProperties(bag);
        EXPECT_TRUE(c.readBack(q.button)) << c.key;
    }
}

// With nothing stored, loading must set the stored defaults over the values that place() left,
// such as Angle 0 and Style 0.
TEST(EC_Button, StoredDefaultsOfAnEmptyBag) {
    Placed p = place();
    // The form's colour has to be set before the load, because readProperties falls back to it
    // when the bag has no BackColor.
    p.form->setProperty("BackColor", QVariant::fromValue<qint64>(0x00ABCDEF));
    p.button->readProperties(host::PropertyBag());
    EXPECT_EQ(p.button->Angle(), 125);
    EXPECT_EQ(p.button->GradientColor1(), 0xE0E0E0u);
    EXPECT_EQ(p.button->GradientColor2(), 0x404040u);
    EXPECT_EQ(p.button->maskColor(), 0xC0C0C0u);
    EXPECT_EQ(p.button->Style(), 1);
    EXPECT_TRUE(p.button->GradientButton());
    EXPECT_EQ(p.button->BackColor(), 0x00ABCDEFu); // the holding form's BackColor
}

TEST(EC_Button, MarginSurvivesASaveAndReload) {
    Placed p = place(120, 30);
    p.button->setCaptionAlign(EC_Button::Left);
    EXPECT_EQ(p.button->captionRect().left, 20);
    host::PropertyBag bag;
    p.button->writeProperties(bag);
    Placed q = place(120, 30);
    q.button->readProperties(bag);
    // Qt sends no resize event when the size stays the same, so the width goes from 120 to 121 to
    // make sure the layout runs.
    q.button->resize(121, 30); // the host's sizing after loading runs the layout
    EXPECT_EQ(q.button->margin(), 20);
    EXPECT_EQ(q.button->captionRect().left, 20);
}

// Sends raw mouse events and records the signals they raise, in order, together with the press
// state seen inside each handler. In the expected texts, button 1 is left and 2 is right. Only the
// left button changes the state.
TEST(EC_Button, PointerEventSequences) {
    struct Step {
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint at;
    };
    // `far` lies well outside the 100 × 30 button, for the release that happens away from it.
    const QPoint in(50, 15), far(500, 500);
    const auto Press = QEvent::MouseButtonPress, Release = QEvent::MouseButtonRelease,
               DblClick = QEvent::MouseButtonDblClick;
    struct Case {
        const char* name;
        QList<Step> steps;
        QStringList events;
    };
    const Case cases[] = {
        // A left release raises Click wherever the pointer is.
        {"left click released outside",
         {{Press, Qt::LeftButton, in}, {Release, Qt::LeftButton, far}},
         {"down 1 state 3", "up 1 state 1", "click"}},
        {"right click",
         {{Press, Qt::RightButton, in}, {Release, Qt::RightButton, in}},
         {"down 2 state 0", "up 2 state 0"}},
        // The second press of a double click arrives as DblClick: no MouseDown, no pressed face.
        {"left double click",
         {{Press, Qt::LeftButton, in},
          {Release, Qt::LeftButton, in},
          {DblClick, Qt::LeftButton, in},
          {Release, Qt::LeftButton, in}},
         {"down 1 state 3", "up 1 state 1", "click", "dblclick state 1 face released", "up 1 state 1",
          "click"}},
        {"right double click",
         {{Press, Qt::RightButton, in},
          {Release, Qt::RightButton, in},
          {DblClick, Qt::RightButton, in},
          {Release, Qt::RightButton, in}},
         {"down 2 state 0", "up 2 state 0", "dblclick state 0 face released", "up 2 state 0"}},
    };
    for (const Case& c : cases) {
        Placed p = place();
        // Kept as the reference for the unpressed face. It is a QImage value, so later drawing on
        // the surface does not change it.
        const QImage released = p.button->surface().image();
        QStringList events;
        QObject::connect(p.button, &EC_Button::MouseDown, [&](int b, int, float, float) {
            events << QStringLiteral("down %1 state %2").arg(b).arg(p.button->pressState());
        });
        QObject::connect(p.button, &EC_Button::MouseUp, [&](int b, int, float, float) {
            events << QStringLiteral("up %1 state %2").arg(b).arg(p.button->pressState());
        });
        QObject::connect(p.button, &EC_Button::Click, [&] { events << QStringLiteral("click"); });
        for (const Step& s : c.steps) {
            // Qt lists the buttons still held after the event. A release therefore carries none,
            // while a press or double click includes its own button.
            const Qt::MouseButtons held = s.type == Release ? Qt::NoButton : Qt::MouseButtons(s.button);
            QMouseEvent e(s.type, QPointF(s.at), p.button->mapToGlobal(QPointF(s.at)), s.button, held,
                          Qt::NoModifier);
            // sendEvent delivers straight to the button and returns when it has been handled, so
            // even the release at `far` reaches it and the state can be read right after.
            QCoreApplication::sendEvent(p.button, &e);
            // A double click raises no MouseDown, so nothing would be recorded for it. The test
            // adds its own entry with the state and the face at that moment.
            if (s.type == DblClick)
                events << QStringLiteral("dblclick state %1 face %2")
                              .arg(p.button->pressState())
                              .arg(p.button->surface().image() == released ? "released" : "pressed");
        }
        EXPECT_EQ(events, c.events) << c.name;
    }

    // A left press moves the whole face one pixel right and down.
    Placed p = place();
    // The pixel at (6, 6) must reappear at (7, 7) once the left button is down.
    const OleColor beforeFace = px(p.button, 6, 6);
    QTest::mousePress(p.button, Qt::LeftButton, {}, in);
    EXPECT_EQ(px(p.button, 7, 7), beforeFace);
}

// Setting Style to the 0 it already has reports nothing, but setting Angle to its present 0 does
// report. That leaves three signals for the four calls, in the order of the calls.
TEST(EC_Button, StyleReportsOnlyAChangeOtherSettersAlways) {
    Placed p = place();
    QSignalSpy spy(p.button, &host::Control::propertyChanged);
    p.button->setStyle(0);
    EXPECT_EQ(spy.count(), 0);
    p.button->setStyle(1);
    p.button->setStretch(false);
    p.button->setAngle(0);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toString(), "Style");
    EXPECT_EQ(spy[1][0].toString(), "Stretch");
    EXPECT_EQ(spy[2][0].toString(), "Angle");
}

TEST(EC_Button, IsNeverSmallerThan300Twips) {
    Placed p = place();
    // Integer division asks for 6 × 6 pixels. The minimum of 300 twips is 20 pixels at 15 twips to
    // a pixel, so both sides must grow.
    p.button->resize(100 / 15, 100 / 15); // 100 × 100 twips
    EXPECT_EQ(p.button->widthTwips(), 300);
    EXPECT_EQ(p.button->heightTwips(), 300);
}

TEST(EC_Button, CaptionLayoutFollowsTheMeasuredText) {
    Placed p = place(100, 30);
    p.button->setCaption(QStringLiteral("Kaydet"));
    QRect m(0, 0, 100, 30);
    // With DT_CALCRECT the call draws nothing and shrinks `m` to the size of the text. The
    // expected values thus follow the font actually in use and are not fixed numbers.
    p.button->surface().drawText(m, QStringLiteral("Kaydet"), gdi::DT_CALCRECT | gdi::DT_WORDBREAK);
    const double tw = m.width(), th = m.height();
    using host::units::nint;
    // Centres the measured text and adds 3 pixels on the right only. A text of 40 × 14 would give
    // left 30, top 8, right 73 and bottom 22.
    const EC_Button::Rect centre{nint((100 - tw) / 2), nint((30 - th) / 2), nint((100 + tw) / 2 + 3),
                                 nint((30 + th) / 2)};
    EXPECT_EQ(p.button->captionRect(), centre);
    // The format is a sum of DrawText flags: 21 is centre 1, vertical centre 4 and word break 16.
    // Below, 22 has right 2 in place of centre, and 25 has bottom 8 in place of vertical centre.
    EXPECT_EQ(p.button->captionFormat(), 21);
    p.button->setCaptionAlign(EC_Button::Right);
    // 80 is the width of 100 less the margin of 20.
    EXPECT_EQ(p.button->captionRect().right, 80);
    EXPECT_EQ(p.button->captionFormat(), 22);
    p.button->setCaptionAlign(EC_Button::Bottom);
    EXPECT_EQ(p.button->captionRect().bottom, 20);
    EXPECT_EQ(p.button->captionFormat(), 25);
}

// The bevel colours b1 to b9 are ninths of the way from the first colour to the second, with
// fractions cut off. From black to white, b1 is 255 / 9 = 28, b2 is 56, b3 is 85, b7 is 198, b8 is
// 226 and b9 is 255.
TEST(EC_Button, GradientFaceTakesItsBevelFromTheGradient) {
    Placed p = place(100, 30);
    p.button->setGradientColor1(0x000000);
    p.button->setGradientColor2(0xFFFFFF);
    p.button->setStyle(1);
    // The last pixel column of a button 100 wide. The right border lies on it and the right bevel
    // columns count inward from it.
    const int w1 = 99;
    auto grey = [](int v) {
        return host::rgb(v, v, v);
    };
    EXPECT_EQ(px(p.button, 0, 10), host::rgb(41, 48, 54)); // border
    EXPECT_EQ(px(p.button, 1, 10), grey(28));              // b1
    EXPECT_EQ(px(p.button, 2, 10), grey(56));              // b2
    EXPECT_EQ(px(p.button, 3, 10), grey(85));              // b3
    EXPECT_EQ(px(p.button, 4, 10), grey(56));              // the fourth highlight in b2
    EXPECT_EQ(px(p.button, w1 - 1, 10), grey(255));        // b9
    EXPECT_EQ(px(p.button, w1 - 2, 10), grey(226));        // b8
    EXPECT_EQ(px(p.button, w1 - 3, 10), grey(198));        // b7
    EXPECT_EQ(px(p.button, w1, 10), host::rgb(52, 51, 49));

    // A system colour as a gradient colour is resolved before it is drawn.
    p.button->setGradientColor2(0x8000000F);
    EXPECT_EQ(px(p.button, w1 - 1, 10), host::rgb(240, 240, 240));
}

// Style 0 from place() gives the classic face. Its corner pixels take the form's BackColor, while
// gradient colours and angle must have no effect on the image.
TEST(EC_Button, ClassicFaceIgnoresTheColoursAndShowsTheFormInItsCorners) {
    Placed a = place(90, 30);
    a.form->setProperty("BackColor", QVariant::fromValue<qint64>(0x0000FF));
    a.button->setAngle(10);
    // Taken after the form turned red, so the corners are already in the image and later
    // differences could only come from the gradient settings.
    QImage first = a.button->surface().image();
    a.button->setGradientColor1(0x00FF00);
    a.button->setGradientColor2(0xFF00FF);
    a.button->setAngle(300);
    EXPECT_EQ(a.button->surface().image(), first);
    EXPECT_EQ(px(a.button, 0, 0), 0x0000FFu);
    EXPECT_EQ(px(a.button, 89, 29), 0x0000FFu);
    EXPECT_EQ(px(a.button, 45, 0), host::rgb(0, 60, 116)); // the edge
}

TEST(EC_Button, DisabledCaptionHasNoShadowAndTheGreyColour) {
    Placed p = place(100, 30);
    p.button->setStyle(1);
    // Both gradient ends are white, so red pixels on the face come from the caption and black ones
    // from its shadow.
    p.button->setGradientColor1(0xFFFFFF);
    p.button->setGradientColor2(0xFFFFFF);
    p.button->setCaption(QStringLiteral("WWW"));
    p.button->setFontColor(0x0000FF);
    p.button->setShadowText(true);
    // Counts exact matches only, so a pixel blended at the edge of a letter counts for neither
    // colour.
    auto count = [&](OleColor c) {
        int n = 0;
        const QImage& img = p.button->surface().image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += p.button->surface().pixel(x, y) == c;
        return n;
    };
    EXPECT_GT(count(0x0000FF), 0);
    EXPECT_GT(count(0), 0); // the black shadow
    // Disabling replaces the red with the fixed grey and drops the shadow, although FontColor and
    // ShadowText keep their values.
    p.button->setEnabledProperty(false);
    EXPECT_EQ(count(0x0000FF), 0);
    EXPECT_EQ(count(0), 0);
    EXPECT_GT(count(EC_Button::disabledCaptionColor()), 0);
}

TEST(EC_Button, MaskedPictureLeavesTheMaskColourTransparent) {
    Placed p = place(100, 40);
    host::PropertyBag bag; // MaskColor from the store: &HC0C0C0
    // The last argument is the default. Both values written here differ from theirs, so they do
    // end up in the bag.
    bag.writeBoolean("UseMaskColor", true, false);
    bag.writeLong("PictureAlign", 0, 1);
    p.button->readProperties(bag);
    QImage img(10, 10, QImage::Format_RGB32);
    // 192 is 0xC0, so the picture consists of the mask colour except for the red pixel at (5, 5).
    img.fill(QColor(192, 192, 192));
    img.setPixel(5, 5, qRgb(255, 0, 0));
    p.button->setStretch(false); // a repaint with the loaded values
    // The face without the picture. Where the mask makes the picture transparent, this image must
    // show through unchanged.
    const QImage without = p.button->surface().image();
    p.button->setPicture(host::Picture::fromImage(img, host::Picture::EnhancedMetafile));
    using host::units::nint;
    // Going through whole himetric units makes 10 pixels slightly larger, about 10.0157. The
    // centred picture starts at nint(44.99) = 45 and nint(14.99) = 15, which puts the red pixel at
    // (50, 20).
    const double pw = host::units::himetricToPixelsF(host::units::pixelsToHimetric(10));
    const int left = nint((100 - pw) / 2), top = nint((40 - pw) / 2);
    EXPECT_EQ(px(p.button, left + 5, top + 5), 0x0000FFu); // the red pixel is copied
    EXPECT_EQ(p.button->surface().image().pixel(left + 1, top + 1), without.pixel(left + 1, top + 1));
}

// The main window is red and the MDI child green. A search that went on to the outermost window
// would find red, so green proves that it stops at the child.
TEST(EC_Button, TheParentColourIsThatOfTheMdiChildThatHoldsIt) {
    QMainWindow main;
    main.setProperty("BackColor", QVariant::fromValue<qint64>(0x0000FF));
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    auto* child = new QWidget;
    child->setProperty("BackColor", QVariant::fromValue<qint64>(0x00FF00));
    area->addSubWindow(child);
    auto* button = new EC_Button(child);
    button->setGeometry(10, 10, 90, 30);
    main.show();
    button->readProperties(host::PropertyBag()); // no stored BackColor: the holding form's
    EXPECT_EQ(button->BackColor(), 0x00FF00u);
    // Loading the empty bag set Style to 1, so the classic face has to be chosen again before its
    // corners can be checked.
    button->setStyle(0);
    EXPECT_EQ(px(button, 0, 0), 0x00FF00u); // the classic face's corners show the child's colour
    EXPECT_EQ(px(button, 89, 29), 0x00FF00u);
}

// Samples the corners and ends of the lines, because the drawing order shows there: the right line
// wins at (99, 0) and the bottom line at (0, 29). The samples at (2, 2) and (50, 27) show that
// there is just one ring inside the border.
TEST(EC_Button, FlatFaceHasTheBorderAndOneWorkspaceRing) {
    Placed p = place(100, 30); // W′ = 99, H′ = 29
    const OleColor back = 0x3366CC;
    p.button->setBackColor(back);
    p.button->setStyle(1);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    p.button->setPicture(host::Picture::fromImage(img)); // a picture and GradientButton False: flat
    const OleColor top = host::rgb(41, 48, 54), right = host::rgb(52, 51, 49), bottom = host::rgb(14, 29, 32),
                   ring = host::rgb(171, 171, 171); // application workspace
    struct Sample {
        int x, y;
        OleColor colour;
    };
    const Sample samples[] = {
        {0, 0, top},
        {50, 0, top},
        {0, 10, top},
        {0, 28, top},
        {99, 0, right},
        {99, 28, right},
        {0, 29, bottom},
        {98, 29, bottom},
        {99, 29, back}, // the lines end before their end
                        // point
        {1, 1, ring},
        {97, 1, ring},
        {1, 27, ring},
        {98, 1, ring},
        {98, 27, ring},
        {1, 28, ring},
        {97, 28, ring},
        {98, 28, back},
        {2, 2, back},
        {3, 10, back},
        {4, 4, back},
        {96, 10, back},
        {50, 27, back},
        {50, 26, back},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(px(p.button, s.x, s.y), s.colour) << s.x << "," << s.y;
}

// Bitmaps and other picture types follow different placement rules, so both run through the same
// alignments. Alignment 9 matches none of the named ones and puts the picture at (0, 0).
TEST(EC_Button, PicturePositionsBesideTheCaption) {
    // A 201 × 31 button with a 10 × 8 red picture; the caption "Kaydet" is placed clear of it.
    const int iw = 10, ih = 8;
    QImage img(iw, ih, QImage::Format_RGB32);
    img.fill(Qt::red);
    struct Case {
        host::Picture::Type type;
        int align;
        int captionAlign;
        int left, top;
    };
    using host::Picture;
    // For a centred bitmap, 201 - 10 = 191, halved to 95, plus 1 gives 96, and 31 - 8 = 23, halved
    // to 11, plus 1 gives 12. The odd button sizes make the rounding visible. For a metafile at
    // the bottom, 31 - 20 - 8.0126 rounds to 3.
    const Case cases[] = {
        // Bitmaps (DrawIconWCaption): nint(W − iw) div 2 + 1 = 96, nint(H − ih) div 2 + 1 = 12.
        {Picture::Bitmap, EC_Button::Centre, EC_Button::Left, 96, 12},
        {Picture::Bitmap, EC_Button::Left, EC_Button::Right, 4, 12},
        {Picture::Bitmap, EC_Button::Right, EC_Button::Left, 187, 12}, // nint(W − 4 − iw)
        {Picture::Bitmap, EC_Button::Top, EC_Button::Left, 96, 6},
        {Picture::Bitmap, EC_Button::Bottom, EC_Button::Left, 95, 12}, // nint(W − iw) div 2, the centre's top
        {Picture::Bitmap, 9, EC_Button::Centre, 0, 0},
        // Other pictures, by Margin 20 (pw = 10.0157, ph = 8.0126 pixels).
        {Picture::EnhancedMetafile, EC_Button::Centre, EC_Button::Left, 95, 11}, // nint(95.49), nint(11.49)
        {Picture::EnhancedMetafile, EC_Button::Left, EC_Button::Right, 20, 11},
        {Picture::EnhancedMetafile, EC_Button::Right, EC_Button::Left, 171, 11}, // nint(170.98)
        {Picture::EnhancedMetafile, EC_Button::Top, EC_Button::Left, 95, 20},
        {Picture::EnhancedMetafile, EC_Button::Bottom, EC_Button::Left, 95, 3}, // nint(2.99)
        {Picture::EnhancedMetafile, 9, EC_Button::Centre, 0, 0},
    };
    for (const Case& c : cases) {
        Placed p = place(201, 31);
        p.button->setStyle(1);
        p.button->setGradientButton(true);
        p.button->setGradientColor1(0xE0E0E0);
        p.button->setGradientColor2(0x404040);
        p.button->setCaption(QStringLiteral("Kaydet"));
        // The caption goes to the side away from the picture, so that its letters cannot cover the
        // pixels checked below.
        p.button->setCaptionAlign(c.captionAlign);
        p.button->setPictureAlign(c.align);
        p.button->setPicture(host::Picture::fromImage(img, c.type));
        // Compares with an optional instead of calling px(), because the checks also look one
        // pixel beyond the picture. For a picture at (0, 0) that is x = -1, which has to count as
        // not red instead of throwing.
        auto red = [&](int x, int y) {
            return p.button->surface().pixel(x, y) == std::optional<OleColor>(0x0000FF);
        };
        const QString name = QStringLiteral("type %1 align %2").arg(c.type).arg(c.align);
        // Two opposite corners must be red and the pixels just beyond them not. This fixes the
        // position and the size of 10 × 8 without scanning the whole face.
        EXPECT_TRUE(red(c.left, c.top)) << name.toStdString();
        EXPECT_TRUE(red(c.left + iw - 1, c.top + ih - 1)) << name.toStdString();
        EXPECT_FALSE(red(c.left - 1, c.top)) << name.toStdString();
        EXPECT_FALSE(red(c.left, c.top - 1)) << name.toStdString();
        EXPECT_FALSE(red(c.left + iw, c.top + ih - 1)) << name.toStdString();
        EXPECT_FALSE(red(c.left + iw - 1, c.top + ih)) << name.toStdString();
    }
}

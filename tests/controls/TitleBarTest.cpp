// The title bar: button places and pictures, persistence, background pixels, caption placement and
// offsets, the pointer handling (on a plain form and on a child window of a main window) and access
// by name.

#include "controls/titlebar/TitelBar.h"
#include "platform/host/Dispatch.h"
#include "platform/host/FormSite.h"
#include "platform/host/Units.h"
#include "TestFont.h"
#include "tests/support/HostErrors.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QCursor>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using host::OleColor;

namespace {

// Keeps a form together with the bar placed on it. The form is the bar's Qt parent and deletes it,
// so bar is valid as long as form lives and must not be deleted on its own. Moving a Placed moves
// just the pointers, so the widgets keep their addresses and place() can return it by value.
struct Placed {
    std::unique_ptr<QWidget> form;
    TitelBar* bar;
};

// A bar on a form of the given width, sized to the given height (pixels).
Placed place(int w = 400, int h = 30) {
    Placed p{std::make_unique<QWidget>(), nullptr};
    p.form->resize(w, 200);
    p.bar = new TitelBar(p.form.get());
    // Gives the bar the values of a new instance, among them the caption "TitelBar", Style 8 and
    // BorderNormal 2, which many expectations below start from. Loading an empty bag with
    // readProperties gives other values, for example BorderNormal 0.
    p.bar->initProperties();
    p.bar->setFontProperty(testFont(9));
    // The height is passed in twips, 15 to a pixel, so the usual 30 pixels become 450.
    p.bar->setHeightTwips(h * 15);
    // The form has to be visible because the close button is tested by its effect: after a press
    // on it, isVisible() turns false.
    p.form->show();
    return p;
}

// Reads from the bar's own drawing surface and not from the screen, so windows lying over the form
// cannot change the result. The colour has red in the low byte: rgb(38, 48, 79) reads as 0x4F3026.
OleColor px(TitelBar* b, int x, int y) {
    return b->surface().pixel(x, y).value();
}

// Delivers one mouse event straight to the widget. sendEvent is synchronous, so the handlers have
// run when this returns and the caller can check the state at once. The real pointer stays where
// it is; a test that depends on the pointer's position uses moveTo or sets the cursor itself.
void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
// Moves the real pointer first and then sends the move event for the same spot. Both are needed
// because the bar's hover tracking compares the cursor position with its own rectangle, while the
// button under the pointer is told by the event.
void moveTo(QWidget* w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    QCursor::setPos(w->mapToGlobal(pos));
    send(w, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}

} // namespace

TEST(TitelBar, NewInstanceDocksAtTheTopAndPlacesItsButtons) {
    Placed p = place(400, 30);
    EXPECT_EQ(p.bar->align(), host::Control::AlignTop);
    EXPECT_EQ(p.bar->width(), 400);
    EXPECT_EQ(p.bar->Caption(), "TitelBar");
    // Expected left edges of the three buttons and their common top, in pixels. A -1 marks a
    // button that the case does not show, and the loop then skips its check.
    struct Case {
        const char* name;
        std::function<void(TitelBar*)> set;
        double close, max, min, top;
    };
    // The buttons are laid out from the right edge at 22 pixels apiece: on a 400-pixel bar close
    // is at 378, maximise at 356 and minimise at 334. A hidden button leaves no gap, so without
    // maximise the minimise button moves up to 356, and without close the maximise button takes
    // 378. Styles 13 and 14 start further left, at 365 and 375, and sit at top 9 instead of 7.
    const Case cases[] = {
        {"all three", [](TitelBar* b) { b->setShowMaximized(true); }, 378, 356, 334, 7},
        {"no maximise", [](TitelBar*) {}, 378, -1, 356, 7},
        {"no close",
         [](TitelBar* b) {
             b->setShowClose(false);
             b->setShowMaximized(true);
         },
         -1, 378, 356, 7},
        {"style 13", [](TitelBar* b) { b->setStyle(13); }, 365, -1, 343, 9},
        {"style 14", [](TitelBar* b) { b->setStyle(14); }, 375, -1, 353, 9},
    };
    for (const Case& c : cases) {
        // Each case gets a new bar, so a flag or style set by one case cannot shift the buttons of
        // the next.
        Placed q = place(400, 30);
        c.set(q.bar);
        if (c.close >= 0) {
            EXPECT_EQ(q.bar->closeButton().left, c.close) << c.name;
            EXPECT_EQ(q.bar->closeButton().top, c.top) << c.name;
        }
        if (c.max >= 0) {
            EXPECT_EQ(q.bar->maximiseButton().left, c.max) << c.name;
        }
        EXPECT_EQ(q.bar->minimiseButton().left, c.min) << c.name;
        EXPECT_EQ(q.bar->minimiseButton().top, c.top) << c.name;
    }
}

// The picture number is made of ten times the icon style plus a state, where 2 is normal and 3 is
// disabled. Icon style 1 thus gives 13 when close is disabled and 12 when enabled, and icon style
// 2 gives 22. Comparing handles shows that the button holds that very picture and not merely one
// of the same size.
TEST(TitelBar, ButtonPicturesFollowIconStyleAndEnabledFlags) {
    Placed p = place();
    p.bar->setIconStyle(1);
    p.bar->setShowCloseEnabled(false);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(13).handle());
    EXPECT_EQ(p.bar->closeButton().width(), 26);
    p.bar->setShowCloseEnabled(true);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(12).handle());
    // A value above the last icon style is clamped to 2 by the setter, and the pictures are then
    // chosen from the clamped value, hence 22 below.
    p.bar->setIconStyle(200);
    EXPECT_EQ(p.bar->IconStyle(), 2);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(22).handle());
}

TEST(TitelBar, BackColorCoverIsClamped) {
    Placed p = place();
    // Pairs of the value set and the value read back. Zero and negative values become 1 and values
    // above 10 become 10, while 0.5 stays as it is, so 1 is a replacement for unusable values and
    // not a lower limit.
    const std::pair<float, float> cases[] = {{0, 1}, {-2.5f, 1}, {10, 10}, {12, 10}, {0.5f, 0.5f}, {3, 3}};
    for (auto [in, out] : cases) {
        p.bar->setBackColorCover(in);
        EXPECT_FLOAT_EQ(p.bar->BackColorCover(), out) << in;
    }
}

// Each case changes one property on a new bar, saves it to a bag, checks whether the key was
// written at all, and loads the bag into a second new bar. A key is left out when the value equals
// its stored default, and that default can differ from a new instance's value. Hence some keys
// appear twice, once on each side of the default.
TEST(TitelBar, SaveAndReloadTable) {
    struct Case {
        const char* key;
        std::function<void(TitelBar*)> set;
        bool written;
        std::function<bool(TitelBar*)> readBack;
    };
    // BorderNormal shows why the two kinds of default matter. A new instance has 2 but the stored
    // default is 0, so an untouched bar writes the key and a bar set to 0 does not. Changing
    // either default alters what saved forms load as. For Style both defaults are 8, so an
    // untouched bar writes nothing.
    const Case cases[] = {
        // A BackColor equal to the button face is not written and comes back as the button face.
        {"BackColor", [](TitelBar* b) { b->setBackColor(0x8000000F); }, false,
         [](TitelBar* b) {
             return b->BackColor() == 0x8000000F;
         }},
        {"BackColor", [](TitelBar* b) { b->setBackColor(0xE6E6E6); }, true,
         [](TitelBar* b) {
             return b->BackColor() == 0xE6E6E6;
         }},
        {"BorderNormal", [](TitelBar*) {}, true,
         [](TitelBar* b) {
             return b->BorderNormal() == 2;
         }},
        {"BorderNormal", [](TitelBar* b) { b->setBorderNormal(0); }, false,
         [](TitelBar* b) {
             return b->BorderNormal() == 0;
         }},
        {"ShowMaximizedEnabled", [](TitelBar*) {}, true,
         [](TitelBar* b) {
             return b->ShowMaximizedEnabled();
         }},
        {"ShowMaximizedEnabled", [](TitelBar* b) { b->setShowMaximizedEnabled(false); }, false,
         [](TitelBar* b) {
             return !b->ShowMaximizedEnabled();
         }},
        {"BackColorCover", [](TitelBar*) {}, true,
         [](TitelBar* b) {
             return b->BackColorCover() == 3.0f;
         }},
        {"Caption", [](TitelBar*) {}, false,
         [](TitelBar* b) {
             return b->Caption() == "TitelBar";
         }},
        {"Caption", [](TitelBar* b) { b->setCaption("Senet Takip"); }, true,
         [](TitelBar* b) {
             return b->Caption() == "Senet Takip";
         }},
        {"Caption3DLeft", [](TitelBar* b) { b->setCaption3DLeft(true); }, true,
         [](TitelBar* b) {
             return b->Caption3DLeft();
         }},
        {"Style", [](TitelBar* b) { b->setStyle(3); }, true,
         [](TitelBar* b) {
             return b->Style() == 3;
         }},
        {"Style", [](TitelBar*) {}, false,
         [](TitelBar* b) {
             return b->Style() == 8;
         }},
        {"IconStyle", [](TitelBar* b) { b->setIconStyle(1); }, true,
         [](TitelBar* b) {
             return b->IconStyle() == 1;
         }},
        {"ToolTipText", [](TitelBar* b) { b->setToolTipText("ipucu"); }, true,
         [](TitelBar* b) {
             return b->ToolTipText() == "ipucu";
         }},
        {"ForeColor", [](TitelBar*) {}, true,
         [](TitelBar* b) {
             return b->ForeColor() == 0xFFFFFF;
         }},
        {"CaptionShadowColor", [](TitelBar* b) { b->setCaptionShadowColor(0x3C3C3C); }, false,
         [](TitelBar* b) {
             return b->CaptionShadowColor() == 0x3C3C3C;
         }},
    };
    for (const Case& c : cases) {
        Placed p = place();
        c.set(p.bar);
        host::PropertyBag bag;
        p.bar->writeProperties(bag);
        EXPECT_EQ(bag.contains(c.key), c.written) << c.key;
        // The second bar starts with the values of a new instance, not with those of the first.
        // For BorderNormal 0 it holds 2 before loading, so the check passes only if a missing key
        // really resets the property to its stored default.
        Placed q = place();
        q.bar->readProperties(bag);
        EXPECT_TRUE(c.readBack(q.bar)) << c.key;
    }
    // A bag without keys reads the stored defaults, unclamped.
    Placed e = place();
    e.bar->readProperties(host::PropertyBag());
    // The setter would turn 0 into 1, so reading 0 here shows that loading does not go through
    // that clamp.
    EXPECT_EQ(e.bar->BackColorCover(), 0.0f);
    EXPECT_EQ(e.bar->BorderNormal(), 0);
    EXPECT_FALSE(e.bar->ShowMaximizedEnabled());
    EXPECT_EQ(e.bar->BackColor(), 0x8000000Fu);
}

TEST(TitelBar, StoredIconStyleAboveTwoIsClampedOnLoad) {
    host::PropertyBag bag;
    // Puts 7 into the bag directly, as no bar could do it: the setter already limits the icon
    // style to 2. Loading must therefore clamp by itself, and must do so before the pictures are
    // picked, or the close button would not hold picture 22.
    bag.writeByte("IconStyle", 7, 0);
    Placed p = place();
    p.bar->readProperties(bag);
    EXPECT_EQ(p.bar->IconStyle(), 2);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(22).handle());
}

// The names carried by propertyChanged are not the keys used in the bag: the left flag is
// announced as "Caption3DappLeft" but saved as "Caption3DLeft". Code that listens for the signal
// has to compare with the former.
TEST(TitelBar, SideFlagsReportTheirOwnNames) {
    Placed p = place();
    QSignalSpy spy(p.bar, &host::Control::propertyChanged);
    p.bar->setCaption3DLeft(true);
    p.bar->setCaption3DTop(true);
    p.bar->setCaption3DRight(true);
    p.bar->setCaption3DBottom(true);
    // An ASSERT and not an EXPECT, because the lines below index the spy's entries and would read
    // past its end if a signal were absent.
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[0][0].toString(), "Caption3DappLeft");
    EXPECT_EQ(spy[1][0].toString(), "Caption3DappTop");
    EXPECT_EQ(spy[2][0].toString(), "Caption3DappRight");
    EXPECT_EQ(spy[3][0].toString(), "Caption3DappBottom");
}

TEST(TitelBar, ForeColorReadsAsCaptionColorAfterARedraw) {
    Placed p = place();
    p.bar->setForeColor(0xFF);
    // Compares the two getters with each other and not with the 0xFF set above, so what is fixed
    // here is that they agree after the setter has redrawn the bar, not which colour they return.
    EXPECT_EQ(p.bar->ForeColor(), p.bar->CaptionColor());
    EXPECT_FALSE(p.bar->surface().persistent());
}

TEST(TitelBar, BackgroundPixelsFollowTheStyleFormulas) {
    // A 200-pixel bar, BackColorCover 3 (c = trunc(200 × 0.3) = 60), the new instance's colours:
    // gradient 1 from (230, 230, 230) to (90, 110, 140), gradient 2 from (90, 110, 140) to (38, 48, 79),
    // both over H0 = 30 steps for a 30-pixel bar; G1(i), G2(i) below are their rows i.
    const OleColor G1_0 = host::rgb(230, 230, 230), G1_2 = host::rgb(221, 222, 224),
                   G1_3 = host::rgb(216, 218, 221), G1_4 = host::rgb(211, 214, 218),
                   G1_5 = host::rgb(207, 210, 215), G1_6 = host::rgb(202, 206, 212),
                   G1_10 = host::rgb(183, 190, 200), G1_15 = host::rgb(160, 170, 185),
                   G1_16 = host::rgb(155, 166, 182), G1_25 = host::rgb(113, 130, 155),
                   G1_26 = host::rgb(109, 126, 152), G1_27 = host::rgb(104, 122, 149),
                   G1_28 = host::rgb(99, 118, 146), G1_29 = host::rgb(95, 114, 143);
    // Each component is start + (end - start) × i / 30, rounded. For row 10 of gradient 2 the red
    // is 90 - 52 × 10 / 30 = 72.67, so 73, the green 89.33, so 89, and the blue 119.67, so 120.
    const OleColor G2_0 = host::rgb(90, 110, 140), G2_1 = host::rgb(88, 108, 138),
                   G2_2 = host::rgb(87, 106, 136), G2_3 = host::rgb(85, 104, 134),
                   G2_4 = host::rgb(83, 102, 132), G2_5 = host::rgb(81, 100, 130),
                   G2_10 = host::rgb(73, 89, 120), G2_11 = host::rgb(71, 87, 118),
                   G2_15 = host::rgb(64, 79, 110), G2_16 = host::rgb(62, 77, 107),
                   G2_20 = host::rgb(55, 69, 99), G2_25 = host::rgb(47, 58, 89),
                   G2_26 = host::rgb(45, 56, 87), G2_29 = host::rgb(40, 50, 81);
    // back has the same colour as the end of gradient 2, (38, 48, 79). Row 29 of that gradient is
    // still one step short of it, at (40, 50, 81), so the samples can tell the two apart.
    const OleColor back = 0x4F3026, white = 0xFFFFFF, black = 0, grip = host::rgb(90, 90, 90), red = 0x0000FF;
    enum Setup { Plain, RedBand, Panel }; // RedBand: BackColorV2Begin red; Panel: DashBack, a blank caption
    // One pixel to check and the bar it is read from. The style, border, height and setup describe
    // the bar, and x and y the pixel.
    struct Sample {
        const char* what;
        int style, border, height;
        Setup setup;
        int x, y;
        OleColor colour;
        bool fromTextEnd = false; // x counted from the panel's text width tw
    };
    // Most boundaries are sampled in pairs, the last pixel of one colour and the first of the
    // next, so a shift by one pixel fails. In style 1 row 10 splits at 60 - 10 = 50: x 49 is
    // gradient 1 and x 50 gradient 2. In style 9 row 0 gives t = -1 and x = 60 - 1.557 × 30 / 1.3
    // = 24.06, so the split is at 24. In style 14 row 10 splits at 120 + 10 = 130.
    const Sample samples[] = {
        {"0: whole rows", 0, 0, 30, Plain, 100, 0, G1_0},
        {"0: whole rows", 0, 0, 30, Plain, 100, 15, G1_15},
        {"frame, any BorderNormal", 0, 200, 30, Plain, 50, 0, white},
        {"frame, any BorderNormal", 0, 200, 30, Plain, 0, 20, white},
        {"frame, any BorderNormal", 0, 200, 30, Plain, 50, 29, black},
        {"frame, any BorderNormal", 0, 200, 30, Plain, 199, 10, black},
        {"1: split at c - i", 1, 0, 30, Plain, 49, 10, G1_10},
        {"1: split at c - i", 1, 0, 30, Plain, 50, 10, G2_10},
        {"5: split at c + i", 5, 0, 30, Plain, 69, 10, G1_10},
        {"5: split at c + i", 5, 0, 30, Plain, 70, 10, G2_10},
        {"15: cleared background", 15, 0, 30, Plain, 100, 15, back},
        // Stripes: one pixel each at x + 2, x + 6, x + 11 of the boundary x, in gradient 1.
        {"2: stripes", 2, 0, 30, Plain, 49, 10, G1_10},
        {"2: stripes", 2, 0, 30, Plain, 50, 10, G2_10},
        {"2: stripes", 2, 0, 30, Plain, 51, 10, G2_10},
        {"2: stripes", 2, 0, 30, Plain, 52, 10, G1_10},
        {"2: stripes", 2, 0, 30, Plain, 53, 10, G2_10},
        {"2: stripes", 2, 0, 30, Plain, 56, 10, G1_10},
        {"2: stripes", 2, 0, 30, Plain, 57, 10, G2_10},
        {"2: stripes", 2, 0, 30, Plain, 61, 10, G1_10},
        {"2: stripes", 2, 0, 30, Plain, 62, 10, G2_10},
        {"6: stripes", 6, 0, 30, Plain, 69, 10, G1_10},
        {"6: stripes", 6, 0, 30, Plain, 70, 10, G2_10},
        {"6: stripes", 6, 0, 30, Plain, 71, 10, G2_10},
        {"6: stripes", 6, 0, 30, Plain, 72, 10, G1_10},
        {"6: stripes", 6, 0, 30, Plain, 76, 10, G1_10},
        {"6: stripes", 6, 0, 30, Plain, 81, 10, G1_10},
        {"6: stripes", 6, 0, 30, Plain, 82, 10, G2_10},
        {"6: no fill below", 6, 0, 30, Plain, 150, 29, G2_29},
        // BorderNormal 2: H = 27 two-region rows, then rows 27 to 30 whole in gradient 1.
        {"3: fill below", 3, 2, 30, Plain, 49, 10, G1_10},
        {"3: fill below", 3, 2, 30, Plain, 52, 10, G2_10},
        {"3: fill below", 3, 2, 30, Plain, 150, 26, G2_26},
        {"3: fill below", 3, 2, 30, Plain, 150, 27, G1_27},
        {"3: fill below", 3, 2, 30, Plain, 150, 28, G1_28},
        {"4: stripes and fill", 4, 2, 30, Plain, 51, 10, G2_10},
        {"4: stripes and fill", 4, 2, 30, Plain, 52, 10, G1_10},
        {"4: stripes and fill", 4, 2, 30, Plain, 36, 26, G1_26},
        {"4: stripes and fill", 4, 2, 30, Plain, 150, 26, G2_26},
        {"4: stripes and fill", 4, 2, 30, Plain, 150, 27, G1_27},
        {"4: stripes and fill", 4, 2, 30, Plain, 150, 28, G1_28},
        {"7: fill below", 7, 2, 30, Plain, 69, 10, G1_10},
        {"7: fill below", 7, 2, 30, Plain, 72, 10, G2_10},
        {"7: fill below", 7, 2, 30, Plain, 150, 28, G1_28},
        {"8: stripes and fill", 8, 2, 30, Plain, 71, 10, G2_10},
        {"8: stripes and fill", 8, 2, 30, Plain, 72, 10, G1_10},
        {"8: stripes and fill", 8, 2, 30, Plain, 88, 26, G1_26},
        {"8: stripes and fill", 8, 2, 30, Plain, 150, 26, G2_26},
        {"8: stripes and fill", 8, 2, 30, Plain, 150, 27, G1_27},
        {"8: stripes and fill", 8, 2, 30, Plain, 150, 28, G1_28},
        // Curves: row y splits at nint(c + tan(t) × H / 1.3), t = -1, -1 + 2/H, ...
        {"9: curve from row 0", 9, 0, 30, Plain, 23, 0, G1_0}, // x = 24.06
        {"9: curve from row 0", 9, 0, 30, Plain, 24, 0, G2_0},
        {"9: curve from row 0", 9, 0, 30, Plain, 41, 5, G1_5}, // x = 41.84
        {"9: curve from row 0", 9, 0, 30, Plain, 42, 5, G2_5},
        {"9: curve from row 0", 9, 0, 30, Plain, 59, 15, G1_15}, // t = 0
        {"9: curve from row 0", 9, 0, 30, Plain, 60, 15, G2_15},
        {"9: curve from row 0", 9, 0, 30, Plain, 90, 29, G1_29}, // x = 91.16
        {"9: curve from row 0", 9, 0, 30, Plain, 91, 29, G2_29},
        {"10: H 26, top 2", 10, 2, 30, Plain, 150, 1, G2_1},
        {"10: H 26, top 2", 10, 2, 30, Plain, 28, 2, G1_2}, // x = 28.85
        {"10: H 26, top 2", 10, 2, 30, Plain, 29, 2, G2_2},
        {"10: H 26, top 2", 10, 2, 30, Plain, 59, 15, G1_15},
        {"10: H 26, top 2", 10, 2, 30, Plain, 60, 15, G2_15},
        {"10: H 26, top 2", 10, 2, 30, Plain, 150, 28, G1_28},
        {"11: H 23, top 4", 11, 2, 30, Plain, 150, 3, G2_3},
        {"11: H 23, top 4", 11, 2, 30, Plain, 31, 4, G1_4}, // x = 32.45
        {"11: H 23, top 4", 11, 2, 30, Plain, 32, 4, G2_4},
        {"11: H 23, top 4", 11, 2, 30, Plain, 60, 16, G1_16}, // x = 60.77
        {"11: H 23, top 4", 11, 2, 30, Plain, 61, 16, G2_16},
        {"11: H 23, top 4", 11, 2, 30, Plain, 150, 26, G1_26},
        {"12: H 21, top 4", 12, 2, 30, Plain, 150, 3, G2_3},
        {"12: H 21, top 4", 12, 2, 30, Plain, 34, 4, G1_4}, // x = 34.84
        {"12: H 21, top 4", 12, 2, 30, Plain, 35, 4, G2_4},
        {"12: H 21, top 4", 12, 2, 30, Plain, 84, 25, G1_25}, // x = 85.16, the last curve row
        {"12: H 21, top 4", 12, 2, 30, Plain, 85, 25, G2_25},
        {"12: H 21, top 4", 12, 2, 30, Plain, 150, 26, G1_26},
        // Style 13: minimise at 143, close at 165, both at top 9; x0 = 143 - 36 = 107.
        {"13: tab", 13, 0, 30, Plain, 150, 2, back}, // rows 0 to 4 keep the background
        {"13: tab", 13, 0, 30, Plain, 110, 4, G1_4},
        {"13: tab", 13, 0, 30, Plain, 150, 4, black}, // the line along row 4
        {"13: tab", 13, 0, 30, Plain, 116, 10, G1_10},
        {"13: tab", 13, 0, 30, Plain, 117, 10, black}, // the slanted edge (107 + i, i)
        {"13: tab", 13, 0, 30, Plain, 130, 10, G2_10},
        {"13: grip", 13, 0, 30, Plain, 138, 11, grip}, // left group row 0: 4 dots from 138 leftwards
        {"13: grip", 13, 0, 30, Plain, 129, 11, grip},
        {"13: grip", 13, 0, 30, Plain, 126, 11, G2_11},
        {"13: grip", 13, 0, 30, Plain, 137, 12, white},
        {"13: grip", 13, 0, 30, Plain, 128, 12, white},
        {"13: grip", 13, 0, 30, Plain, 138, 20, grip}, // left group row 3: one dot
        {"13: grip", 13, 0, 30, Plain, 135, 20, G2_20},
        {"13: grip", 13, 0, 30, Plain, 184, 11, grip}, // right group row 0: one dot
        {"13: grip", 13, 0, 30, Plain, 185, 12, white},
        {"13: grip", 13, 0, 30, Plain, 187, 11, G2_11},
        {"13: grip", 13, 0, 30, Plain, 193, 20, grip}, // right group row 3: 4 dots
        {"13: grip", 13, 0, 30, Plain, 194, 21, white},
        {"13: grip", 13, 0, 30, Plain, 196, 20, G2_20},
        // Style 14: H = 15; gradient 3 from white to black over 30 steps from x0 = 153 - 15 - 18 = 120.
        {"14: bands", 14, 0, 30, Plain, 50, 5, host::rgb(183, 190, 200)},
        {"14: bands", 14, 0, 30, Plain, 50, 15, host::rgb(90, 110, 140)},
        {"14: bands", 14, 0, 30, Plain, 50, 20, host::rgb(73, 89, 120)},
        {"14: bands", 14, 0, 30, Plain, 129, 10, host::rgb(137, 150, 170)},
        {"14: bands", 14, 0, 30, Plain, 130, 10, host::rgb(170, 170, 170)},
        {"14: bands", 14, 0, 30, Plain, 148, 29, host::rgb(41, 52, 83)},
        {"14: bands", 14, 0, 30, Plain, 149, 29, host::rgb(8, 8, 8)},
        // H0 = rnd(SH / 2), halves to even: the second band starts at row 16 of 31, at row 14 of 29.
        {"14: H0 of 15.5", 14, 0, 31, RedBand, 50, 15, host::rgb(99, 118, 146)},
        {"14: H0 of 15.5", 14, 0, 31, RedBand, 50, 16, red},
        {"14: H0 of 14.5", 14, 0, 29, RedBand, 50, 13, host::rgb(100, 119, 146)},
        {"14: H0 of 14.5", 14, 0, 29, RedBand, 50, 14, red},
        // H0 below 1 becomes 25: on a 1-pixel bar x0 = 153 - 25 - 30 = 98.
        {"14: H0 below 1", 14, 0, 1, Plain, 97, 0, G1_0},
        {"14: H0 below 1", 14, 0, 1, Plain, 98, 0, white},
        // The panel (x counted from tw): column 3 of the background turned upside down, rows 2 to 27.
        {"panel copy 1", 0, 0, 30, Panel, 6, 2, G1_27},
        {"panel copy 1", 0, 0, 30, Panel, 6, 27, G1_2},
        {"panel copy 1", 0, 0, 30, Panel, 6, 28, G1_28},
        {"panel copy 1", 0, 0, 30, Panel, 5, 14, G1_15, true},
        {"panel copy 2", 0, 0, 30, Panel, 5, 2, G1_2},
        {"panel copy 2", 0, 0, 30, Panel, 5, 3, G1_27},
        {"panel copy 2", 0, 0, 30, Panel, 5, 26, G1_4},
        {"panel copy 3", 0, 0, 30, Panel, 4, 3, G1_3},
        {"panel copy 3", 0, 0, 30, Panel, 4, 4, G1_27},
        {"panel copy 3", 0, 0, 30, Panel, 4, 25, G1_6},
        {"panel copy 4", 0, 0, 30, Panel, 6, 2, G1_2, true},
        {"panel copy 4", 0, 0, 30, Panel, 6, 3, G1_27, true},
        {"panel copy 5", 0, 0, 30, Panel, 7, 4, G1_27, true},
        {"panel copy 5", 0, 0, 30, Panel, 7, 25, G1_6, true},
        {"beyond the panel", 0, 0, 30, Panel, 8, 3, G1_3, true},
    };
    // Builds a 200-pixel bar for one group of samples. The width is fixed because the expected
    // button positions, such as 143 and 165 for style 13, and the boundaries derived from them
    // depend on it.
    auto setUp = [](int style, int border, int height, Setup setup) {
        Placed p = place(200, height);
        // Six spaces give the panel a text width to stretch over but draw no ink, so the samples
        // inside it see the background copies alone.
        p.bar->setCaption(setup == Panel ? QStringLiteral("      ") : QString());
        p.bar->setBorderNormal(border);
        if (setup == RedBand)
            p.bar->setBackColorV2Begin(0x0000FF);
        p.bar->setDashBack(setup == Panel);
        p.bar->setStyle(style);
        return p;
    };
    std::optional<Placed> p;
    const Sample* last = nullptr;
    for (const Sample& s : samples) {
        // A new bar is built only when the setup differs from the previous sample's, so
        // neighbouring samples share one. The order of the table affects speed but not results, as
        // a bar is not changed between samples. Assigning to p also destroys the previous form and
        // its bar.
        if (!last || last->style != s.style || last->border != s.border || last->height != s.height ||
            last->setup != s.setup)
            p = setUp(s.style, s.border, s.height, s.setup);
        last = &s;
        // tw = rnd(1.2 × the caption's width as the surface measures it)
        const int tw = host::units::nint(1.2 * p->bar->surface().textWidth(p->bar->Caption()));
        // The right end of the panel depends on how wide the surface measures the caption, so
        // those samples give x relative to tw. The panel's copies are nested: at column 6 row y
        // shows background row 29 - y, at column 5 it shows 30 - y and at column 4 31 - y. Row 2
        // of column 6, row 3 of column 5 and row 4 of column 4 therefore all show row 27.
        const int x = s.fromTextEnd ? tw + s.x : s.x;
        EXPECT_EQ(px(p->bar, x, s.y), s.colour) << s.what << " at " << x << "," << s.y;
    }
}

TEST(TitelBar, CaptionFontAndPlacement) {
    // The font height is 1.5 times the size, rounded with halves to even: 9 gives 13.5 and so 14,
    // 11 gives 16.5 and so 16, and 8 gives exactly 12. Rounding halves up would turn the second
    // into 17.
    const std::pair<int, int> heights[] = {{9, 14}, {11, 16}, {8, 12}};
    for (auto [size, lfHeight] : heights)
        EXPECT_EQ(TitelBar::CreateCaptionFont("x", size, 0, false, false).height, lfHeight);
    // A GDI font record has room for 32 characters of the face name including the terminator, so a
    // name of 40 is cut to 31.
    EXPECT_EQ(TitelBar::CreateCaptionFont(QString(40, 'a'), 9, 0, true, true).faceName.size(), 31);
    EXPECT_EQ(TitelBar::CreateCaptionFont("x", 9, 0, true, true).weight, 800);
    // With the fourth argument true and the fifth false the font is still antialiased; 4 is GDI's
    // ANTIALIASED_QUALITY.
    EXPECT_EQ(TitelBar::CreateCaptionFont("x", 9, 0, true, false).quality, 4);

    Placed p = place(200, 30);
    EXPECT_EQ(p.bar->captionPosition().x(), 6);
    p.bar->setCaptionPosX(1);
    EXPECT_EQ(p.bar->captionPosition().x(), 3); // BorderNormal + 1
    p.bar->setCaptionPosY(1);
    EXPECT_EQ(p.bar->captionPosition().y(), 0);

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    // Goes back to position mode 0, which puts the caption after the picture. With mode 1 still
    // set the caption would stay at the border and the picture would not move it.
    p.bar->setCaptionPosX(0);
    p.bar->setPictureButton(host::Picture::fromImage(icon, host::Picture::Icon));
    EXPECT_EQ(p.bar->captionPosition().x(), 28); // after a 16-pixel picture at 6
    // Mode 3 centres the picture in both directions: (200 - 16) / 2 = 92 across and (30 - 16) / 2
    // = 7 down. The pixel at (100, 14) checked below lies inside that square.
    p.bar->setPicturePosMode(3);
    EXPECT_EQ(p.bar->PicturePosX(), 92);
    EXPECT_EQ(p.bar->PicturePosY(), 7);
    EXPECT_EQ(px(p.bar, 100, 14), 0xFF0000u); // the blue icon is drawn there
    host::PropertyBag bag;
    p.bar->writeProperties(bag);
    // The second argument, 6, is what a bag without the key would return, so 92 proves that the
    // key was written.
    EXPECT_EQ(bag.readInteger("PicturePosX", 6), 92); // the centred value is saved
}

TEST(TitelBar, CaptionLayersOutlineAndTextAtTheirOffsets) {
    // Each pixel of the bar is predicted by drawing the caption's glyph masks at the offsets and in the
    // colours of the caption drawing: font 1 (not antialiased) for the layers, font 2 (antialiased,
    // bold) for the outline and the text. Pixels that font 2 only partly covers are not predicted.
    const QString caption = QStringLiteral("Hi");
    const int W = 120, SH = 34;
    // B is the colour of the outermost layer and S the shadow colour it is blended with. Their
    // components differ from one another, so swapped channels or a wrong share of either colour
    // show up in the blended layers.
    const OleColor B = host::rgb(210, 0, 31), S = host::rgb(0, 90, 240), text = 0x00FF00;
    const OleColor outline = 0x010000; // CaptionBorderColor black with bit 16 set
    using Offsets = std::function<QList<QPoint>(int k)>;
    // Each of these functions lists where layer k is drawn, relative to the caption. Two
    // neighbouring sides such as right and bottom give one diagonal copy, whereas bottom and left
    // give two separate copies, one straight down and one straight left.
    const Offsets rightBottom = [](int k) {
        return QList<QPoint>{{k, k}};
    };
    const Offsets leftTop = [](int k) {
        return QList<QPoint>{{-k, -k}};
    };
    const Offsets bottomLeft = [](int k) {
        return QList<QPoint>{{0, k}, {-k, 0}};
    };
    const Offsets topOnly = [](int k) {
        return QList<QPoint>{{0, -k}};
    };
    const Offsets none = [](int) {
        return QList<QPoint>{};
    };
    // Walks along the four sides of a square of half-width k. For k = 1 that makes 12 points of
    // which 8 are distinct; the corners repeat, which changes nothing because one layer has one
    // colour.
    const Offsets ring = [](int k) {
        QList<QPoint> out;
        for (int m = -k; m <= k; ++m)
            out << QPoint(m, k) << QPoint(m, -k) << QPoint(k, m) << QPoint(-k, -m);
        return out;
    };
    struct Case {
        const char* name;
        bool top, bottom, left, right, border;
        Offsets offsets;
        QList<OleColor> layers; // outermost (k = depth) first
    };
    // Layer k of depth d: rnd(B / d × k + S / d × (d − k)) per component.
    const QList<OleColor> depth2 = {B, host::rgb(105, 45, 136)}; // (105 + 0, 0 + 45, rnd(15.5 + 120))
    // The outline adds one layer, so outlined cases have depth 3 and the others depth 2. For k = 2
    // of 3 the blue is 31 / 3 × 2 + 240 / 3 = 100.67, so 101, and the red 210 / 3 × 2 = 140.
    const QList<OleColor> depth3 = {B, host::rgb(140, 30, 101), host::rgb(70, 60, 170)};
    const Case cases[] = {
        {"right and bottom", false, true, false, true, false, rightBottom, depth2},
        {"right and bottom, outlined", false, true, false, true, true, rightBottom, depth3},
        {"left and top", true, false, true, false, false, leftTop, depth2},
        {"bottom and left", false, true, true, false, false, bottomLeft, depth2},
        {"top only, outlined", true, false, false, false, true, topOnly, depth3},
        {"all four sides, outlined", true, true, true, true, true, ring, depth3},
        {"no side, outlined", false, false, false, false, true, none, depth3},
    };
    QFont font = testFont(14);
    font.setBold(true);
    const gdi::LogFont font1 = TitelBar::CreateCaptionFont(font.family(), 14, 0, false, false);
    const gdi::LogFont font2 = TitelBar::CreateCaptionFont(font.family(), 14, 0, true, true);

    // The glyph masks of one caption drawn at (x, y) on white: ink pixels, and partly covered ones.
    auto mask = [&](const gdi::LogFont& lf, QPoint at, QList<QPoint>& full, QList<QPoint>& partial) {
        gdi::Surface ref(W, SH);
        ref.setBackColor(0xFFFFFF);
        ref.selectFont(gdi::fontFromLogFont(lf));
        ref.setTextColor(0);
        ref.textOut(at.x(), at.y(), caption);
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < W; ++x) {
                const OleColor c = ref.pixel(x, y).value();
                if (c == 0)
                    full << QPoint(x - at.x(), y - at.y());
                else if (c != 0xFFFFFF)
                    partial << QPoint(x - at.x(), y - at.y());
            }
    };

    for (const Case& c : cases) {
        Placed p = place(W, SH);
        p.bar->setFontProperty(font);
        p.bar->setStyle(15); // the cleared background only
        p.bar->setBackColor(0xFFFFFF);
        p.bar->setBorderNormal(0);
        p.bar->setCaptionColorBack(B);
        p.bar->setCaptionShadowColor(S);
        p.bar->setCaptionColor(text);
        p.bar->setCaptionBorderColor(0);
        p.bar->setCaptionBorder(c.border);
        p.bar->setCaption3DTop(c.top);
        p.bar->setCaption3DBottom(c.bottom);
        p.bar->setCaption3DLeft(c.left);
        p.bar->setCaption3DRight(c.right);
        p.bar->setCaption(caption);

        // x = 6; y = trunc((SH − cy − BorderNormal) / 2), cy measured with font 1.
        gdi::Surface measure(W, SH);
        measure.selectFont(gdi::fontFromLogFont(font1));
        const int cy = measure.textExtent(caption).height();
        // With BorderNormal 0 the border term drops out of the formula. The ASSERT below stops the
        // test when the caption sits elsewhere, since then nearly every predicted pixel would be
        // wrong for that one reason.
        const QPoint at(6, (SH - cy) / 2);
        ASSERT_EQ(p.bar->captionPosition(), at) << c.name;

        QList<QPoint> ink1, partial1, ink2, partial2;
        mask(font1, at, ink1, partial1);
        mask(font2, at, ink2, partial2);
        ASSERT_TRUE(partial1.isEmpty()) << "font 1 is not antialiased";
        ASSERT_FALSE(ink2.isEmpty()) << "font 2 covers some pixels fully";

        QImage expected(W, SH, QImage::Format_RGB32);
        expected.fill(0xFFFFFFFF);
        // Marks with 1 the pixels whose colour cannot be predicted. They are skipped in the
        // comparison.
        QImage unknown(W, SH, QImage::Format_Mono);
        unknown.fill(0);
        // Lays a mask over the expected picture in one colour. It also clears the unknown mark,
        // because a fully covered pixel takes the new colour whatever was below it. Points shifted
        // outside the bar are dropped.
        auto paint = [&](const QList<QPoint>& pixels, QPoint offset, OleColor colour) {
            for (const QPoint& q : pixels) {
                const QPoint r = q + at + offset;
                if (expected.rect().contains(r)) {
                    expected.setPixel(r, gdi::toRgb(colour));
                    unknown.setPixel(r, 0);
                }
            }
        };
        // Marks the partly covered pixels as unknown. It has to run after the paint of the same
        // copy, and before any later copy, so that a later full cover can make such a pixel known
        // again.
        auto blur = [&](const QList<QPoint>& pixels, QPoint offset) {
            for (const QPoint& q : pixels)
                if (expected.rect().contains(q + at + offset))
                    unknown.setPixel(q + at + offset, 1);
        };
        const int depth = c.layers.size();
        // Goes from the outermost layer inwards, so that each nearer layer covers the one behind
        // it, as in the bar. The list holds the outermost first: with depth 3, k = 3 takes entry 0
        // and k = 1 takes entry 2.
        for (int k = depth; k >= 1; --k)
            for (const QPoint& d : c.offsets(k))
                paint(ink1, d, c.layers[depth - k]);
        // The outline is the text drawn at its eight neighbouring positions, after the layers and
        // before the text itself, so the text ends up on top and the outline shows only around it.
        if (c.border)
            for (const QPoint d : {QPoint(1, 0), QPoint(1, 1), QPoint(1, -1), QPoint(-1, 0), QPoint(-1, -1),
                                   QPoint(-1, 1), QPoint(0, -1), QPoint(0, 1)}) {
                paint(ink2, d, outline);
                blur(partial2, d);
            }
        paint(ink2, {}, text);
        blur(partial2, {});

        QMap<OleColor, int> predicted;
        int wrong = 0;
        for (int y = 0; y < SH; ++y)
            for (int x = 0; x < W; ++x) {
                if (unknown.pixelIndex(x, y))
                    continue;
                // The expected picture stores red in the high byte while the bar's pixels have it
                // in the low byte. Without this conversion the outline 0x010000 would be compared
                // as 0x000001.
                const OleColor want = host::fromQColor(QColor(expected.pixel(x, y)));
                const OleColor got = px(p.bar, x, y);
                ++predicted[want];
                // Each mismatch is counted, but only the first three of a case are printed, so
                // that a shifted caption does not flood the output with hundreds of lines.
                if (got != want && ++wrong <= 3)
                    ADD_FAILURE() << c.name << ": (" << x << "," << y << ") is " << std::hex << got
                                  << ", not " << want;
            }
        EXPECT_EQ(wrong, 0) << c.name;
        // The comparison covers the outermost layer, the outline and the text.
        EXPECT_EQ(predicted.value(B) > 0, !c.offsets(1).isEmpty()) << c.name;
        EXPECT_EQ(predicted.value(outline) > 0, c.border) << c.name;
        EXPECT_GT(predicted.value(text), 0) << c.name;
    }
}

// Follows the tracking state through a hover. Over a button the hover picture shows and tracking
// is off, which reads as 255; over the free part of the bar the normal picture returns, tracking
// reads 1 and the timer runs. The timer is what ends tracking once the pointer has left, since no
// move event need arrive then.
TEST(TitelBar, HoverPicturesAndTracking) {
    Placed p = place(400, 30);
    const int hover = 1, normal = 2;
    const QPoint overClose(p.bar->closeButton().left + 8, 15);
    moveTo(p.bar, overClose);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(hover).handle());
    EXPECT_EQ(p.bar->hoverTracking(), 255);

    // Connected after the move onto the button, so the count of 1 below covers just the move over
    // the free area.
    QSignalSpy moves(p.bar, &TitelBar::MouseMove);
    moveTo(p.bar, QPoint(100, 15));
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(normal).handle());
    EXPECT_EQ(p.bar->hoverTracking(), 1);
    EXPECT_TRUE(p.bar->timer1().isActive());
    EXPECT_EQ(moves.count(), 1);

    // The timer notices the pointer outside and stops tracking.
    QCursor::setPos(p.bar->mapToGlobal(QPoint(100, 200)));
    // Calls the timer's handler directly instead of waiting for it to fire, which keeps the test
    // independent of the interval. The pointer at y 200 is well below the 30-pixel bar.
    p.bar->Timer1_Timer();
    EXPECT_EQ(p.bar->hoverTracking(), 255);
    EXPECT_FALSE(p.bar->timer1().isActive());
    EXPECT_FALSE(p.bar->hasCapture());

    // Bounds of IsCursorInside are inclusive.
    QCursor::setPos(p.bar->mapToGlobal(QPoint(400, 5)));
    EXPECT_TRUE(p.bar->isCursorInside());
    QCursor::setPos(p.bar->mapToGlobal(QPoint(-1, 5)));
    EXPECT_FALSE(p.bar->isCursorInside());
}

// The enabled flag changes the picture of a button but does not block it. Hovering leaves the
// disabled picture in place instead of showing the hover one, and a press still minimises the
// form, which windowState() reports as 1.
TEST(TitelBar, DisabledButtonKeepsItsPictureAndStillActs) {
    Placed p = place(400, 30);
    p.bar->setShowMinimizedEnabled(false);
    const quintptr disabled = p.bar->minimisePicture(3).handle();
    const QPoint overMin(p.bar->minimiseButton().left + 8, 15);
    moveTo(p.bar, overMin);
    EXPECT_EQ(p.bar->minimiseButton().picture.handle(), disabled);
    send(p.bar, QEvent::MouseButtonPress, overMin, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(host::FormSite::of(p.form.get())->windowState(), 1);
}

TEST(TitelBar, ButtonPresses) {
    {
        Placed p = place(400, 30);
        p.bar->setShowMaximized(true);
        const QPoint overMax(p.bar->maximiseButton().left + 8, 15);
        send(p.bar, QEvent::MouseButtonPress, overMax, Qt::LeftButton, Qt::LeftButton);
        EXPECT_EQ(host::FormSite::of(p.form.get())->windowState(), 0);
        EXPECT_TRUE(p.form->isVisible());
    }
    {
        Placed p = place(400, 30);
        const QPoint overClose(p.bar->closeButton().left + 8, 15);
        // The button acts on the press, without waiting for a release, and a right-button press
        // closes the form just as well.
        send(p.bar, QEvent::MouseButtonPress, overClose, Qt::RightButton, Qt::RightButton);
        EXPECT_FALSE(p.form->isVisible()); // unloaded
    }
}

// A move with the left button held starts a drag only if no other button is down. With left and
// right together the bar treats the move as plain hovering.
TEST(TitelBar, DragStartsOnlyWithTheLeftButtonAlone) {
    Placed p = place(400, 30);
    QList<int> buttons;
    QObject::connect(p.bar, &TitelBar::MouseMove, [&](int b, int, float, float) { buttons << b; });
    moveTo(p.bar, QPoint(100, 15), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(p.bar->hoverTracking(), 1); // no drag: tracking goes on
    moveTo(p.bar, QPoint(101, 15), Qt::LeftButton);
    EXPECT_EQ(p.bar->hoverTracking(), 255); // the drag ended tracking
    EXPECT_FALSE(p.bar->timer1().isActive());
    // The buttons arrive as a sum in which left counts 1 and right 2, so both together give 3. The
    // move that starts the drag is reported as well.
    EXPECT_EQ(buttons, (QList<int>{3, 1}));
    send(p.bar, QEvent::MouseButtonRelease, QPoint(101, 15), Qt::LeftButton, Qt::NoButton); // the drag ends

    // Over a hidden close button's rectangle: no event at all.
    p.bar->setShowClose(false);
    // The hidden button keeps its rectangle, so its left edge can still be used to aim at it.
    moveTo(p.bar, QPoint(p.bar->closeButton().left + 8, 15), Qt::LeftButton);
    EXPECT_EQ(buttons.size(), 2);
}

TEST(TitelBar, SurfaceEventsReachTheHost) {
    Placed p = place(400, 30);
    QStringList events;
    QObject::connect(p.bar, &TitelBar::MouseDown,
                     [&](int b, int, float, float) { events << QStringLiteral("down %1").arg(b); });
    QObject::connect(p.bar, &TitelBar::MouseUp,
                     [&](int b, int, float, float) { events << QStringLiteral("up %1").arg(b); });
    QObject::connect(p.bar, &TitelBar::Click, [&] { events << "click"; });
    QObject::connect(p.bar, &TitelBar::KeyPress, [&](int k) { events << QStringLiteral("key %1").arg(k); });
    // The point (50, 10) is away from the buttons at the right end, so the press reaches the host
    // as a plain event and does not close or minimise the form.
    QTest::mousePress(p.bar, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseRelease(p.bar, Qt::LeftButton, {}, QPoint(50, 10));
    // KeyPress carries the character code and not the Qt key: without Shift the A key types "a",
    // which is 97.
    QTest::keyClick(p.bar, Qt::Key_A);
    EXPECT_EQ(events, (QStringList{"down 1", "up 1", "click", "key 97"}));
}

namespace {
// A bar on a note form shown as a child window of a main window.
struct OnChild {
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    QMdiArea* area = new QMdiArea;
    QWidget* child = new QWidget;
    QPointer<QMdiSubWindow> sub;
    TitelBar* bar = new TitelBar(child);
    OnChild() {
        main->setCentralWidget(area);
        main->resize(800, 600);
        bar->initProperties();
        bar->setFontProperty(testFont(9));
        bar->setHeightTwips(30 * 15);
        sub = area->addSubWindow(child);
        // Closing the sub window deletes it together with child and bar, which leaves those two
        // pointers dangling. sub is a QPointer, so it turns null instead and can still be checked.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        sub->setGeometry(20, 20, 440, 240);
        sub->show();
        // Lets the pending show and layout events run, so that positions and the main window's
        // geometry have settled before a case records them.
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST(TitelBar, OnAnMdiChildTheButtonsAndTheDragActOnTheChild) {
    struct Case {
        const char* name;
        std::function<void(OnChild&)> act;
        std::function<bool(OnChild&)> childDone;
    };
    const Case cases[] = {
        {"close button",
         [](OnChild& o) {
             const QPoint at(o.bar->closeButton().left + 8, 15);
             send(o.bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
         },
         [](OnChild& o) {
             // Accepts either outcome because the deletion after a close may be deferred: the sub
             // window is gone or at least hidden. child and bar must not be touched here, as they
             // may have been deleted with it.
             return !o.sub || !o.sub->isVisible();
         }},
        {"minimise button",
         [](OnChild& o) {
             const QPoint at(o.bar->minimiseButton().left + 8, 15);
             send(o.bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
         },
         [](OnChild& o) {
             return o.sub->isMinimized() && host::FormSite::of(o.child)->windowState() == 1;
         }},
        {"drag",
         [](OnChild& o) {
             // The first move with the left button held starts the drag, and the second shifts the
             // child by the difference of (30, 10), from (20, 20) to (50, 30). The last move comes
             // after the release with no button down; were the drag still on, it would push the
             // child further.
             send(o.bar, QEvent::MouseMove, QPoint(100, 15), Qt::NoButton, Qt::LeftButton);
             send(o.bar, QEvent::MouseMove, QPoint(130, 25), Qt::NoButton, Qt::LeftButton);
             send(o.bar, QEvent::MouseButtonRelease, QPoint(130, 25), Qt::LeftButton, Qt::NoButton);
             send(o.bar, QEvent::MouseMove, QPoint(140, 25), Qt::NoButton, Qt::NoButton); // after the drag
         },
         [](OnChild& o) {
             return o.sub->pos() == QPoint(50, 30);
         }},
    };
    for (const Case& c : cases) {
        OnChild o;
        // Taken before the action, so the checks below can show that the main window was neither
        // moved nor resized, nor minimised or hidden, when the child was the target.
        const QRect mainPlace = o.main->geometry();
        c.act(o);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.childDone(o)) << c.name;
        EXPECT_TRUE(o.main->isVisible()) << c.name;
        EXPECT_EQ(o.main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), Qt::WindowNoState)
            << c.name;
        EXPECT_EQ(o.main->geometry(), mainPlace) << c.name;
    }
}

// Qt sends a double-click event in place of the second press. The bar raises DblClick for it and
// no MouseDown, and the release that follows raises MouseUp but no Click. A later press starts the
// normal sequence again, so the double-click state must not outlast that release.
TEST(TitelBar, ClickAndDoubleClickRaiseTheRuntimeSequence) {
    using E = QEvent;
    struct Case {
        const char* name;
        QList<E::Type> steps;
        QStringList events;
    };
    const Case cases[] = {
        {"click", {E::MouseButtonPress, E::MouseButtonRelease}, {"MouseDown 1", "MouseUp 1", "Click"}},
        {"double click",
         {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease},
         {"MouseDown 1", "MouseUp 1", "Click", "DblClick", "MouseUp 1"}},
        {"double click, then a click",
         {E::MouseButtonPress, E::MouseButtonRelease, E::MouseButtonDblClick, E::MouseButtonRelease,
          E::MouseButtonPress, E::MouseButtonRelease},
         {"MouseDown 1", "MouseUp 1", "Click", "DblClick", "MouseUp 1", "MouseDown 1", "MouseUp 1", "Click"}},
    };
    for (const Case& c : cases) {
        Placed p = place(400, 30);
        QStringList events;
        QObject::connect(p.bar, &TitelBar::MouseDown,
                         [&](int b, int, float, float) { events << QStringLiteral("MouseDown %1").arg(b); });
        QObject::connect(p.bar, &TitelBar::MouseUp,
                         [&](int b, int, float, float) { events << QStringLiteral("MouseUp %1").arg(b); });
        QObject::connect(p.bar, &TitelBar::Click, [&] { events << "Click"; });
        QObject::connect(p.bar, &TitelBar::DblClick, [&] { events << "DblClick"; });
        // A release reports no buttons held, because Qt leaves the released button out of the set,
        // whereas press and double click include it.
        for (E::Type t : c.steps)
            send(p.bar, t, QPoint(50, 10), Qt::LeftButton,
                 t == E::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
        EXPECT_EQ(events, c.events) << c.name;
        // After the last release the bar must not hold the mouse or go on tracking, or it would
        // take events meant for other widgets.
        EXPECT_FALSE(p.bar->hasCapture()) << c.name;
        EXPECT_EQ(p.bar->hoverTracking(), 255) << c.name;
    }
}

TEST(TitelBar, HostsReachItByName) {
    // Runs the same calls in both modes: they behave alike except for the error number at the end.
    for (const bool userMode : {false, true}) {
        Placed p = place(400, 30);
        host::Ambient ambient;
        ambient.userMode = userMode;
        p.bar->setAmbient(ambient);
        host::QObjectDispatch d(p.bar);
        d.setProperty("Style", 3);
        EXPECT_EQ(p.bar->Style(), 3);
        d.setProperty("BackColorV1Begin", 0x00FF00);
        EXPECT_EQ(p.bar->BackColorV1Begin(), 0x00FF00u);
        EXPECT_EQ(d.getProperty("Caption").toString(), "TitelBar");
        EXPECT_EQ(d.getProperty("hWnd").value<quintptr>(), p.bar->hWnd());
        d.call("Refresh");
        QVariantList colour{0x8000000F};
        // 0x8000000F is a system colour, marked by the high bit, with index 15 for the button
        // face. GetRealColor resolves it to an actual colour, here (240, 240, 240).
        EXPECT_EQ(d.invoke("GetRealColor", colour).toUInt(), host::rgb(240, 240, 240));
        // Style 15 leaves just the cleared background, and BorderNormal 0 takes away the frame, so
        // the top row shows BackColor. That gives a known green for the white frame line to
        // replace when BSetBorder is invoked.
        p.bar->setStyle(15);
        p.bar->setBorderNormal(0);
        p.bar->setBackColor(0x00FF00);
        EXPECT_EQ(px(p.bar, 50, 0), 0x00FF00u);
        QVariantList flag{1};
        d.invoke("BSetBorder", flag);
        EXPECT_EQ(px(p.bar, 50, 0), 0xFFFFFFu); // the frame's top line
        // hWnd can be read by name but not set. The refusal has its own number in each mode: 382
        // in user mode and 387 otherwise.
        EXPECT_EQ(testing_support::hostErrorNumber([&] { d.setProperty("hWnd", 1); }), userMode ? 382 : 387);
    }
}

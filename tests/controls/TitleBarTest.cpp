// The title bar: button places and pictures, persistence, background pixels, caption placement
// and the pointer handling.

#include "controls/titlebar/TitelBar.h"
#include "platform/host/FormSite.h"
#include "TestFont.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <QCursor>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using host::OleColor;

namespace {

struct Placed {
    std::unique_ptr<QWidget> form;
    TitelBar* bar;
};

// A bar on a form of the given width, sized to the given height (pixels).
Placed place(int w = 400, int h = 30) {
    Placed p{std::make_unique<QWidget>(), nullptr};
    p.form->resize(w, 200);
    p.bar = new TitelBar(p.form.get());
    p.bar->initProperties();
    p.bar->setFontProperty(testFont(9));
    p.bar->setHeightTwips(h * 15);
    p.form->show();
    return p;
}

OleColor px(TitelBar* b, int x, int y) {
    return b->surface().pixel(x, y).value();
}

void send(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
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
    struct Case {
        const char* name;
        std::function<void(TitelBar*)> set;
        double close, max, min, top;
    };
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

TEST(TitelBar, ButtonPicturesFollowIconStyleAndEnabledFlags) {
    Placed p = place();
    p.bar->setIconStyle(1);
    p.bar->setShowCloseEnabled(false);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(13).handle());
    EXPECT_EQ(p.bar->closeButton().width(), 26);
    p.bar->setShowCloseEnabled(true);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(12).handle());
    p.bar->setIconStyle(200);
    EXPECT_EQ(p.bar->IconStyle(), 2);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(22).handle());
}

TEST(TitelBar, BackColorCoverIsClamped) {
    Placed p = place();
    const std::pair<float, float> cases[] = {{0, 1}, {-2.5f, 1}, {10, 10}, {12, 10}, {0.5f, 0.5f}, {3, 3}};
    for (auto [in, out] : cases) {
        p.bar->setBackColorCover(in);
        EXPECT_FLOAT_EQ(p.bar->BackColorCover(), out) << in;
    }
}

TEST(TitelBar, SaveAndReloadTable) {
    struct Case {
        const char* key;
        std::function<void(TitelBar*)> set;
        bool written;
        std::function<bool(TitelBar*)> readBack;
    };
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
        Placed q = place();
        q.bar->readProperties(bag);
        EXPECT_TRUE(c.readBack(q.bar)) << c.key;
    }
    // A bag without keys reads the stored defaults, unclamped.
    Placed e = place();
    e.bar->readProperties(host::PropertyBag());
    EXPECT_EQ(e.bar->BackColorCover(), 0.0f);
    EXPECT_EQ(e.bar->BorderNormal(), 0);
    EXPECT_FALSE(e.bar->ShowMaximizedEnabled());
    EXPECT_EQ(e.bar->BackColor(), 0x8000000Fu);
}

TEST(TitelBar, StoredIconStyleAboveTwoIsClampedOnLoad) {
    host::PropertyBag bag;
    bag.writeByte("IconStyle", 7, 0);
    Placed p = place();
    p.bar->readProperties(bag);
    EXPECT_EQ(p.bar->IconStyle(), 2);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(22).handle());
}

TEST(TitelBar, SideFlagsReportTheirOwnNames) {
    Placed p = place();
    QSignalSpy spy(p.bar, &host::Control::propertyChanged);
    p.bar->setCaption3DLeft(true);
    p.bar->setCaption3DTop(true);
    p.bar->setCaption3DRight(true);
    p.bar->setCaption3DBottom(true);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[0][0].toString(), "Caption3DappLeft");
    EXPECT_EQ(spy[1][0].toString(), "Caption3DappTop");
    EXPECT_EQ(spy[2][0].toString(), "Caption3DappRight");
    EXPECT_EQ(spy[3][0].toString(), "Caption3DappBottom");
}

TEST(TitelBar, ForeColorReadsAsCaptionColorAfterARedraw) {
    Placed p = place();
    p.bar->setForeColor(0xFF);
    EXPECT_EQ(p.bar->ForeColor(), p.bar->CaptionColor());
    EXPECT_FALSE(p.bar->surface().persistent());
}

TEST(TitelBar, BackgroundStylesPaintTheirGradientRows) {
    Placed p = place(200, 30);
    p.bar->setCaption(QString());
    p.bar->setBorderNormal(0);
    p.bar->setStyle(0);
    EXPECT_EQ(px(p.bar, 100, 0), host::rgb(230, 230, 230));
    EXPECT_EQ(px(p.bar, 100, 15), host::rgb(160, 170, 185));

    // Style 1 splits row 10 at c − 10 = 50, style 5 at c + 10 = 70 (c = trunc(200 × 0.3) = 60).
    auto g1 = [&](int row) {
        return px(p.bar, 0, row);
    };
    p.bar->setStyle(1);
    EXPECT_EQ(px(p.bar, 49, 10), g1(10));
    EXPECT_NE(px(p.bar, 50, 10), g1(10));
    p.bar->setStyle(5);
    EXPECT_EQ(px(p.bar, 69, 10), g1(10));
    EXPECT_NE(px(p.bar, 70, 10), g1(10));

    // Out of range: only the cleared background.
    p.bar->setStyle(15);
    EXPECT_EQ(px(p.bar, 100, 15), p.bar->BackColor());

    // The frame: high light top and left, dark bottom and right.
    p.bar->setBorderNormal(200);
    EXPECT_EQ(px(p.bar, 50, 0), 0xFFFFFFu);
    EXPECT_EQ(px(p.bar, 0, 20), 0xFFFFFFu);
    EXPECT_EQ(px(p.bar, 50, 29), 0u);
    EXPECT_EQ(px(p.bar, 199, 10), 0u);
}

TEST(TitelBar, CaptionFontAndPlacement) {
    const std::pair<int, int> heights[] = {{9, 14}, {11, 16}, {8, 12}};
    for (auto [size, lfHeight] : heights)
        EXPECT_EQ(TitelBar::CreateCaptionFont("x", size, 0, false, false).height, lfHeight);
    EXPECT_EQ(TitelBar::CreateCaptionFont(QString(40, 'a'), 9, 0, true, true).faceName.size(), 31);
    EXPECT_EQ(TitelBar::CreateCaptionFont("x", 9, 0, true, true).weight, 800);
    EXPECT_EQ(TitelBar::CreateCaptionFont("x", 9, 0, true, false).quality, 4);

    Placed p = place(200, 30);
    EXPECT_EQ(p.bar->captionPosition().x(), 6);
    p.bar->setCaptionPosX(1);
    EXPECT_EQ(p.bar->captionPosition().x(), 3); // BorderNormal + 1
    p.bar->setCaptionPosY(1);
    EXPECT_EQ(p.bar->captionPosition().y(), 0);

    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    p.bar->setCaptionPosX(0);
    p.bar->setPictureButton(host::Picture::fromImage(icon, host::Picture::Icon));
    EXPECT_EQ(p.bar->captionPosition().x(), 28); // after a 16-pixel picture at 6
    p.bar->setPicturePosMode(3);
    EXPECT_EQ(p.bar->PicturePosX(), 92);
    EXPECT_EQ(p.bar->PicturePosY(), 7);
    EXPECT_EQ(px(p.bar, 100, 14), 0xFF0000u); // the blue icon is drawn there
    host::PropertyBag bag;
    p.bar->writeProperties(bag);
    EXPECT_EQ(bag.readInteger("PicturePosX", 6), 92); // the centred value is saved
}

TEST(TitelBar, CaptionHasShadowLayersInTheMixedColours) {
    Placed p = place(300, 30);
    p.bar->setStyle(15); // plain background
    p.bar->setBackColor(0xFFFFFF);
    p.bar->setBorderNormal(0);
    p.bar->setCaptionColorBack(0x0000FF);   // red
    p.bar->setCaptionShadowColor(0xFF0000); // blue
    p.bar->setCaptionColor(0x00FF00);       // green
    p.bar->setCaption(QStringLiteral("IIII"));
    bool outer = false, middle = false, text = false;
    const QImage& img = p.bar->surface().image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const OleColor c = px(p.bar, x, y);
            outer |= c == 0x0000FF;                // layer 2 in CaptionColorBack
            middle |= c == host::rgb(128, 0, 128); // layer 1: the mean (128 = rnd(127.5 + 0), halves summed)
            text |= host::greenOf(c) >= 200 && host::redOf(c) <= 80 && host::blueOf(c) <= 80; // antialiased
        }
    EXPECT_TRUE(outer);
    EXPECT_TRUE(middle);
    EXPECT_TRUE(text);
}

TEST(TitelBar, HoverPicturesAndTracking) {
    Placed p = place(400, 30);
    const int hover = 1, normal = 2;
    const QPoint overClose(p.bar->closeButton().left + 8, 15);
    moveTo(p.bar, overClose);
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(hover).handle());
    EXPECT_EQ(p.bar->hoverTracking(), 255);

    QSignalSpy moves(p.bar, &TitelBar::MouseMove);
    moveTo(p.bar, QPoint(100, 15));
    EXPECT_EQ(p.bar->closeButton().picture.handle(), p.bar->closePicture(normal).handle());
    EXPECT_EQ(p.bar->hoverTracking(), 1);
    EXPECT_TRUE(p.bar->timer1().isActive());
    EXPECT_EQ(moves.count(), 1);

    // The timer notices the pointer outside and stops tracking.
    QCursor::setPos(p.bar->mapToGlobal(QPoint(100, 200)));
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
        send(p.bar, QEvent::MouseButtonPress, overClose, Qt::RightButton, Qt::RightButton);
        EXPECT_FALSE(p.form->isVisible()); // unloaded
    }
}

TEST(TitelBar, DragStartsOnlyWithTheLeftButtonAlone) {
    Placed p = place(400, 30);
    QList<int> buttons;
    QObject::connect(p.bar, &TitelBar::MouseMove, [&](int b, int, float, float) { buttons << b; });
    moveTo(p.bar, QPoint(100, 15), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(p.bar->hoverTracking(), 1); // no drag: tracking goes on
    moveTo(p.bar, QPoint(101, 15), Qt::LeftButton);
    EXPECT_EQ(p.bar->hoverTracking(), 255); // the drag ended tracking
    EXPECT_FALSE(p.bar->timer1().isActive());
    EXPECT_EQ(buttons, (QList<int>{3, 1}));

    // Over a hidden close button's rectangle: no event at all.
    p.bar->setShowClose(false);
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
    QTest::mousePress(p.bar, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseRelease(p.bar, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::keyClick(p.bar, Qt::Key_A);
    EXPECT_EQ(events, (QStringList{"down 1", "up 1", "click", "key 97"}));
}

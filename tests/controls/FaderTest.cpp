// The form fader: opacity steps driven tick by tick, close requests, the splash mode, the window
// functions and persistence.

#include "controls/fader/ucTransparency.h"

#include <gtest/gtest.h>
#include <memory>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>

namespace {

// The unique_ptr owns the form. `fader` is a plain pointer to a control built on that form, so it
// must not be used once the form is gone.
struct Faded {
    std::unique_ptr<QWidget> form;
    ucTransparency* fader;
};

// Shows `frame` (the form's load) and lets the hide that the load asked for happen, with the fade
// timer stopped first: the test drives the ticks by hand, and none of the timer's may come in between
// however late the event loop runs.
void showStopped(QWidget* frame, ucTransparency* fader) {
    frame->show();
    fader->tmrFade().stop();
    QCoreApplication::processEvents();
    // Running the queued hide must not restart the timer, or its ticks would mix with those the
    // test counts.
    EXPECT_FALSE(fader->tmrFade().isActive());
}

// A form holding a fader loaded from `bag`, shown with the fade timer stopped.
Faded load(const host::PropertyBag& bag = {}, bool userMode = true) {
    Faded f{std::make_unique<QWidget>(), nullptr};
    f.form->resize(200, 100);
    f.fader = new ucTransparency(f.form.get());
    host::Ambient ambient;
    ambient.userMode = userMode;
    f.fader->setAmbient(ambient);
    // A fixed "no" keeps close requests ordinary whatever the machine is doing. The shutdown test
    // replaces this probe after loading.
    f.fader->setSessionEndingProbe([] { return false; });
    // The properties have to be in place before the form is shown, because showing it is the load
    // that begins the fade.
    f.fader->readProperties(bag);
    showStopped(f.form.get(), f.fader);
    return f;
}

// Calls the timer's handler directly, so no time passes, and returns the opacity after the last
// call. Extra ticks are harmless once a fade-in is complete, which lets tests ask for a round 60
// where 51 are needed (51 × 5 = 255).
int tick(ucTransparency* f, int times = 1) {
    for (int i = 0; i < times; ++i)
        f->tmrFade_Timer();
    return f->opacity();
}

} // namespace

TEST(ucTransparency, FadesInToFullOpacity) {
    Faded f = load();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_TRUE(f.fader->fadingIn());
    EXPECT_EQ(f.fader->opacity(), 0);

    EXPECT_EQ(tick(f.fader), 5);
    EXPECT_FALSE(f.form->isVisible()); // first tick: still hidden
    EXPECT_TRUE(ucTransparency::isTransparent(f.form.get()));
    EXPECT_EQ(tick(f.fader), 10);
    EXPECT_TRUE(f.form->isVisible());
    // From 10, 49 steps of 5 add 245 and land exactly on 255.
    EXPECT_EQ(tick(f.fader, 49), 255);
    EXPECT_EQ(host::layeredOpacity(f.form.get()), 255);
    // The timer was stopped during loading, so it is started again here. Otherwise the inactive
    // check below would pass without the tick having stopped anything.
    f.fader->tmrFade().start();
    tick(f.fader); // complete: the timer stops, nothing else changes
    EXPECT_FALSE(f.fader->tmrFade().isActive());
    EXPECT_EQ(f.fader->opacity(), 255);
}

TEST(ucTransparency, OnAnMdiChildItFadesAndHidesTheChildNotTheMainWindow) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(600, 400);
    main.show();
    auto* child = new QWidget;
    child->resize(200, 100);
    // Unloading may delete the subwindow. The QPointer then turns null, which the check after the
    // fade-out accepts as well as a hidden window.
    QPointer<QMdiSubWindow> sub = area->addSubWindow(child);
    auto* fader = new ucTransparency(child);
    fader->setSessionEndingProbe([] { return false; });
    fader->readProperties({}); // UnloadOnComplete True
    // The subwindow is the frame here, since it, and not the widget inside it, is what gets shown,
    // hidden and faded.
    showStopped(sub, fader); // the child's load
    const QRect mainPlace = main.geometry();
    auto mainAsItWas = [&] {
        return main.isVisible() && main.geometry() == mainPlace && main.windowOpacity() == 1.0 &&
               !ucTransparency::isTransparent(&main);
    };
    EXPECT_FALSE(sub->isVisible());
    EXPECT_TRUE(mainAsItWas());

    EXPECT_EQ(tick(fader, 2), 10);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(ucTransparency::isTransparent(sub));
    EXPECT_EQ(host::layeredOpacity(sub), 10);
    EXPECT_TRUE(mainAsItWas());
    tick(fader, 60);
    EXPECT_EQ(host::layeredOpacity(sub), 255);

    EXPECT_FALSE(sub->close()); // the first close request of the child starts its fade-out
    EXPECT_TRUE(fader->closing());
    // The close request started the timer, so it is stopped again before ticking by hand.
    fader->tmrFade().stop();
    EXPECT_EQ(tick(fader), 250);
    EXPECT_EQ(host::layeredOpacity(sub), 250);
    EXPECT_TRUE(mainAsItWas());
    // From 250, 49 ticks reach 5 and the fiftieth finds the opacity at its lower limit.
    tick(fader, 50); // at 5 or less: the child is hidden and unloaded
    EXPECT_TRUE(!sub || !sub->isVisible());
    EXPECT_TRUE(mainAsItWas());
}

TEST(ucTransparency, FirstCloseRequestFadesOutSecondClosesAtOnce) {
    Faded f = load(); // a stored control without the key: UnloadOnComplete True
    EXPECT_TRUE(f.fader->UnloadOnComplete());
    tick(f.fader, 60);
    EXPECT_FALSE(f.form->close()); // cancelled
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(f.fader->closing());
    EXPECT_FALSE(f.fader->fadingIn());
    // The request itself changes no opacity; the first step down comes with the next tick.
    EXPECT_EQ(f.fader->opacity(), 255);
    EXPECT_TRUE(f.fader->tmrFade().isActive());
    f.fader->tmrFade().stop();
    EXPECT_EQ(tick(f.fader), 250);
    EXPECT_EQ(tick(f.fader, 49), 5);
    EXPECT_TRUE(f.form->isVisible());
    tick(f.fader); // at 5 or less: hide and unload
    EXPECT_FALSE(f.form->isVisible());

    Faded g = load();
    tick(g.fader, 60);
    g.form->close();
    g.fader->tmrFade().stop();
    // Three ticks only reach 240, so the second request arrives in the middle of the fade-out.
    tick(g.fader, 3);
    EXPECT_TRUE(g.form->close()); // a second request passes
}

TEST(ucTransparency, WithoutUnloadOnCompleteTheFormStaysAlmostInvisible) {
    host::PropertyBag bag;
    // The last argument is the default. A value equal to it is left out of the bag, so False has
    // to differ from True to be stored.
    bag.writeBoolean("UnloadOnComplete", false, true);
    Faded f = load(bag);
    tick(f.fader, 60);
    f.form->close();
    f.fader->tmrFade().stop();
    tick(f.fader, 60);
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_LE(f.fader->opacity(), 5);
    EXPECT_FALSE(f.fader->tmrFade().isActive());
}

TEST(ucTransparency, StepSizeOutsideItsRangeIsClamped) {
    host::PropertyBag zero;
    zero.writeLong("StepSize", 0, 5);
    Faded f = load(zero);
    // A step of 0 is raised to 1, so 255 ticks are needed.
    EXPECT_EQ(tick(f.fader, 255), 255); // steps of 1: the fade completes
    host::PropertyBag big;
    big.writeLong("StepSize", 300, 5);
    Faded g = load(big);
    // 300 is cut to 254, so full opacity takes a second tick, capped at 255. That second tick is
    // also the one that shows the form.
    EXPECT_EQ(tick(g.fader), 254);
    EXPECT_FALSE(g.form->isVisible());
    EXPECT_EQ(tick(g.fader), 255);
    EXPECT_TRUE(g.form->isVisible()); // the form is shown, not left hidden
}

TEST(ucTransparency, SplashPauseRunsOnATimerAndUnloads) {
    host::PropertyBag bag;
    bag.writeBoolean("AutoClose", true, false);
    bag.writeLong("SleepInterval", 2000, 0);
    bag.writeBoolean("UnloadOnComplete", false, true);
    Faded f = load(bag);
    // Attached after loading, so it counts only the change made when the pause ends.
    QSignalSpy changes(f.fader, &host::Control::propertyChanged);
    // 51 ticks reach 255, and the next one finds the fade complete and starts the pause.
    tick(f.fader, 52);
    EXPECT_TRUE(f.fader->tmrPause().isActive()); // no blocking wait
    EXPECT_EQ(f.fader->tmrPause().interval(), 2000);
    f.fader->tmrPause().stop();
    // The end of the pause turns UnloadOnComplete on, although it was loaded as False, so the
    // fade-out that follows ends by hiding the form.
    f.fader->tmrPause_Timer();
    EXPECT_TRUE(f.fader->UnloadOnComplete());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toString(), "UnloadOnComplete");
    f.fader->tmrFade().stop();
    // 50 ticks bring 255 down to 5 and the next hides the form, leaving one to spare.
    tick(f.fader, 52);
    EXPECT_FALSE(f.form->isVisible());
}

TEST(ucTransparency, KeyPressStartsTheFadeOutOnAPlainForm) {
    Faded f = load();
    tick(f.fader, 60);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The key goes to the form, not to the fader, which has to notice it there. sendEvent delivers
    // at once, so the result can be checked on the next line.
    QCoreApplication::sendEvent(f.form.get(), &key);
    EXPECT_TRUE(f.fader->closing());
    EXPECT_FALSE(f.fader->fadingIn());
    EXPECT_TRUE(f.form->isVisible());
}

TEST(ucTransparency, SessionShutdownIsNeverCancelled) {
    Faded f = load();
    f.fader->setSessionEndingProbe([] { return true; });
    tick(f.fader, 60);
    // The very first request passes, although UnloadOnComplete is True and would otherwise turn it
    // into a fade-out.
    EXPECT_TRUE(f.form->close());
    EXPECT_FALSE(f.fader->closing());
}

TEST(ucTransparency, DesignModeNeverHidesTheForm) {
    Faded f = load({}, false);
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_EQ(f.fader->attachedForm(), nullptr);
    EXPECT_EQ(f.fader->widthTwips(), 360);
    // The control keeps its fixed size whatever is asked: 360 twips is a quarter of an inch, or 24
    // pixels at 96 dpi.
    f.fader->resize(100, 100);
    EXPECT_EQ(f.fader->widthTwips(), 360);
    EXPECT_EQ(f.fader->heightTwips(), 360);
}

TEST(ucTransparency, WindowFunctions) {
    QWidget w;
    // Opacity must lie in 0 to 255. Outside it the result is 1 and the window is left untouched; 0
    // means success, and 2 that there was no window.
    EXPECT_EQ(ucTransparency::MakeTransparent(&w, 256), 1);
    EXPECT_EQ(ucTransparency::MakeTransparent(&w, -1), 1);
    EXPECT_FALSE(ucTransparency::isTransparent(&w));
    EXPECT_EQ(ucTransparency::MakeTransparent(&w, 0), 0);
    EXPECT_TRUE(ucTransparency::isTransparent(&w));
    EXPECT_EQ(host::layeredOpacity(&w), 0);
    EXPECT_EQ(ucTransparency::MakeOpaque(&w), 0);
    EXPECT_FALSE(ucTransparency::isTransparent(&w));
    EXPECT_EQ(ucTransparency::MakeOpaque(nullptr), 2);
}

TEST(ucTransparency, SaveAndReload) {
    QWidget form;
    ucTransparency placed(&form);
    // A newly placed control starts with UnloadOnComplete False, while a bag without the key reads
    // as True.
    placed.initProperties();
    host::PropertyBag bag;
    placed.writeProperties(bag);
    EXPECT_EQ(bag.keys(), QStringList{"UnloadOnComplete"}); // False differs from the stored True
    ucTransparency loaded(&form);
    host::Ambient designer;
    // In design mode the load does not attach to the form, so this second fader on the same form
    // only carries properties.
    designer.userMode = false;
    loaded.setAmbient(designer);
    loaded.readProperties(bag);
    EXPECT_FALSE(loaded.UnloadOnComplete());
    EXPECT_EQ(loaded.StepSize(), 5);

    placed.setAutoClose(true);
    placed.setSleepInterval(1500);
    placed.setStepSize(7);
    placed.setUnloadOnComplete(true);
    host::PropertyBag second;
    placed.writeProperties(second);
    // `loaded` holds False from the first bag. The key is absent from this one, so reading must
    // put the default True back rather than keep the old value.
    loaded.readProperties(second);
    EXPECT_TRUE(loaded.AutoClose());
    EXPECT_EQ(loaded.SleepInterval(), 1500);
    EXPECT_EQ(loaded.StepSize(), 7);
    EXPECT_TRUE(loaded.UnloadOnComplete());
    EXPECT_FALSE(second.contains("UnloadOnComplete"));
}

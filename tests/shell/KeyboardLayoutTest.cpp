// The ribbon by keyboard on a real X server (Xvfb, started for the test by xvfb-run) with the Turkish
// keyboard layout, the keys pressed as a keyboard presses them, through the X test extension: what a
// key types is the layout's word, as on a clerk's desk.

#include "notes/FrmSenet.h"
#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/KeyTips.h"
#include "platform/commandbars/RibbonBar.h"
#include "shell/FrmMenu1.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/XKeyboard.h"

#include <algorithm>
#include <initializer_list>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

using commandbars::KeyTips;

namespace {

using shell_test::waitFor;

class KeyboardLayoutTest : public shell_test::ShellTest {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on an X server (xvfb-run)";
        ASSERT_TRUE(keys_.ok()) << "no X display with the Turkish layout";
        // The Turkish layout has a key for the dotless i.
        ASSERT_NE(XKeysymToKeycode(keys_.display(), XK_idotless), 0);
        shell_test::copyProgramFiles(folder.path());
    }

    void press(KeySym keysym, std::initializer_list<KeySym> held = {}) { keys_.press(keysym, held); }

    // Presses `keysym` and waits until the focus has moved; returns the widget that has it then.
    QWidget* focusAfter(KeySym keysym, std::initializer_list<KeySym> held = {}) {
        QWidget* const from = QApplication::focusWidget();
        press(keysym, held);
        waitFor([from] { return QApplication::focusWidget() != from; });
        return QApplication::focusWidget();
    }

    template <class W> static void activate(W& w) {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    testing_support::XKeyboard keys_;
};

TEST_F(KeyboardLayoutTest, TheAccessKeyAndTheKeyTipsWorkUnderTheTurkishLayout) {
    // The program reads the keys by the Turkish layout: its two i keys type "ı" and "i".
    {
        QLineEdit probe;
        activate(probe);
        probe.setFocus();
        press(XK_idotless);
        press(XK_i);
        ASSERT_TRUE(waitFor([&probe] { return probe.text() == QStringLiteral("ıi"); })) << probe.text();
    }

    shell_test::UrlRecorder urls;
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    menu.setSessionUser(1, QStringLiteral("admin"));
    activate(menu);
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    KeyTips& tips = *ribbon->keyTips();

    // "&Tarvolin Yazılım": Alt+T opens the backstage view; Escape closes it.
    press(XK_t, {XK_Alt_L});
    ASSERT_TRUE(waitFor([ribbon] { return ribbon->isBackstageVisible(); }));
    press(XK_Escape);
    ASSERT_TRUE(waitFor([ribbon] { return !ribbon->isBackstageVisible(); }));

    // Alt alone, the tab's tip, then "İ" ("Kimlik Sorgulama") with the key that types "i"; the key
    // of "ı" is no tip.
    press(XK_Alt_L);
    ASSERT_TRUE(waitFor([&tips] { return tips.level() == KeyTips::Level::Top; }));
    press(XK_s);
    ASSERT_TRUE(waitFor([&tips] { return tips.level() == KeyTips::Level::Groups; }));
    const QAbstractButton* first = tips.current();
    press(XK_idotless);
    press(XK_Right); // once the focus has moved on, the key before it has been read
    ASSERT_TRUE(waitFor([&tips, first] { return tips.current() != first; }));
    EXPECT_EQ(tips.level(), KeyTips::Level::Groups);
    EXPECT_TRUE(urls.urls.empty());
    press(XK_i);
    ASSERT_TRUE(waitFor([&urls] { return !urls.urls.empty(); }));
    EXPECT_EQ(tips.level(), KeyTips::Level::None);

    // Alt+S, then Y: "Yeni Senet Kayıt" opens the note form, whose first box, "Borçlu Adı", takes the
    // keys typed next.
    press(XK_s, {XK_Alt_L});
    ASSERT_TRUE(waitFor([&tips] { return tips.level() == KeyTips::Level::Groups; }));
    press(XK_y);
    ASSERT_TRUE(waitFor([] { return forms::isLoaded<FrmSenet>() && forms::shared<FrmSenet>().isVisible(); }));
    auto* name = ui<QLineEdit>(forms::shared<FrmSenet>(), "B_ADI");
    EXPECT_TRUE(waitFor([name] { return name->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
    press(XK_idotless);
    press(XK_s);
    press(XK_i);
    press(XK_k);
    EXPECT_TRUE(waitFor([name] { return name->text() == QStringLiteral("ısik"); })) << name->text();
}

// The backstage view keeps the keyboard while it shows: Tab and Shift+Tab go round its controls (its
// tabs, its commands, the page shown) and never to the window's controls hidden beneath it; Escape
// closes it wherever the focus is, also on a control beneath it.
TEST_F(KeyboardLayoutTest, TabGoesRoundTheBackstageViewAndEscapeClosesItFromAnywhere) {
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    menu.setSessionUser(1, QStringLiteral("admin"));
    activate(menu);
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    commandbars::BackstageView* view = ribbon->systemButton()->popup();
    ASSERT_NE(view, nullptr);
    const auto open = [&] {
        press(XK_t, {XK_Alt_L});
        ASSERT_TRUE(waitFor([ribbon] { return ribbon->isBackstageVisible(); }));
    };
    const auto close = [&](const char* from) {
        press(XK_Escape);
        EXPECT_TRUE(waitFor([ribbon] { return !ribbon->isBackstageVisible(); })) << "Escape on " << from;
    };
    open();

    // Round and round: the stops from the first one on until it comes again.
    QList<QWidget*> stops{focusAfter(XK_Tab)};
    for (int i = 0; i < 60; ++i) {
        QWidget* next = focusAfter(XK_Tab);
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(view->isAncestorOf(next))
            << "Tab " << stops.size() + 1 << " left the view for " << next->metaObject()->className();
        if (next == stops[0])
            break;
        stops.append(next);
    }
    ASSERT_EQ(QApplication::focusWidget(), stops[0]) << "Tab goes round";
    // Among them every tab and command, and the controls of the page shown.
    for (QPushButton* item : view->findChildren<QPushButton*>()) {
        if (item->isVisible()) {
            EXPECT_TRUE(stops.contains(item)) << item->text();
        }
    }
    QWidget* page = view->page(view->currentTab());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(
        std::any_of(stops.begin(), stops.end(), [page](QWidget* w) { return page->isAncestorOf(w); }));
    // Shift+Tab goes round the other way.
    for (qsizetype i = stops.size() - 1; i >= 0; --i)
        EXPECT_EQ(focusAfter(XK_Tab, {XK_Shift_L}), stops[i]) << "Shift+Tab to stop " << i + 1;
    EXPECT_EQ(focusAfter(XK_Tab, {XK_Shift_L}), stops.back());

    // Enter presses the page's button that has the focus, as Space does.
    auto* panels = ui<QStackedWidget>(*page, "panels");
    ASSERT_NE(panels->currentWidget()->objectName(), QStringLiteral("PnlFrame1"));
    QWidget* tile = ui<QWidget>(*page, "btnProtectDocument");
    tile->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([tile] { return tile->hasFocus(); }));
    press(XK_Return);
    EXPECT_TRUE(
        waitFor([panels] { return panels->currentWidget()->objectName() == QStringLiteral("PnlFrame1"); }));

    // Escape from the first stop, from the last, and from a control of the window beneath the view.
    stops[0]->setFocus();
    close("the first stop");
    open();
    stops.back()->setFocus(Qt::TabFocusReason);
    close("the last stop");
    open();
    QWidget* beneath = nullptr;
    for (QWidget* w : menu.findChildren<QWidget*>())
        if (!view->isAncestorOf(w) && w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
            beneath = w;
    ASSERT_NE(beneath, nullptr);
    beneath->setFocus();
    ASSERT_TRUE(waitFor([beneath] { return beneath->hasFocus(); }));
    close(beneath->metaObject()->className());
}

} // namespace

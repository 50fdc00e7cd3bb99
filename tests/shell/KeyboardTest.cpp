// The shell by keyboard alone, the keys going through the window system's path as a keyboard's do: a
// login typed at once, before the window has shown its inputs; a user name with blanks around it, as
// the accounts page saved it, at the login; the ribbon's access key and key tips.

#include "notes/FrmSenet.h"
#include "platform/commandbars/BackstageView.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/KeyTips.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/sys/InstallConfig.h"
#include "shell/FrmGiris.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmMenu1.h"
#include "shell/FrmYardim.h"
#include "tests/shell/ShellFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

using commandbars::CommandButton;
using commandbars::KeyTips;

namespace {

using shell_test::waitFor;

// A key as the window system hands it to the window that has the keyboard.
void key(QWidget& window, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
    QTest::sendKeyEvent(QTest::Click, window.windowHandle(), k, text, modifiers);
}

// Text typed key by key; letters beyond ASCII ("ı", "ş") as a Turkish keyboard types them.
void type(QWidget& window, const QString& text) {
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        const Qt::Key k = upper.unicode() < 0x80 && upper.isLetterOrNumber() ? Qt::Key(upper.unicode())
                          : c == QLatin1Char(' ')                            ? Qt::Key_Space
                          : c == QLatin1Char('-')                            ? Qt::Key_Minus
                                                                             : Qt::Key_unknown;
        key(window, k, Qt::NoModifier, QString(c));
    }
}

class KeyboardTest : public shell_test::ShellTest {
protected:
    KeyboardTest() {
        shell_test::copyProgramFiles(folder.path());
        FrmGiris1::FailedLoginCount() = 0;
        FrmGiris::FailedLoginCount() = 0;
    }

    template <class W> static W& showActive() {
        W& w = forms::shared<W>();
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    FrmMenu1& mainWindow() {
        FrmMenu1& menu = forms::shared<FrmMenu1>();
        menu.setSessionUser(1, QStringLiteral("admin"));
        menu.show();
        menu.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
        messages.clear(); // the host lookup's own
        return menu;
    }

    static KeyTips& tips(FrmMenu1& menu) { return *menu.RibbonBar()->keyTips(); }

    static CommandButton* groupButton(FrmMenu1& menu, int id) {
        for (CommandButton* b : menu.RibbonBar()->buttons(id))
            if (b->kind() == CommandButton::Large || b->kind() == CommandButton::Small)
                return b;
        return nullptr;
    }
};

// The name, Tab, the password, Enter (to "Giriş", as Tab) and Space, typed at once as the window shows:
// each key lands where it would had the inputs shown at once, and the password never in the name box.
TEST_F(KeyboardTest, ALoginTypedAtOnceLandsInItsBoxes) {
    const auto login = [this](LoginWindow& w) {
        type(w, QStringLiteral("admin"));
        key(w, Qt::Key_Tab);
        type(w, QStringLiteral("admin-secret"));
        key(w, Qt::Key_Return);
        key(w, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_TRUE(
            waitFor([] { return forms::isLoaded<FrmMenu1>() && forms::shared<FrmMenu1>().isVisible(); }));
        EXPECT_EQ(ui<QComboBox>(w, "cmbUser")->currentText(), QStringLiteral("admin"));
        EXPECT_EQ(w.failedLoginCount(), 0);
        EXPECT_TRUE(messages.empty());
    };
    FrmGiris1& start = showActive<FrmGiris1>();
    login(start);
    EXPECT_FALSE(start.isVisible());

    // The lock window alike.
    forms::shared<FrmMenu1>().hide();
    FrmGiris& lock = showActive<FrmGiris>();
    login(lock);
    EXPECT_TRUE(waitFor([] { return !forms::isLoaded<FrmGiris>(); }));
}

// A name saved with blanks around it on the accounts page is the same name at the login, typed with or
// without them.
TEST_F(KeyboardTest, ANameSavedWithBlanksLogsIn) {
    FrmYardım& page = forms::shared<FrmYardım>();
    page.resize(1100, 650);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(ui<commandbars::BackstageButton>(page, "btnProtectDocument"), Qt::LeftButton);
    QTest::mouseClick(ui<QPushButton>(page, "Command4"), Qt::LeftButton); // "Yeni"
    shell_test::typeText(ui<QLineEdit>(page, "Kullanici"), QStringLiteral("  pad  "));
    shell_test::typeText(ui<QLineEdit>(page, "Sifre"), QStringLiteral("Pad-parola"));
    QTest::mouseClick(ui<QPushButton>(page, "Command2"), Qt::LeftButton); // "Kaydet"
    ASSERT_TRUE(messages.empty()) << messages[0].text;
    forms::unload(&page);

    const std::int64_t id =
        folder.connect().scalar(QStringLiteral("SELECT UserID FROM Users WHERE Username = 'pad'")).toInt();
    ASSERT_GT(id, 0); // stored as "pad"

    // At the start-up window with the blanks, at the lock window without them and in capitals. The
    // name box has the focus as soon as it shows.
    const auto login = [](LoginWindow& w, const QString& typed) {
        auto* name = ui<QComboBox>(w, "cmbUser");
        ASSERT_TRUE(waitFor([name] { return name->isVisible(); }));
        EXPECT_TRUE(name->hasFocus());
        ASSERT_TRUE(waitFor([&w] { return w.isIntroFinished(); }));
        ui<QComboBox>(w, "cmbUser")->setEditText(typed);
        ui<QLineEdit>(w, "txtPass")->setText(QStringLiteral("Pad-parola"));
        QTest::mouseClick(ui<QPushButton>(w, "Image4"), Qt::LeftButton);
        EXPECT_EQ(w.failedLoginCount(), 0) << typed;
        EXPECT_FALSE(ui<QLabel>(w, "x1")->isVisible()) << typed;
    };
    login(showActive<FrmGiris1>(), QStringLiteral("  pad  "));
    ASSERT_TRUE(waitFor([] { return forms::isLoaded<FrmMenu1>() && forms::shared<FrmMenu1>().isVisible(); }));
    EXPECT_EQ(forms::shared<FrmMenu1>().sessionUserId(), id);
    login(showActive<FrmGiris>(), QStringLiteral(" PAD"));
    EXPECT_TRUE(waitFor([] { return !forms::isLoaded<FrmGiris>(); }));
}

// The system button's access key (the letter after "&" in "&Tarvolin Yazılım") opens the backstage
// view, whose tabs and commands Tab then reaches; Escape closes it.
TEST_F(KeyboardTest, TheAccessKeyOpensTheBackstageView) {
    FrmMenu1& menu = mainWindow();
    key(menu, Qt::Key_T, Qt::AltModifier, QStringLiteral("t"));
    ASSERT_TRUE(waitFor([&menu] { return menu.RibbonBar()->isBackstageVisible(); }));
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::None);
    key(menu, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("BackstageTab"));
    key(menu, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&menu] { return !menu.RibbonBar()->isBackstageVisible(); }));
}

// Alt shows the key tips; a tab's tip shows its commands' tips, a command's tip runs it. Letters match as
// typed, by the Turkish rules: "i" is the tip "İ", "ı" is not.
TEST_F(KeyboardTest, KeyTipsReachEveryCommandOfTheRibbon) {
    shell_test::UrlRecorder urls;
    FrmMenu1& menu = mainWindow();
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    key(menu, Qt::Key_Alt);
    ASSERT_EQ(tips(menu).level(), KeyTips::Level::Top);
    EXPECT_EQ(tips(menu).tipOf(ribbon->systemButton()), QStringLiteral("T"));
    EXPECT_EQ(tips(menu).tipOf(ribbon->tabButton(0)), QStringLiteral("S"));
    EXPECT_EQ(tips(menu).current(), ribbon->systemButton());
    EXPECT_TRUE(ribbon->systemButton()->hasFocus());
    EXPECT_FALSE(menu.findChildren<QLabel*>(QStringLiteral("KeyTip")).isEmpty());

    type(menu, QStringLiteral("s"));
    ASSERT_EQ(tips(menu).level(), KeyTips::Level::Groups);
    EXPECT_EQ(tips(menu).tipOf(groupButton(menu, FrmMenu1::IdYeniSenetKayit)), QStringLiteral("Y"));
    EXPECT_EQ(tips(menu).tipOf(groupButton(menu, FrmMenu1::IdSenetIslemListesi)), QStringLiteral("S"));
    EXPECT_EQ(tips(menu).tipOf(groupButton(menu, FrmMenu1::IdYeniKurumKayit)), QStringLiteral("K"));
    EXPECT_EQ(tips(menu).tipOf(groupButton(menu, FrmMenu1::IdKimlikSorgulama)), QStringLiteral("İ"));
    type(menu, QStringLiteral("ı"));
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::Groups);
    EXPECT_TRUE(urls.urls.empty());
    type(menu, QStringLiteral("i"));
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::None);
    ASSERT_TRUE(waitFor([&urls] { return !urls.urls.empty(); }));
    EXPECT_EQ(urls.urls[0].toString(),
              sys::InstallConfig::defaultValue(QLatin1String(sys::InstallConfig::IdentityLookupAddress)));
    EXPECT_TRUE(menu.findChildren<QLabel*>(QStringLiteral("KeyTip")).isEmpty());

    // Alt, S, Y: "Yeni Senet Kayıt".
    key(menu, Qt::Key_Alt);
    type(menu, QStringLiteral("sy"));
    ASSERT_TRUE(waitFor([] { return forms::isLoaded<FrmSenet>() && forms::shared<FrmSenet>().isVisible(); }));
    EXPECT_EQ(ui<QTabWidget>(forms::shared<FrmSenet>(), "TabControl")->currentIndex(), 0);

    // A quick access button by its digit: "Yardım".
    key(menu, Qt::Key_Alt);
    type(menu, QStringLiteral("3"));
    ASSERT_TRUE(waitFor([this] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, QStringLiteral("Yapım Aşamasında"));
}

// Alt, then the arrows to the tab, Down into its groups, Right to the next command, Enter; Escape goes
// back a level at a time and gives the focus back.
TEST_F(KeyboardTest, TheArrowsMoveAmongTheRibbonsControlsAndEnterPressesOne) {
    FrmMenu1& menu = mainWindow();
    commandbars::RibbonBar* ribbon = menu.RibbonBar();
    QWidget* work = QApplication::focusWidget();
    key(menu, Qt::Key_Alt);
    for (int i = 0; i < 10 && tips(menu).current() != ribbon->tabButton(0); ++i)
        key(menu, Qt::Key_Right);
    ASSERT_EQ(tips(menu).current(), ribbon->tabButton(0));
    EXPECT_TRUE(ribbon->tabButton(0)->hasFocus());
    key(menu, Qt::Key_Down);
    ASSERT_EQ(tips(menu).level(), KeyTips::Level::Groups);
    EXPECT_EQ(tips(menu).current(), groupButton(menu, FrmMenu1::IdYeniSenetKayit));
    key(menu, Qt::Key_Escape);
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::Top);
    EXPECT_EQ(tips(menu).current(), ribbon->tabButton(0));
    key(menu, Qt::Key_Escape);
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::None);
    EXPECT_EQ(QApplication::focusWidget(), work);

    key(menu, Qt::Key_Alt);
    type(menu, QStringLiteral("s"));
    key(menu, Qt::Key_Right);
    EXPECT_EQ(tips(menu).current(), groupButton(menu, FrmMenu1::IdSenetIslemListesi));
    key(menu, Qt::Key_Return);
    ASSERT_TRUE(waitFor([] { return forms::isLoaded<FrmSenet>() && forms::shared<FrmSenet>().isVisible(); }));
    EXPECT_EQ(ui<QTabWidget>(forms::shared<FrmSenet>(), "TabControl")->currentIndex(), 1);

    // On the minimised ribbon the tab drops its groups down, and their tips show there.
    ribbon->setMinimized(true);
    key(menu, Qt::Key_Alt);
    type(menu, QStringLiteral("s"));
    ASSERT_EQ(tips(menu).level(), KeyTips::Level::Groups);
    ASSERT_NE(ribbon->pagePopup(), nullptr);
    EXPECT_FALSE(ribbon->pagePopup()->findChildren<QLabel*>(QStringLiteral("KeyTip")).isEmpty());
    key(menu, Qt::Key_Escape);
    key(menu, Qt::Key_Escape);
    EXPECT_EQ(tips(menu).level(), KeyTips::Level::None);
}

TEST(KeyTipLetters, TheAccessKeyThenWordsThenLettersThenDigitsByTurkishRules) {
    const struct {
        const char* caption;
        QStringList taken;
        const char* tip;
    } cases[] = {
        {"&Tarvolin Yazılım", {}, "T"},
        {"Cu&t", {}, "T"},
        {"&&Kapat", {}, "K"},
        {"Yeni Kurum Kayıt", {QStringLiteral("Y")}, "K"},
        {"Kimlik Sorgulama", {QStringLiteral("K"), QStringLiteral("S")}, "İ"},
        {"ılık", {}, "I"},
        {"ab", {QStringLiteral("A"), QStringLiteral("B")}, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyTips::tipFor(QString::fromUtf8(c.caption), c.taken), QString::fromUtf8(c.tip))
            << c.caption;
}

} // namespace

/*
 * Drives the two login windows with real key presses and mouse clicks and checks what an attempt
 * changes: the error mark, the failure counters, the enabled inputs, the opened main window and
 * the recorded end of the program. A test first opens a window, which waits for its intro to
 * finish, and then makes attempts through one helper that types a name and a password and presses
 * the login button. The failure counters are static and outlive a window, so the fixture sets them
 * to zero before each test. A wrapper around the password hash check counts the verifications,
 * which lets a test compare the work done for known and unknown names.
 */
#include "platform/sys/LoginPassword.h"
#include "schema/Schema.h"
#include "shell/FrmGiris.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmMenu1.h"
#include "tests/shell/ShellFixture.h"

#include <atomic>
#include <dlfcn.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The password checks the login makes, counted on their way to the cryptography library.
std::atomic<int> passwordChecks{0};
} // namespace

// This definition in the test program takes the place of the library function of the same name
// when the dynamic linker resolves the call. The signature and the C linkage must match the
// library's, or the calls would no longer be caught.
extern "C" int crypto_pwhash_str_verify(const char* str, const char* passwd, unsigned long long passwdlen) {
    using Verify = int (*)(const char*, const char*, unsigned long long);
    // RTLD_NEXT looks for the next definition after this one, which is the library's own; a plain
    // lookup by name could find this wrapper again and recurse. The static keeps the result, so
    // the lookup runs once.
    static const auto verify = reinterpret_cast<Verify>(::dlsym(RTLD_NEXT, "crypto_pwhash_str_verify"));
    ++passwordChecks;
    return verify(str, passwd, passwdlen);
}

namespace {

using shell_test::waitFor;

class LoginTest : public shell_test::ShellTest {
protected:
    // Both counters belong to the classes and not to a window, so failures from an earlier test in
    // the same process would otherwise carry over and lock the inputs too early.
    LoginTest() {
        FrmGiris1::FailedLoginCount() = 0;
        FrmGiris::FailedLoginCount() = 0;
    }

    // Loads and shows a login window and waits until its intro has revealed the inputs.
    template <class W> W& open() {
        W& w = forms::shared<W>();
        w.show();
        w.activateWindow();
        // Keyboard focus needs an active window, and the tests type keys and check hasFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_TRUE(waitFor([&w] { return w.isIntroFinished(); }));
        return w;
    }

    static void attempt(LoginWindow& w, const QString& user, const QString& password) {
        ui<QComboBox>(w, "cmbUser")->setFocus();
        // The name of the previous attempt stays in the box, so it is selected and deleted first;
        // otherwise a second attempt would append to it, giving "adminadmin".
        ui<QComboBox>(w, "cmbUser")->lineEdit()->selectAll();
        QTest::keyClick(ui<QComboBox>(w, "cmbUser"), Qt::Key_Delete);
        shell_test::typeText(ui<QComboBox>(w, "cmbUser"), user);
        shell_test::typeText(ui<QLineEdit>(w, "txtPass"), password);
        QTest::mouseClick(ui<QPushButton>(w, "Image4"), Qt::LeftButton);
    }
};

TEST_F(LoginTest, InputsAppearOnlyAfterTheIntro) {
    // Fetching the shared form loads it without showing it, so the connections can be checked
    // before the intro starts.
    FrmGiris1& w = forms::shared<FrmGiris1>();
    EXPECT_TRUE(LoginConnection().isOpen()); // the load opens the login connection
    EXPECT_FALSE(MainConnection().isOpen());
    w.show();
    EXPECT_FALSE(ui<QComboBox>(w, "cmbUser")->isVisible());
    EXPECT_FALSE(ui<QLineEdit>(w, "txtPass")->isVisible());
    EXPECT_FALSE(ui<QPushButton>(w, "Image4")->isVisible());
    EXPECT_FALSE(ui<QLabel>(w, "Image1")->isVisible());
    ASSERT_TRUE(waitFor([&w] { return w.isIntroFinished(); }));
    EXPECT_TRUE(ui<QComboBox>(w, "cmbUser")->isVisible());
    EXPECT_TRUE(ui<QLineEdit>(w, "txtPass")->isVisible());
    EXPECT_TRUE(ui<QPushButton>(w, "Image4")->isVisible());
    EXPECT_TRUE(ui<QPushButton>(w, "Image10")->isVisible());
    EXPECT_TRUE(ui<QLabel>(w, "Image1")->isVisible());
    EXPECT_FALSE(ui<QLabel>(w, "x1")->isVisible());
    EXPECT_TRUE(ui<QComboBox>(w, "cmbUser")->isEnabled());
    EXPECT_EQ(ui<QComboBox>(w, "cmbUser")->geometry(),
              QRect(108, 124, 221, 23)); // two pixels higher in the start-up window
    EXPECT_EQ(ui<QLineEdit>(w, "txtPass")->echoMode(), QLineEdit::Password);
}

TEST_F(LoginTest, WrongPasswordShowsTheMarkAndEmptiesTheBox) {
    FrmGiris1& w = open<FrmGiris1>();
    attempt(w, QStringLiteral("admin"), QStringLiteral("wrong"));
    EXPECT_TRUE(ui<QLabel>(w, "x")->isVisible());
    EXPECT_TRUE(ui<QLabel>(w, "x1")->isVisible());
    EXPECT_EQ(ui<QLabel>(w, "x1")->text(), QStringLiteral("Hatalı Şifre"));
    // The emptied box matters to the next step: the click that follows without typing submits an
    // empty password.
    EXPECT_EQ(ui<QLineEdit>(w, "txtPass")->text(), QString());
    EXPECT_TRUE(ui<QLineEdit>(w, "txtPass")->hasFocus());
    EXPECT_EQ(w.failedLoginCount(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(forms::isLoaded<FrmMenu1>());

    // An empty password counts nothing.
    QTest::mouseClick(ui<QPushButton>(w, "Image4"), Qt::LeftButton);
    EXPECT_EQ(w.failedLoginCount(), 1);
    // A name with an apostrophe is a text like any other.
    attempt(w, QStringLiteral("ad'min"), QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(w.failedLoginCount(), 2);
}

// An unknown name costs one password check like a wrong password does, so the time of an attempt
// does not tell which names exist; what the user sees and the count are the same.
TEST_F(LoginTest, AnUnknownNameCostsThePasswordCheckOfAWrongPassword) {
    FrmGiris1& w = open<FrmGiris1>();
    const struct { const char* user; } attempts[] = {{"admin"}, {"kimse-yok"}};
    for (const auto& a : attempts) {
        // The count is read anew in each round because it keeps growing: the known name takes it
        // from 0 to 1, the unknown one from 1 to 2.
        const quint8 failures = w.failedLoginCount();
        // Reset right before the attempt, so that the expected 1 covers this attempt alone.
        passwordChecks = 0;
        attempt(w, QString::fromUtf8(a.user), QStringLiteral("yanlis"));
        EXPECT_EQ(passwordChecks, 1) << a.user;
        EXPECT_EQ(w.failedLoginCount(), failures + 1) << a.user;
        EXPECT_TRUE(ui<QLabel>(w, "x1")->isVisible()) << a.user;
        EXPECT_EQ(ui<QLineEdit>(w, "txtPass")->text(), QString()) << a.user;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoginTest, ThirdFailureLocksTheInputsAndOnlyCancelRemains) {
    FrmGiris1& w = open<FrmGiris1>();
    for (int i = 0; i < 3; ++i)
        attempt(w, QStringLiteral("admin"), QStringLiteral("nope"));
    EXPECT_EQ(w.failedLoginCount(), 3);
    EXPECT_FALSE(ui<QComboBox>(w, "cmbUser")->isEnabled());
    EXPECT_FALSE(ui<QLineEdit>(w, "txtPass")->isEnabled());
    // "Giriş" does nothing any more.
    QTest::mouseClick(ui<QPushButton>(w, "Image4"), Qt::LeftButton);
    EXPECT_EQ(w.failedLoginCount(), 3);
    // The end of the program is recorded as a code in endCodes, so the test can go on after it.
    // Nothing may be recorded before the cancel button is pressed.
    EXPECT_TRUE(endCodes.empty());
    QTest::mouseClick(ui<QPushButton>(w, "Image10"), Qt::LeftButton);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_TRUE(messages.empty()); // "İptal" asks nothing
}

TEST_F(LoginTest, SuccessHidesTheStartUpWindowAndOpensTheMainWindow) {
    FrmGiris1& w = open<FrmGiris1>();
    attempt(w, QStringLiteral("admin"), QStringLiteral("wrong"));
    attempt(w, QStringLiteral("admin"), QStringLiteral("admin-secret"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(forms::isLoaded<FrmGiris1>());
    // The window is hidden and not unloaded: the same instance remains, still holding the name
    // typed and its failure count.
    EXPECT_EQ(&forms::shared<FrmGiris1>(), &w);
    EXPECT_EQ(ui<QComboBox>(w, "cmbUser")->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(w.failedLoginCount(), 1); // a success resets nothing
    // isVisible would be false here because the parent window is hidden; isHidden tells whether
    // the label itself was hidden.
    EXPECT_TRUE(ui<QLabel>(w, "x1")->isHidden() == false);
    ASSERT_TRUE(forms::isLoaded<FrmMenu1>());
    EXPECT_TRUE(forms::shared<FrmMenu1>().isVisible());
    EXPECT_EQ(forms::shared<FrmMenu1>().windowTitle(), QStringLiteral("Tarvolin Senet Takip"));
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(LoginTest, UserNamesMatchWithoutCasePasswordsExactly) {
    {
        // The account is stored before the window is loaded, through a connection that ends with
        // this block.
        db::Connection c = folder.connect();
        setup::addLoginAccount(c, QStringLiteral("ali"), QStringLiteral("Gizli-1"));
        const db::Recordset rows =
            c.query(QStringLiteral("SELECT Password FROM Users WHERE Username = 'ali'"));
        ASSERT_EQ(rows.recordCount(), 1);
        const QString stored = rows.value(0).toString();
        EXPECT_NE(stored, QStringLiteral("Gizli-1")); // only a hash is stored
        EXPECT_FALSE(stored.contains(QStringLiteral("Gizli-1")));
        EXPECT_TRUE(sys::verifyLoginPassword(QStringLiteral("Gizli-1"), stored));
    }
    FrmGiris1& w = open<FrmGiris1>();
    // The capital İ with a dot has to match the small i of "ali", which a comparison folding ASCII
    // letters alone would miss. The password differs in its first letter's case and must fail.
    attempt(w, QStringLiteral("ALİ"), QStringLiteral("gizli-1"));
    EXPECT_EQ(w.failedLoginCount(), 1);
    attempt(w, QStringLiteral("ALİ"), QStringLiteral("Gizli-1"));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(forms::isLoaded<FrmMenu1>());
    EXPECT_EQ(ui<QComboBox>(w, "cmbUser")->currentText(), QStringLiteral("ALİ"));
}

TEST_F(LoginTest, EnterMovesFromTheUserNameToThePassword) {
    FrmGiris1& w = open<FrmGiris1>();
    ui<QComboBox>(w, "cmbUser")->setFocus();
    QTest::keyClicks(ui<QComboBox>(w, "cmbUser"), QStringLiteral("admin"));
    QTest::keyClick(ui<QComboBox>(w, "cmbUser"), Qt::Key_Return);
    EXPECT_TRUE(ui<QLineEdit>(w, "txtPass")->hasFocus());
    EXPECT_EQ(ui<QComboBox>(w, "cmbUser")->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(w.failedLoginCount(), 0);
}

TEST_F(LoginTest, LockWindowCountsAcrossLockingsAndItsSixthFailureEndsTheProgram) {
    // Two failures and a success at one locking.
    {
        FrmGiris& lock = open<FrmGiris>();
        attempt(lock, QStringLiteral("admin"), QStringLiteral("bad"));
        attempt(lock, QStringLiteral("admin"), QStringLiteral("bad"));
        attempt(lock, QStringLiteral("admin"), QStringLiteral("admin-secret"));
        // The window unloads itself after a success, so the reference to it must not be used from
        // here on.
        ASSERT_TRUE(waitFor([] { return !forms::isLoaded<FrmGiris>(); })); // closed after its fade-out
        EXPECT_TRUE(forms::shared<FrmMenu1>().isVisible());
        shell_test::flushDeletes();
    }
    // The two failures survive both the success and the unloading of the window, so the next
    // locking starts at 2 and a single failure brings it to 3.
    EXPECT_EQ(FrmGiris::FailedLoginCount(), 2);
    // One failure at the next locking: the inputs are disabled (count 3).
    {
        FrmGiris& lock = open<FrmGiris>();
        EXPECT_TRUE(ui<QLineEdit>(lock, "txtPass")->isEnabled());
        attempt(lock, QStringLiteral("admin"), QStringLiteral("bad"));
        EXPECT_FALSE(ui<QLineEdit>(lock, "txtPass")->isEnabled());
        EXPECT_FALSE(ui<QComboBox>(lock, "cmbUser")->isEnabled());
        // The window system cannot close it past the login.
        lock.close();
        EXPECT_TRUE(forms::isLoaded<FrmGiris>());
        // Closing is refused while nobody has logged in, so the test takes the window down through
        // forms::unload to load a new one below.
        forms::unload(&lock);
        shell_test::flushDeletes();
    }
    // Setting the counter to 5 stands for the failures in between; one more attempt makes it six
    // and brings the closing message.
    FrmGiris::FailedLoginCount() = 5;
    FrmGiris& lock = open<FrmGiris>();
    EXPECT_TRUE(ui<QLineEdit>(lock, "txtPass")->isEnabled()); // each loading enables the inputs again
    attempt(lock, QStringLiteral("admin"), QStringLiteral("bad"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("You hae attempted to login six (6) times. this Program will now close!"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Close"));
    EXPECT_EQ(messages[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(endCodes, std::vector<int>{0});
    // The start-up window counts apart.
    EXPECT_EQ(FrmGiris1::FailedLoginCount(), 0);
}

TEST_F(LoginTest, BackgroundIsTheFourColourGradient) {
    FrmGiris1& w = open<FrmGiris1>();
    const QImage& s = w.surface();
    // Upper band: row 0 from black to (220,234,244) over 471 pixels; its middle pixel.
    EXPECT_EQ(s.pixelColor(238, 3), QColor(110, 117, 122));
    // Lower band: its top row is (78,153,200) across.
    EXPECT_EQ(s.pixelColor(400, 136), QColor(78, 153, 200));
    // The white corner dots and the border.
    EXPECT_EQ(s.pixelColor(3, 4), QColor(Qt::white));
    EXPECT_EQ(s.pixelColor(239, 0), QColor(161, 189, 207));
    EXPECT_EQ(s.pixelColor(239, 1), QColor(Qt::white));
    // The shape has rounded corners.
    EXPECT_FALSE(w.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(w.mask().contains(QPoint(10, 10)));
}

// The window's pictures come from the program folder.
TEST_F(LoginTest, PicturesComeFromTheProgramFolder) {
    // The pictures have to be in the folder before the window is loaded.
    shell_test::copyProgramFiles(folder.path());
    FrmGiris& lock = open<FrmGiris>();
    attempt(lock, QStringLiteral("admin"), QStringLiteral("bad"));
    EXPECT_FALSE(ui<QLabel>(lock, "x")->pixmap().isNull());
    EXPECT_FALSE(ui<QLabel>(lock, "Image1")->pixmap().isNull());
    // A grabbed picture is measured in device pixels, so this size holds at a scale factor of 1.
    EXPECT_EQ(lock.grab().size(), QSize(478, 275));
}

} // namespace

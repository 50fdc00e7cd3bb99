// The user accounts page through its real widgets, against the table Users.

#include "platform/commandbars/RibbonBar.h"
#include "platform/grid/Grid.h"
#include "platform/sys/LoginPassword.h"
#include "schema/Schema.h"
#include "shell/frmBackupDatabase.h"
#include "shell/FrmMenu1.h"
#include "shell/FrmYardim.h"
#include "tests/shell/ShellFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

namespace {

// Starts every test with three accounts, whose UserID is also their row in the grid: 1 admin, 2
// ayşe, 3 mehmet. The tests click and type on the real page, then compare the grid and the boxes
// with what Users holds. Message boxes are read from `messages`, and `answer` is the reply they
// get, so it has to be set before the click that asks.
class AccountsTest : public shell_test::ShellTest {
protected:
    // The base class is built first, so the folder and its admin account already exist here. The
    // order of the two additions matters: it gives ayşe key 2 and mehmet key 3, which the tests
    // rely on.
    AccountsTest() {
        shell_test::copyProgramFiles(folder.path());
        db::Connection c = folder.connect();
        setup::addLoginAccount(c, QStringLiteral("ayşe"), QStringLiteral("ayse-parola"));
        setup::addLoginAccount(c, QStringLiteral("mehmet"), QStringLiteral("mehmet-parola"));
    }

    // Shows the page and clicks the button that brings up the accounts panel. The window must be
    // exposed before mouse events are sent to it. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    FrmYardım& open() {
        FrmYardım& page = forms::shared<FrmYardım>();
        page.resize(1100, 650);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        QTest::mouseClick(ui<commandbars::BackstageButton>(page, "btnProtectDocument"), Qt::LeftButton);
        return page;
    }

    // Rows count from 1, as in the grid's own calls, while the model counts from 0: row 2 is model
    // row 1. The click goes to column 2, the name, because columns 1 and 3 are hidden and a hidden
    // cell has no area to click on.
    static void selectRow(FrmYardım& page, int row, bool doubleClick) {
        QTableView* view = ui<grid::Grid>(page, "Sg1")->view();
        const QRect cell = view->visualRect(ui<grid::Grid>(page, "Sg1")->model()->index(row - 1, 2));
        if (doubleClick) {
            // A double click begins with a press that makes the row current.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        }
    }

    // Empties the box with key presses before typing, so an empty `text` simply clears it and
    // nothing of an earlier value remains in front of the new one.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        shell_test::typeText(box, text);
    }

    // Reads the table itself and not the page, so a test sees what was really saved. Sorting by
    // UserID lets tests address rows by position.
    db::Recordset users() {
        return folder.connect().query(
            QStringLiteral("SELECT UserID, Username, Password FROM Users ORDER BY UserID"));
    }
    QString passwordOf(qint64 id) {
        return folder.connect()
            .scalar(QStringLiteral("SELECT Password FROM Users WHERE UserID = ?"), {db::Value(id)})
            .toString();
    }
};

TEST_F(AccountsTest, ListsTheAccountsWithoutTheirPasswords) {
    FrmYardım& page = open();
    EXPECT_EQ(ui<QStackedWidget>(page, "panels")->currentWidget(), ui<QWidget>(page, "PnlFrame1"));
    ASSERT_EQ(ui<grid::Grid>(page, "Sg1")->rowCount(), 3);
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(1, 2), QStringLiteral("admin"));
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(2, 2), QStringLiteral("ayşe"));
    // Column 1 holds the key. It is filled although the column is hidden.
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(3, 1), QStringLiteral("3"));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(row, 3), QString()); // no hash in the grid
    EXPECT_TRUE(ui<grid::Grid>(page, "Sg1")->isColumnHidden(1));
    EXPECT_TRUE(ui<grid::Grid>(page, "Sg1")->isColumnHidden(3));
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->groupingPrompt(),
              QStringLiteral("Sütunu Buraya Taşıyarak Gruplandırma Yapabilrsiniz..."));
    // One more than the highest key in use, 3.
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4")); // the next key
    EXPECT_TRUE(ui<QLineEdit>(page, "EC_BIL_KODU")->isReadOnly());
    // The count caption follows the grid within a second.
    ASSERT_TRUE(
        shell_test::waitFor([&page] { return !ui<grid::Grid>(page, "Sg1")->caption().isEmpty(); }, 3000));
    // The caption is refreshed with a delay, hence the wait above before its text is compared.
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->caption(), QStringLiteral(" KAYIT SAYISI : 3"));

    // Picking an account fills the key and the name; the password box stays empty.
    selectRow(page, 2, true);
    // The key box now names the picked account and no longer the next free key. This is what makes
    // a later "Kaydet" change account 2 instead of adding one.
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("2"));
    EXPECT_EQ(ui<QLineEdit>(page, "Kullanici")->text(), QStringLiteral("ayşe"));
    EXPECT_EQ(ui<QLineEdit>(page, "Sifre")->text(), QString());
    EXPECT_EQ(ui<QLineEdit>(page, "Sifre")->echoMode(), QLineEdit::Password);

    // "Vazgeç" shows the picture panel; "Kullanıcı  Tanımları" brings the boxes back as they were.
    QTest::mouseClick(ui<QPushButton>(page, "Command1"), Qt::LeftButton);
    EXPECT_EQ(ui<QStackedWidget>(page, "panels")->currentWidget(), ui<QFrame>(page, "fraCM"));
    QTest::mouseClick(ui<commandbars::BackstageButton>(page, "btnProtectDocument"), Qt::LeftButton);
    // Switching panels neither reloads nor clears the boxes, so an entry that was begun survives
    // "Vazgeç".
    EXPECT_EQ(ui<QLineEdit>(page, "Kullanici")->text(), QStringLiteral("ayşe"));
}

TEST_F(AccountsTest, SavesANewAccountWithAHashedPassword) {
    FrmYardım& page = open();
    QTest::mouseClick(ui<QPushButton>(page, "Command4"), Qt::LeftButton); // "Yeni"
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4"));
    // The spaces around the name are typed on purpose; the stored name below must be without them.
    type(ui<QLineEdit>(page, "Kullanici"), QStringLiteral("  zeynep "));
    type(ui<QLineEdit>(page, "Sifre"), QStringLiteral("Zeynep-1"));
    QTest::mouseClick(ui<QPushButton>(page, "Command2"), Qt::LeftButton); // "Kaydet"
    EXPECT_TRUE(messages.empty());
    db::Recordset rows = users();
    ASSERT_EQ(rows.recordCount(), 4);
    // The rows are sorted by UserID, so the last one is the account just added.
    rows.moveLast();
    EXPECT_EQ(rows.value(u"UserID").toInt(), 4);
    EXPECT_EQ(rows.value(u"Username").toString(), QStringLiteral("zeynep"));
    EXPECT_NE(rows.value(u"Password").toString(), QStringLiteral("Zeynep-1"));
    EXPECT_TRUE(sys::verifyLoginPassword(QStringLiteral("Zeynep-1"), rows.value(u"Password").toString()));
    // The key moves on, the boxes empty, the list shows the new account.
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("5"));
    EXPECT_EQ(ui<QLineEdit>(page, "Kullanici")->text(), QString());
    EXPECT_EQ(ui<QLineEdit>(page, "Sifre")->text(), QString());
    // The grid must be filled again by the save itself; nothing in the test asks for it.
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->rowCount(), 4);
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(4, 2), QStringLiteral("zeynep"));
}

TEST_F(AccountsTest, ANewAccountNeedsANameAndAPasswordAndANameOfItsOwn) {
    FrmYardım& page = open();
    // The key box shows the free key 4, so each case is an attempt to add an account. The first
    // case lacks both name and password and expects the message about the name, so the name is
    // checked first. The last three differ from existing names only in case.
    const struct {
        const char* name;
        const char* password;
        const char* message;
    } cases[] = {
        {"", "", "Kullanıcı Adı Boş Olamaz!"},
        {"   ", "parola", "Kullanıcı Adı Boş Olamaz!"},
        {"zeynep", "", "Yeni Kullanıcı İçin Şifre Giriniz!"},
        {"ADMİN", "parola", "Bu Kullanıcı Adı Başka Bir Kullanıcıda Kayıtlı!"}, // Turkish capital İ
        {"Ayşe", "parola", "Bu Kullanıcı Adı Başka Bir Kullanıcıda Kayıtlı!"},
        {"MEHMET", "parola", "Bu Kullanıcı Adı Başka Bir Kullanıcıda Kayıtlı!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's message in the list, so messages[0] below cannot be one from an
        // earlier case.
        messages.clear();
        type(ui<QLineEdit>(page, "Kullanici"), QString::fromUtf8(c.name));
        type(ui<QLineEdit>(page, "Sifre"), QString::fromUtf8(c.password));
        QTest::mouseClick(ui<QPushButton>(page, "Command2"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages[0].title, QStringLiteral("Uyarı"));
        EXPECT_EQ(users().recordCount(), 3);
        // A refused save must leave the key at 4. The next case depends on it as well, since the
        // page is not opened again between cases.
        EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4")); // nothing moved on
    }
}

TEST_F(AccountsTest, SavingAnAccountWithAnEmptyPasswordKeepsItsPassword) {
    FrmYardım& page = open();
    // The stored hash is kept to show below that the save left it exactly as it was, which is
    // stricter than the old password still being accepted.
    const QString before = passwordOf(2);
    selectRow(page, 2, true);
    type(ui<QLineEdit>(page, "Kullanici"), QStringLiteral("Ayşe Yılmaz"));
    QTest::mouseClick(ui<QPushButton>(page, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    // Still three rows: the existing account was changed and no fourth one added.
    EXPECT_EQ(users().recordCount(), 3);
    EXPECT_EQ(passwordOf(2), before);
    EXPECT_TRUE(sys::verifyLoginPassword(QStringLiteral("ayse-parola"), passwordOf(2)));
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->cellText(2, 2), QStringLiteral("Ayşe Yılmaz"));
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(),
              QStringLiteral("4")); // the next free key, not the edited one

    // The same account with a new password; its own name in another case is no clash.
    selectRow(page, 2, true);
    type(ui<QLineEdit>(page, "Kullanici"), QStringLiteral("AYŞE YILMAZ"));
    type(ui<QLineEdit>(page, "Sifre"), QStringLiteral("yeni-parola"));
    QTest::mouseClick(ui<QPushButton>(page, "Command2"), Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(sys::verifyLoginPassword(QStringLiteral("yeni-parola"), passwordOf(2)));
    // The new password replaces the old one; they are not both accepted.
    EXPECT_FALSE(sys::verifyLoginPassword(QStringLiteral("ayse-parola"), passwordOf(2)));
}

TEST_F(AccountsTest, SilAsksAndDeletesTheAccountOfTheSelectedRow) {
    FrmYardım& page = open();
    // The key box holds another key ("Yeni" after a pick): the selected row decides.
    selectRow(page, 3, true);
    QTest::mouseClick(ui<QPushButton>(page, "Command4"), Qt::LeftButton);
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4"));
    // A single click selects the row without loading it into the boxes. The key box still says 4
    // while row 2 is selected, so deleting by the key box would miss ayşe.
    selectRow(page, 2, false);

    // Set before the click, because the question is asked and answered while the click is being
    // handled.
    answer = forms::Answer::Cancel;
    QTest::mouseClick(ui<QPushButton>(page, "Command3"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Seçili Kayıdı Silmek İstiyormusunuz ? "));
    EXPECT_EQ(messages[0].title, QStringLiteral("Silme İşlemi Yapılacak..."));
    EXPECT_EQ(messages[0].buttons, forms::Buttons::OkCancel);
    EXPECT_EQ(messages[0].icon, forms::Icon::None);
    EXPECT_EQ(users().recordCount(), 3); // Cancel deletes nothing
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->rowCount(), 3);

    messages.clear();
    answer = forms::Answer::Ok;
    // Selects the row again, so this part does not depend on the selection outlasting the
    // cancelled question.
    selectRow(page, 2, false);
    QTest::mouseClick(ui<QPushButton>(page, "Command3"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    db::Recordset rows = users();
    ASSERT_EQ(rows.recordCount(), 2);
    // valueAt counts rows and columns from 0, so column 1 is Username, the second in the query of
    // users().
    EXPECT_EQ(rows.valueAt(0, 1).toString(), QStringLiteral("admin"));
    EXPECT_EQ(rows.valueAt(1, 1).toString(), QStringLiteral("mehmet"));
    EXPECT_EQ(ui<grid::Grid>(page, "Sg1")->rowCount(), 2);
    // This is also still the next free key: mehmet keeps 3, and the gap left at 2 does not lower
    // it.
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4")); // the boxes keep their texts
}

TEST_F(AccountsTest, NeitherTheLastAccountNorTheAccountInUseCanBeDeleted) {
    {
        db::Connection c = folder.connect();
        // Leaves ayşe as the only account. This has to happen before open(), so that the page
        // lists one row from the start.
        c.execute(QStringLiteral("DELETE FROM Users WHERE UserID <> 2"));
    }
    FrmYardım& page = open();
    ASSERT_EQ(ui<grid::Grid>(page, "Sg1")->rowCount(), 1);
    selectRow(page, 1, false);
    QTest::mouseClick(ui<QPushButton>(page, "Command3"), Qt::LeftButton);
    // A single message, the refusal: the question whether to delete must not come first.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Son Kullanıcı Silinemez!"));
    EXPECT_EQ(users().recordCount(), 1);

    // The account in use: the one the session's user logged in with.
    {
        db::Connection c = folder.connect();
        // With two accounts again, the rule about the last account no longer applies, so the
        // refusal below can only come from the account being in use. The new admin gets a key
        // above 2 and is listed after ayşe.
        setup::addLoginAccount(c, QStringLiteral("admin"), QStringLiteral("admin-secret"));
    }
    // The old page has to be gone before shared() is called again, so that the test goes on with a
    // new page inside the main window. flushDeletes carries out the deletion that is still
    // pending.
    forms::unload<FrmYardım>();
    shell_test::flushDeletes();
    // The page as the program shows it: in the main window's backstage view.
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    // The account in use is known by its key. 2 is the UserID of ayşe, who is now in row 1 of the
    // grid.
    menu.setSessionUser(2, QStringLiteral("ayşe"));
    menu.show();
    menu.RibbonBar()->showBackstage();
    FrmYardım& again = forms::shared<FrmYardım>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QTest::mouseClick(ui<commandbars::BackstageButton>(again, "btnProtectDocument"), Qt::LeftButton);
    ASSERT_EQ(ui<grid::Grid>(again, "Sg1")->rowCount(), 2);
    messages.clear();
    selectRow(again, 1, false); // ayşe
    QTest::mouseClick(ui<QPushButton>(again, "Command3"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Kullanımdaki Kullanıcı Silinemez!"));
    EXPECT_EQ(users().recordCount(), 2);
}

TEST_F(AccountsTest, WithNoRowSelectedDoubleClickAndSilDoNothing) {
    FrmYardım& page = open();
    // Empties only the grid, so no row can be selected. The table keeps its three accounts, as the
    // last check confirms.
    ui<grid::Grid>(page, "Sg1")->setRowCount(0);
    QTest::mouseClick(ui<QPushButton>(page, "Command3"), Qt::LeftButton);
    // Called directly, since an empty grid has no cell to double-click.
    page.Sg1_DblClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ui<QLineEdit>(page, "EC_BIL_KODU")->text(), QStringLiteral("4"));
    EXPECT_EQ(users().recordCount(), 3);
}

TEST_F(AccountsTest, YedekAlOpensTheBackupDialogModally) {
    FrmYardım& page = open();
    bool shown = false;
    // The click at the end of the test does not return while the modal dialog is open. Whatever
    // inspects and closes the dialog must therefore be queued beforehand, to run in the dialog's
    // own event loop.
    QTimer::singleShot(0, [&shown] {
        ASSERT_TRUE(shell_test::waitFor([] {
            return forms::isLoaded<frmBackupDatabase>() && forms::shared<frmBackupDatabase>().isVisible();
        }));
        frmBackupDatabase& dialog = forms::shared<frmBackupDatabase>();
        // Stays false if the dialog never appeared or was not modal, so the one check after the
        // click covers both.
        shown = dialog.isModal();
        // Closing the dialog is what lets the click that opened it return.
        QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton1"), Qt::LeftButton); // "Kapat"
    });
    QTest::mouseClick(ui<commandbars::BackstageButton>(page, "btnManageVersions"), Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The closed dialog is deleted later, through the event loop, so pending deletions are carried
    // out before asking whether it is still loaded.
    shell_test::flushDeletes();
    EXPECT_FALSE(forms::isLoaded<frmBackupDatabase>());
}

} // namespace

/*
 * Drives the institution window against the main database: reading the institution's name, saving
 * the record and moving through the boxes by keyboard. The window is shared and loads its row from
 * TBLKOOPERATIF_TANIMLA at first use, even when it is hidden. From then on its boxes, not the
 * table, are the source of the name, until the window is unloaded. The tests therefore prepare the
 * table before they first touch the window.
 */
#include "shell/FrmKoopTanitim.h"
#include "tests/shell/ShellFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using Institution = FrmKoopTanıtım;

// Opens the main connection before each test body. The name is read through the window and the row
// count straight from the table, so a test can compare what the window shows with what was stored.
class InstitutionTest : public shell_test::ShellTest {
protected:
    InstitutionTest() { OpenMainConnection(); }
    static QString name() { return forms::shared<Institution>().institutionName(); }
    qint64 rows() {
        return MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TBLKOOPERATIF_TANIMLA")).toInt();
    }
};

// The key box shows 1 although there is no row yet, which is the ID a first save will use. Merely
// reading the name must not create that row.
TEST_F(InstitutionTest, AnEmptyTableGivesAnEmptyNameAndWritesNothing) {
    EXPECT_EQ(name(), QString());
    EXPECT_FALSE(forms::shared<Institution>().isVisible()); // loaded hidden by the read
    EXPECT_EQ(ui<QLineEdit>(forms::shared<Institution>(), "TxtID")->text(), QStringLiteral("1"));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(InstitutionTest, TheRowIsReadOnceAtTheFirstAccess) {
    MainConnection().execute(
        QStringLiteral("INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KISA_AD, KOOP_AD, TEL1, ADRES) "
                       "VALUES (1, 'TKK', 'Tarvolin Kredi Kooperatifi', '0362 000 00 00', 'Samsun')"));
    EXPECT_EQ(name(), QStringLiteral("Tarvolin Kredi Kooperatifi"));
    Institution& w = forms::shared<Institution>();
    EXPECT_EQ(ui<QLineEdit>(w, "TxtKISA_AD")->text(), QStringLiteral("TKK"));
    EXPECT_EQ(ui<QPlainTextEdit>(w, "TxtADRES")->toPlainText(), QStringLiteral("Samsun"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tarvolin Senet Takip - [ Kurum Kayıt ]"));
    MainConnection().execute(
        QStringLiteral("UPDATE TBLKOOPERATIF_TANIMLA SET KOOP_AD = 'Başka' WHERE ID = 1"));
    EXPECT_EQ(name(), QStringLiteral("Tarvolin Kredi Kooperatifi")); // the box, not the table

    // Unloaded ("Kapat"), the next read loads the row afresh.
    w.show();
    // At 15 twips to the pixel, 8220 / 15 = 548 and 6315 / 15 = 421.
    EXPECT_EQ(w.grab().size(), QSize(548, 421)); // 8220 × 6315 twips
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton1"), Qt::LeftButton);
    EXPECT_FALSE(forms::isLoaded<Institution>());
    // The closed window counts as unloaded already; its pending deletion is carried out here,
    // before the next read creates a new one.
    shell_test::flushDeletes();
    EXPECT_EQ(name(), QStringLiteral("Başka"));
}

// A Null in one field must not break off the loading, so the WEB box still gets its value.
TEST_F(InstitutionTest, ANullNameLeavesTheNameEmptyAndFillsTheRest) {
    MainConnection().execute(QStringLiteral(
        "INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KOOP_AD, WEB) VALUES (1, NULL, 'www.example.org')"));
    EXPECT_EQ(name(), QString());
    EXPECT_EQ(ui<QLineEdit>(forms::shared<Institution>(), "TxtWEB")->text(),
              QStringLiteral("www.example.org"));
}

// The table is dropped while the connection stays open, so it is the window's own query that
// fails. The window remains loaded with an empty name, and no request to end the program is
// recorded.
TEST_F(InstitutionTest, ADatabaseErrorLeavesTheNameEmptyWithoutEndingTheProgram) {
    MainConnection().execute(QStringLiteral("DROP TABLE TBLKOOPERATIF_TANIMLA"));
    EXPECT_EQ(name(), QString());
    EXPECT_TRUE(forms::isLoaded<Institution>());
    EXPECT_TRUE(endCodes.empty());
}

// The first save inserts the row with ID 1, and the second updates it, so the count stays at 1.
TEST_F(InstitutionTest, SaveAddsRowOneThenOverwritesIt) {
    Institution& w = forms::shared<Institution>();
    w.show();
    shell_test::typeText(ui<QLineEdit>(w, "TxtKOOP_AD"), QStringLiteral("Örnek Kurum"));
    QTest::keyClicks(ui<QLineEdit>(w, "TxtTEL2"), QStringLiteral("0555"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    ASSERT_EQ(rows(), 1);
    db::Recordset row = MainConnection().query(QStringLiteral("SELECT * FROM TBLKOOPERATIF_TANIMLA"));
    EXPECT_EQ(row.value(u"ID").toInt(), 1);
    EXPECT_EQ(row.value(u"KOOP_AD").toString(), QStringLiteral("Örnek Kurum"));
    EXPECT_EQ(row.value(u"TEL2").toString(), QStringLiteral("0555"));
    // Both checks are needed, since a Null would also read as empty text.
    EXPECT_FALSE(row.value(u"FAX").isNull()); // an empty box writes the empty text
    EXPECT_EQ(row.value(u"FAX").toString(), QString());
    EXPECT_TRUE(w.isVisible()); // the window stays open, no message
    EXPECT_TRUE(messages.empty());

    // The box still holds the saved name, and typing without clearing it would mix the two.
    ui<QLineEdit>(w, "TxtKOOP_AD")->clear();
    QTest::keyClicks(ui<QLineEdit>(w, "TxtKOOP_AD"), QStringLiteral("Yeni Ad"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(MainConnection()
                  .scalar(QStringLiteral("SELECT KOOP_AD FROM TBLKOOPERATIF_TANIMLA WHERE ID = 1"))
                  .toString(),
              QStringLiteral("Yeni Ad"));
    EXPECT_EQ(name(), QStringLiteral("Yeni Ad")); // readers see the box
}

TEST_F(InstitutionTest, AFailedSaveIsReportedAndTheProgramGoesOn) {
    Institution& w = forms::shared<Institution>();
    // The text "bir" is not a number and cannot serve as the ID, which makes the save fail. The
    // error is shown in one message, nothing is written and the program keeps running.
    ui<QLineEdit>(w, "TxtID")->setText(QStringLiteral("bir"));
    QTest::mouseClick(ui<QPushButton>(w, "BackstageButton7"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Kurum kaydı yapılamadı."))) << messages[0].text;
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(endCodes.empty());
}

// Enter goes from FAX through ADRES, WEB, NOT1, EMAIL and NOT2 to the save button. In the
// multi-line boxes it must also move on instead of adding a line, so a line break cannot be typed
// there with Enter.
TEST_F(InstitutionTest, EnterFollowsTheTabIndexesAndNeverReachesTheKey) {
    Institution& w = forms::shared<Institution>();
    w.show();
    w.activateWindow();
    // Focus can only be checked in the active window, so the test waits for activation before it
    // sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ui<QLineEdit>(w, "TxtFAX")->setFocus();
    QTest::keyClick(ui<QLineEdit>(w, "TxtFAX"), Qt::Key_Return);
    EXPECT_TRUE(ui<QPlainTextEdit>(w, "TxtADRES")->hasFocus());
    QTest::keyClick(ui<QPlainTextEdit>(w, "TxtADRES"), Qt::Key_Return);
    EXPECT_TRUE(ui<QLineEdit>(w, "TxtWEB")->hasFocus());
    EXPECT_EQ(ui<QPlainTextEdit>(w, "TxtADRES")->toPlainText(), QString()); // no line break
    QTest::keyClick(ui<QLineEdit>(w, "TxtWEB"), Qt::Key_Return);
    EXPECT_TRUE(ui<QPlainTextEdit>(w, "TxtNOT1")->hasFocus());
    QTest::keyClick(ui<QPlainTextEdit>(w, "TxtNOT1"), Qt::Key_Return);
    EXPECT_TRUE(ui<QLineEdit>(w, "TxtEMAIL")->hasFocus());
    QTest::keyClick(ui<QLineEdit>(w, "TxtEMAIL"), Qt::Key_Return);
    EXPECT_TRUE(ui<QPlainTextEdit>(w, "TxtNOT2")->hasFocus());
    QTest::keyClick(ui<QPlainTextEdit>(w, "TxtNOT2"), Qt::Key_Return);
    EXPECT_TRUE(ui<QPushButton>(w, "BackstageButton7")->hasFocus());
    QTest::keyClick(ui<QPushButton>(w, "BackstageButton7"), Qt::Key_Tab);
    EXPECT_TRUE(ui<QPushButton>(w, "BackstageButton1")->hasFocus());
    // Round the whole chain once: the key box never takes the focus.
    for (int i = 0; i < 14; ++i) {
        // The key goes to whichever widget has the focus at that moment, so the loop follows the
        // real chain, starting from BackstageButton1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), ui<QLineEdit>(w, "TxtID"));
    }
}

} // namespace

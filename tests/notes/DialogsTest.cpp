// The note-series dialog and the collection dialog on their own: amounts in whole kuruş adding up to
// the total, the proposed numbers, the dates, an all-or-nothing save, and the collection dialog's
// proposals and words.

#include "notes/CurrencyEdit.h"
#include "notes/FrmSenetEkle.h"
#include "notes/FrmTahsilat.h"
#include "tests/notes/NotesFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using notes_test::retype;
using notes_test::typeText;

// Drives the series dialog as a user would and then checks what reached TBLSENETLER. Inside the
// dialog a test computes a preview with TaksitHesapla, reads it from grid Sg1 and saves it with
// ButTahsilat; the database is queried after withDialog returns. A failed ASSERT inside an action
// leaves just that lambda, so the checks after withDialog still run.
class SeriesDialog : public notes_test::NotesTest {
protected:
    // The note form with debtor 1 selected, and the series dialog opened from it; `action` works on
    // the dialog while it is open.
    void withDialog(const std::function<void(FrmSenetEkle&)>& action) {
        inModalDialog(ui<QPushButton>(openForm(), "Command15"), "PushButton1", action);
    }
    // Fills in the total, the number of notes and the interval in days before pressing
    // TaksitHesapla, since the preview is worked out from them. Being static, it can be called
    // from lambdas that capture nothing.
    static void compute(FrmSenetEkle& d, const QString& total, int count, int days) {
        retype(ui<notes::CurrencyEdit>(d, "Senetler_Tutar"), total);
        ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(count);
        ui<QSpinBox>(d, "TxtGunSayi")->setValue(days);
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
    }
};

TEST_F(SeriesDialog, AnUnevenTotalGivesWholeKurusWithTheRestOnTheLastNote) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    withDialog([](FrmSenetEkle& d) {
        compute(d, QStringLiteral("100"), 3, 30);
        ASSERT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 3);
        // Money units are ten-thousandths, so 333300 is 33,33. 100 divided by 3 is cut to whole
        // kuruş: three times 33,33 makes 99,99, and the missing kuruş goes to the last note as
        // 33,34.
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 7).toMoney(), db::Money::fromUnits(333300));
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(2, 7).toMoney(), db::Money::fromUnits(333300));
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(3, 7).toMoney(), db::Money::fromUnits(333400));
        // Column 10 holds the words with two spaces before and one after. The padding is part of
        // the compared text, and the last note's words must follow its larger amount.
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 10).toString(), QStringLiteral("  OtuzÜç.TL OtuzÜç.Kr "));
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(3, 10).toString(), QStringLiteral("  OtuzÜç.TL OtuzDört.Kr "));
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
    });
    // The stored amounts must add up to the typed total exactly: 333300 + 333300 + 333400 units
    // are 100 whole.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Sum(TUTAR) FROM TBLSENETLER")).toMoney(),
              db::Money::fromWhole(100));
}

TEST_F(SeriesDialog, TheProposalFollowsTheStoredNotesAndHesaplaRepeatsItself) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    db().execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = 40 WHERE ID = 1"));
    withDialog([](FrmSenetEkle& d) {
        EXPECT_EQ(ui<QDateEdit>(d, "DUZENLEME_THR")->date(), QDate(2025, 3, 1));
        // The proposed first due date is the issue date plus the interval: 1 March plus 30 days is
        // 31 March.
        EXPECT_EQ(ui<QDateEdit>(d, "Senetler_Vade_Thr")->date(), QDate(2025, 3, 31));
        // Changing the interval alone moves the due date, without a press of TaksitHesapla: 1
        // March plus 10 days is 11 March.
        ui<QSpinBox>(d, "TxtGunSayi")->setValue(10);
        EXPECT_EQ(ui<QDateEdit>(d, "Senetler_Vade_Thr")->date(), QDate(2025, 3, 11));
        ui<QDateEdit>(d, "Seneler_Thr")->setDate(QDate(2025, 2, 1)); // discarded by "Hesapla"
        compute(d, QStringLiteral("60"), 2, 0);
        // No note stored yet: the tracking numbers start from the setting plus one.
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 3).toInt(), 41);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(2, 3).toInt(), 42);
        // Column 4 is the issue date. It reads 1 March and not the 1 February set above, and with
        // an interval of 0 both notes also fall due on that day.
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(2, 4).toDate(), QDate(2025, 3, 1));
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 5).toDate(), QDate(2025, 3, 1)); // interval 0: due today
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(2, 5).toDate(), QDate(2025, 3, 1));
        // A second press replaces the preview instead of adding to it: still two rows, numbered
        // from 41 again because nothing has been stored in between.
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
        ASSERT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 2);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 3).toInt(), 41);
        // A count of zero is accepted and empties the preview, which sets up the save with no rows
        // below.
        ui<QSpinBox>(d, "TxtTaksitSayi")->setValue(0);
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 0);
        // Saving an empty preview stores nothing and keeps the dialog open.
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 0);
    // Once a note is stored, its tracking number leads and the setting no longer does: the
    // proposal is 90 + 1 = 91, although the setting still holds 40.
    addNote(1, 1, 90, 5);
    withDialog([](FrmSenetEkle& d) {
        compute(d, QStringLiteral("10"), 1, 30);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 3).toInt(), 91);
    });
}

// The preview can be computed without a debtor, leaving column 1 Null; the save is what refuses,
// with exactly one message.
TEST_F(SeriesDialog, WithoutASelectedDebtorNothingIsStored) {
    withDialog([this](FrmSenetEkle& d) {
        compute(d, QStringLiteral("100"), 2, 30);
        ASSERT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 2);
        EXPECT_TRUE(ui<grid::Grid>(d, "Sg1")->cell(1, 1).isNull());
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
        EXPECT_EQ(messageTexts(), QStringList{QStringLiteral(" Öncelikle Kişi Kartı Seçiniz")});
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 0);
}

TEST_F(SeriesDialog, ASeriesIsStoredWhollyOrNotAtAll) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    // The database refuses the third note of the series.
    db().execute(QStringLiteral("CREATE TRIGGER ucuncu BEFORE INSERT ON TBLSENETLER WHEN NEW.ID = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    withDialog([this](FrmSenetEkle& d) {
        compute(d, QStringLiteral("400"), 4, 30);
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("hiçbir senet yazılmadı"))) << messages[0].text;
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 4); // the preview is kept for another try
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")), 0);
}

// What "Hesapla" computed is what is stored: the preview only shows it.
TEST_F(SeriesDialog, TheSeriesIsStoredAsComputedWhateverThePreviewGridHolds) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    withDialog([](FrmSenetEkle& d) {
        compute(d, QStringLiteral("100"), 2, 30);
        ASSERT_EQ(ui<grid::Grid>(d, "Sg1")->rowCount(), 2);
        // Overwrites the first note's amount and the second note's tracking number and words. Had
        // the save read the grid, 999, 5 and the other text would show up in the table instead of
        // 50, 2 and the computed words.
        ui<grid::Grid>(d, "Sg1")->setCell(1, 7, db::Money::fromWhole(999));
        ui<grid::Grid>(d, "Sg1")->setCell(2, 3, 5);
        ui<grid::Grid>(d, "Sg1")->setCell(2, 10, QStringLiteral("başka yazı"));
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
    });
    db::Recordset stored = db().query(QStringLiteral("SELECT * FROM TBLSENETLER ORDER BY ID"));
    ASSERT_EQ(stored.recordCount(), 2);
    EXPECT_EQ(stored.value(u"TUTAR").toMoney(), db::Money::fromWhole(50));
    stored.moveNext();
    EXPECT_EQ(stored.value(u"TAKIP_NO").toInt(), 2);
    EXPECT_EQ(stored.value(u"TUTAR_YAZILI").toString(), QStringLiteral("  Elli.TL "));
}

TEST_F(SeriesDialog, TheWordsOfEachNoteNameTheSeriesCurrency) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    withDialog([](FrmSenetEkle& d) {
        // 1000,50 over two notes is 500,25 each. Lira words name the 25 as kuruş, while another
        // currency writes them as hundredths, YirmiBeş/100.USD.
        compute(d, QStringLiteral("1000,50"), 2, 30);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(1, 10).toString(), QStringLiteral("  BeşYüz.TL YirmiBeş.Kr "));
        retype(ui<QLineEdit>(d, "TxtSenetler_para_birim"), QStringLiteral("USD"));
        // The words are compared after a fresh press, so that the series is computed again with
        // the new currency before it is saved.
        QTest::mouseClick(ui<QPushButton>(d, "TaksitHesapla"), Qt::LeftButton);
        EXPECT_EQ(ui<grid::Grid>(d, "Sg1")->cell(2, 10).toString(), QStringLiteral("  BeşYüz.USD YirmiBeş/100.USD "));
        QTest::mouseClick(ui<QPushButton>(d, "ButTahsilat"), Qt::LeftButton);
    });
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE PARA_BIRIMI = 'USD' AND "
                                   "TUTAR_YAZILI = '  BeşYüz.USD YirmiBeş/100.USD '")),
              2);
}

// Adds nothing to the shared fixture; it gives the collection dialog's tests a suite name of their
// own.
class CollectionDialog : public notes_test::NotesTest {};

TEST_F(CollectionDialog, AnEmptyTableGivesKeyOneAndTheSettingPlusOne) {
    addDebtor(1, QStringLiteral("Ayşe Demir"));
    db().execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAHSILAT_NO = 7 WHERE ID = 1"));
    openForm();
    FrmTahsilat& d = forms::shared<FrmTahsilat>(); // loaded, not shown
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Tahsilat"));
    // With no collection stored, the proposed number is the setting plus one: 7 + 1 = 8.
    EXPECT_EQ(ui<QLineEdit>(d, "TxtTahsilat_Numarasi")->text(), QStringLiteral("8"));
    EXPECT_EQ(ui<QDateEdit>(d, "DateTimePicker1")->date(), QDate(2025, 3, 1));
    EXPECT_EQ(ui<notes::CurrencyEdit>(d, "TxtTutar")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(ui<QLineEdit>(d, "Txt7")->text(), QStringLiteral("TL"));
    d.setDebtor(1);
    ui<notes::CurrencyEdit>(d, "TxtTutar")->setValueText(QStringLiteral("0,5"));
    ui<QLineEdit>(d, "Txt7")->setText(QStringLiteral("EUR"));
    ui<QCheckBox>(d, "ChcYazdir")->setChecked(false);
    // click() acts on the button directly and needs no visible window, which suits a dialog that
    // was never shown.
    ui<QPushButton>(d, "Command10")->click();
    // Stored under key 1, with the words of the amount in its currency.
    db::Recordset c = db().query(QStringLiteral("SELECT * FROM TBLSENET_ODENEN"));
    ASSERT_EQ(c.recordCount(), 1);
    // The key and the collection number are counted separately: the empty table gives key 1, while
    // the number is the proposed 8.
    EXPECT_EQ(c.value(u"ID").toInt(), 1);
    EXPECT_EQ(c.value(u"TASILAT_NO").toInt(), 8);
    // Three leading spaces: two of padding and one that the words themselves begin with when the
    // whole part is zero. 0,5 therefore has no word before Elli/100.EUR.
    EXPECT_EQ(c.value(u"TUTARYAZILI").toString(), QStringLiteral("   Elli/100.EUR "));
}

} // namespace

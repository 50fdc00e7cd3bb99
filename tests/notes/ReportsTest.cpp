// The print page's fourteen buttons: each hands the report runner its template, the connection
// text and one statement (checked word for word with a recording stand-in of the runner), the
// statements select the right rows on a real database, and one real preview runs end to end.

#include "notes/CurrencyEdit.h"
#include "notes/MdlRapor.h"
#include "tests/notes/NotesFixture.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using notes_test::clickRow;
using notes_test::waitFor;

class Reports : public notes_test::NotesTest {
protected:
    // Debtor 1: notes of 100 (due 1 March), 200 (due 2 March) and 300 (paid), creditor texts "A"
    // and "B", two collections. Debtor 2: one note of 700 due 15 February. Debtor 3: one
    // collection only. Debtor 4: nothing.
    void seed() {
        addDebtor(1, QStringLiteral("Ayşe Demir"));
        addDebtor(2, QStringLiteral("Mehmet Kaya"));
        addDebtor(3, QStringLiteral("Zeynep Ak"));
        addDebtor(4, QStringLiteral("Boş Borçlu"));
        addNote(1, 1, 10, 100, QDate(2025, 3, 1), false, QStringLiteral("A"));
        addNote(1, 2, 11, 200, QDate(2025, 3, 2), false, QStringLiteral("B"));
        addNote(1, 3, 12, 300, QDate(2025, 2, 1), true, QStringLiteral("A"));
        addNote(1, 4, 13, 50, QDate(2025, 4, 1), false, QStringLiteral("a")); // the same creditor as "A"
        addNote(2, 1, 20, 700, QDate(2025, 2, 15));
        addCollection(1, 1, 1, 300);
        addCollection(1, 2, 2, 25.5);
        addCollection(3, 3, 3, 40);
    }
    QString templatePath(const char* name) const {
        return folder.path() + QStringLiteral("/raporlar/Senet/") + QLatin1String(name) +
               QStringLiteral(".rapor");
    }
    db::Recordset run(const QString& sql) { return db().query(sql); }
};

TEST_F(Reports, EachButtonHandsTheRunnerItsTemplateAndStatement) {
    seed();
    FrmSenet& f = openForm();
    ASSERT_EQ(f.Senet_TxtBil_Kod->text(), QStringLiteral("1"));
    f.TabControl->setCurrentIndex(1);
    clickRow(f.Sg2, 2); // the collection with key 2

    const QString note1 = QStringLiteral("SELECT TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENETKIMLIK.ID, "
                                         "TBLSENETLER.ODEME_DURUM FROM TBLSENETKIMLIK "
                                         "INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID "
                                         "WHERE (((TBLSENETKIMLIK.ID)=1) AND "
                                         "((TBLSENETLER.ODEME_DURUM)=0));");
    struct Case {
        QPushButton* button;
        const char* templateName;
        QString sql;
    };
    const Case cases[] = {
        {f.Senet_A4, "Senet_A4", note1},
        {f.Senet_A5, "Senet_A5", note1},
        {f.Senet_A4_Resimli, "Senet_A4_Resimli", note1},
        {f.Senet_A5_Resimli, "Senet_A5_Resimli", note1},
        {f.Senet_A4_3lu, "Senet_A4_3lu", note1},
        {f.Senet_A4_3lu_Resimli, "Senet_A4_3lu_Resimli", note1},
        {f.Sozlesme2, "Sozlesme2", note1},
        {f.Sozlesme1, "Sozlesme1", note1},
        {f.Zarf, "Zarf", note1},
        {f.Bakiye_Listesi, "Bakiye_Listesi",
         QStringLiteral(
             "SELECT TBLSENETKIMLIK.B_ADI, TBLSENETKIMLIK.K_ADI, Sum(HAREKET.SENET_TUTAR) AS ToplaTUTAR, "
             "Sum(HAREKET.ODENEN_TUTAR) AS ToplaTUTAR1, TBLSENETKIMLIK.B_OZEL_KOD, TBLSENETKIMLIK.B_TEL1, "
             "TBLSENETKIMLIK.ID FROM TBLSENETKIMLIK INNER JOIN (SELECT TBLSENETLER.GENEL_ID, "
             "TBLSENETLER.TUTAR AS "
             "SENET_TUTAR, 0 AS ODENEN_TUTAR FROM TBLSENETLER UNION ALL SELECT TBLSENET_ODENEN.GENEL_ID, 0, "
             "TBLSENET_ODENEN.TUTAR FROM TBLSENET_ODENEN) AS HAREKET ON TBLSENETKIMLIK.ID = HAREKET.GENEL_ID "
             "GROUP BY "
             "TBLSENETKIMLIK.B_ADI, TBLSENETKIMLIK.K_ADI, TBLSENETKIMLIK.B_OZEL_KOD, TBLSENETKIMLIK.B_TEL1, "
             "TBLSENETKIMLIK.ID;")},
        {f.Vadesi_Gelenler, "Vadesi_Gelenler",
         QStringLiteral(
             "SELECT TBLSENETLER.ODEME_DURUM, TBLSENETLER.VEDE_THR, TBLSENETKIMLIK.*, TBLSENETLER.* FROM "
             "TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID WHERE "
             "(((TBLSENETLER.ODEME_DURUM)=0) AND ((TBLSENETLER.VEDE_THR)<=#   03/01/2025  #));")},
        {f.ihtarname, "ihtarname",
         QStringLiteral(
             "SELECT TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM, Sum(TBLSENETLER.TUTAR) AS ToplaTUTAR, "
             "TBLSENETLER.ALACAKLI, TBLSENETKIMLIK.B_ADI FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON "
             "TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID GROUP BY TBLSENETKIMLIK.ID, TBLSENETLER.ODEME_DURUM, "
             "TBLSENETLER.ALACAKLI, TBLSENETKIMLIK.B_ADI HAVING (((TBLSENETKIMLIK.ID)=1) AND "
             "((TBLSENETLER.ODEME_DURUM)=0));")},
        {f.Tahsilat_Analiz, "Tahsilat_Analiz",
         QStringLiteral(
             "SELECT TBLSENETKIMLIK.ID, TBLSENETKIMLIK.*, TBLSENETLER.*, TBLSENET_ODENEN.* FROM "
             "TBLSENETKIMLIK INNER JOIN (TBLSENETLER INNER JOIN TBLSENET_ODENEN ON TBLSENETLER.GENEL_ID = "
             "TBLSENET_ODENEN.GENEL_ID) ON TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID WHERE "
             "(((TBLSENETKIMLIK.ID)=1));")},
        {f.Tahsilat_Makbuzu, "Tahsilat_Makbuzu",
         QStringLiteral(
             "SELECT TBLSENET_ODENEN.*, TBLSENETKIMLIK.*, TBLSENET_ODENEN.ID FROM TBLSENETKIMLIK INNER "
             "JOIN TBLSENET_ODENEN ON TBLSENETKIMLIK.ID = TBLSENET_ODENEN.GENEL_ID WHERE "
             "(((TBLSENET_ODENEN.ID)=2));")},
    };
    ASSERT_EQ(std::size(cases), 14u);
    for (const Case& c : cases) {
        reports->calls.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(reports->calls.size(), 1) << c.templateName;
        const reportrunner::ReportCall& call = reports->calls[0];
        EXPECT_EQ(call.TemplatePath, templatePath(c.templateName));
        EXPECT_EQ(call.ConnectionString, DbConnectionString());
        EXPECT_EQ(call.SqlText, c.sql) << c.templateName;
        // Preview with its edit button, no direct print, no variables.
        EXPECT_EQ(call.HideEditButton, QString());
        EXPECT_EQ(call.PrintDirect, QString());
        EXPECT_EQ(call.VariableNames, QString());
        EXPECT_EQ(call.VariableValues, QString());
        // Every statement runs on the note database.
        EXPECT_NO_THROW(run(call.SqlText)) << c.templateName;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(f.Seneler_Thr->date(), QDate(2025, 3, 1)); // the due list set the note date to today
    // Picking unpaid notes changes the preview, never the runner's flags.
    clickRow(f.sg4, 2);
    EXPECT_EQ(f.Text11->text(), QStringLiteral("11"));
    EXPECT_EQ(f.Txt6->text(), QStringLiteral("02.03.2025"));
    EXPECT_EQ(f.Text8->value(), db::Money::fromWhole(200));
    EXPECT_EQ(f.TxtYaz->text(), QStringLiteral("# İkiYüz.TL #"));
    f.Senet_A5->click();
    EXPECT_EQ(reports->calls.last().HideEditButton, QString());
    EXPECT_EQ(reports->calls.last().PrintDirect, QString());
}

TEST_F(Reports, TheStatementsSelectTheRightRows) {
    seed();
    // Notes of a debtor: its unpaid notes, each with the debtor card.
    db::Recordset notes = run(notes::NoteStatement(1, 0));
    EXPECT_EQ(notes.recordCount(), 3);
    EXPECT_EQ(notes.value(u"B_ADI").toString(), QStringLiteral("Ayşe Demir"));
    EXPECT_EQ(run(notes::NoteStatement(4, 0)).recordCount(), 0);

    // Due by 1 March: the note due that day and the one of another debtor; not the one due the next
    // day, not the paid one.
    db::Recordset due = run(notes::DueStatement(QDate(2025, 3, 1), 0));
    QList<qint64> tracking;
    for (int r = 0; r < due.recordCount(); ++r)
        tracking << due.valueAt(r, due.fieldIndex(u"TAKIP_NO")).toInt();
    std::sort(tracking.begin(), tracking.end());
    EXPECT_EQ(tracking, (QList<qint64>{10, 20}));

    // Balance: every debtor with a note or a collection; each total over its own table.
    db::Recordset balance =
        db().query(QStringLiteral("SELECT * FROM (") + notes::BalanceStatement().chopped(1) +
                   QStringLiteral(") ORDER BY ID"));
    ASSERT_EQ(balance.recordCount(), 3);
    auto at = [&](int row, const char16_t* field) {
        return balance.valueAt(row, balance.fieldIndex(field));
    };
    EXPECT_EQ(at(0, u"ID").toInt(), 1);
    EXPECT_EQ(at(0, u"ToplaTUTAR").toMoney(), db::Money::fromWhole(650));
    EXPECT_EQ(at(0, u"ToplaTUTAR1").toMoney(), db::Money::fromUnits(3255000));
    EXPECT_EQ(at(1, u"ID").toInt(), 2);
    EXPECT_EQ(at(1, u"ToplaTUTAR").toMoney(), db::Money::fromWhole(700));
    EXPECT_EQ(at(1, u"ToplaTUTAR1").toMoney(), db::Money());
    EXPECT_EQ(at(2, u"ID").toInt(), 3);
    EXPECT_EQ(at(2, u"ToplaTUTAR").toMoney(), db::Money());
    EXPECT_EQ(at(2, u"ToplaTUTAR1").toMoney(), db::Money::fromWhole(40));
    EXPECT_EQ(at(0, u"K_ADI").toString(), QStringLiteral("Kefil Ayşe Demir"));

    // Warning letter: one row per creditor text among the unpaid notes ("A" and "a" are one).
    db::Recordset warning =
        db().query(QStringLiteral("SELECT * FROM (") + notes::WarningStatement(1, 0).chopped(1) +
                   QStringLiteral(") ORDER BY ToplaTUTAR"));
    ASSERT_EQ(warning.recordCount(), 2);
    EXPECT_EQ(warning.valueAt(0, warning.fieldIndex(u"ToplaTUTAR")).toMoney(), db::Money::fromWhole(150));
    EXPECT_EQ(warning.valueAt(1, warning.fieldIndex(u"ToplaTUTAR")).toMoney(), db::Money::fromWhole(200));
    EXPECT_EQ(warning.valueAt(1, warning.fieldIndex(u"ALACAKLI")).toString(), QStringLiteral("B"));

    // Collection analysis: each of the four notes with each of the two collections; a debtor
    // without collections has none.
    EXPECT_EQ(run(notes::AnalysisStatement(1)).recordCount(), 8);
    EXPECT_EQ(run(notes::AnalysisStatement(2)).recordCount(), 0);

    // Receipt: the one collection with its debtor.
    db::Recordset receipt = run(notes::ReceiptStatement(2));
    ASSERT_EQ(receipt.recordCount(), 1);
    EXPECT_EQ(receipt.value(u"TASILAT_NO").toInt(), 2);
    EXPECT_EQ(receipt.value(u"B_ADI").toString(), QStringLiteral("Ayşe Demir"));
}

TEST_F(Reports, ContractsStoreTheWordsOfThePrintedDebtorsUnpaidTotalAtTheMomentOfPrinting) {
    seed();
    db().execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
    FrmSenet& f = openForm();
    f.Sozlesme1->click();
    db::Recordset row = db().query(QStringLiteral("SELECT * FROM TBLTUTARYAZILI"));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(u"ID").toInt(), 1);
    EXPECT_EQ(row.value(u"TUTARYAZILI").toString(), QStringLiteral(" ÜçYüzElli.TL ")); // 100 + 200 + 50
    // Another debtor picked and printed at once, before the captions' next tick.
    clickRow(f.sg3, 2);
    f.Sozlesme2->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TUTARYAZILI FROM TBLTUTARYAZILI WHERE ID = 1")).toString(),
              QStringLiteral(" YediYüz.TL "));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLTUTARYAZILI")), 1);
    EXPECT_EQ(f.TxtYaz2->text(), QStringLiteral(" YediYüz.TL "));
    ASSERT_EQ(reports->calls.size(), 2);
    EXPECT_TRUE(reports->calls[1].SqlText.contains(QStringLiteral("((TBLSENETKIMLIK.ID)=2)")));
}

TEST_F(Reports, AMissingReportLibraryIsShownAndTheFormStaysUsable) {
    seed();
    reports.reset(); // the real call: the temporary program folder has no report library
    FrmSenet& f = openForm();
    f.Zarf->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("libTarvolin_Rapor.so"))) << messages[0].text;
    EXPECT_TRUE(endCodes.empty());
    EXPECT_TRUE(f.isVisible());
}

// One real preview: the staged report library, a template of the program folder, the due list.
TEST_F(Reports, TheDueListOpensInTheRealPreview) {
    seed();
    reports.reset();
    const QString stage = qEnvironmentVariable("TARVOLIN_STAGE_DIR");
    ASSERT_TRUE(QFile::link(stage + QStringLiteral("/libTarvolin_Rapor.so"),
                            folder.path() + QStringLiteral("/libTarvolin_Rapor.so")));
    ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/raporlar/Senet")));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TARVOLIN_SOURCE_DIR") +
                                QStringLiteral("/tests/notes/templates/Vadesi_Gelenler.rapor"),
                            templatePath("Vadesi_Gelenler")));
    FrmSenet& f = openForm();
    f.TabControl->setCurrentIndex(1);
    QString title, status;
    modals.next([&](QWidget* preview) {
        title = preview->objectName();
        if (auto* label = preview->findChild<QLabel*>(QStringLiteral("lblStatus")))
            status = label->text();
        preview->resize(900, 700);
        screenshot(preview, QStringLiteral("due-list-preview"));
        preview->close();
    });
    f.Vadesi_Gelenler->click();
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(title, QStringLiteral("frmOnizleme"));
    EXPECT_EQ(status, QStringLiteral("Sayfa 1 / 1"));
    EXPECT_TRUE(messages.empty()) << messageTexts().join(QLatin1Char('\n'));
    // Back from the preview, the form is the active form again and shows the same debtor.
    EXPECT_EQ(f.Senet_TxtBil_Kod->text(), QStringLiteral("1"));
}

} // namespace

// The print page's fourteen buttons: each hands the report runner (a recording stand-in) its
// template, the connection text and one statement, which selects the button's rows on a real
// database; the statements' rows in detail; and one real preview run end to end.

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

TEST_F(Reports, EachButtonHandsTheRunnerItsTemplateAndTheRowsItPrints) {
    seed();
    FrmSenet& f = openForm();
    ASSERT_EQ(f.selectedDebtor(), 1);
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    clickRow(ui<grid::Grid>(f, "Sg2"), 2); // the collection with key 2

    // The rows a statement selects on the seeded database, told by one of their columns.
    struct Rows {
        const char* column;
        QStringList values; // sorted
    };
    const Rows unpaidNotes{"TAKIP_NO", {"10", "11", "13"}}; // debtor 1's unpaid notes
    struct Case {
        QPushButton* button;
        const char* templateName;
        Rows rows;
    };
    const Case cases[] = {
        {ui<QPushButton>(f, "Senet_A4"), "Senet_A4", unpaidNotes},
        {ui<QPushButton>(f, "Senet_A5"), "Senet_A5", unpaidNotes},
        {ui<QPushButton>(f, "Senet_A4_Resimli"), "Senet_A4_Resimli", unpaidNotes},
        {ui<QPushButton>(f, "Senet_A5_Resimli"), "Senet_A5_Resimli", unpaidNotes},
        {ui<QPushButton>(f, "Senet_A4_3lu"), "Senet_A4_3lu", unpaidNotes},
        {ui<QPushButton>(f, "Senet_A4_3lu_Resimli"), "Senet_A4_3lu_Resimli", unpaidNotes},
        {ui<QPushButton>(f, "Sozlesme2"), "Sozlesme2", unpaidNotes},
        {ui<QPushButton>(f, "Sozlesme1"), "Sozlesme1", unpaidNotes},
        {ui<QPushButton>(f, "Zarf"), "Zarf", unpaidNotes},
        {ui<QPushButton>(f, "Bakiye_Listesi"),
         "Bakiye_Listesi",
         {"ID", {"1", "2", "3"}}}, // every debtor with a note or collection
        {ui<QPushButton>(f, "Vadesi_Gelenler"), "Vadesi_Gelenler", {"TAKIP_NO", {"10", "20"}}}, // due by today, unpaid
        {ui<QPushButton>(f, "ihtarname"), "ihtarname", {"ToplaTUTAR", {"150", "200"}}},         // per creditor text
        {ui<QPushButton>(f, "Tahsilat_Analiz"),
         "Tahsilat_Analiz",
         {"TAKIP_NO", {"10", "10", "11", "11", "12", "12", "13", "13"}}},
        {ui<QPushButton>(f, "Tahsilat_Makbuzu"), "Tahsilat_Makbuzu", {"TASILAT_NO", {"2"}}},
    };
    ASSERT_EQ(std::size(cases), 14u);
    for (const Case& c : cases) {
        reports->calls.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(reports->calls.size(), 1) << c.templateName;
        const reportrunner::ReportCall& call = reports->calls[0];
        EXPECT_EQ(call.TemplatePath, templatePath(c.templateName));
        EXPECT_EQ(call.ConnectionString, DbConnectionString());
        // Preview with its edit button, no direct print, no variables.
        EXPECT_EQ(call.HideEditButton, QString());
        EXPECT_EQ(call.PrintDirect, QString());
        EXPECT_EQ(call.VariableNames, QString());
        EXPECT_EQ(call.VariableValues, QString());
        // The statement runs on the note database and selects the button's rows.
        const db::Recordset rows = run(call.SqlText);
        const int field = rows.fieldIndex(QString::fromLatin1(c.rows.column));
        ASSERT_GE(field, 0) << c.templateName;
        QStringList values;
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.valueAt(r, field).toString();
        values.sort();
        EXPECT_EQ(values, c.rows.values) << c.templateName;
    }
    EXPECT_TRUE(messages.empty());
    // Picking unpaid notes changes the preview, never the runner's flags.
    clickRow(ui<grid::Grid>(f, "sg4"), 2);
    EXPECT_EQ(ui<QLineEdit>(f, "Text11")->text(), QStringLiteral("11"));
    EXPECT_EQ(ui<QLineEdit>(f, "Txt6")->text(), QStringLiteral("02.03.2025"));
    EXPECT_EQ(ui<notes::CurrencyEdit>(f, "Text8")->value(), db::Money::fromWhole(200));
    EXPECT_EQ(ui<QLineEdit>(f, "TxtYaz")->text(), QStringLiteral("# İkiYüz.TL #"));
    ui<QPushButton>(f, "Senet_A5")->click();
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
    ui<QPushButton>(f, "Sozlesme1")->click();
    db::Recordset row = db().query(QStringLiteral("SELECT * FROM TBLTUTARYAZILI"));
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.value(u"ID").toInt(), 1);
    EXPECT_EQ(row.value(u"TUTARYAZILI").toString(), QStringLiteral(" ÜçYüzElli.TL ")); // 100 + 200 + 50
    // Another debtor picked and printed at once, before the captions' next tick.
    clickRow(ui<grid::Grid>(f, "sg3"), 2);
    ui<QPushButton>(f, "Sozlesme2")->click();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TUTARYAZILI FROM TBLTUTARYAZILI WHERE ID = 1")).toString(),
              QStringLiteral(" YediYüz.TL "));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM TBLTUTARYAZILI")), 1);
    ASSERT_EQ(reports->calls.size(), 2);
    EXPECT_TRUE(reports->calls[1].SqlText.contains(QStringLiteral("((TBLSENETKIMLIK.ID)=2)")));
}

// A contract over notes of two currencies names each currency's total, never a sum of both; the
// print page's note names the currency of the note it shows.
TEST_F(Reports, ContractsStoreTheWordsOfEachCurrencysTotalAndThePreviewNamesItsNotesCurrency) {
    seed();
    addNote(2, 2, 21, 500.5, QDate(2025, 5, 1));
    db().execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = 'USD' WHERE TAKIP_NO = 21"));
    FrmSenet& f = openForm();
    clickRow(ui<grid::Grid>(f, "sg3"), 2);
    ui<QPushButton>(f, "Sozlesme1")->click();
    db::Recordset rows = db().query(QStringLiteral("SELECT * FROM TBLTUTARYAZILI ORDER BY ID"));
    ASSERT_EQ(rows.recordCount(), 2);
    EXPECT_EQ(rows.value(u"PARA_BIRIMI").toString(), QStringLiteral("TL"));
    EXPECT_EQ(rows.value(u"TUTARYAZILI").toString(), QStringLiteral(" YediYüz.TL "));
    rows.moveNext();
    EXPECT_EQ(rows.value(u"ID").toInt(), 2);
    EXPECT_EQ(rows.value(u"PARA_BIRIMI").toString(), QStringLiteral("USD"));
    EXPECT_EQ(rows.value(u"TUTARYAZILI").toString(), QStringLiteral(" BeşYüz.USD Elli/100.USD "));
    // The contract's statement gives each note the words of its own currency's total.
    const db::Recordset printed = run(reports->calls.last().SqlText);
    ASSERT_EQ(printed.recordCount(), 2);
    for (int r = 0; r < printed.recordCount(); ++r) {
        const bool dollars = printed.valueAt(r, printed.fieldIndex(u"PARA_BIRIMI")).toString() == u"USD";
        EXPECT_EQ(printed.valueAt(r, printed.fieldIndex(u"TUTARYAZILI")).toString(),
                  dollars ? QStringLiteral(" BeşYüz.USD Elli/100.USD ") : QStringLiteral(" YediYüz.TL "));
    }

    // The preview of the print page, on the note in dollars.
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    int row = 0;
    for (int r = 1; r <= ui<grid::Grid>(f, "sg4")->rowCount(); ++r) {
        if (ui<grid::Grid>(f, "sg4")->cell(r, 3).toInt() == 21)
            row = r;
    }
    ASSERT_GT(row, 0);
    clickRow(ui<grid::Grid>(f, "sg4"), row);
    EXPECT_EQ(ui<QLineEdit>(f, "TxtYaz")->text(), QStringLiteral("# BeşYüz.USD Elli/100.USD #"));
}

TEST_F(Reports, AMissingReportLibraryIsShownAndTheFormStaysUsable) {
    seed();
    reports.reset(); // the real call: the temporary program folder has no report library
    FrmSenet& f = openForm();
    ui<QPushButton>(f, "Zarf")->click();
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
    ui<QTabWidget>(f, "TabControl")->setCurrentIndex(1);
    QString title, status;
    modals.next([&](QWidget* preview) {
        title = preview->objectName();
        if (auto* label = preview->findChild<QLabel*>(QStringLiteral("lblStatus")))
            status = label->text();
        preview->resize(900, 700);
        screenshot(preview, QStringLiteral("due-list-preview"));
        preview->close();
    });
    ui<QPushButton>(f, "Vadesi_Gelenler")->click();
    EXPECT_TRUE(modals.idle());
    EXPECT_EQ(title, QStringLiteral("frmOnizleme"));
    EXPECT_EQ(status, QStringLiteral("Sayfa 1 / 1"));
    EXPECT_TRUE(messages.empty()) << messageTexts().join(QLatin1Char('\n'));
    // Back from the preview, the form is the active form again and shows the same debtor.
    EXPECT_EQ(f.selectedDebtor(), 1);
}

} // namespace

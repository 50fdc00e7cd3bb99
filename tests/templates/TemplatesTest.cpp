// The fourteen report templates of the note form, each run through the report runner library on a
// database of several debtors with Turkish names: the preview's own export writes a PDF, whose
// text (pdftotext) must hold the names, amounts, words and dates, and whose pages are drawn to
// PNG files for a look. The same template prepared by the engine directly must need no field the
// statement lacks, keep every object on its page and every text inside its box.

#include "notes/MdlRapor.h"
#include "notes/store/AmountInWords.h"
#include "notes/store/Currency.h"
#include "platform/report/Export.h"
#include "platform/report/Layout.h"
#include "platform/report/Report.h"
#include "reportrunner/ReportCall.h"
#include "tests/notes/SpreadsheetReader.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace {

using report_tests::runTool;

// --- the statements the note form hands over (its own builders) ---------------------------------

QString noteStatement(int debtor) {
    return notes::NoteStatement(debtor, 0);
}
QString contractStatement(int debtor) {
    return notes::ContractStatement(debtor, 0);
}
QString balanceStatement() {
    return notes::BalanceStatement();
}
QString dueStatement(const QDate& cutOff) {
    return notes::DueStatement(cutOff, 0);
}
QString warningStatement(int debtor) {
    return notes::WarningStatement(debtor, 0);
}
QString analysisStatement(int debtor) {
    return notes::AnalysisStatement(debtor);
}
QString receiptStatement(int collection) {
    return notes::ReceiptStatement(collection);
}

// The balance statement as the old program wrote it (the two joins multiply notes by
// collections); the template must still read it.
QString crossBalanceStatement() {
    // Both joins match on GENEL_ID alone, so a debtor's rows are its notes times its collections.
    // Debtor 1 has five notes and two collections, ten rows: its notes of 10.777,77 would sum to
    // 21.555,54 and its collections of 1.734,56 to 8.672,80. No PARA_BIRIMI is selected, and that
    // is the column the balance list test expects the refusal to name.
    return QStringLiteral(
        "  SELECT TBLSENETKIMLIK.B_ADI, TBLSENETKIMLIK.K_ADI, Sum(TBLSENETLER.TUTAR) AS ToplaTUTAR, "
        "Sum(TBLSENET_ODENEN.TUTAR) AS ToplaTUTAR1, TBLSENETKIMLIK.B_OZEL_KOD, TBLSENETKIMLIK.B_TEL1, "
        "TBLSENETKIMLIK.ID FROM (TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = "
        "TBLSENETLER.GENEL_ID) INNER JOIN TBLSENET_ODENEN ON TBLSENETLER.GENEL_ID = TBLSENET_ODENEN.GENEL_ID "
        "GROUP BY TBLSENETKIMLIK.B_ADI, TBLSENETKIMLIK.K_ADI, TBLSENETKIMLIK.B_OZEL_KOD, "
        "TBLSENETKIMLIK.B_TEL1, TBLSENETKIMLIK.ID");
}

// --- the fixture database ----------------------------------------------------------------------

// The amount in words as the entry windows store it.
QString words(double amount) {
    // Two blanks stand before the words and one after them. The tests compare texts folded by
    // simplified(), so this padding does not show in the phrases they expect.
    return QStringLiteral("  ") + AmountInWords(amount) + QLatin1Char(' ');
}

// Must stay the same text as Institution below: the warning letter takes the claimant's address
// and telephone from the institution whose name equals the note's creditor, and the tests look for
// both.
const QString Creditor = QStringLiteral("Karadeniz Yapı Kooperatifi");

// The values of `card` go to the columns below by position, so a caller that wants a later column
// must fill the ones before it, with QString() where there is nothing. A shorter card leaves the
// remaining columns out of the insert. The array has 18 names and the loop does not check for more
// values than that.
void addDebtor(db::Connection& c, int id, const QStringList& card) {
    static const char* const columns[] = {
        "B_ADI",           "B_ADRES",    "B_ADRES_DEVAMI", "B_TC",     "B_VERGI_DAIRESI", "B_VERGI_NO",
        "B_TEL1",          "B_OZEL_KOD", "K_ADI",          "K_ADRES",  "K_ADRES_DEVAMI",  "K_TC",
        "K_VERGI_DAIRESI", "K_VERGI_NO", "K1_ADI",         "K1_ADRES", "K1_ADRES_DEVAMI", "K1_TC"};
    db::Fields fields{{QStringLiteral("ID"), id}};
    for (int i = 0; i < card.size(); ++i)
        fields.push_back({QString::fromLatin1(columns[i]), card[i]});
    c.insertRow(QStringLiteral("TBLSENETKIMLIK"), fields);
}

// Filled by position in the calls below, as in {1, 5, 62, Issued, due, 77777, true}, so the order
// of the members is part of the interface and new ones belong at the end with a default.
struct NoteRow {
    // `id` counts within a debtor (debtors 1, 2 and 4 each have a note 1) and is stored as both ID
    // and Senet_No. `takipNo` is the number the lists print, such as 58, and is different for each
    // note of the fixture.
    int debtor, id, takipNo;
    QDate issued, due;
    long long kurus; // amount in kuruş
    bool paid = false;
    QString creditor = Creditor;
    // The endings the note's sentence is completed with. The defaults give the first person
    // singular and goods received: senedim-in, emrühavale-sine, ödeyeceğ-im, malen. With "izin",
    // "miz", "z" and "Nakten" the same sentence reads senedimizin, emrühavalemiz, ödeyeceğiz,
    // nakden.
    QString com1 = QStringLiteral("in"), com2 = QStringLiteral("sine"), com3 = QStringLiteral("m"),
            com4 = QStringLiteral("Malen");
    QString currency = QStringLiteral("TL");
};

// Stores the amount exactly, as whole units of db::Money, while the words are made from a double.
// One kuruş is 100 units, so 123456 kuruş becomes 12.345.600 units, which is 1.234,56. Notes whose
// amount has parts of a kuruş, or is at the limit, go through addNoteOf instead.
void addNote(db::Connection& c, const NoteRow& n) {
    const double amount = static_cast<double>(n.kurus) / 100;
    c.insertRow(QStringLiteral("TBLSENETLER"),
                {{QStringLiteral("GENEL_ID"), n.debtor},
                 {QStringLiteral("ID"), n.id},
                 {QStringLiteral("Senet_No"), n.id},
                 {QStringLiteral("TAKIP_NO"), n.takipNo},
                 {QStringLiteral("SENET_THR"), n.issued},
                 {QStringLiteral("DUZENLEME_THR"), n.issued},
                 {QStringLiteral("VEDE_THR"), n.due},
                 {QStringLiteral("PARA_BIRIMI"), n.currency},
                 {QStringLiteral("TUTAR"), db::Money::fromUnits(n.kurus * 100)},
                 {QStringLiteral("Not"), n.paid ? QStringLiteral("Tahsilat:121") : QString()},
                 {QStringLiteral("ODEME_DURUM"), n.paid ? QStringLiteral("1") : QStringLiteral("0")},
                 {QStringLiteral("TUTAR_YAZILI"), words(amount)},
                 {QStringLiteral("IL"), QStringLiteral("SAMSUN")},
                 {QStringLiteral("Com1"), n.com1},
                 {QStringLiteral("Com2"), n.com2},
                 {QStringLiteral("Com3"), n.com3},
                 {QStringLiteral("Com4"), n.com4},
                 {QStringLiteral("ALACAKLI"), n.creditor}});
}

// `id` is what receiptStatement() looks a collection up by, so unlike a note's it must differ
// across all debtors. `number` is the receipt number that is printed, 120 for the collection with
// id 1.
void addCollection(db::Connection& c, int debtor, int id, int number, const QDate& date, long long kurus,
                   const QString& note, const QString& currency = QStringLiteral("TL")) {
    c.insertRow(QStringLiteral("TBLSENET_ODENEN"),
                {{QStringLiteral("GENEL_ID"), debtor},
                 {QStringLiteral("ID"), id},
                 {QStringLiteral("TASILAT_NO"), number},
                 {QStringLiteral("ODEME_TARIH"), date},
                 {QStringLiteral("PARA_BIRIMI"), currency},
                 {QStringLiteral("TUTAR"), db::Money::fromUnits(kurus * 100)},
                 {QStringLiteral("Not"), note},
                 {QStringLiteral("TUTARYAZILI"), words(static_cast<double>(kurus) / 100)}});
}

// Five debtors:
//  1 Şükrü Işıkoğlu, two guarantors: unpaid notes 58 to 61 (10.000,00 TL), a paid note 62
//    (777,77 TL), collections 120 (1.234,56 TL) and 121 (500,00 TL);
//  2 Gülşen Yıldırım, no guarantor: a note due in March 2024 and one due 40 days from today, the
//    second under a differently written creditor; no collection;
//  3 Ömer Çelik: a collection only;
//  4 İpek Ağaoğlu: a paid note and its collection;
//  5 Nermin Boş: nothing.
// The institution has one telephone.
const QDate Issued(2024, 3, 1);

const QString Institution = QStringLiteral("Karadeniz Yapı Kooperatifi");
const QString InstitutionAddress = QStringLiteral("Cumhuriyet Meydanı No: 1 İlkadım / SAMSUN");

// The figures of this data are repeated as literal sums and rows throughout the tests, so a
// changed amount, date or number has to be followed there. Rows that a single test needs are added
// in that test, after SetUp() has run this.
void fillFixture(db::Connection& c) {
    db::Transaction tx(c);
    addDebtor(c, 1,
              {QStringLiteral("Şükrü Işıkoğlu"), QStringLiteral("Atatürk Bulvarı No: 12/3"),
               QStringLiteral("İlkadım / SAMSUN"), QStringLiteral("12345678901"), QStringLiteral("Samsun"),
               QStringLiteral("4440011223"), QStringLiteral("0532 111 22 33"), QStringLiteral("ÖZ-17"),
               QStringLiteral("Çağla Öztürk"), QStringLiteral("Cumhuriyet Mahallesi Gül Sokak 4"),
               QStringLiteral("Atakum / SAMSUN"), QStringLiteral("23456789012"), QStringLiteral("19 Mayıs"),
               QStringLiteral("5550022334"), QStringLiteral("İsmail Güneş"),
               QStringLiteral("Kale Mahallesi Çınar Caddesi 8"), QStringLiteral("Bafra / SAMSUN"),
               QStringLiteral("34567890123")});
    addDebtor(c, 2,
              {QStringLiteral("Gülşen Yıldırım"), QStringLiteral("Gazi Caddesi 45"),
               QStringLiteral("Çarşamba"), QStringLiteral("45678901234"), QString(), QString(),
               QStringLiteral("0505 444 55 66"), QStringLiteral("GY")});
    addDebtor(c, 3,
              {QStringLiteral("Ömer Çelik"), QStringLiteral("Liman Yolu 2"), QString(), QString(), QString(),
               QString(), QStringLiteral("0362 333 44 55")});
    addDebtor(c, 4, {QStringLiteral("İpek Ağaoğlu"), QStringLiteral("Ulugazi Mahallesi 7")});
    addDebtor(c, 5, {QStringLiteral("Nermin Boş")});

    // The four unpaid notes add up to a round sum: 1.234,56 + 2.500,00 + 2.500,00 + 3.765,44 =
    // 10.000,00 TL, which the contracts, the letter and the analysis must print.
    addNote(c, {1, 1, 58, Issued, QDate(2024, 3, 31), 123456});
    addNote(c, {1, 2, 59, Issued, QDate(2024, 4, 30), 250000});
    addNote(c, {1, 3, 60, Issued, QDate(2024, 5, 30), 250000});
    addNote(c, {1, 4, 61, Issued, QDate(2024, 6, 29), 376544});
    // The only paid note of debtor 1. Its amount occurs in no other row, so looking for 777,77
    // tells whether a paid note was printed. It falls due before the others and therefore comes
    // first in the analysis, and it raises the total of all notes to 10.777,77.
    addNote(c, {1, 5, 62, Issued, QDate(2024, 2, 15), 77777, true});
    NoteRow march{2, 1, 70, Issued, QDate(2024, 3, 15), 99950};
    march.com1 = QStringLiteral("izin");
    march.com2 = QStringLiteral("miz");
    march.com3 = QStringLiteral("z");
    march.com4 = QStringLiteral("Nakten");
    addNote(c, march);
    // Counted from today, so the note is unpaid but not yet due on whatever day the tests run. The
    // other due dates of the fixture are fixed in the first half of 2024 and rely on today being
    // later.
    NoteRow later{2, 2, 71, Issued, QDate::currentDate().addDays(40), 88800};
    // The other spelling makes a second creditor of it: debtor 2 gets two warning letters, one for
    // 999,50 TL and one for 888,00 TL, instead of one for both notes.
    later.creditor = QStringLiteral("Karadeniz Yapı Koop.");
    addNote(c, later);
    // Paid by collection 123 of the same 450,00 TL, so the balance is zero. The balance list must
    // still show the debtor, while the due list must not show the note.
    addNote(c, {4, 1, 80, Issued, QDate(2024, 1, 20), 45000, true});

    addCollection(c, 1, 1, 120, QDate(2024, 3, 31), 123456, QStringLiteral("Mart taksidi"));
    addCollection(c, 1, 2, 121, QDate(2024, 4, 15), 50000, QStringLiteral("Kısmi ödeme"));
    // Debtor 3 has no note to set this against, so its balance is negative, 0,00 - 300,00 =
    // -300,00 TL, and a list that started from the notes alone would leave the debtor out.
    addCollection(c, 3, 3, 122, QDate(2024, 5, 2), 30000, QString());
    addCollection(c, 4, 4, 123, QDate(2024, 1, 20), 45000, QStringLiteral("Senet 80"));
    c.insertRow(QStringLiteral("TBLKOOPERATIF_TANIMLA"),
                {{QStringLiteral("ID"), 1},
                 {QStringLiteral("KOOP_AD"), Institution},
                 {QStringLiteral("ADRES"), InstitutionAddress},
                 {QStringLiteral("TEL1"), QStringLiteral("0362 435 00 00")},
                 {QStringLiteral("TEL2"), QString()}});
    tx.commit();
}

// --- running a template ----------------------------------------------------------------------------

QString normalised(const QString& text) {
    // Line ends, page breaks and runs of blanks become one blank each. A phrase that is wrapped
    // over several lines in the PDF is then found as one piece, provided the expected text is
    // folded the same way.
    return text.simplified();
}

// Drives the library's preview: exports the report through the preview's export menu, its options
// and file dialog into `pdf`, then closes the preview. Message boxes are recorded and closed.
class PreviewDriver {
public:
    // The driver has to exist before the library is called. The preview is modal and keeps the
    // caller waiting in its event loop; the timer started here fires inside that loop and does the
    // clicking. The results are read once the library's call has returned.
    explicit PreviewDriver(const QString& pdf) : pdf_(pdf) {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }

    QStringList messages; // texts of the message boxes that opened
    QString status;       // the preview's status line
    // Also the driver's state: the first tick that finds the preview starts the export, the later
    // ones wait for the file.
    bool sawPreview = false;
    bool exported = false;
    QImage shot; // the preview window

private:
    // Each tick answers the topmost modal window and returns, so one tick does one step: options,
    // file dialog, progress, then the preview again once the windows above it are gone. The order
    // of the tests matters little for the named windows, but the unexpected one must come after
    // all of them except the preview itself.
    void tick() {
        // Nothing modal is open before the preview appears and while the library prepares the
        // report; such a tick does nothing and the next one looks again.
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            // The box is closed in the same tick that records it, so each box leaves one entry.
            // The tests count the entries, and a box left open would stop the library's call from
            // returning.
            messages << box->text();
            box->done(0);
            return;
        }
        if (w->objectName() == QLatin1String("frmDisaAktarmaSecenekleri")) {
            static_cast<QDialog*>(w)->accept(); // the export's options: all pages
            return;
        }
        if (auto* files = qobject_cast<QFileDialog*>(w)) {
            // Types the file's name into the dialog and ends it with that choice. (selectFile()
            // leaves a name box that has the focus alone, and the dialog's own accept() waits for
            // the folder's listing, which runs in a thread of its own.)
            files->setDirectory(QFileInfo(pdf_).absolutePath());
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(pdf_).fileName());
            // The name may take some ticks to be reflected in selectedFiles(). After 300 ticks of
            // 30 ms, about nine seconds, the dialog is ended anyway, so that a name that never
            // arrives shows as a failed export and not as a test that hangs. done() is protected
            // in QFileDialog and public in QDialog, hence the cast.
            if (files->selectedFiles().value(0) == pdf_ || ++waited_ > 300)
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            return;
            return;
        }
        // Has to be left alone here, or the next branch would record it as unexpected and close it
        // in the middle of the export.
        if (w->objectName() == QLatin1String("frmIlerleme"))
            return; // the export's progress, while it runs
        // A window the driver does not know is noted and closed. runThroughLibrary() fails on any
        // message, so a new dialog in the library is reported by its class name instead of
        // blocking the run.
        if (w->objectName() != QLatin1String("frmOnizleme")) {
            messages << QStringLiteral("unexpected window %1")
                            .arg(QString::fromLatin1(w->metaObject()->className()));
            w->close();
            return;
        }
        auto* preview = qobject_cast<QDialog*>(w);
        if (!sawPreview) {
            sawPreview = true;
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblStatus")))
                status = label->text();
            auto* pdfAction = w->findChild<QAction*>(QStringLiteral("export_pdf"));
            if (!pdfAction) {
                messages << QStringLiteral("the preview offers no PDF export");
                preview->reject();
                return;
            }
            // Queued, not called directly: the export opens modal dialogs with event loops of
            // their own, and a timer is not fired again while its own slot is still running.
            // Triggered from inside this tick, the options dialog would wait for an answer that no
            // tick could give.
            QTimer::singleShot(0, pdfAction, &QAction::trigger);
            return;
        }
        // The preview is topmost again, so the dialogs are over. A missing file has size 0, which
        // makes this a wait for a file with content. `waited_` goes on from the file dialog's
        // count and ends the wait after 2000 ticks, about a minute; `exported` then stays false
        // and the caller reports it.
        if (QFileInfo(pdf_).size() > 0 || ++waited_ > 2000) {
            exported = QFileInfo(pdf_).size() > 0;
            // The picture is taken at a fixed size whatever the preview opened with. Rejecting the
            // preview afterwards is what ends the library's call.
            w->resize(1100, 850);
            shot = w->grab().toImage();
            preview->reject();
        }
    }

    QString pdf_;
    QTimer timer_;
    int waited_ = 0;
};

// Filled by runThroughLibrary(). When the export failed only `pdf` is set, so a test must assert
// the number of pages before it takes one by index.
struct PdfRun {
    QString pdf;
    QString text;            // pdftotext of the whole document, blanks folded
    QString layout;          // the same with the page's layout kept (table rows on one line)
    QStringList pages;       // the same per page
    QList<QSizeF> pageSizes; // per page, millimetres (pdfinfo)
    QStringList pngs;        // the pages drawn
};

class Templates : public ::testing::Test {
protected:
    // Called for the plain suite and again for the parameterised suite derived from this class.
    // Only the first call may empty the folder, as the second would delete the files the first
    // suite has written.
    static void SetUpTestSuite() {
        if (!outDir_.isEmpty())
            return; // once for all suites of the run
        outDir_ = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
        if (outDir_.isEmpty())
            outDir_ = QDir::tempPath();
        outDir_ += QStringLiteral("/templates");
        // Pages left by an earlier run would otherwise be listed among the pictures of this one,
        // because they are collected by a name pattern.
        QDir(outDir_).removeRecursively();
        QDir().mkpath(outDir_);
    }

    void SetUp() override {
        // Each test gets a program folder and a database of its own, so it may change rows freely.
        // The library, templates and pictures are only links into the stage and source folders: a
        // test must never write through templatePath(), since that would alter the source. A
        // failed assertion here keeps the test's body from running.
        const QString stage = qEnvironmentVariable("TARVOLIN_STAGE_DIR");
        const QString source = qEnvironmentVariable("TARVOLIN_SOURCE_DIR") + QStringLiteral("/programfolder");
        ASSERT_TRUE(
            QFile::link(stage + QLatin1Char('/') + QLatin1String(reportrunner::LibraryFileName),
                        folder.path() + QLatin1Char('/') + QLatin1String(reportrunner::LibraryFileName)));
        // The templates and pictures as the installation holds them.
        QDir(folder.path()).mkpath(QStringLiteral("raporlar"));
        ASSERT_TRUE(QFile::link(source + QStringLiteral("/raporlar/Senet"),
                                folder.path() + QStringLiteral("/raporlar/Senet")));
        ASSERT_TRUE(
            QFile::link(source + QStringLiteral("/Resimler"), folder.path() + QStringLiteral("/Resimler")));
        conn = folder.connect();
        fillFixture(conn);
    }

    // With an empty name this yields the folder followed by the bare suffix ".rapor", which the
    // last test cuts off to get the folder.
    QString templatePath(const QString& name) const {
        return folder.path() + QStringLiteral("/raporlar/Senet/") + name + QStringLiteral(".rapor");
    }

    // What the contract buttons do before their report: the debtor's unpaid total of each currency
    // in words, a row for each currency.
    void writeAmountRows(const QList<std::pair<QString, QString>>& wordsByCurrency) {
        // A call replaces the rows of the one before. The contract statements read the words from
        // this table, so a test has to write them before it prepares a contract, and for each
        // currency the debtor owes.
        conn.execute(QStringLiteral("DELETE FROM TBLTUTARYAZILI"));
        int id = 0;
        for (const auto& [currency, words] : wordsByCurrency)
            conn.insertRow(QStringLiteral("TBLTUTARYAZILI"), {{QStringLiteral("ID"), ++id},
                                                              {QStringLiteral("TUTARYAZILI"), words},
                                                              {QStringLiteral("PARA_BIRIMI"), currency}});
    }
    void writeAmountRow(double total) {
        // The lira row alone, for debtors without another currency. 10000 gives " OnBin.TL ".
        writeAmountRows(
            {{QStringLiteral("TL"), QStringLiteral(" ") + AmountInWords(total) + QLatin1Char(' ')}});
    }

    // The template through RAPOR_GORUNTULE: preview, PDF export from the preview, its text and pages.
    PdfRun runThroughLibrary(const QString& name, const QString& sql, const QString& tag = {}) {
        PdfRun run;
        // The tag keeps runs of one template over different data apart, for example
        // Bakiye_Listesi.pdf and Bakiye_Listesi-USD.pdf.
        const QString base = outDir_ + QLatin1Char('/') + name + tag;
        run.pdf = base + QStringLiteral(".pdf");
        // The driver takes any file with content at this path for the finished export, so an older
        // one has to be gone first.
        QFile::remove(run.pdf);
        PreviewDriver driver(run.pdf);
        // Blocks until the driver has closed the preview. The fifth argument, empty here, asks for
        // the preview; the test of the value that does not fit also passes "1" there to print
        // directly.
        reportrunner::RAPOR_GORUNTULE(templatePath(name), folder.connectionText(), sql, {}, {}, {}, {});
        EXPECT_TRUE(driver.messages.isEmpty())
            << name.toStdString() << ": " << driver.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(driver.sawPreview) << name.toStdString();
        EXPECT_TRUE(driver.exported) << name.toStdString();
        if (!driver.shot.isNull())
            driver.shot.save(base + QStringLiteral("-onizleme.png"));
        // Without a file the tools below have nothing to read. The failure has been recorded
        // above, and the lists of pages stay empty.
        if (!driver.exported)
            return run;
        // The final "-" makes pdftotext write to its standard output, which runTool() returns.
        run.text = normalised(QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), run.pdf, QStringLiteral("-")})));
        run.layout = normalised(QString::fromUtf8(
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                  QStringLiteral("UTF-8"), run.pdf, QStringLiteral("-")})));
        // With a page range pdfinfo prints the size of each page on a line of its own instead of
        // only the first page's. The range may go past the last page.
        const QString info = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                QStringLiteral("-l"), QStringLiteral("999"), run.pdf}));
        static const QRegularExpression size(QStringLiteral("Page +\\d+ size: *([0-9.]+) x ([0-9.]+) pts"));
        for (auto it = size.globalMatch(info); it.hasNext();) {
            const auto m = it.next();
            // A point is 1/72 inch, so an A4 page reported as 595 x 842 becomes 209,9 x 297,0 mm.
            run.pageSizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * (25.4 / 72);
        }
        // The number of sizes found above serves as the number of pages. Each page is extracted
        // separately so that a test can tell what stands on which page.
        for (int p = 1; p <= run.pageSizes.size(); ++p)
            run.pages << normalised(QString::fromUtf8(runTool(
                QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"), QString::number(p),
                 QStringLiteral("-l"), QString::number(p), run.pdf, QStringLiteral("-")})));
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"), run.pdf, base});
        // pdftoppm names the pages with the base name, a dash and the page number, padded to equal
        // width, so order by name is page order. The preview's own picture follows the same
        // pattern and is skipped.
        for (const QFileInfo& png : QDir(outDir_).entryInfoList(
                 {QFileInfo(base).fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
            if (!png.fileName().endsWith(QLatin1String("-onizleme.png")))
                run.pngs << png.absoluteFilePath();
        return run;
    }

    // The same template prepared by the engine as the runner prepares it.
    report::PreparedReport prepare(const QString& name, const QString& sql) {
        // The report object lives only in this function; the prepared pages are returned by value
        // and outlive it.
        report::Report r;
        EXPECT_TRUE(r.loadFromFile(templatePath(name))) << name.toStdString();
        auto* database = dynamic_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"));
        auto* query = dynamic_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"));
        // The runner finds the two components by these names too. ASSERT macros cannot be used in
        // a function that returns a value, so the failure is recorded and an empty report
        // returned; a caller that takes a page by index has to check the page count first.
        if (!database || !query) {
            ADD_FAILURE() << name.toStdString() << " lacks ADODatabase1 or ADOQuery1";
            return {};
        }
        // The order follows the need: the connection text before the connection is opened, the
        // statement before prepare() runs it. The statement replaces whatever query text the
        // template holds.
        database->setConnectionText(folder.connectionText());
        database->setConnected(true);
        query->setSql(sql);
        EXPECT_TRUE(r.prepare()) << name.toStdString() << ": " << r.lastError().toStdString();
        return r.prepared();
    }

    // Every object on its page, every text inside its box, no reference left unresolved.
    static void expectSoundLayout(const QString& name, const report::PreparedReport& r) {
        // Works on the engine's result and not on the PDF, because here each item still has its
        // box, its style and its broken lines. Failures are not fatal, so one run lists every
        // misplaced item.
        for (int p = 0; p < r.pageCount(); ++p) {
            const report::PreparedPage& page = r.pages[static_cast<size_t>(p)];
            const QRectF sheet(QPointF(0, 0), page.size);
            for (const report::PreparedItem& it : page.items) {
                // A line may be drawn from right to left or upwards and then has a negative width
                // or height. Normalising puts its left and top edges where the comparisons below
                // expect them.
                const QRectF box = it.rect.normalized();
                const QString what = QStringLiteral("%1, page %2: \"%3\" at %4,%5 %6x%7")
                                         .arg(name)
                                         .arg(p + 1)
                                         .arg(it.text().left(40))
                                         .arg(box.x())
                                         .arg(box.y())
                                         .arg(box.width())
                                         .arg(box.height());
                // The hundredth of a millimetre allows for rounding only: an object that lies
                // exactly on the sheet's edge passes.
                EXPECT_TRUE(box.left() >= -0.01 && box.top() >= -0.01 &&
                            box.right() <= sheet.right() + 0.01 && box.bottom() <= sheet.bottom() + 0.01)
                    << "outside its page: " << what.toStdString();
                // Lines, rectangles and pictures need only lie on the page; the checks below read
                // a text's style and lines.
                if (it.kind != report::PreparedItem::Text)
                    continue;
                const report::TextStyle& st = r.styles[static_cast<size_t>(it.style)];
                const report::FontSpec& font = st.font;
                // The padding is taken off both sides, so this is the width the text really has.
                const double width = box.width() - 2 * st.padding;
                // Each line was already broken to fit. Breaking it again at the same width must
                // leave it in one piece; a second piece means the line is wider than the box.
                for (const QString& line : it.lines)
                    EXPECT_LE(report::breakText(line, font, width, true).size(), 1)
                        << "too wide for its box: " << what.toStdString() << " line \"" << line.toStdString()
                        << "\"";
                // The text's height is its lines times the line height plus the gap above and
                // below, for example 3 lines need 3 * lineHeight + 2 * TextGapY. A box lower than
                // that would cut its last line.
                EXPECT_LE(it.lines.size() * st.lineHeight + 2 * report::TextGapY, box.height() + 0.05)
                    << "text runs out of its box: " << what.toStdString();
                // References are written in square brackets, like [GroupNumber], so a bracket in
                // the result is one that was not replaced. The test data must therefore hold no
                // brackets of its own.
                EXPECT_FALSE(it.text().contains(QLatin1Char('[')) || it.text().contains(QLatin1Char(']')))
                    << what.toStdString();
            }
            // No text runs into another.
            for (size_t a = 0; a < page.items.size(); ++a)
                for (size_t b = a + 1; b < page.items.size(); ++b) {
                    // Each pair of items is compared once. Empty texts are left out, as their
                    // boxes may lie under others without anything showing.
                    const report::PreparedItem &x = page.items[a], &y = page.items[b];
                    if (x.kind != report::PreparedItem::Text || y.kind != report::PreparedItem::Text ||
                        x.lines.isEmpty() || y.lines.isEmpty())
                        continue;
                    // Boxes that only touch meet in a rectangle without width or height. An
                    // overlap counts when both measures are more than rounding.
                    const QRectF both = x.rect.normalized().intersected(y.rect.normalized());
                    EXPECT_FALSE(both.width() > 0.01 && both.height() > 0.01)
                        << name.toStdString() << ", page " << p + 1 << ": \""
                        << x.text().left(40).toStdString() << "\" overlaps \""
                        << y.text().left(40).toStdString() << "\"";
                }
        }
    }

    // Runs the template both ways and returns the library's PDF.
    PdfRun run(const QString& name, const QString& sql, const QString& tag = {}) {
        // The engine's result is checked first, then the template goes through the library with
        // the same statement. Both ways must give the same number of pages, which ties the layout
        // checks to the file the user gets.
        const report::PreparedReport prepared = prepare(name, sql);
        expectSoundLayout(name + tag, prepared);
        PdfRun pdf = runThroughLibrary(name, sql, tag);
        EXPECT_EQ(pdf.pageSizes.size(), prepared.pageCount()) << name.toStdString();
        return pdf;
    }

    // Looks in both extractions because each loses something: a wrapped paragraph is whole in the
    // plain text, while the cells of a table row follow each other reliably only in the text that
    // keeps the layout.
    static void expectHolds(const PdfRun& run, const QStringList& expected) {
        for (const QString& e : expected)
            EXPECT_TRUE(run.text.contains(normalised(e)) || run.layout.contains(normalised(e)))
                << QFileInfo(run.pdf).fileName().toStdString() << " lacks \"" << e.toStdString() << "\"";
    }

    // A text must be missing from both extractions. An empty run would satisfy this, but then
    // runThroughLibrary() has already failed the test.
    static void expectLacks(const PdfRun& run, const QStringList& absent) {
        for (const QString& e : absent)
            EXPECT_FALSE(run.text.contains(normalised(e)) || run.layout.contains(normalised(e)))
                << QFileInfo(run.pdf).fileName().toStdString() << " holds \"" << e.toStdString() << "\"";
    }

    // Declared before the connection, so it is destroyed after it: the database is closed by the
    // time the folder goes.
    testing_support::TempProgramFolder folder;
    db::Connection conn;
    // Shared by both suites of the run. Being empty is the sign that SetUpTestSuite() has not run
    // yet.
    static QString outDir_;
};

QString Templates::outDir_;

// A page of this size, give or take the whole points a PDF writer rounds to.
bool isPaper(const QSizeF& page, double widthMm, double heightMm) {
    // A whole point is 0,35 mm, so half a millimetre accepts the rounding of either side but not
    // another paper size.
    return std::abs(page.width() - widthMm) < 0.5 && std::abs(page.height() - heightMm) < 0.5;
}

// The note's wording of debtor 1's first note, whole.
QString firstNoteWording() {
    // Compared as one continuous phrase, which shows that no piece of the sentence is lost or
    // doubled where the template joins fixed text, the row's endings and its values. Both
    // arguments are put in by one arg() call, so a percent sign in the first could not be taken
    // for a place of the second.
    return QStringLiteral("İşbu emre muharrer senedimin mukabilinde 31.03.2024 tarihinde Sayın %1 veyahut "
                          "emrühavalesine yukarıda yazılı yalnız # %2 # ödeyeceğim. Bedeli malen "
                          "ahzolunmuştur. İşbu bono vadesinde ödenmediği takdirde müteakip bonoların da "
                          "muacceliyet kesbedeceğini, ihtilaf vukuunda SAMSUN mahkemelerinin ve icra "
                          "dairelerinin selahiyetini şimdiden kabul eylerim.")
        .arg(Creditor, AmountInWords(1234.56));
}

// What every note layout prints for debtor 1.
const QStringList NoteContents = {QStringLiteral("BONO"),
                                  QStringLiteral("Düzenleme Tarihi"),
                                  QStringLiteral("Ödeme Günü"),
                                  QStringLiteral("# 1.234,56 TL #"),
                                  QStringLiteral("# 2.500,00 TL #"),
                                  QStringLiteral("# 3.765,44 TL #"),
                                  QStringLiteral("01.03.2024"),
                                  QStringLiteral("29.06.2024"),
                                  QStringLiteral("Şükrü Işıkoğlu"),
                                  QStringLiteral("Atatürk Bulvarı No: 12/3 İlkadım / SAMSUN"),
                                  QStringLiteral("12345678901"),
                                  QStringLiteral("Samsun 4440011223"),
                                  QStringLiteral("Ö D E Y E C E K"),
                                  QStringLiteral("Çağla Öztürk"),
                                  QStringLiteral("23456789012"),
                                  QStringLiteral("İsmail Güneş"),
                                  QStringLiteral("34567890123"),
                                  QStringLiteral("Kefil İmza"),
                                  QStringLiteral("Borçlu İmza"),
                                  QStringLiteral("Düzenlendiği yer: SAMSUN")};

// `pages` is the number expected for debtor 1's four unpaid notes: four pages with one note each,
// or two where three share a sheet, the second holding only the fourth note.
struct NoteLayout {
    const char* name;
    int pages;
    double widthMm, heightMm;
};

// Derives from the fixture, so each layout runs with its own folder and database as a separate
// test.
class NoteLayouts : public Templates, public ::testing::WithParamInterface<NoteLayout> {};

TEST_P(NoteLayouts, PrintEveryUnpaidNoteOfTheDebtorWithItsWording) {
    const NoteLayout layout = GetParam();
    const QString name = QString::fromLatin1(layout.name);
    const PdfRun pdf = run(name, noteStatement(1));
    // Fatal, because the checks of the first and last page below take them by index.
    ASSERT_EQ(pdf.pages.size(), layout.pages) << pdf.text.toStdString();
    for (const QSizeF& size : pdf.pageSizes)
        EXPECT_TRUE(isPaper(size, layout.widthMm, layout.heightMm)) << size.width() << " x " << size.height();
    expectHolds(pdf, NoteContents);
    expectHolds(pdf, {firstNoteWording()});
    expectLacks(pdf, {QStringLiteral("777,77"), QStringLiteral("Gülşen")}); // the paid note, another debtor
    // The pages print the notes in the order of their due dates.
    EXPECT_TRUE(pdf.pages[0].contains(QStringLiteral("31.03.2024"))) << pdf.pages[0].toStdString();
    EXPECT_TRUE(pdf.pages.back().contains(QStringLiteral("29.06.2024")));
    // The pictured layouts draw their background picture; the plain ones none.
    const QString images =
        QString::fromUtf8(runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf.pdf}));
    // pdfimages lists one row for each image with its type, so a row of type "image" means a
    // picture was drawn. The two sides are compared as truth values: a pictured layout without a
    // picture fails as well as a plain one with one.
    EXPECT_EQ(images.count(QStringLiteral(" image ")) > 0, name.endsWith(QLatin1String("Resimli")))
        << images.toStdString();
}

// The last argument names each test after its template, so a failing layout can be seen and run by
// name.
INSTANTIATE_TEST_SUITE_P(Senet, NoteLayouts,
                         ::testing::Values(NoteLayout{"Senet_A4", 4, 210, 297},
                                           NoteLayout{"Senet_A4_Resimli", 4, 210, 297},
                                           NoteLayout{"Senet_A4_3lu", 2, 210, 297},
                                           NoteLayout{"Senet_A4_3lu_Resimli", 2, 210, 297},
                                           NoteLayout{"Senet_A5", 4, 210, 148},
                                           NoteLayout{"Senet_A5_Resimli", 4, 210, 148}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, NotesAgreeWithTheSuffixesOfTheirRows) {
    // Debtor 2's note was written in the first person plural, received in cash.
    const report::PreparedReport r = prepare(QStringLiteral("Senet_A4"), noteStatement(2));
    // The two unpaid notes have a page each, the one due in March first. Only that one is examined
    // below, since the later note has the default endings.
    ASSERT_EQ(r.pageCount(), 2);
    QString all;
    for (const report::PreparedItem& it : r.pages[0].items)
        all += it.text() + QLatin1Char(' ');
    all = normalised(all);
    for (const char* phrase : {"senedimizin mukabilinde 15.03.2024 tarihinde", "veyahut emrühavalemiz",
                               "ödeyeceğiz. Bedeli nakden ahzolunmuştur.", "şimdiden kabul eyleriz."})
        EXPECT_TRUE(all.contains(QString::fromUtf8(phrase))) << phrase << " in " << all.toStdString();
    // No guarantor on the card: no guarantor's place on the note.
    EXPECT_FALSE(all.contains(QStringLiteral("Kefil İmza"))) << all.toStdString();
    // A debtor without unpaid notes: the template still runs and shows no note.
    const report::PreparedReport none = prepare(QStringLiteral("Senet_A4_3lu"), noteStatement(5));
    // An empty result still gives one blank page. It must hold no item at all, not even a frame or
    // a cutting line.
    EXPECT_EQ(none.pageCount(), 1);
    EXPECT_TRUE(none.pages[0].items.empty());
}

TEST_F(Templates, ThreeNotesShareAPageWithCuttingLinesBetweenThem) {
    const report::PreparedReport r = prepare(QStringLiteral("Senet_A4_3lu"), noteStatement(1));
    ASSERT_EQ(r.pageCount(), 2);
    // Cutting lines are recognised by their dashes alone, which is enough as long as the note
    // itself is drawn without dashed lines.
    auto cuts = [](const report::PreparedPage& page) {
        QList<double> ys;
        for (const report::PreparedItem& it : page.items)
            if (it.kind == report::PreparedItem::Line && it.lineStyle == quint8(report::LineStyle::Dash))
                ys << it.rect.top();
        return ys;
    };
    // A third of the 297 mm sheet is 99 mm. There is no line at 297, the paper's own edge; the
    // second page holds one note and so only the line below it.
    EXPECT_EQ(cuts(r.pages[0]), (QList<double>{99, 198}));
    EXPECT_EQ(cuts(r.pages[1]), (QList<double>{99}));
}

// A debtor whose address runs to some 300 letters, one long word among them, with five unpaid notes.
const QString ThreeHundredLetters =
    QStringLiteral("Cumhuriyet Mahallesi Atatürk Bulvarı Gazi Osman Paşa Caddesi Çiçekçiler Çarşısı "
                   "Karşısı Yeşilçamlıkoruaçıklarıtepesiüstüsitesi C Blok Güneşli Apartmanı No: 128/14 "
                   "Kat: 6 Daire: 23 Şerifali Sanayi Bölgesi Ümraniye Yolu Üzeri Yukarı Dudullu Çarşı "
                   "İçi Postane Yanı Karşısındaki Sokak Ümraniye / İSTANBUL");

// Gives the debtor numbers 701 to 705, due on the 10th of January to May 2024, with 1.000,00 to
// 5.000,00 TL. All are unpaid, so a layout of three notes a sheet fills one page and puts two
// notes on the next.
void addFiveNotesTo(db::Connection& c, int debtor, const QString& address) {
    db::Transaction tx(c);
    addDebtor(c, debtor, {QStringLiteral("Zeynep Kaya"), address, QString(), QStringLiteral("11122233344")});
    for (int i = 1; i <= 5; ++i)
        addNote(c, {debtor, i, 700 + i, Issued, QDate(2024, i, 10), 100000LL * i});
    tx.commit();
}

TEST_F(Templates, NotesOnCutPaperKeepTheirPlacesWhateverTheyPrint) {
    // Guards the data: with a shorter address the test would pass without having tried a full box.
    ASSERT_GE(ThreeHundredLetters.size(), 290);
    addFiveNotesTo(conn, 7, ThreeHundredLetters);
    for (const QString& name : {QStringLiteral("Senet_A4_3lu"), QStringLiteral("Senet_A4_3lu_Resimli")}) {
        SCOPED_TRACE(name.toStdString());
        const report::PreparedReport r = prepare(name, noteStatement(7));
        expectSoundLayout(name, r);
        // Three notes on the first page, two on the second, each in its third of the sheet.
        ASSERT_EQ(r.pageCount(), 2);
        for (int p = 0; p < 2; ++p) {
            QList<double> cuts, notes;
            for (const report::PreparedItem& it : r.pages[static_cast<size_t>(p)].items) {
                if (it.kind == report::PreparedItem::Line && it.lineStyle == quint8(report::LineStyle::Dash))
                    cuts << it.rect.top();
                // The frame or the background is the one object that is nearly as wide as the
                // sheet, so its top is the note's place.
                if (it.rect.width() > 193 && it.kind != report::PreparedItem::Line)
                    notes << it.rect.top(); // the note's frame or background
            }
            // Two notes stand on the second page, yet both lines are there: one is drawn below
            // each note except the third. The tops 4,5, 103,5 and 202,5 lie 99 mm apart, so a long
            // address has not pushed any note towards its neighbour's part of the paper.
            EXPECT_EQ(cuts, (QList<double>{99, 198})) << "page " << p + 1;
            EXPECT_EQ(notes, p == 0 ? (QList<double>{4.5, 103.5, 202.5}) : (QList<double>{4.5, 103.5}))
                << "page " << p + 1;
        }
        // The address whole in its box, no taller than drawn.
        int addresses = 0;
        for (const report::PreparedPage& page : r.pages)
            for (const report::PreparedItem& it : page.items)
                if (it.text().contains(QStringLiteral("Cumhuriyet Mahallesi"))) {
                    ++addresses;
                    // Equal, not merely contained: no letter is missing from the end of the
                    // address. The fixed height shows the text was made smaller or broken to fit
                    // and the box was not stretched.
                    EXPECT_EQ(it.text().simplified(), ThreeHundredLetters);
                    EXPECT_DOUBLE_EQ(it.rect.height(), 13.5);
                }
        EXPECT_EQ(addresses, 5);
    }
}

TEST_F(Templates, AValueThatFitsItsPlaceOnTheNoteAtNoSizeIsNamedBeforeAnythingPrints) {
    // Three copies with a blank between them, too long for the box at whatever size the template
    // tries.
    const QString address = QString(ThreeHundredLetters + QLatin1Char(' ')).repeated(3).trimmed();
    addFiveNotesTo(conn, 7, address);
    // The preview does not open; the direct print names the field rather than go to a printer:
    // once for the debtor of all five notes, as the card calls it, with how many letters fit.
    static const QRegularExpression fault(QStringLiteral(
        "\nBorçlu Zeynep Kaya: Adres çok uzun \\((\\d+) harf\\); kutusuna en çok (\\d+) harf sığıyor\n\n"));
    int fit = 0;
    // The same fault must come from both ways into the library, the preview and the direct print.
    // The driver is there to record and close the message box; the file it is given is never
    // written.
    for (const QString& print : {QString(), QStringLiteral("1")}) {
        PreviewDriver driver(QDir(outDir_).filePath(QStringLiteral("sigmayan.pdf")));
        reportrunner::RAPOR_GORUNTULE(templatePath(QStringLiteral("Senet_A4_3lu")), folder.connectionText(),
                                      noteStatement(7), {}, print, {}, {});
        EXPECT_FALSE(driver.sawPreview);
        // Fatal, as the message is taken by index. Exactly one box may appear, although five notes
        // fail for the same reason.
        ASSERT_EQ(driver.messages.size(), 1) << driver.messages.join(u'|').toStdString();
        const QString& message = driver.messages[0];
        const auto m = fault.match(message);
        ASSERT_TRUE(m.hasMatch()) << message.toStdString();
        // The first number is the length of the whole stored address and the second the length
        // that still fits. The second is kept and put to the test below, so the message cannot
        // name a figure that does not work.
        EXPECT_EQ(m.captured(1).toInt(), address.size());
        fit = m.captured(2).toInt();
        EXPECT_EQ(message.count(QStringLiteral("Adres")), 1) << message.toStdString();
        // The message is meant for the person at the note form: names of bands, objects and
        // columns must not appear in it, nor any word of records or printers.
        for (const char* internal : {"MasterData1", "SenetBDeger2", "B_ADRES", "kayıt", "yazıcı"})
            EXPECT_FALSE(message.contains(QString::fromUtf8(internal))) << message.toStdString();
    }
    // That many letters of the address fit; some more do not.
    ASSERT_GT(fit, 100);
    ASSERT_LT(fit, address.size());
    const QString update = QStringLiteral("UPDATE TBLSENETKIMLIK SET B_ADRES = ? WHERE ID = 7");
    conn.execute(update, {address.left(fit)});
    expectSoundLayout(QStringLiteral("Senet_A4_3lu"),
                      prepare(QStringLiteral("Senet_A4_3lu"), noteStatement(7)));
    conn.execute(update, {address.left(fit + 40)});
    // Built by hand because the fixture's prepare() records a failed preparation as a test
    // failure, and here the failure is what is expected.
    report::Report r;
    ASSERT_TRUE(r.loadFromFile(templatePath(QStringLiteral("Senet_A4_3lu"))));
    auto* database = static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"));
    database->setConnectionText(folder.connectionText());
    database->setConnected(true);
    static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(noteStatement(7));
    EXPECT_FALSE(r.prepare());
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("Borçlu Zeynep Kaya: Adres çok uzun")))
        << r.lastError().toStdString();
}

TEST_F(Templates, ContractsListTheUnpaidNotesWithTheTotalInFiguresAndWords) {
    // 10.000,00 TL is the total of debtor 1's unpaid notes. The table has to hold it in words
    // before either contract is prepared.
    writeAmountRow(10000);
    const PdfRun first = run(QStringLiteral("Sozlesme1"), contractStatement(1));
    // The rows are expected with their counter in front, 1 58 ... and 4 61 ..., which proves the
    // order by due date and that the paid note takes no number. The total counts the same four
    // notes.
    expectHolds(first,
                {QStringLiteral("MUACCELİYET VE GECİKME FAİZİ SÖZLEŞMESİ"), Creditor,
                 QStringLiteral(
                     "Şükrü Işıkoğlu (T.C. Kimlik No: 12345678901; Vergi Dairesi / No: Samsun 4440011223)"),
                 QStringLiteral("Çağla Öztürk (T.C. Kimlik No: 23456789012)"), QStringLiteral("İsmail Güneş"),
                 QStringLiteral("1 58 01.03.2024 31.03.2024 1.234,56 TL"),
                 QStringLiteral("4 61 01.03.2024 29.06.2024 3.765,44 TL"),
                 QStringLiteral("Toplam (4 adet senet) 10.000,00 TL"), QStringLiteral("Yalnız: # OnBin.TL #"),
                 QStringLiteral("Madde 2 – Muacceliyet"), QStringLiteral("Madde 3 – Gecikme Faizi"),
                 QStringLiteral("SAMSUN mahkemeleri ve icra daireleri yetkilidir"),
                 // Dated the day the notes were issued.
                 QStringLiteral("kabul edilerek 01.03.2024 tarihinde imza altına alınmıştır"),
                 QStringLiteral("Alacaklı"), QStringLiteral("Borçlu"), QStringLiteral("Sayfa 1 /")});
    expectLacks(first, {QStringLiteral("777,77")});

    const PdfRun second = run(QStringLiteral("Sozlesme2"), contractStatement(1));
    expectHolds(second,
                {QStringLiteral("BORÇ İKRARI VE ÖDEME SÖZLEŞMESİ"), QStringLiteral("Şükrü Işıkoğlu"),
                 QStringLiteral("2 59 01.03.2024 30.04.2024 2.500,00 TL"),
                 QStringLiteral("Toplam (4 adet senet) 10.000,00 TL"), QStringLiteral("TEMİNAT SENEDİ"),
                 QStringLiteral("# 10.000,00 TL #"), QStringLiteral("1/1"),
                 QStringLiteral("mukabilinde 29.06.2024 tarihinde Sayın ") + Creditor,
                 QStringLiteral("yalnız # OnBin.TL # ödeyeceğim")});
    // With fewer than two pages the first and the last would be the same one, and the checks below
    // would contradict each other.
    ASSERT_GE(second.pages.size(), 2);
    // The single note has a page of its own, issued with the notes.
    EXPECT_TRUE(second.pages.back().contains(QStringLiteral("TEMİNAT SENEDİ")));
    EXPECT_TRUE(second.pages.back().contains(QStringLiteral("Düzenlendiği tarih: 01.03.2024")));
    EXPECT_FALSE(second.pages.front().contains(QStringLiteral("TEMİNAT SENEDİ")));

    // A debtor without guarantors: no guarantor among the parties or the signatures.
    const report::PreparedReport alone = prepare(QStringLiteral("Sozlesme1"), contractStatement(2));
    // Only the engine's result is needed here, so the slower way through the library and the PDF
    // tools is left out.
    expectSoundLayout(QStringLiteral("Sozlesme1 (debtor 2)"), alone);
    QString all;
    for (const report::PreparedPage& page : alone.pages)
        for (const report::PreparedItem& it : page.items)
            all += it.text() + QLatin1Char(' ');
    EXPECT_TRUE(all.contains(QStringLiteral("Gülşen Yıldırım"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Kefil"))) << all.toStdString();
}

TEST_F(Templates, TheEnvelopeIsAddressedOnceOnDlPaper) {
    // The statement returns a row for each of the four unpaid notes, but one envelope is wanted:
    // one page, with the debtor's name on it once.
    const PdfRun pdf = run(QStringLiteral("Zarf"), noteStatement(1));
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_TRUE(isPaper(pdf.pageSizes[0], 220, 110));
    // From the institution, to the debtor.
    expectHolds(pdf, {QStringLiteral("GÖNDEREN"), Institution, InstitutionAddress,
                      QStringLiteral("Tel: 0362 435 00 00"), QStringLiteral("SAYIN"),
                      QStringLiteral("Şükrü Işıkoğlu"), QStringLiteral("Atatürk Bulvarı No: 12/3"),
                      QStringLiteral("İlkadım / SAMSUN")});
    // The blank and slash join the second telephone to the first and must vanish with it.
    expectLacks(pdf, {QStringLiteral("0362 435 00 00 /")}); // no second telephone
    EXPECT_EQ(pdf.text.count(QStringLiteral("Şükrü Işıkoğlu")), 1);
}

TEST_F(Templates, TheWarningLetterClaimsTheUnpaidTotalForEachCreditor) {
    const PdfRun pdf = run(QStringLiteral("ihtarname"), warningStatement(1));
    ASSERT_EQ(pdf.pages.size(), 1);
    expectHolds(pdf,
                {QStringLiteral("İHTARNAME"), QStringLiteral("İHTAR EDEN : ") + Creditor,
                 // Both parties with their addresses: the claimant's from the institution (whose
                 // name is the creditor's), the debtor's from the card.
                 InstitutionAddress, QStringLiteral("Tel: 0362 435 00 00"),
                 QStringLiteral("MUHATAP : Şükrü Işıkoğlu"), QStringLiteral("Atatürk Bulvarı No: 12/3"),
                 QStringLiteral("İlkadım / SAMSUN"),
                 QStringLiteral("TARİH : ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                 QStringLiteral("# 10.000,00 TL #"), QStringLiteral("7 (yedi) gün içinde"),
                 QStringLiteral("Sayın Noter"), QStringLiteral("Kaşe / İmza")});
    // Two creditor texts among debtor 2's unpaid notes: two letters, each with its own total.
    const report::PreparedReport two = prepare(QStringLiteral("ihtarname"), warningStatement(2));
    // The grouping is by the creditor's text as stored, so two spellings give two letters even for
    // the same debtor.
    ASSERT_EQ(two.pageCount(), 2);
    QStringList totals;
    for (const report::PreparedPage& page : two.pages)
        for (const report::PreparedItem& it : page.items)
            if (normalised(it.text()).contains(QStringLiteral(" TL # tutarındadır")))
                totals << normalised(it.text()).section(QLatin1Char('#'), 1, 1).trimmed();
    // section() takes what stands between the first and the second "#", so "... # 888,00 TL #
    // tutarındadır" gives "888,00 TL". The totals are sorted because the order of the letters is
    // not what is tested.
    totals.sort();
    EXPECT_EQ(totals, (QStringList{QStringLiteral("888,00 TL"), QStringLiteral("999,50 TL")}));
}

TEST_F(Templates, TheBalanceListShowsEveryDebtorWithNotesOrCollectionsInAlphabeticalOrder) {
    const PdfRun pdf = run(QStringLiteral("Bakiye_Listesi"), balanceStatement());
    // Paid notes count here, as the collections that paid them stand on the other side: debtor 1
    // has 10.777,77 - 1.734,56 = 9.043,21. The grand total is 1.887,50 + 450,00 + 0,00 + 10.777,77
    // = 13.115,27. Debtor 5 has neither note nor collection and takes no number. The order G, İ,
    // Ö, Ş is that of the Turkish alphabet.
    expectHolds(
        pdf,
        {QStringLiteral("BAKİYE LİSTESİ"),
         QStringLiteral("1 Gülşen Yıldırım GY 0505 444 55 66 1.887,50 0,00 1.887,50 TL"),
         QStringLiteral("2 İpek Ağaoğlu 450,00 450,00 0,00 TL"),
         QStringLiteral("3 Ömer Çelik 0362 333 44 55 0,00 300,00 -300,00 TL"),
         QStringLiteral("4 Şükrü Işıkoğlu Çağla Öztürk ÖZ-17 0532 111 22 33 10.777,77 1.734,56 9.043,21 TL"),
         QStringLiteral("Genel Toplam (4 borçlu) 13.115,27 2.484,56 10.630,71 TL"),
         QStringLiteral("Sayfa 1 / 1")});
    expectLacks(pdf, {QStringLiteral("Nermin")});
    // The statement of the old program (notes times collections, all currencies added together) has
    // no row for each currency: the list is refused with the column it lacks rather than printing
    // its sums.
    report::Report cross;
    // A report of its own and not prepare(), since the preparation is supposed to fail and its
    // error text is what is examined.
    ASSERT_TRUE(cross.loadFromFile(templatePath(QStringLiteral("Bakiye_Listesi"))));
    static_cast<report::DatabaseComponent*>(cross.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    static_cast<report::QueryComponent*>(cross.findObject(u"ADOQuery1"))->setSql(crossBalanceStatement());
    EXPECT_FALSE(cross.prepare());
    EXPECT_TRUE(cross.lastError().contains(QStringLiteral("PARA_BIRIMI"))) << cross.lastError().toStdString();
}

TEST_F(Templates, TheDueListHasTheUnpaidNotesDueByTheDayMonthByMonth) {
    const PdfRun pdf = run(QStringLiteral("Vadesi_Gelenler"), dueStatement(QDate::currentDate()));
    // March holds notes of two debtors, 999,50 + 1.234,56 = 2.234,06. Over all months it is debtor
    // 1's 10.000,00 and debtor 2's 999,50 in five notes, 10.999,50 TL.
    expectHolds(
        pdf, {QStringLiteral("VADESİ GELEN SENETLER"),
              QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" tarihine kadar"),
              QStringLiteral("Mart 2024"),
              QStringLiteral("15.03.2024 70 Gülşen Yıldırım 0505 444 55 66 GY 01.03.2024 999,50 TL"),
              QStringLiteral("31.03.2024 58 Şükrü Işıkoğlu 0532 111 22 33 ÖZ-17 01.03.2024 1.234,56 TL"),
              QStringLiteral("Mart 2024 toplamı (2 senet) 2.234,06 TL"),
              QStringLiteral("Haziran 2024 toplamı (1 senet) 3.765,44 TL"),
              QStringLiteral("Genel Toplam (5 senet) 10.999,50 TL")});
    // Paid notes and a note due after the day are not due.
    expectLacks(pdf, {QStringLiteral("777,77"), QStringLiteral("888,00"), QStringLiteral("450,00")});
}

TEST_F(Templates, TheAnalysisPrintsEachNoteAndEachCollectionOnceWithTheirTotals) {
    const PdfRun pdf = run(QStringLiteral("Tahsilat_Analiz"), analysisStatement(1));
    // The expected rows begin with a counter that starts again for the collections. The balance is
    // that of all notes, paid ones included: 10.777,77 - 1.734,56 = 9.043,21.
    expectHolds(
        pdf, {QStringLiteral("TAHSİLAT ANALİZ RAPORU"), QStringLiteral("Şükrü Işıkoğlu"),
              QStringLiteral("1 62 01.03.2024 15.02.2024 Ödendi 777,77 TL"),
              QStringLiteral("2 58 01.03.2024 31.03.2024 Ödenmedi 1.234,56 TL"),
              QStringLiteral("1 120 31.03.2024 Mart taksidi 1.234,56 TL"),
              QStringLiteral("2 121 15.04.2024 Kısmi ödeme 500,00 TL"), QStringLiteral("Senet sayısı 5"),
              QStringLiteral("Senetlerin toplamı 10.777,77 TL"), QStringLiteral("Ödenmiş senetler 777,77 TL"),
              QStringLiteral("Ödenmemiş senetler 10.000,00 TL"), QStringLiteral("Tahsilat sayısı 2"),
              QStringLiteral("Tahsilatların toplamı 1.734,56 TL"), QStringLiteral("İlk tahsilat 31.03.2024"),
              QStringLiteral("Son tahsilat 15.04.2024"), QStringLiteral("9.043,21 TL")});
    // Ten rows (five notes times two collections), each printed once.
    EXPECT_EQ(pdf.text.count(QStringLiteral("Mart taksidi")), 1);
    // An amount that no total repeats, so a second find could only be the note printed again.
    EXPECT_EQ(pdf.text.count(QStringLiteral("3.765,44")), 1);
    // A debtor without collections has no rows: the report says so.
    const report::PreparedReport none = prepare(QStringLiteral("Tahsilat_Analiz"), analysisStatement(2));
    QString all;
    for (const report::PreparedItem& it : none.pages.at(0).items)
        all += it.text() + QLatin1Char(' ');
    EXPECT_TRUE(all.contains(QStringLiteral("analiz edilecek kayıt yok"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Kalan Bakiye")));
}

TEST_F(Templates, TheReceiptPrintsTheCollectionInTwoCopies) {
    const PdfRun pdf = run(QStringLiteral("Tahsilat_Makbuzu"), receiptStatement(1));
    ASSERT_EQ(pdf.pages.size(), 1);
    EXPECT_TRUE(isPaper(pdf.pageSizes[0], 210, 297));
    expectHolds(pdf,
                {QStringLiteral("TAHSİLAT MAKBUZU Müşteri Nüshası"), QStringLiteral("İşletme Nüshası"),
                 QStringLiteral("Makbuz No Tarih 120 31.03.2024"), QStringLiteral("Şükrü Işıkoğlu"),
                 QStringLiteral("12345678901"), QStringLiteral("Mart taksidi"), QStringLiteral("1.234,56 TL"),
                 QStringLiteral("Yalnız: # ") + AmountInWords(1234.56) + QStringLiteral(" #"),
                 QStringLiteral("Yukarıda yazılı tutar 31.03.2024 tarihinde tahsil edilmiştir."),
                 QStringLiteral("Tahsil Eden"), QStringLiteral("Kaşe / İmza")});
    // The counts of exactly two are what prove the copies: each value stands once in either half,
    // on one sheet of A4.
    EXPECT_EQ(pdf.text.count(QStringLiteral("1.234,56 TL")), 2);
    // Each copy names the business that collected the money.
    EXPECT_EQ(pdf.text.count(Institution), 2);
    EXPECT_EQ(pdf.text.count(InstitutionAddress), 2);
    EXPECT_EQ(pdf.text.count(QStringLiteral("Tel: 0362 435 00 00")), 2);
}

TEST_F(Templates, LongListsRunOverPagesWithTheirHeadingsAndPageNumbers) {
    {
        db::Transaction tx(conn);
        // Ninety debtors with one note each, enough for a second page of either list. The month 1
        // + d % 12 spreads the due dates over all of 2024 (debtor 100 gives 1 + 4, May), so the
        // due list also has a heading and a total for each month. The amounts run from 11,00 to
        // 11,89 TL.
        for (int d = 100; d < 190; ++d) {
            addDebtor(conn, d, {QStringLiteral("Borçlu %1 Öztürk").arg(d)});
            addNote(conn, {d, 1, 1000 + d, Issued, QDate(2024, 1 + d % 12, 10), 1000 + d});
        }
        tx.commit();
    }
    const struct {
        const char* name;
        QString sql;
    } lists[] = {{"Bakiye_Listesi", balanceStatement()},
                 {"Vadesi_Gelenler", dueStatement(QDate::currentDate())}};
    for (const auto& list : lists) {
        const QString name = QString::fromLatin1(list.name);
        const report::PreparedReport r = prepare(name, list.sql);
        expectSoundLayout(name + QStringLiteral(" (long)"), r);
        ASSERT_GE(r.pageCount(), 2) << list.name;
        for (int p = 0; p < r.pageCount(); ++p) {
            QStringList texts;
            for (const report::PreparedItem& it : r.pages[static_cast<size_t>(p)].items)
                texts << it.text();
            // contains() on a list compares whole items, so "Sayfa 1 / 2" must be the complete
            // text of one item, with the final number of pages already known on the first page.
            EXPECT_TRUE(texts.contains(QStringLiteral("Sayfa %1 / %2").arg(p + 1).arg(r.pageCount())))
                << list.name << " page " << p + 1;
            EXPECT_TRUE(texts.contains(QStringLiteral("Borçlu Adı"))) << list.name << " page " << p + 1;
        }
    }
}

// The texts a prepared report prints, one item a line.
QString printed(const report::PreparedReport& r) {
    // The line end after each item makes two prints comparable: equal strings mean the same items
    // in the same order. Items without text leave an empty line, so an added or missing line or
    // frame shows as well.
    QString all;
    for (const report::PreparedPage& page : r.pages)
        for (const report::PreparedItem& it : page.items)
            all += it.text() + QLatin1Char('\n');
    return all;
}

TEST_F(Templates, AnInstitutionsEmptyFieldsLeaveNoLabel) {
    // Two kinds of empty, blanks only and NULL. The second telephone is already empty in the
    // fixture, so no number is left and the label has to go with it.
    conn.execute(QStringLiteral("UPDATE TBLKOOPERATIF_TANIMLA SET ADRES = '  ', TEL1 = NULL WHERE ID = 1"));
    const struct {
        const char* name;
        QString sql;
    } documents[] = {{"Tahsilat_Makbuzu", receiptStatement(1)},
                     {"Zarf", noteStatement(1)},
                     {"ihtarname", warningStatement(1)}};
    for (const auto& d : documents) {
        const report::PreparedReport r = prepare(QString::fromLatin1(d.name), d.sql);
        expectSoundLayout(QString::fromLatin1(d.name), r);
        const QString all = printed(r);
        EXPECT_TRUE(all.contains(Institution)) << d.name;
        EXPECT_FALSE(all.contains(QStringLiteral("Tel"))) << d.name << ": " << all.toStdString();
    }
    // Without an institution the envelope is sent by the notes' creditor.
    conn.execute(QStringLiteral("DELETE FROM TBLKOOPERATIF_TANIMLA"));
    // A name found nowhere else in the data, so it can only have come from the notes. The expected
    // text includes the line end of printed(), which means the name is the item directly after the
    // heading.
    conn.execute(QStringLiteral("UPDATE TBLSENETLER SET ALACAKLI = 'Ahmet Yılmaz' WHERE GENEL_ID = 1"));
    const QString all = printed(prepare(QStringLiteral("Zarf"), noteStatement(1)));
    EXPECT_TRUE(all.contains(QStringLiteral("GÖNDEREN\nAhmet Yılmaz\n"))) << all.toStdString();
}

// Debtor 1 owes dollars too: notes 63 (1.000,00 USD, due in March 2024) and 64 (500,00 USD, due in
// July 2024), collection 124 (200,00 USD).
void addDollars(db::Connection& c) {
    db::Transaction tx(c);
    // The ids go on after debtor 1's five notes and the fixture's four collections. The dollars
    // come to 1.000,00 + 500,00 - 200,00 = 1.300,00 USD, independent of the lira.
    NoteRow march{1, 6, 63, Issued, QDate(2024, 3, 20), 100000};
    march.currency = QStringLiteral("USD");
    addNote(c, march);
    NoteRow july{1, 7, 64, Issued, QDate(2024, 7, 20), 50000};
    july.currency = QStringLiteral("USD");
    addNote(c, july);
    addCollection(c, 1, 5, 124, QDate(2024, 4, 1), 20000, QStringLiteral("Dolar ödemesi"),
                  QStringLiteral("USD"));
    tx.commit();
}

TEST_F(Templates, AmountsAreSummedAndLabelledForEachCurrency) {
    addDollars(conn);
    const PdfRun due =
        run(QStringLiteral("Vadesi_Gelenler"), dueStatement(QDate::currentDate()), QStringLiteral("-USD"));
    expectHolds(due,
                {QStringLiteral("20.03.2024 63 Şükrü Işıkoğlu 0532 111 22 33 ÖZ-17 01.03.2024 1.000,00 USD"),
                 QStringLiteral("Mart 2024 toplamı (2 senet) 2.234,06 TL"),
                 QStringLiteral("Mart 2024 toplamı (1 senet) 1.000,00 USD"),
                 QStringLiteral("Temmuz 2024 toplamı (1 senet) 500,00 USD"),
                 QStringLiteral("Genel Toplam (5 senet) 10.999,50 TL"),
                 QStringLiteral("Genel Toplam (2 senet) 1.500,00 USD")});
    // 12.499,50 would be 10.999,50 TL and 1.500,00 USD added together, the mistake this test is
    // there to catch.
    expectLacks(due,
                {QStringLiteral("12.499,50"), QStringLiteral("Temmuz 2024 toplamı (1 senet) 500,00 TL")});

    const PdfRun balance = run(QStringLiteral("Bakiye_Listesi"), balanceStatement(), QStringLiteral("-USD"));
    expectHolds(
        balance,
        {QStringLiteral("4 Şükrü Işıkoğlu Çağla Öztürk ÖZ-17 0532 111 22 33 10.777,77 1.734,56 9.043,21 TL"),
         QStringLiteral("1.500,00 200,00 1.300,00 USD"),
         QStringLiteral("Genel Toplam (4 borçlu) 13.115,27 2.484,56 10.630,71 TL"),
         QStringLiteral("Genel Toplam (1 borçlu) 1.500,00 200,00 1.300,00 USD")});
    // The dollar line follows under the lira line without repeating the name.
    EXPECT_EQ(balance.text.count(QStringLiteral("Şükrü Işıkoğlu")), 1);

    const PdfRun analysis =
        run(QStringLiteral("Tahsilat_Analiz"), analysisStatement(1), QStringLiteral("-USD"));
    expectHolds(analysis, {QStringLiteral("ÖZET — TL"), QStringLiteral("ÖZET — USD"),
                           QStringLiteral("Senetlerin toplamı 10.777,77 TL"),
                           QStringLiteral("Senetlerin toplamı 1.500,00 USD"),
                           QStringLiteral("Tahsilatların toplamı 1.734,56 TL"),
                           QStringLiteral("Tahsilatların toplamı 200,00 USD"), QStringLiteral("9.043,21 TL"),
                           QStringLiteral("1.300,00 USD")});

    const PdfRun letter = run(QStringLiteral("ihtarname"), warningStatement(1), QStringLiteral("-USD"));
    expectHolds(letter, {QStringLiteral("# 10.000,00 TL ve 1.500,00 USD # tutarındadır")});
    EXPECT_EQ(letter.pages.size(), 1);

    // The contracts: the total in figures and in words for each currency; the second contract's
    // guarantee is one note for each currency, over that currency's total, due with its last
    // instalment, each on a page of its own.
    writeAmountRows({{QStringLiteral("TL"), QStringLiteral(" OnBin.TL ")},
                     {QStringLiteral("USD"), QStringLiteral(" BinBeşYüz.USD ")}});
    // Both contracts must show a total in figures directly backed by its words for each currency;
    // the words are the rows written just above.
    const QStringList totals = {
        QStringLiteral("Toplam (4 adet senet) 10.000,00 TL"), QStringLiteral("Yalnız: # OnBin.TL #"),
        QStringLiteral("Toplam (2 adet senet) 1.500,00 USD"), QStringLiteral("Yalnız: # BinBeşYüz.USD #")};
    const PdfRun first = run(QStringLiteral("Sozlesme1"), contractStatement(1), QStringLiteral("-USD"));
    expectHolds(first, totals);
    const PdfRun second = run(QStringLiteral("Sozlesme2"), contractStatement(1), QStringLiteral("-USD"));
    expectHolds(second, totals + QStringList{QStringLiteral("her para birimi için")});
    // Again the sums of mixed currencies (11.500,00) and amounts under the wrong code. The wording
    // changes too: with two currencies the contract may no longer speak of a single note.
    expectLacks(second, {QStringLiteral("11.500,00"), QStringLiteral("10.000,00 USD"),
                         QStringLiteral("1.500,00 TL"), QStringLiteral("tek senet")});
    // At least one page of contract and the two guarantee notes, which are taken from the end:
    // lira before dollars, by the order of the codes.
    ASSERT_GE(second.pages.size(), 3);
    const QString tlNote = second.pages[second.pages.size() - 2], usdNote = second.pages.back();
    for (const QString& guarantee : {tlNote, usdNote})
        EXPECT_EQ(guarantee.count(QStringLiteral("TEMİNAT SENEDİ")), 1) << guarantee.toStdString();
    // Each guarantee is due with the last instalment of its own currency: 29.06.2024 for the lira
    // notes, 20.07.2024 for the dollar notes.
    for (const QString& e : {QStringLiteral("TL borcu için senet"), QStringLiteral("# 10.000,00 TL #"),
                             QStringLiteral("yalnız # OnBin.TL # ödeyeceğim"),
                             QStringLiteral("mukabilinde 29.06.2024 tarihinde")})
        EXPECT_TRUE(tlNote.contains(e)) << e.toStdString() << " in " << tlNote.toStdString();
    for (const QString& e : {QStringLiteral("USD borcu için senet"), QStringLiteral("# 1.500,00 USD #"),
                             QStringLiteral("yalnız # BinBeşYüz.USD # ödeyeceğim"),
                             QStringLiteral("mukabilinde 20.07.2024 tarihinde")})
        EXPECT_TRUE(usdNote.contains(e)) << e.toStdString() << " in " << usdNote.toStdString();
}

// Each debtor prints a line for each currency of its notes and collections, its own columns and its
// number on the first: a currency of collections only, a code written in small letters and blanks,
// a note without a currency (the lira), a debtor whose collections pay its notes off, a debtor with
// collections only. The counts of the totals are the debtors of each currency.
TEST_F(Templates, TheBalanceListPrintsALineForEachCurrencyOfADebtor) {
    addDollars(conn);
    // Small letters and a blank in front: the list has to print it as EUR, on a line of its own
    // before the lira line of debtor 3.
    addCollection(conn, 3, 6, 125, QDate(2024, 6, 1), 4000, QString(), QStringLiteral(" eur"));
    // Number 71 is debtor 2's note of 888,00. Without a currency it must count as lira, so the
    // debtor's total stays 1.887,50 TL and no further line appears.
    conn.execute(QStringLiteral("UPDATE TBLSENETLER SET PARA_BIRIMI = NULL WHERE TAKIP_NO = 71"));
    const PdfRun pdf = run(QStringLiteral("Bakiye_Listesi"), balanceStatement(), QStringLiteral("-lines"));
    // The rows are expected as one string, which fixes the order of debtors, the order EUR, TL,
    // USD within a debtor, and that the second line of a debtor starts with its amounts.
    expectHolds(pdf, {QStringLiteral(
                          "1 Gülşen Yıldırım GY 0505 444 55 66 1.887,50 0,00 1.887,50 TL "
                          "2 İpek Ağaoğlu 450,00 450,00 0,00 TL "
                          "3 Ömer Çelik 0362 333 44 55 0,00 40,00 -40,00 EUR 0,00 300,00 -300,00 TL "
                          "4 Şükrü Işıkoğlu Çağla Öztürk ÖZ-17 0532 111 22 33 10.777,77 1.734,56 9.043,21 TL "
                          "1.500,00 200,00 1.300,00 USD"),
                      QStringLiteral("Genel Toplam (1 borçlu) 0,00 40,00 -40,00 EUR "
                                     "Genel Toplam (4 borçlu) 13.115,27 2.484,56 10.630,71 TL "
                                     "Genel Toplam (1 borçlu) 1.500,00 200,00 1.300,00 USD")});
    for (const QString& name : {QStringLiteral("Ömer Çelik"), QStringLiteral("Şükrü Işıkoğlu")})
        EXPECT_EQ(pdf.text.count(name), 1) << name.toStdString();
    // The lines of a debtor are shaded alike, every second debtor's.
    const report::PreparedReport r = prepare(QStringLiteral("Bakiye_Listesi"), balanceStatement());
    int shaded = 0;
    // The shading is told from other rectangles by its shape, nearly the sheet's width and lower
    // than 6 mm. Debtors 2 and 4 of the list are shaded, with one line and two, while the two
    // lines of debtor 3 are not.
    for (const report::PreparedItem& it : r.pages.at(0).items)
        shaded += it.kind == report::PreparedItem::Rect && it.rect.width() > 180 && it.rect.height() < 6;
    EXPECT_EQ(shaded, 3); // İpek Ağaoğlu's line, Şükrü Işıkoğlu's two
}

// The list's number column holds the number of the millionth debtor (seven digits) in its width at
// the size of the first debtor's, so that no number takes a size of its own, and its line keeps its
// height.
TEST_F(Templates, TheBalanceListsNumberColumnHoldsSevenDigits) {
    report::Report r;
    ASSERT_TRUE(r.loadFromFile(templatePath(QStringLiteral("Bakiye_Listesi"))));
    // The change is made on a copy of the definition and handed back with applyDefinition(), so
    // the template file, a link to the source, is not touched.
    report::ReportDefinition d = r.definition();
    int numbers = 0;
    for (report::PageDef& page : d.pages)
        for (report::Band& band : page.bands)
            for (report::ViewObject& o : band.objects)
                if (o.name == u"txtSatir1") {
                    // If the template numbers its lines in another way, the replacement below
                    // would test something else; this check makes that visible.
                    EXPECT_EQ(o.text, QStringLiteral("[GroupNumber]"));
                    o.text = QStringLiteral("[GroupNumber + 999999]");
                    ++numbers;
                }
    ASSERT_EQ(numbers, 1);
    r.applyDefinition(d);
    static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(balanceStatement());
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    const report::PreparedReport& prepared = r.prepared();
    expectSoundLayout(QStringLiteral("Bakiye_Listesi (seven digits)"), prepared);
    int found = 0;
    // Four debtors are listed, so the shifted numbers run from 1000000 to 1000003. The first and
    // the last must have the column's width of 14 mm, the line's height of 5,5 mm and the
    // unchanged font size 8.
    for (const report::PreparedItem& it : prepared.pages.at(0).items)
        if (it.text() == u"1000000" || it.text() == u"1000003") {
            EXPECT_NEAR(it.rect.width(), 14, 0.01);
            EXPECT_NEAR(it.rect.height(), 5.5, 0.01);
            EXPECT_EQ(prepared.styles[static_cast<size_t>(it.style)].font.size, 8) << it.text().toStdString();
            ++found;
        }
    EXPECT_EQ(found, 2);
}

// A note or collection whose currency is stored as "tl", blank, missing or with blanks around it is in
// lira, and one stored as "usd", " Usd " or with a no-break space is in dollars, as the note form
// counts it: every template that shows or sums a currency prints exactly what it prints when "TL" and
// "USD" are stored. The templates' own queries write the code by the note store's SQL.
TEST_F(Templates, ACurrencyCodeWrittenOtherwiseIsTheSameCurrencyInEveryTemplate) {
    addDollars(conn);
    writeAmountRows({{QStringLiteral("TL"), QStringLiteral(" OnBin.TL ")},
                     {QStringLiteral("USD"), QStringLiteral(" BinBeşYüz.USD ")}});
    // The receipt appears three times, for two lira collections and for the dollar one with id 5,
    // so that both currencies are covered.
    const struct {
        const char* name;
        QString sql;
    } documents[] = {{"Senet_A4", noteStatement(1)},
                     {"Sozlesme1", contractStatement(1)},
                     {"Sozlesme2", contractStatement(1)},
                     {"ihtarname", warningStatement(1)},
                     {"Bakiye_Listesi", balanceStatement()},
                     {"Vadesi_Gelenler", dueStatement(QDate::currentDate())},
                     {"Tahsilat_Analiz", analysisStatement(1)},
                     {"Tahsilat_Makbuzu", receiptStatement(1)},
                     {"Tahsilat_Makbuzu", receiptStatement(2)},
                     {"Tahsilat_Makbuzu", receiptStatement(5)}};
    // Taken before the codes are changed below; these prints are what the later ones are compared
    // with.
    QStringList asTL;
    for (const auto& d : documents)
        asTL << printed(prepare(QString::fromLatin1(d.name), d.sql));

    // rowid % 4 spreads four spellings over the rows, so one report meets several of them at once:
    // small letters, an empty text, NULL, and mixed case between a blank and a tab.
    for (const char* table : {"TBLSENETLER", "TBLSENET_ODENEN"})
        conn.execute(QStringLiteral("UPDATE %1 SET PARA_BIRIMI = CASE rowid % 4 WHEN 0 THEN 'tl' WHEN 1 THEN '' "
                                    "WHEN 2 THEN NULL ELSE ' Tl' || char(9) END WHERE PARA_BIRIMI = 'TL'")
                         .arg(QLatin1String(table)));
    // The same for dollars, which have no empty form since empty means lira. char(160) is the
    // no-break space and char(12288) the ideographic space, both of which a plain trim of blanks
    // would leave in place.
    for (const char* table : {"TBLSENETLER", "TBLSENET_ODENEN"})
        conn.execute(QStringLiteral("UPDATE %1 SET PARA_BIRIMI = CASE rowid % 4 WHEN 0 THEN 'usd' WHEN 1 THEN ' Usd ' "
                                    "WHEN 2 THEN 'usd' || char(160) ELSE char(12288) || 'uSD' END "
                                    "WHERE PARA_BIRIMI = 'USD'")
                         .arg(QLatin1String(table)));
    // Makes sure the updates reached the notes, as the comparison would otherwise be between two
    // equal databases. BINARY keeps "tl" from being counted as "TL" should the column compare
    // without regard to case.
    ASSERT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETLER WHERE PARA_BIRIMI COLLATE BINARY IN ('TL', 'USD')"))
                  .toInt(),
              0);
    for (size_t i = 0; i < std::size(documents); ++i)
        EXPECT_EQ(printed(prepare(QString::fromLatin1(documents[i].name), documents[i].sql)), asTL[i])
            << documents[i].name;
    // The letter's own query (the balance list takes its codes from the statement).
    QFile letter(templatePath(QStringLiteral("ihtarname")));
    ASSERT_TRUE(letter.open(QIODevice::ReadOnly));
    // The template holds its own copy of this SQL, character for character. When the note store's
    // expression changes, the letter's query has to be changed with it.
    EXPECT_TRUE(QString::fromUtf8(letter.readAll())
                    .contains(notes::CurrencyCodeSql(QStringLiteral("TBLSENETLER.PARA_BIRIMI"))));
}

// The column of the first cell of `row` that reads `caption`; -1 when none does.
int columnOf(const std::vector<notes_test::SheetCell>& row, const QString& caption) {
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i].text.trimmed() == caption)
            return static_cast<int>(i);
    return -1;
}

TEST_F(Templates, TheListsExportEachAmountAsANumberUnderItsColumnWithItsCurrencyBesideIt) {
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    addDollars(conn);
    const struct {
        const char* name;
        QString sql;
        QStringList amounts; // the captions of the amount columns
        const char* csv;     // fields of a row of the text file
    } lists[] = {
        {"Bakiye_Listesi", balanceStatement(), {"Senetler", "Tahsilatlar", "Bakiye"}, ";1.300,00;USD"},
        {"Vadesi_Gelenler", dueStatement(QDate::currentDate()), {"Tutar"}, ";1.000,00;USD"}};
    const report::XlsExport xls;
    const report::OdsExport ods;
    const report::XmlExport xml;
    for (const auto& list : lists) {
        const report::PreparedReport r = prepare(QString::fromLatin1(list.name), list.sql);
        // The same prepared report goes through three spreadsheet formats, which must all keep the
        // numbers as numbers.
        for (const report::ExportFilter* format :
             std::initializer_list<const report::ExportFilter*>{&xls, &ods, &xml}) {
            SCOPED_TRACE(std::string(list.name) + "." + format->suffix().toStdString());
            const QString file = outDir_ + QLatin1Char('/') + QLatin1String(list.name) + QStringLiteral(".") +
                                 format->suffix();
            format->exportTo(r, file);
            QString error;
            const notes_test::SheetRows rows = notes_test::readSpreadsheet(file, &error);
            ASSERT_FALSE(rows.empty()) << error.toStdString();
            // The heading row names the amount columns and the currency's column beside them.
            size_t heading = 0;
            // Titles may stand above the heading, so it is searched for by the caption of the
            // currency column. The assertion after the loop stops the test when there is none,
            // before the row is read.
            while (heading < rows.size() && columnOf(rows[heading], QStringLiteral("P.B.")) < 0)
                ++heading;
            ASSERT_LT(heading, rows.size());
            const int currency = columnOf(rows[heading], QStringLiteral("P.B."));
            for (const QString& caption : list.amounts) {
                const int column = columnOf(rows[heading], caption);
                ASSERT_GE(column, 0) << caption.toStdString();
                // Each row of the list: a number in the amount's column, its currency beside it. The
                // grand totals stand under the same column and are the sums of its numbers.
                std::map<QString, double> sums;
                int totals = 0;
                for (size_t i = heading + 1; i < rows.size(); ++i) {
                    const auto& row = rows[i];
                    // Rows that are too short or have no currency are headings and blanks, not
                    // amounts. The length is checked against the currency column, which lies to
                    // the right of the amounts, so it covers the amount's cell as well.
                    if (static_cast<int>(row.size()) <= currency || row[currency].text.isEmpty())
                        continue;
                    const QString cur = row[currency].text.trimmed();
                    ASSERT_TRUE(row[column].type == u"float" || row[column].type == u"currency")
                        << caption.toStdString() << " in row " << i << ": " << row[column].type.toStdString()
                        << " \"" << row[column].text.toStdString() << "\"";
                    const double value = row[column].value.toDouble();
                    QString line;
                    for (const auto& cell : row)
                        line += cell.text + QLatin1Char(' ');
                    // The grand totals come after all rows, so by then the sum for their currency
                    // is complete. The totals of a month are left out of the sum, since their
                    // notes would otherwise count twice.
                    if (line.contains(QStringLiteral("Genel Toplam"))) {
                        ++totals;
                        EXPECT_NEAR(value, sums[cur], 0.001)
                            << caption.toStdString() << " " << cur.toStdString();
                    } else if (!line.contains(QStringLiteral("toplamı"))) { // not a month's total
                        sums[cur] += value;
                    }
                }
                EXPECT_EQ(totals, 2) << caption.toStdString(); // TL and USD
                // Keeps the comparison above from passing with nothing: a column of zeros would
                // also equal its total.
                EXPECT_GT(sums[QStringLiteral("TL")], 0) << caption.toStdString();
            }
        }
        // The text file holds the amount without its currency, which has a field of its own.
        const report::CsvExport csv;
        const QString file = outDir_ + QLatin1Char('/') + QLatin1String(list.name) + QStringLiteral(".csv");
        csv.exportTo(r, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QLatin1String(list.csv))) << text.toStdString();
    }
}

// The collection analysis in a spreadsheet: every amount a number (its notes', its collections' and
// its totals), the currency in a cell of its own beside it.
TEST_F(Templates, TheAnalysisExportsEachAmountAsANumberWithItsCurrencyBesideIt) {
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    addDollars(conn);
    const report::PreparedReport r = prepare(QStringLiteral("Tahsilat_Analiz"), analysisStatement(1));
    const report::XlsExport xls;
    const report::OdsExport ods;
    const report::XmlExport xml;
    for (const report::ExportFilter* format : std::initializer_list<const report::ExportFilter*>{&xls, &ods, &xml}) {
        SCOPED_TRACE(format->suffix().toStdString());
        const QString file = outDir_ + QStringLiteral("/Tahsilat_Analiz.") + format->suffix();
        format->exportTo(r, file);
        QString error;
        const notes_test::SheetRows rows = notes_test::readSpreadsheet(file, &error);
        ASSERT_FALSE(rows.empty()) << error.toStdString();
        // Each cell that is a currency follows a number; the totals are the ones printed.
        int amounts = 0;
        std::map<QString, double> found; // "label currency" -> the number
        for (const auto& row : rows) {
            // Starts at the second cell, because a currency needs an amount to its left.
            for (size_t c = 1; c < row.size(); ++c) {
                const QString cur = row[c].text.trimmed();
                if (cur != u"TL" && cur != u"USD")
                    continue;
                // Merged or narrow cells leave empty ones between the amount and its currency, so
                // the search goes left to the nearest cell with content.
                size_t left = c - 1;
                while (left > 0 && row[left].text.isEmpty())
                    --left;
                ASSERT_TRUE(row[left].type == u"float" || row[left].type == u"currency")
                    << "\"" << row[left].text.toStdString() << "\" before " << cur.toStdString();
                ++amounts;
                // The label of a summary's amount: the nearest text before it.
                size_t label = left;
                while (label > 0 && (row[label].text.isEmpty() || row[label].type != u"string"))
                    --label;
                // Rows with the same label overwrite each other, which does no harm: only the
                // summaries' labels are read below, and each of those occurs once for a currency.
                found[row[label].text.trimmed() + QLatin1Char(' ') + cur] = row[left].value.toDouble();
            }
        }
        // Seven notes (five in lira, two in dollars), three collections, and in each of the two
        // summaries five amounts: all notes, paid, unpaid, collections and balance. That is at
        // least 20.
        EXPECT_GE(amounts, 7 + 3 + 2 * 5); // the notes, the collections, both summaries
        EXPECT_NEAR(found[QStringLiteral("Senetlerin toplamı TL")], 10777.77, 0.001);
        EXPECT_NEAR(found[QStringLiteral("Senetlerin toplamı USD")], 1500, 0.001);
        EXPECT_NEAR(found[QStringLiteral("Tahsilatların toplamı TL")], 1734.56, 0.001);
        EXPECT_NEAR(found[QStringLiteral("Tahsilatların toplamı USD")], 200, 0.001);
    }
}

TEST_F(Templates, TheDueListTakesLessThanAKilobyteForEachRow) {
    // A negative figure is the sign that the heap cannot be measured here.
    if (report_tests::heapInUse() < 0)
        GTEST_SKIP() << "no allocator here counts the heap";
    // Notes of the five debtors due over a year, in two sizes: the memory the prepared list takes
    // for each further row.
    auto addDueNotes = [&](int from, int count) {
        // The recursive query writes the rows with `count` consecutive numbers from `from` on in
        // one statement. Debtors go round 1 to 5, and i % 365 keeps each due date within 2024, so
        // that all of them are due today and the row counts can be compared exactly.
        conn.execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                           " INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, SENET_THR, VEDE_THR,"
                           " PARA_BIRIMI, TUTAR, ODEME_DURUM) SELECT 1 + i % 5, 1000 + i, 10000 + i,"
                           " '2024-01-01', date('2024-01-01', '+' || (i % 365) || ' days'), 'TL',"
                           " 100 + i % 1000 + 0.25, 0 FROM n"),
            {from, from + count - 1});
    };
    // The prepared report is still alive when the heap is read the second time, so its size is in
    // the difference. The rows are counted only afterwards, to keep that query's memory out of it.
    auto rowsAndHeap = [&] {
        const qint64 before = report_tests::heapInUse();
        const report::PreparedReport r =
            prepare(QStringLiteral("Vadesi_Gelenler"), dueStatement(QDate::currentDate()));
        const qint64 heap = report_tests::heapInUse() - before; // the rows counted after it
        return std::pair{conn.query(dueStatement(QDate::currentDate())).recordCount(), heap};
    };
    addDueNotes(1, 1000);
    // Two sizes are measured because a single one would include what does not depend on the rows,
    // such as the template and the styles. In the difference between them that part cancels out,
    // leaving the cost of 4000 further rows.
    const auto [fewRows, fewHeap] = rowsAndHeap();
    addDueNotes(1001, 4000);
    const auto [manyRows, manyHeap] = rowsAndHeap();
    ASSERT_EQ(manyRows - fewRows, 4000);
    EXPECT_LE((manyHeap - fewHeap) / (manyRows - fewRows), 1000) << "bytes for each further row";
}

// --- the longest realistic values ------------------------------------------------------------------

const QString LongName = QStringLiteral("Abdurrahman Şükrü Karabulutoğulları Çelikdağ Öztürkmenoğulları");
const QString LongGuarantor1 =
    QStringLiteral("Ayşegül Nurcihan Çağlayangil Şahinbaşoğlu Türkmenoğlu Gümüşçü");
const QString LongGuarantor2 =
    QStringLiteral("İsmail Hakkı Gözübüyükoğulları Çiftçioğlu Ağaoğlu Yıldırımbeyli");
const QString LongAddress = QStringLiteral("Atatürk Bulvarı Çiçekçi Sokağı Güneşli Apartmanı No: 128/14 Kat: "
                                           "6 Daire: 23 Şerifali Mahallesi Ümraniye Yolu "
                                           "Üzeri Şişli");
const QString LongAddressMore = QStringLiteral("Ümraniye / İSTANBUL");
const QString LongCreditor =
    QStringLiteral("Karadeniz Bölgesi Tarım Kredi ve Yapı Kooperatifleri Birliği Samsun "
                   "Şubesi Ödeme ve Tahsilat İşleri Müdürlüğü A.Ş.");
const QString LongInstitution =
    QStringLiteral("Samsun Karadeniz Konut Yapı Kooperatifi Yönetim Kurulu Başkanlığı ve Muhasebe Birimi");
const QString LongInstitutionAddress =
    QStringLiteral("Cumhuriyet Mahallesi Gazi Paşa Bulvarı Özgürlük Sokağı Işık "
                   "İş Merkezi No: 45/7 Kat: 3 Büro: 12 İlkadım Çarşı Üstü Yanı");
// The line as it is printed: label, first telephone, slash, second. It has to agree with the TEL1
// and TEL2 that addLongValues() stores separately, as LongTaxOffice below has to agree with the
// office and the number.
const QString LongPhones = QStringLiteral("Tel: 0 (362) 431 22 33 dahili 1234 / 0 (532) 765 43 21");
const QString LongTaxOffice = QStringLiteral("Büyük Mükellefler Vergi Dairesi Başkanlığı 9876543210");
const QString LongNote =
    QStringLiteral("Kısmi ödeme: Mart ayı taksidi ile gecikme faizi elden teslim alındı; "
                   "kalan borç için yeni ödeme planı düzenlendi.");
const QString HugeAmount = QStringLiteral("987.654.321,99");
const QString HugeCollection = QStringLiteral("456.789.123,45");

// Debtor 6 with every field at its longest, an unpaid note of 987.654.321,99 TL due in May 2024 to
// the long creditor, collection 10 of 456.789.123,45 TL; the institution's longest name, address
// and telephones.
void addLongValues(db::Connection& c) {
    db::Transaction tx(c);
    addDebtor(c, 6,
              {LongName, LongAddress, LongAddressMore, QStringLiteral("98765432109"),
               QStringLiteral("Büyük Mükellefler Vergi Dairesi Başkanlığı"), QStringLiteral("9876543210"),
               QStringLiteral("0 (532) 765 43 21"), QStringLiteral("ÇŞ-2024/17"), LongGuarantor1, LongAddress,
               LongAddressMore, QStringLiteral("87654321098"),
               QStringLiteral("Büyük Mükellefler Vergi Dairesi Başkanlığı"), QStringLiteral("8765432109"),
               LongGuarantor2, LongAddress, LongAddressMore, QStringLiteral("76543210987")});
    // The second guarantor's tax data and the debtor's second telephone are not among the columns
    // addDebtor() fills, so they are written afterwards.
    c.execute(
        QStringLiteral("UPDATE TBLSENETKIMLIK SET K1_VERGI_DAIRESI = 'Büyük Mükellefler Vergi Dairesi "
                       "Başkanlığı', K1_VERGI_NO = '7654321098', B_TEL2 = '0 (362) 431 22 33' WHERE ID = 6"));
    // 98765432199 kuruş is 987.654.321,99, the figure HugeAmount expects; the collection's
    // 45678912345 is HugeCollection's 456.789.123,45.
    NoteRow note{6, 1, 900, Issued, QDate(2024, 5, 15), 98765432199};
    note.creditor = LongCreditor;
    note.com1 = QStringLiteral("izin");
    note.com2 = QStringLiteral("miz");
    note.com3 = QStringLiteral("z");
    addNote(c, note);
    addCollection(c, 6, 10, 130, QDate(2024, 5, 15), 45678912345, LongNote);
    c.execute(QStringLiteral(
                  "UPDATE TBLKOOPERATIF_TANIMLA SET KOOP_AD = ?, ADRES = ?, TEL1 = ?, TEL2 = ? WHERE ID = 1"),
              {LongInstitution, LongInstitutionAddress, QStringLiteral("0 (362) 431 22 33 dahili 1234"),
               QStringLiteral("0 (532) 765 43 21")});
    tx.commit();
}

TEST_F(Templates, NoWordOfTheLongestValuesIsLost) {
    addLongValues(conn);
    // The contracts take the words from this row, the notes from their own; both must be the same
    // text for `noteWords` to be found in either.
    writeAmountRow(987654321.99);
    const QString noteWords = AmountInWords(987654321.99), collectionWords = AmountInWords(456789123.45);
    // What must be found is listed by kind of document and combined below. The second contract
    // also contains a note, so it is checked for the values of both lists.
    const QStringList note = {LongName,
                              LongAddress,
                              LongAddressMore,
                              QStringLiteral("98765432109"),
                              LongTaxOffice,
                              LongGuarantor1,
                              QStringLiteral("87654321098"),
                              LongGuarantor2,
                              QStringLiteral("76543210987"),
                              LongCreditor,
                              noteWords,
                              HugeAmount};
    const QStringList contract = {LongName,       LongTaxOffice, LongAddress, LongAddressMore, LongGuarantor1,
                                  LongGuarantor2, LongCreditor,  HugeAmount,  noteWords};
    const QStringList institution = {LongInstitution, LongInstitutionAddress, LongPhones};
    const struct {
        const char* name;
        QString sql;
        QStringList values;
    } documents[] = {
        {"Senet_A4", noteStatement(6), note},
        {"Senet_A4_Resimli", noteStatement(6), note},
        {"Senet_A4_3lu", noteStatement(6), note},
        {"Senet_A4_3lu_Resimli", noteStatement(6), note},
        {"Senet_A5", noteStatement(6), note},
        {"Senet_A5_Resimli", noteStatement(6), note},
        {"Sozlesme1", contractStatement(6), contract},
        {"Sozlesme2", contractStatement(6), contract + note},
        {"Zarf", noteStatement(6), institution + QStringList{LongName, LongAddress, LongAddressMore}},
        {"ihtarname", warningStatement(6),
         institution + QStringList{LongCreditor, LongName, LongAddress, LongAddressMore, HugeAmount}},
        {"Bakiye_Listesi",
         balanceStatement(),
         {LongName, LongGuarantor1, QStringLiteral("ÇŞ-2024/17"), QStringLiteral("0 (532) 765 43 21"),
          HugeAmount, HugeCollection}},
        {"Vadesi_Gelenler",
         dueStatement(QDate::currentDate()),
         {LongName, QStringLiteral("ÇŞ-2024/17"), QStringLiteral("0 (532) 765 43 21"), HugeAmount}},
        {"Tahsilat_Analiz",
         analysisStatement(6),
         {LongName, QStringLiteral("98765432109"), QStringLiteral("ÇŞ-2024/17"), LongAddress, LongAddressMore,
          QStringLiteral("0 (532) 765 43 21"), QStringLiteral("0 (362) 431 22 33"), HugeAmount,
          HugeCollection, LongNote}},
        {"Tahsilat_Makbuzu", receiptStatement(10),
         institution + QStringList{LongName, QStringLiteral("98765432109"), LongTaxOffice, LongAddress,
                                   LongAddressMore, LongNote, HugeCollection, collectionWords}},
    };
    for (const auto& d : documents) {
        const QString name = QString::fromLatin1(d.name);
        // Each value whole in the laid-out texts...
        const QString laidOut = printed(prepare(name, d.sql)).simplified();
        for (const QString& value : d.values)
            EXPECT_TRUE(laidOut.contains(value.simplified()))
                << d.name << " lacks \"" << value.toStdString() << "\" in " << laidOut.toStdString();
        // ...and each of its words in the PDF (run() also checks that every text stays in its box and
        // runs into no other).
        const PdfRun pdf = run(name, d.sql, QStringLiteral("-uzun"));
        // Only single words are looked for here. A value broken over several lines in a narrow
        // column can be mixed with its neighbours in the extracted text, so it need not be found
        // there in one piece.
        for (const QString& value : d.values)
            for (const QString& word : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_TRUE(pdf.text.contains(word))
                    << d.name << ".pdf lacks \"" << word.toStdString() << "\"";
    }
}

// --- the largest amounts, the order of names, a debtor carried over a page -------------------------

// The largest amount an amount box takes, and ten of them: the largest total a list names.
const db::Money LargestNote = db::Money::fromUnits(999999999999900LL);
const db::Money LargestTotal = db::Money::fromUnits(9999999999999000LL);

// A note of `amount` in `currency` to `debtor`, with its words as the note store writes them.
void addNoteOf(db::Connection& c, int debtor, int id, db::Money amount, const QString& currency) {
    // Takes the amount as Money, so it can hold parts of a kuruş and the largest values without
    // passing through a double, and the words carry the currency's code. The due month follows
    // from the id: 101 gives 1 + 101 % 12 = 6, the 10th of June 2024.
    c.insertRow(
        QStringLiteral("TBLSENETLER"),
        {{QStringLiteral("GENEL_ID"), debtor},
         {QStringLiteral("ID"), id},
         {QStringLiteral("Senet_No"), id},
         {QStringLiteral("TAKIP_NO"), 5000 + id},
         {QStringLiteral("SENET_THR"), Issued},
         {QStringLiteral("DUZENLEME_THR"), Issued},
         {QStringLiteral("VEDE_THR"), QDate(2024, 1 + id % 12, 10)},
         {QStringLiteral("PARA_BIRIMI"), currency},
         {QStringLiteral("TUTAR"), amount},
         {QStringLiteral("ODEME_DURUM"), QStringLiteral("0")},
         {QStringLiteral("TUTAR_YAZILI"), notes::PaddedWords(amount, currency, notes::WordsPlace::Stored)},
         {QStringLiteral("IL"), QStringLiteral("SAMSUN")},
         {QStringLiteral("Com1"), QStringLiteral("in")},
         {QStringLiteral("Com2"), QStringLiteral("sine")},
         {QStringLiteral("Com3"), QStringLiteral("m")},
         {QStringLiteral("Com4"), QStringLiteral("Malen")},
         {QStringLiteral("ALACAKLI"), Creditor}});
}

// The counterpart for collections. The printed number is 6000 plus the id, and the id is again
// what receiptStatement() asks for.
void addCollectionOf(db::Connection& c, int debtor, int id, db::Money amount, const QString& currency) {
    c.insertRow(
        QStringLiteral("TBLSENET_ODENEN"),
        {{QStringLiteral("GENEL_ID"), debtor},
         {QStringLiteral("ID"), id},
         {QStringLiteral("TASILAT_NO"), 6000 + id},
         {QStringLiteral("ODEME_TARIH"), QDate(2024, 6, 1)},
         {QStringLiteral("PARA_BIRIMI"), currency},
         {QStringLiteral("TUTAR"), amount},
         {QStringLiteral("Not"), QStringLiteral("Tahsilat")},
         {QStringLiteral("TUTARYAZILI"), notes::PaddedWords(amount, currency, notes::WordsPlace::Stored)}});
}

// Debtor 8 owes ten notes at the limit in lira and in dollars and has paid one lira note's worth; in
// euros it owes nothing and has paid ten notes' worth (its balance the largest negative one).
void addLargestAmounts(db::Connection& c) {
    db::Transaction tx(c);
    addDebtor(c, 8,
              {QStringLiteral("Âdem Yılmaz"), QStringLiteral("Gazi Caddesi 1"),
               QStringLiteral("Atakum / SAMSUN"), QStringLiteral("11111111111"), QString(), QString(),
               QStringLiteral("0532 000 00 08"), QStringLiteral("ÂY-8"), QStringLiteral("Kâzım Koç")});
    // The lira notes get the ids 101 to 110 and the dollar notes 111 to 120. Among the collections
    // 100 is the lira one and 101 to 110 are in euros, so receipt 110 below is in euros.
    int id = 100;
    for (const char* currency : {"TL", "USD"})
        for (int i = 0; i < 10; ++i)
            addNoteOf(c, 8, ++id, LargestNote, QString::fromLatin1(currency));
    addCollectionOf(c, 8, 100, LargestNote, QStringLiteral("TL"));
    for (int i = 1; i <= 10; ++i)
        addCollectionOf(c, 8, 100 + i, LargestNote, QStringLiteral("EUR"));
    tx.commit();
}

// Every template prepares over the largest amounts the program takes, in three currencies, and
// prints each of them whole, inside its box, at its place: the notes at the limit, the lists' and the
// contracts' totals of ten such notes, the balances either way.
TEST_F(Templates, EveryTemplatePrintsTheLargestAmountsInEachCurrency) {
    addLargestAmounts(conn);
    const QString note = LargestNote.toTurkishString(), total = LargestTotal.toTurkishString();
    // Fixes the written form of the two limits first; if it differed, every later search would
    // fail without saying why.
    ASSERT_EQ(note, QStringLiteral("99.999.999.999,99"));
    ASSERT_EQ(total, QStringLiteral("999.999.999.999,90"));
    const QString balance = (LargestTotal - LargestNote).toTurkishString(); // lira: ten notes, one paid
    writeAmountRows({{QStringLiteral("TL"),
                      notes::PaddedWords(LargestTotal, QStringLiteral("TL"), notes::WordsPlace::Contract)},
                     {QStringLiteral("USD"),
                      notes::PaddedWords(LargestTotal, QStringLiteral("USD"), notes::WordsPlace::Contract)}});
    const QString noteWords = AmountInWords(LargestNote, QStringLiteral("USD"));
    const QString totalWords = AmountInWords(LargestTotal, QStringLiteral("USD"));
    const QStringList noteFigures = {QStringLiteral("# %1 TL #").arg(note),
                                     QStringLiteral("# %1 USD #").arg(note), noteWords};
    const struct {
        const char* name;
        QString sql;
        QStringList printed;
    } cases[] = {
        {"Senet_A4", noteStatement(8), noteFigures},
        {"Senet_A4_Resimli", noteStatement(8), noteFigures},
        {"Senet_A4_3lu", noteStatement(8), noteFigures},
        {"Senet_A4_3lu_Resimli", noteStatement(8), noteFigures},
        {"Senet_A5", noteStatement(8), noteFigures},
        {"Senet_A5_Resimli", noteStatement(8), noteFigures},
        {"Sozlesme1",
         contractStatement(8),
         {QStringLiteral("%1 USD").arg(note), QStringLiteral("Toplam (10 adet senet) %1 TL").arg(total),
          QStringLiteral("Toplam (10 adet senet) %1 USD").arg(total), totalWords}},
        {"Sozlesme2",
         contractStatement(8),
         {QStringLiteral("Toplam (10 adet senet) %1 USD").arg(total), QStringLiteral("# %1 TL #").arg(total),
          QStringLiteral("# %1 USD #").arg(total), totalWords}},
        {"Zarf", noteStatement(8), {QStringLiteral("Âdem Yılmaz")}},
        {"ihtarname", warningStatement(8), {QStringLiteral("# %1 TL ve %1 USD #").arg(total)}},
        {"Bakiye_Listesi",
         balanceStatement(),
         {QStringLiteral("%1 %2 %3 TL").arg(total, note, balance),
          QStringLiteral("%1 0,00 %1 USD").arg(total), QStringLiteral("0,00 %1 -%1 EUR").arg(total)}},
        {"Vadesi_Gelenler",
         dueStatement(QDate::currentDate()),
         {QStringLiteral("%1 TL").arg(note), QStringLiteral("Genel Toplam (10 senet) %1 USD").arg(total)}},
        {"Tahsilat_Analiz",
         analysisStatement(8),
         {QStringLiteral("Senetlerin toplamı %1 USD").arg(total), QStringLiteral("-%1 EUR").arg(total),
          QStringLiteral("%1 TL").arg(balance)}},
        {"Tahsilat_Makbuzu",
         receiptStatement(110),
         {QStringLiteral("%1 EUR").arg(note), AmountInWords(LargestNote, QStringLiteral("EUR"))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const report::PreparedReport r = prepare(name, c.sql);
        ASSERT_GT(r.pageCount(), 0);
        expectSoundLayout(name + QStringLiteral(" (largest)"), r);
        // Each figure whole, on one line of its box.
        QString lines;
        // Built from the broken lines and not from text(): a figure split between two lines gets a
        // blank inside and is then not found, so a find means it stands whole.
        for (const report::PreparedPage& page : r.pages)
            for (const report::PreparedItem& it : page.items)
                lines += it.lines.join(QLatin1Char(' ')) + QLatin1Char(' ');
        lines = lines.simplified();
        for (const QString& e : c.printed)
            EXPECT_TRUE(lines.contains(e))
                << "lacks \"" << e.toStdString() << "\" in " << lines.toStdString();
    }
}

// A note's amount kept with four decimals prints the kuruş its words name, on the note and in the
// contract's total.
TEST_F(Templates, TheFiguresOfAnAmountNameTheKurusOfItsWords) {
    {
        db::Transaction tx(conn);
        addDebtor(conn, 9, {QStringLiteral("Nurî Işık")});
        // 12501250 units are 1.250,1250 and 70050 units are 7,0050. Both lie half a kuruş above a
        // whole one, where figures and words would part if one of them rounded up: 1.250,12 must
        // go with "Onİki.Kr" and 7,00 with no kuruş at all.
        addNoteOf(conn, 9, 201, db::Money::fromUnits(12501250), QStringLiteral("TL"));
        addNoteOf(conn, 9, 202, db::Money::fromUnits(70050), QStringLiteral("EUR"));
        tx.commit();
    }
    writeAmountRows(
        {{QStringLiteral("EUR"), notes::PaddedWords(db::Money::fromUnits(70050), QStringLiteral("EUR"),
                                                    notes::WordsPlace::Contract)},
         {QStringLiteral("TL"), notes::PaddedWords(db::Money::fromUnits(12501250), QStringLiteral("TL"),
                                                   notes::WordsPlace::Contract)}});
    const QString onNote = printed(prepare(QStringLiteral("Senet_A4"), noteStatement(9))).simplified();
    // The figure and its words are checked side by side on the note, and below in the contract,
    // whose total is summed by the report and whose words come from the table.
    for (const char* e :
         {"# 1.250,12 TL #", "yalnız # BinİkiYüzElli.TL Onİki.Kr #", "# 7,00 EUR #", "yalnız # Yedi.EUR #"})
        EXPECT_TRUE(onNote.contains(QString::fromUtf8(e))) << e << " in " << onNote.toStdString();
    const QString contract = printed(prepare(QStringLiteral("Sozlesme1"), contractStatement(9))).simplified();
    for (const char* e : {"Toplam (1 adet senet) 1.250,12 TL", "Yalnız: # BinİkiYüzElli.TL Onİki.Kr #",
                          "Toplam (1 adet senet) 7,00 EUR", "Yalnız: # Yedi.EUR #"})
        EXPECT_TRUE(contract.contains(QString::fromUtf8(e))) << e << " in " << contract.toStdString();
}

// A debtor's line that a page break carries to the top of the next page names the debtor by its
// number and name; every page's first line does.
TEST_F(Templates, TheBalanceListNamesTheDebtorOfEveryPagesFirstLine) {
    {
        db::Transaction tx(conn);
        int id = 1000;
        // Sixty debtors with three lines each, 180 lines, so that the page breaks do not all fall
        // between two debtors.
        for (int d = 100; d < 160; ++d) {
            addDebtor(conn, d, {QStringLiteral("Borçlu %1 Öztürk").arg(d)});
            for (const char* currency : {"EUR", "TL", "USD"}) {
                ++id;
                addNoteOf(conn, d, id, db::Money::fromUnits(8490221900LL + id), QString::fromLatin1(currency));
            }
        }
        tx.commit();
    }
    const report::PreparedReport r = prepare(QStringLiteral("Bakiye_Listesi"), balanceStatement());
    expectSoundLayout(QStringLiteral("Bakiye_Listesi (carried)"), r);
    ASSERT_GE(r.pageCount(), 3);
    // The cells are found by their place on the sheet: the number at 10 mm, the name at 10 + 14
    // and the currency at 10 + 267. Moving a column in the template means changing these figures.
    const double left = 10; // the page's margin: the columns' places on the sheet
    int carried = 0;
    for (int p = 0; p < r.pageCount(); ++p) {
        SCOPED_TRACE(p + 1);
        const std::vector<report::PreparedItem>& items = r.pages[static_cast<size_t>(p)].items;
        // The page's first line: the topmost currency cell.
        double top = 1e9;
        for (const report::PreparedItem& it : items)
            if (it.kind == report::PreparedItem::Text && std::abs(it.rect.left() - (left + 267)) < 0.01 &&
                QStringList{QStringLiteral("EUR"), QStringLiteral("TL"), QStringLiteral("USD")}.contains(
                    it.text()))
                top = std::min(top, it.rect.top());
        ASSERT_LT(top, 1e9);
        QString number, name, currency;
        for (const report::PreparedItem& it : items) {
            // The cells of the first line are those with the same top as its currency, within
            // rounding.
            if (it.kind != report::PreparedItem::Text || std::abs(it.rect.top() - top) > 0.01)
                continue;
            if (std::abs(it.rect.left() - left) < 0.01)
                number = it.text();
            else if (std::abs(it.rect.left() - (left + 14)) < 0.01)
                name = it.text();
            else if (std::abs(it.rect.left() - (left + 267)) < 0.01)
                currency = it.text();
        }
        bool isNumber = false;
        const int n = number.toInt(&isNumber);
        ASSERT_TRUE(isNumber) << "\"" << number.toStdString() << "\"";
        // The debtors are listed by name: the n-th of them; the lira line is the first in euros.
        const bool ownDebtors = name.startsWith(QStringLiteral("Borçlu "));
        // The debtors added here sort before the fixture's, and their three-digit numbers sort as
        // text in numeric order, so the n-th line belongs to number 99 + n: 1 to "Borçlu 100
        // Öztürk". The last page may begin with a debtor of the fixture, for whom only some name
        // is required.
        if (ownDebtors)
            EXPECT_EQ(name, QStringLiteral("Borçlu %1 Öztürk").arg(99 + n)) << name.toStdString();
        else
            EXPECT_FALSE(name.isEmpty());
        // A first line in lira or dollars means the break fell after that debtor's euro line.
        // Without at least one such page the test would not have met the case it is about.
        carried += currency != u"EUR" && ownDebtors;
    }
    EXPECT_GE(carried, 1); // some page begins inside a debtor's lines
}

// The longest common names and codes print whole in the balance list, and the names with â, î and û
// stand in the alphabet's order.
TEST_F(Templates, TheBalanceListPrintsLongNamesWholeInTheAlphabetsOrder) {
    {
        db::Transaction tx(conn);
        const struct {
            int id;
            const char* name;
            const char* guarantor;
            const char* code;
        } debtors[] = {{20, "Zeynep Su", "Ahmet Kılıçarslanoğulları", "KARAMÜRSEL2024"},
                       {21, "Kuzey Can", "KARAMÜRSEL2024", "ÇŞ-2024/17"},
                       {22, "Kâzım Koç", "", ""},
                       {23, "Âdem Yılmaz", "", ""},
                       {24, "Ahmet Kılıçarslanoğulları", "", ""}};
        for (const auto& d : debtors) {
            addDebtor(conn, d.id, {QString::fromUtf8(d.name)});
            // Set by an update, since a card would have to fill every column between the name and
            // the guarantor.
            conn.execute(QStringLiteral("UPDATE TBLSENETKIMLIK SET K_ADI = ?, B_OZEL_KOD = ? WHERE ID = ?"),
                         {QString::fromUtf8(d.guarantor), QString::fromUtf8(d.code), d.id});
            addNoteOf(conn, d.id, 300 + d.id, db::Money::fromUnits(1000000), QStringLiteral("TL"));
        }
        tx.commit();
    }
    const report::PreparedReport r = prepare(QStringLiteral("Bakiye_Listesi"), balanceStatement());
    expectSoundLayout(QStringLiteral("Bakiye_Listesi (long names)"), r);
    QStringList names;
    int whole = 0;
    for (const report::PreparedPage& page : r.pages)
        for (const report::PreparedItem& it : page.items) {
            // 24 mm is the left edge of the name column, the 10 mm margin plus the 14 mm number
            // column. The column's heading stands there too and is left out.
            if (it.kind == report::PreparedItem::Text && std::abs(it.rect.left() - 24) < 0.01 &&
                it.text() != u"Borçlu Adı")
                names << it.text();
            const QString text = it.wholeText();
            if (text != u"Ahmet Kılıçarslanoğulları" && text != u"KARAMÜRSEL2024")
                continue;
            // No word broken inside: its lines are its words.
            EXPECT_EQ(it.lines.join(u' '), text) << it.lines.join(u'|').toStdString();
            ++whole;
        }
    // The long name occurs as a debtor and as a guarantor, the long code as a special code and as
    // a guarantor, which makes four cells.
    EXPECT_EQ(whole, 4);
    // Â sorts with A, so Âdem comes before Ahmet (d before h) and Kâzım before Kuzey; by character
    // codes Âdem would follow Zeynep. The fixture's debtor without notes or collections is absent
    // here too.
    EXPECT_EQ(names.join(u'|'),
              QStringLiteral("Âdem Yılmaz|Ahmet Kılıçarslanoğulları|Gülşen Yıldırım|İpek Ağaoğlu|"
                             "Kâzım Koç|Kuzey Can|Ömer Çelik|Şükrü Işıkoğlu|Zeynep Su"));
}

TEST_F(Templates, EveryTemplateHoldsTheObjectsTheRunnerNeeds) {
    // Six is the length of ".rapor", which leaves the path of the folder itself.
    const QDir dir(templatePath(QString()).chopped(6));
    const QStringList files = dir.entryList({QStringLiteral("*.rapor")}, QDir::Files, QDir::Name);
    // A template added to the folder fails here until it is counted, a reminder to give it tests
    // of its own above.
    EXPECT_EQ(files.size(), 14) << files.join(QLatin1Char(' ')).toStdString();
    for (const QString& file : files) {
        const report::ReportDefinition def = report::readTemplate(dir.filePath(file));
        ASSERT_EQ(def.databases.size(), 1) << file.toStdString();
        EXPECT_EQ(def.databases[0].name, QStringLiteral("ADODatabase1"));
        // The runner supplies the connection on each call, so a template must not carry one of its
        // own. The statement goes to the first query; further queries of a template may follow it.
        EXPECT_TRUE(def.databases[0].connectionText.isEmpty());
        ASSERT_GE(def.queries.size(), 1);
        EXPECT_EQ(def.queries[0].name, QStringLiteral("ADOQuery1"));
        EXPECT_FALSE(def.title.isEmpty());
    }
}

} // namespace

// Every export writes a real file of its format: each is opened by a reader of that format
// (pdftotext, LibreOffice, xlrd, tiffinfo, Qt's image readers) and must show the report's texts.

#include "platform/report/Export.h"

#include "platform/report/Report.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/TempProgramFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

using report_tests::haveTool;
using report_tests::runTool;

namespace {

// The program folder and the prepared report are made once for the suite and shared through static
// pointers, while each test gets a fixture object, and so a `dir`, of its own. The tests only read
// the shared report; one that changed it would change what the tests after it see.
class Exports : public ::testing::Test {
protected:
    // Fills a fresh database, loads the list template against it and prepares the report, in that
    // order, since preparing reads the notes that were put in before.
    static void SetUpTestSuite() {
        folder = new testing_support::TempProgramFolder;
        auto conn = folder->connect();
        report_tests::fillNotes(conn, 3, 20);
        report = new report::Report;
        ASSERT_TRUE(report_tests::loadForRun(
            *report, report_tests::templatePath(QStringLiteral("Liste.rapor")), folder->connectionText()));
        ASSERT_TRUE(report->prepare()) << report->lastError().toStdString();
        // The tests below need a second page: the plain text is checked for a form feed between
        // pages, and an export stopped after page 1 is stopped midway only when another page
        // follows.
        ASSERT_GE(report->prepared().pageCount(), 2);
    }
    // Undone in the reverse of the order it was made: the report was loaded with the connection
    // text of `folder`, so it goes before the folder does.
    static void TearDownTestSuite() {
        delete report;
        delete folder;
    }

    // Exports without a progress object into the test's own folder and hands back the path, ready
    // for a reader of the format. A missing file is noted without ending the test, so the reader's
    // output is reported as well.
    QString write(const report::ExportFilter& filter, const QString& name) {
        const QString path = dir.filePath(name);
        filter.exportTo(report->prepared(), path);
        EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
        return path;
    }
    // Takes the whole file as UTF-8. A file that cannot be opened reads as empty text, so it shows
    // up in the caller's check of the content.
    static QString read(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // Converts with LibreOffice and returns the converted file's text.
    QString convert(const QString& path, const QString& to) {
        // The output folder is named after the source's suffix (rapor.ods goes to out-ods), so a
        // test that converts several formats in a loop finds one result in each folder and never
        // the result of the format before.
        const QString out = dir.filePath(QStringLiteral("out-") + QFileInfo(path).suffix());
        QDir().mkpath(out);
        runTool(QStringLiteral("soffice"),
                {profileArgument(), QStringLiteral("--headless"), QStringLiteral("--convert-to"), to,
                 QStringLiteral("--outdir"), out, path},
                240000);
        // The result is found by listing the folder, so the caller need not know the name
        // LibreOffice gave it. When the target is a PDF the returned text is of no use, and the
        // caller opens the file itself.
        const QStringList files = QDir(out).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1) << path.toStdString();
        return files.isEmpty() ? QString() : read(out + QLatin1Char('/') + files.first());
    }
    // Gives LibreOffice a profile inside the test's folder. With the user's own profile the user's
    // settings would decide the result, and a LibreOffice already open would hold that profile.
    // The option takes a URL, hence the encoded file URL instead of a plain path.
    QString profileArgument() const {
        return QStringLiteral("-env:UserInstallation=") +
               QUrl::fromLocalFile(dir.filePath(QStringLiteral("lo-profile"))).toString(QUrl::FullyEncoded);
    }
    // The texts stand for different risks: the title, Turkish letters outside Latin-1, a single
    // row, and an amount with a point for thousands and a comma for decimals. Each is looked for
    // by itself, so one run names every text that is missing.
    static void expectReportTexts(const QString& text, const char* format) {
        for (const char* expected : {"Senet Listesi", "Borçlu 3 Şükrü Işık", "Not 2-17", "1.700,02"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << format << ": " << expected << "\n"
                                                                    << text.left(3000).toStdString();
    }

    static testing_support::TempProgramFolder* folder;
    // The member has the same name as the namespace. `report::Report` still means the type,
    // because a name before `::` is looked up among namespaces and types only; `report->` is this
    // pointer.
    static report::Report* report;
    QTemporaryDir dir;
};

testing_support::TempProgramFolder* Exports::folder = nullptr;
report::Report* Exports::report = nullptr;

TEST_F(Exports, Pdf) {
    report::PdfExport pdf;
    const QString path = write(pdf, QStringLiteral("rapor.pdf"));
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
    // The newline after the number makes it the whole count: for 2 pages, "Pages: 21" does not
    // match.
    EXPECT_TRUE(info.contains(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(report->prepared().pageCount()))))
        << info.toStdString();
    // pdfinfo shows the document's properties and not its page text, so this finds the title as a
    // property; the page text is checked next.
    EXPECT_TRUE(info.contains(QStringLiteral("Senet Listesi")));
    expectReportTexts(QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                                {QStringLiteral("-layout"), path, QStringLiteral("-")})),
                      "pdf");
}

// The document properties a reader shows: the author and the subject as the export gives them, in
// the document information beside the title and the creator.
TEST_F(Exports, PdfPropertiesNameTheAuthorAndTheSubject) {
    // One export keeps its default properties and the other has Turkish ones, whose letters need
    // more than a one-byte Latin encoding to come through.
    report::PdfExport turkish;
    turkish.author = QStringLiteral("Şükrü Işık");
    turkish.subject = QStringLiteral("Vadesi gelen senetler");
    for (const report::PdfExport& pdf : {report::PdfExport(), turkish}) {
        SCOPED_TRACE(pdf.author.toStdString());
        // pdfinfo is told to answer in UTF-8 because the output is decoded as such; otherwise the
        // locale would choose the encoding. Both rounds write to the same name, so the second also
        // replaces an existing file.
        const QString info = QString::fromUtf8(
            runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                 write(pdf, QStringLiteral("özellikler.pdf"))}));
        // Each pattern holds a whole line, from its start to the newline after the value, so an
        // author of "Rapor" is not satisfied by a line reading "Rapor PDF export". The value is
        // escaped since it is plain text inside a pattern.
        for (const auto& [key, value] : {std::pair{"Title", QStringLiteral("Senet Listesi")},
                                         {"Author", pdf.author},
                                         {"Subject", pdf.subject},
                                         {"Creator", QStringLiteral("Tarvolin Rapor")}})
            EXPECT_TRUE(info.contains(QRegularExpression(
                QStringLiteral("(^|\\n)%1:\\s+%2\\n").arg(QLatin1String(key), QRegularExpression::escape(value)))))
                << key << "\n" << info.toStdString();
    }
    // The loop compares the file with the export's own fields and would pass with whatever
    // defaults they had; these two lines pin the defaults themselves.
    EXPECT_EQ(report::PdfExport().author, QStringLiteral("Rapor"));
    EXPECT_EQ(report::PdfExport().subject, QStringLiteral("Rapor PDF export"));
}

TEST_F(Exports, HtmlAndPlainTextAndCsv) {
    report::HtmlExport html;
    const QString h = read(write(html, QStringLiteral("rapor.html")));
    EXPECT_TRUE(h.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // Each prepared page becomes one element of this class, so the count shows that no page was
    // dropped or split.
    EXPECT_EQ(h.count(QStringLiteral("class=\"page\"")), report->prepared().pageCount());
    // A browser-grade parser reads it and finds the texts.
    const QString parsed = QString::fromUtf8(
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,html.parser\nclass P(html.parser.HTMLParser):\n  def "
                                "handle_data(s,d): sys.stdout.write(d+'\\n')\n"
                                "P().feed(open(sys.argv[1],encoding='utf-8').read())"),
                 dir.filePath(QStringLiteral("rapor.html"))}));
    // The parser resolves character references before it hands out the text, so it does not matter
    // whether a letter was written as itself or escaped. Each run of text is printed on its own
    // line, so an expected text must lie unbroken in one element.
    expectReportTexts(parsed, "html");

    report::TextExport text;
    const QString t = read(write(text, QStringLiteral("rapor.txt")));
    expectReportTexts(t, "txt");
    // The form feed parts pages and does not end them: three pages hold two of them.
    EXPECT_EQ(t.count(QLatin1Char('\f')), report->prepared().pageCount() - 1);

    report::CsvExport csv;
    write(csv, QStringLiteral("rapor.csv"));
    const QString rows = QString::fromUtf8(
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import csv,sys\nfor r in "
                     "csv.reader(open(sys.argv[1],encoding='utf-8-sig'),delimiter=';'): print('|'.join(r))"),
                 dir.filePath(QStringLiteral("rapor.csv"))}));
    // The empty third field must be there, or the date and the amount would move one column to the
    // left. The reader parts fields at semicolons, so the comma in 1.700,02 stays inside its cell.
    // Decoding with utf-8-sig drops a byte order mark, which would otherwise stick to the first
    // cell.
    EXPECT_TRUE(rows.contains(QStringLiteral("2017|Not 2-17||15.06.2025|1.700,02")))
        << rows.left(2000).toStdString();
}

// Exports one hand-made row and reads it back. The table shows the rule: a text that begins with
// =, +, -, @ or a tab gets an apostrophe in front, unless it is a number. "+90 532 000 00 00" is
// marked but "+7,5" is not, and in "Ali = Veli" the sign does not come first.
TEST_F(Exports, CsvCellsThatASpreadsheetWouldRunAsFormulasStayText) {
    // One row of texts as a hostile card would fill them, and numbers.
    report::PreparedReport r;
    r.styles.push_back({});
    r.pages.push_back({QSizeF(210, 297), {}});
    // `text` is what the page shows, `value` the typed value behind it (empty where there is only
    // text), `written` the cell expected in the file. Money units are ten-thousandths, so
    // -12345600 is -1.234,56.
    const struct {
        const char* text;
        db::Value value;
        const char* written;
    } Cells[] = {
        {"=1+2", QStringLiteral("=1+2"), "'=1+2"},
        {"+90 532 000 00 00", {}, "'+90 532 000 00 00"},
        {"-2+3+cmd|' /C calc'!A0", {}, "'-2+3+cmd|' /C calc'!A0"},
        {"@SUM(A1:A9)", {}, "'@SUM(A1:A9)"},
        {"\tgizli", {}, "'\tgizli"},
        {"-1.234,56", db::Money::fromUnits(-12345600), "-1.234,56"}, // an amount
        {"-42", {}, "-42"},                                          // a number written as text
        {"+7,5", {}, "+7,5"},
        {"Ali = Veli", {}, "Ali = Veli"},
    };
    // The items share one top and stand 20 mm apart with a width of 18, so they form one row of
    // separate columns: nine cells from 0 to 178 mm, inside the 210 mm page.
    double left = 0;
    for (const auto& c : Cells) {
        report::PreparedItem it;
        it.rect = QRectF(left, 10, 18, 5);
        it.lines = QStringList{QString::fromUtf8(c.text)};
        it.setValue(c.value);
        r.pages[0].items.push_back(it);
        left += 20;
    }
    report::CsvExport csv;
    const QString path = dir.filePath(QStringLiteral("hucreler.csv"));
    csv.exportTo(r, path);
    // Read back by a CSV reader: each cell as written.
    const QStringList fields =
        QString::fromUtf8(
            runTool(
                QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import csv,sys\nfor r in csv.reader(open(sys.argv[1],encoding='utf-8-sig'),"
                                "delimiter=';'): print('\\x1f'.join(r))"),
                 path}))
            .trimmed()
            .split(QChar(0x1f));
    // The cells are joined by U+001F since one of the texts contains a bar. The count is asserted
    // before the loop below uses the table's indexes on `fields`; a cell split or lost in the file
    // ends the test here.
    ASSERT_EQ(fields.size(), std::size(Cells)) << fields.join(u'|').toStdString();
    for (size_t i = 0; i < std::size(Cells); ++i)
        EXPECT_EQ(fields[static_cast<qsizetype>(i)], QString::fromUtf8(Cells[i].written)) << Cells[i].text;
}

// Takes each document the long way round: export, LibreOffice to PDF, then the poppler tools on
// that PDF, so the page breaks counted are those of LibreOffice's own layout.
TEST_F(Exports, DocumentsOpenInLibreOfficeWithEveryPage) {
    if (!haveTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    // The documents are printed to PDF by LibreOffice; the PDF has the report's pages and texts.
    report::RtfExport rtf;
    report::OdtExport odt;
    for (auto [filter, name] :
         {std::pair<const report::ExportFilter*, const char*>{&rtf, "rapor.rtf"}, {&odt, "rapor.odt"}}) {
        // The text `convert` returns is ignored here, as it would be the raw bytes of a PDF. The
        // call is made for the file it leaves behind, whose name is put together below.
        convert(write(*filter, QString::fromLatin1(name)), QStringLiteral("pdf"));
        // Must agree with the folder `convert` makes from the source's suffix: rapor.rtf gives
        // out-rtf/rapor.pdf.
        const QString pdf =
            dir.filePath(QStringLiteral("out-") + filter->suffix() + QStringLiteral("/rapor.pdf"));
        // With this variable set, the converted PDFs are kept in its folder to be looked at after
        // the test's own folder is gone.
        const QString keep = qEnvironmentVariable("TARVOLIN_SCREENSHOT_DIR");
        if (!keep.isEmpty()) {
            // QFile::copy does not write over an existing file, so the copy of an earlier run is
            // removed first; without that the folder would go on showing the old one.
            QFile::remove(keep + QStringLiteral("/export-") + filter->suffix() + QStringLiteral(".pdf"));
            QFile::copy(pdf, keep + QStringLiteral("/export-") + filter->suffix() + QStringLiteral(".pdf"));
        }
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
        EXPECT_TRUE(info.contains(
            QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(report->prepared().pageCount()))))
            << name << info.toStdString();
        expectReportTexts(QString::fromUtf8(runTool(QStringLiteral("pdftotext"),
                                                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")})),
                          name);
    }
}

TEST_F(Exports, SpreadsheetsOpenInLibreOfficeWithTypedCells) {
    if (!haveTool(QStringLiteral("soffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    report::OdsExport ods;
    report::XlsExport xls;
    report::XmlExport xml;
    for (auto [filter, name] : {std::pair<const report::ExportFilter*, const char*>{&ods, "rapor.ods"},
                                {&xls, "rapor.xls"},
                                {&xml, "rapor.xml"}}) {
        // LibreOffice turns the spreadsheet into CSV text, which shows the cells as a user sees
        // them. How the amount is punctuated depends on the cell's format and the locale, so three
        // spellings of it are accepted below.
        const QString csv = convert(write(*filter, QString::fromLatin1(name)),
                                    QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76"));
        // The label and the name must come out as one cell's text, with the letters ş, ı and ü
        // intact.
        EXPECT_TRUE(csv.contains(QStringLiteral("Borçlu: Borçlu 3 Şükrü Işık")))
            << name << csv.left(1500).toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("Not 2-17"))) << name;
        // The amount is a number cell shown with two decimals.
        EXPECT_TRUE(csv.contains(QStringLiteral("1.700,02")) || csv.contains(QStringLiteral("1,700.02")) ||
                    csv.contains(QStringLiteral("1700.02")))
            << name << csv.left(1500).toStdString();
    }
}

TEST_F(Exports, TheBinarySpreadsheetReadsBackWithNumbersAndDates) {
    // The exit code tells whether the module can be imported. A Python that cannot be started
    // gives a negative result, so that case is skipped too.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
        GTEST_SKIP() << "xlrd is not installed";
    report::XlsExport xls;
    const QString path = write(xls, QStringLiteral("rapor.xls"));
    // Prints the type and value of the filled cells in the row that holds "Not 2-17". Empty cells
    // have type 0 and are left out, which is why the empty column between the text and the date
    // does not show. The file stores numbers as floating point, hence 2017.0. The date is a count
    // of days: 45658 is 1 January 2025, and 165 days more make 45823, 15 June 2025.
    const QString cells = QString::fromUtf8(
        runTool(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys,xlrd\nb=xlrd.open_workbook(sys.argv[1])\ns=b.sheet_by_index(0)\n"
                                "for r in range(s.nrows):\n  row=s.row(r)\n"
                                "  if any(c.value=='Not 2-17' for c in row): print(repr([(c.ctype, c.value) "
                                "for c in row if c.ctype]))\n"
                                "  if r==0: print('rows', s.nrows)"),
                 path}));
    // Text 1, number 2, date 3: the tracking number, the text, the due date and the amount.
    EXPECT_TRUE(cells.contains(QStringLiteral("[(2, 2017.0), (1, 'Not 2-17'), (3, 45823.0), (2, 1700.02)]")))
        << cells.toStdString();
}

TEST_F(Exports, PicturesOfEveryPage) {
    for (auto format : {report::ImageExport::Format::Png, report::ImageExport::Format::Bmp,
                        report::ImageExport::Format::Jpeg, report::ImageExport::Format::Tiff}) {
        report::ImageExport images(format);
        // The name given here is only the pattern; with more than one page, each page goes to a
        // name derived from it, and `pageFileNames` tells which.
        images.exportTo(report->prepared(), dir.filePath(QStringLiteral("sayfa.") + images.suffix()));
        const QStringList files = report::pageFileNames(
            dir.filePath(QStringLiteral("sayfa.") + images.suffix()), report->prepared().pageCount());
        ASSERT_EQ(files.size(), report->prepared().pageCount());
        for (const QString& f : files) {
            QImage image(f);
            ASSERT_FALSE(image.isNull()) << f.toStdString();
            // An A4 page is 210 mm wide and is drawn at 150 dots to the inch: 210 * 150 / 25.4 is
            // 1240.16, rounded to 1240. The TIFF check below expects the same number.
            EXPECT_EQ(image.width(), qRound(210 * 150 / 25.4));
            // Text on white: some dark pixels, mostly white.
            int dark = 0;
            // Looks at every third pixel in both directions, one in nine, which is enough to tell
            // a drawn page from a blank one, whose count would be 0.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    dark += qGray(image.pixel(x, y)) < 100;
            EXPECT_GT(dark, 100) << f.toStdString();
            // Without tiffinfo only this extra check falls away; the TIFF has already been read by
            // Qt above.
            if (format == report::ImageExport::Format::Tiff && haveTool(QStringLiteral("tiffinfo"))) {
                EXPECT_TRUE(runTool(QStringLiteral("tiffinfo"), {f}).contains("Image Width: 1240"));
            }
        }
    }
}

// A stand-in for the desktop's mail hand-over in `bin`: it writes down what it was given and
// copies the attachment (as the mail program reads it), then renames its notes to `args`.
void writeMailStandIn(const QString& bin, const QString& args) {
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The order of the commands matters. The notes go to a temporary name, the attachment (the
    // fourth argument, after --subject, the title and --attach) is copied, and only then do the
    // notes get their final name. Whoever sees that name can therefore rely on both files being
    // complete.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1.tmp'\n"
                                "cp \"$4\" '%1.pdf'\nmv '%1.tmp' '%1'\n")
                     .arg(args)
                     .toUtf8());
    script.close();
    // The owner's execute right is needed for the script to be found and run through PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Looks for the notes every 50 ms for up to 20 seconds, since the mail program may still be
// running when `send` returns. If they never come the list is empty, and the caller's comparison
// fails. Empty parts are skipped because the last argument also ends in a newline.
QStringList waitForMailStandIn(const QString& args) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(args) && t.elapsed() < 20000)
        QThread::msleep(50);
    QFile f(args);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(Exports, EmailHandsAPdfFromAFolderOfTheUsersOwnToTheDesktopsMailProgram) {
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    writeMailStandIn(bin, args);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8() + ':' + path);
    report::MailExport mail;
    const QString pdf = mail.send(report->prepared(), report::PdfExport());
    qputenv("PATH", path);
    const QStringList given = waitForMailStandIn(args);
    // The report's title serves as the subject, and the path that `send` returns is the very one
    // handed over.
    EXPECT_EQ(given, (QStringList{QStringLiteral("--subject"), QStringLiteral("Senet Listesi"),
                                  QStringLiteral("--attach"), pdf}));
    QFile f(args + QStringLiteral(".pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
    // Nobody but the user may look into the folder or read the file.
    const QFileInfo folder(QFileInfo(pdf).path());
    // Keeps the owner, group and other digits of Qt's permission bits. The digit left out (0x0700)
    // holds the current user's rights, which Qt may report besides the owner's and which would
    // upset the comparison.
    const QFileDevice::Permissions ownerGroupOther(0x7077);
    EXPECT_EQ(folder.permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QFileInfo(pdf).permissions() & ownerGroupOther, QFile::ReadOwner | QFile::WriteOwner);
    // `folder.path()` is the parent of the folder the PDF lies in, so the folder must be somewhere
    // below the user's runtime directory and not that directory itself.
    EXPECT_TRUE(folder.path().startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)))
        << folder.filePath().toStdString();
}

// Run in a program of its own by the test below: sends a page by e-mail, tells where the PDF
// went, and ends as soon as the mail program has it.
TEST(MailProgram, SendsAPageAndEnds) {
    // In an ordinary run of the tests the variable is not set and this one is skipped; only the
    // program started by the test below has it.
    const QString result = qEnvironmentVariable("TARVOLIN_MAIL_RESULT");
    if (result.isEmpty())
        GTEST_SKIP() << "run by EmailAttachmentsGoWhenTheProgramEnds";
    // The report is put together by hand, so the child program needs neither a database nor a
    // template.
    report::PreparedReport r;
    r.title = QStringLiteral("Tahsilat Makbuzu");
    r.styles.push_back({});
    report::PreparedItem text;
    text.rect = QRectF(10, 10, 100, 6);
    text.lines = QStringList{QStringLiteral("Tahsil edildi")};
    r.pages.push_back({QSizeF(210, 297), {text}});
    // The MailExport is a temporary and is gone when this statement ends, yet the PDF has to be
    // there for a mail program that may read it later. Its life must hang on the program and not
    // on this object.
    const QString pdf = report::MailExport().send(r, report::PdfExport());
    waitForMailStandIn(qEnvironmentVariable("TARVOLIN_MAIL_ARGS"));
    QFile f(result);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf.toUtf8());
}

TEST_F(Exports, EmailAttachmentsGoWhenTheProgramEnds) {
    const QString bin = dir.filePath(QStringLiteral("bin"));
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    writeMailStandIn(bin, args);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The changed PATH goes into the child's environment only; this program's own is left alone.
    env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("TARVOLIN_MAIL_RESULT"), dir.filePath(QStringLiteral("result.txt")));
    env.insert(QStringLiteral("TARVOLIN_MAIL_ARGS"), args);
    program.setProcessEnvironment(env);
    // Starts this same test program again, limited by the filter to the one test that sends the
    // page.
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=MailProgram.SendsAPageAndEnds")});
    ASSERT_TRUE(program.waitForFinished(120000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
    const QString pdf = read(dir.filePath(QStringLiteral("result.txt")));
    // A skipped test also ends with exit code 0, so the exit code alone does not show that the
    // page was sent. An empty result tells that the child never got to writing the path.
    ASSERT_FALSE(pdf.isEmpty());
    // The mail program had the PDF; the folder it lay in went with the program.
    QFile copy(args + QStringLiteral(".pdf"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.read(4) == "%PDF");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pdf).path())) << pdf.toStdString();
}

// Reads the table exports back with readers of their formats and prints each row as
// "format:cell\x1fcell...", rows parted by \x1e: CSV as text, the others as "type=value".
const char* const TableReader = R"(import csv, sys, zipfile, xml.etree.ElementTree as ET, xlrd
csvp, xmlp, xlsp, odsp = sys.argv[1:5]
rows = []
for r in csv.reader(open(csvp, encoding='utf-8-sig', newline=''), delimiter=';'):
    rows.append('csv:' + '\x1f'.join(r))
SS = '{urn:schemas-microsoft-com:office:spreadsheet}'
for row in ET.parse(xmlp).iter(SS + 'Row'):
    rows.append('xml:' + '\x1f'.join(d.get(SS + 'Type') + '=' + (d.text or '') for d in row.iter(SS + 'Data')))
sheet = xlrd.open_workbook(xlsp).sheet_by_index(0)
for r in range(sheet.nrows):
    rows.append('xls:' + '\x1f'.join('%d=%s' % (c.ctype, c.value) for c in sheet.row(r) if c.ctype))
T, O, X = ('{urn:oasis:names:tc:opendocument:xmlns:%s:1.0}' % n for n in ('table', 'office', 'text'))
for row in ET.fromstring(zipfile.ZipFile(odsp).read('content.xml')).iter(T + 'table-row'):
    cells = []
    for c in row.findall(T + 'table-cell'):
        lines = [''.join(p.itertext()) for p in c.findall(X + 'p')]
        if lines:
            cells.append(c.get(O + 'value-type') + '=' + (c.get(O + 'value') or '\n'.join(lines)))
    rows.append('ods:' + '\x1f'.join(cells))
sys.stdout.write('\x1e'.join(rows))
)";

// Follows one record from the database through a layout too narrow for it and into the four table
// formats. The values must arrive without the line breaks the layout added, but with the one the
// template itself has between the name and the place.
TEST(ExportedValues, EachFieldKeepsItsValueWholeWhereverTheLayoutBrokeIt) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import xlrd")}) != 0)
        GTEST_SKIP() << "xlrd is not installed";
    testing_support::TempProgramFolder folder;
    db::Connection conn = folder.connect();
    const QString code = QStringLiteral("ÖZEL-KOD-ÇĞ-2024"),
                  link = QStringLiteral("http://örnek.com.tr/senet?no=17");
    conn.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                   {{QStringLiteral("ID"), 1},
                    {QStringLiteral("B_ADI"), QStringLiteral("Şükrü Işık")},
                    {QStringLiteral("B_ADRES"), link},
                    {QStringLiteral("B_ADRES_DEVAMI"), QStringLiteral("İlkadım")},
                    {QStringLiteral("B_OZEL_KOD"), code}});
    conn.insertRow(QStringLiteral("TBLSENETLER"),
                   {{QStringLiteral("GENEL_ID"), 1},
                    {QStringLiteral("ID"), 1},
                    {QStringLiteral("TUTAR"), db::Money::fromUnits(-999999999999900)}});
    // Narrow columns: the code breaks at its hyphens, the link inside itself, the name and the
    // place on lines of their own; the amount shrinks onto its line.
    const QString xml = QStringLiteral(
        "<rapor version=\"2\"><database name=\"ADODatabase1\"/><query name=\"ADOQuery1\"><sql/></query>"
        "<page paper=\"A4\"><band type=\"masterData\" name=\"M\" height=\"6\" dataset=\"ADOQuery1\">"
        "<text name=\"Kod\" left=\"0\" top=\"0\" width=\"14\" height=\"6\">[ADOQuery1.B_OZEL_KOD]</text>"
        "<text name=\"Bag\" left=\"20\" top=\"0\" width=\"16\" height=\"6\">[ADOQuery1.B_ADRES]</text>"
        "<text name=\"Tutar\" left=\"40\" top=\"0\" width=\"24\" height=\"6\">[ADOQuery1.TUTAR]</text>"
        "<text name=\"Ad\" left=\"70\" top=\"0\" width=\"40\" height=\"6\">[ADOQuery1.B_ADI]\n"
        "[ADOQuery1.B_ADRES_DEVAMI]</text></band></page></rapor>");
    // The template goes through a file because that is how the report is loaded below; parsing it
    // first also checks that it is well formed.
    const QString path = folder.path() + QStringLiteral("/t.rapor");
    report::writeTemplate(report::parseTemplate(xml.toUtf8()), path);
    report::Report r;
    ASSERT_TRUE(r.loadFromFile(path));
    // The template names a database and a query but gives neither a connection nor SQL, so both
    // are set here before `prepare`. The casts rest on the element types in the XML above: a name
    // moved to another kind of element would make them invalid.
    static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"))
        ->setConnectionText(folder.connectionText());
    static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))
        ->setSql(QStringLiteral("SELECT * FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON TBLSENETKIMLIK.ID = "
                                "TBLSENETLER.GENEL_ID"));
    ASSERT_TRUE(r.prepare()) << r.lastError().toStdString();
    const std::vector<report::PreparedItem>& items = r.prepared().pages.at(0).items;
    // One joined record gives one band with four texts, in the template's order, which the indexes
    // below rely on.
    ASSERT_EQ(items.size(), 4u);
    // These checks make sure the case is really there: had the columns been wide enough, nothing
    // would have been broken and the rest would pass without trying anything.
    ASSERT_GT(items[0].lines.size(), 1);
    ASSERT_GT(items[1].lines.size(), 1);
    ASSERT_EQ(items[2].lines.toList(), QStringList{QStringLiteral("-99.999.999.999,99")});

    // Through a prepared-report file as well: it keeps the texts as they were before the layout.
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    r.prepared().save(file);
    // After saving, the buffer stands at its end; loading has to begin at the first byte.
    file.seek(0);
    const report::PreparedReport reread = report::PreparedReport::load(file);
    for (const report::PreparedReport* prepared : {&r.prepared(), &reread}) {
        QTemporaryDir dir;
        auto at = [&](const char* name) {
            return dir.filePath(QString::fromLatin1(name));
        };
        report::CsvExport().exportTo(*prepared, at("t.csv"));
        report::XmlExport().exportTo(*prepared, at("t.xml"));
        report::XlsExport().exportTo(*prepared, at("t.xls"));
        report::OdsExport().exportTo(*prepared, at("t.ods"));
        // The four paths must come in the order in which the script unpacks its arguments: CSV,
        // XML, XLS, ODS. Rows are split at U+001E because a cell may itself contain a newline, as
        // the name does.
        const QStringList rows =
            QString::fromUtf8(runTool(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral("-c"), QString::fromLatin1(TableReader), at("t.csv"),
                                       at("t.xml"), at("t.xls"), at("t.ods")}))
                .split(QChar(0x1e));
        const QString name = QStringLiteral("Şükrü Işık\nİlkadım");
        // The same record as each format holds it. In CSV the amount is text in Turkish form,
        // without an apostrophe although it begins with a minus, as it is a number. In the others
        // it is a number cell with a decimal point: "Number" in XML, type 2 in XLS, "float" in
        // ODS.
        const QStringList expected = {
            QStringList{QStringLiteral("csv:") + code, link, QStringLiteral("-99.999.999.999,99"), name}.join(
                QChar(0x1f)),
            QStringList{QStringLiteral("xml:String=") + code, QStringLiteral("String=") + link,
                        QStringLiteral("Number=-99999999999.99"), QStringLiteral("String=") + name}
                .join(QChar(0x1f)),
            QStringList{QStringLiteral("xls:1=") + code, QStringLiteral("1=") + link,
                        QStringLiteral("2=-99999999999.99"), QStringLiteral("1=") + name}
                .join(QChar(0x1f)),
            QStringList{QStringLiteral("ods:string=") + code, QStringLiteral("string=") + link,
                        QStringLiteral("float=-99999999999.99"), QStringLiteral("string=") + name}
                .join(QChar(0x1f))};
        for (const QString& row : expected)
            EXPECT_TRUE(rows.contains(row)) << row.toStdString() << "\nnot among\n"
                                            << rows.join(QLatin1Char('\n')).toStdString();
        // The plain text lays the lines out as the page does, with no word cut in two.
        const QString text = report::TextExport().toText(*prepared);
        // The name is not among these: it has a line break of its own, so it rightly stands on two
        // lines of the text.
        for (const QString& whole : {code, link, QStringLiteral("-99.999.999.999,99")})
            EXPECT_TRUE(text.contains(whole)) << whole.toStdString() << " in\n" << text.toStdString();
    }
}

// What an export told of its pages. It stops the export (as the user's cancel does) when it has
// heard of `stopAt` pages written (0: never).
class StoppingProgress : public report::WorkProgress {
public:
    explicit StoppingProgress(size_t stopAt = 0) : stopAt_(stopAt) {}
    void pageDone(int page, int pages, Pass pass) override {
        // A progress object must have `expectedPages` set before it is used; at its default of 0
        // every report of a page would count as a failure.
        EXPECT_EQ(pages, expectedPages);
        (pass == Pass::Reading ? read : written).push_back(page);
        // The page is recorded before the stop, so with `stopAt` 1 `written` ends as {1}. It
        // already holds at least one page when compared, which is why 0 never matches. Pages of
        // the reading pass are recorded but do not stop the export.
        if (pass == Pass::Writing && written.size() == stopAt_)
            throw report::WorkCancelled();
    }
    int expectedPages = 0;
    std::vector<int> read, written;

private:
    size_t stopAt_;
};

TEST_F(Exports, EveryFormatTellsOfEachPageAndAnExportStoppedMidwayLeavesNoFile) {
    report::PdfExport pdf;
    report::HtmlExport html;
    report::TextExport text;
    report::CsvExport csv;
    report::RtfExport rtf;
    report::OdtExport odt;
    report::OdsExport ods;
    report::XlsExport xls;
    report::XmlExport xml;
    report::ImageExport png(report::ImageExport::Format::Png);
    const report::PreparedReport& prepared = report->prepared();
    const int pages = prepared.pageCount();
    // The page numbers are told from 1 on, so for three pages this becomes 1, 2, 3.
    std::vector<int> eachPage(static_cast<size_t>(pages));
    std::iota(eachPage.begin(), eachPage.end(), 1);
    for (const report::ExportFilter* f : std::initializer_list<const report::ExportFilter*>{
             &pdf, &html, &text, &csv, &rtf, &odt, &ods, &xls, &xml, &png}) {
        SCOPED_TRACE(f->suffix().toStdString());
        // Run to its end: every page written in its order (the last heard of again while the file
        // is finished), after a pass that read each page where there is one.
        StoppingProgress whole;
        whole.expectedPages = pages;
        f->exportTo(prepared, dir.filePath(QStringLiteral("rapor.") + f->suffix()), whole);
        // Only neighbouring repeats are merged: 1, 2, 3, 3 becomes 1, 2, 3, while a page told out
        // of its order, as in 1, 2, 1, stays and fails the comparison.
        whole.written.erase(std::unique(whole.written.begin(), whole.written.end()), whole.written.end());
        EXPECT_EQ(whole.written, eachPage);
        if (!whole.read.empty())
            EXPECT_EQ(whole.read, eachPage);
        // Stopped after its first page: the stop passes on, and nothing is left in the folder.
        QTemporaryDir stoppedIn;
        StoppingProgress stop(1);
        stop.expectedPages = pages;
        EXPECT_THROW(f->exportTo(prepared, stoppedIn.filePath(QStringLiteral("rapor.") + f->suffix()), stop),
                     report::WorkCancelled);
        // Nothing more may be told once the stop was thrown; a filter that caught it and went on
        // would add further pages here.
        EXPECT_EQ(stop.written, std::vector<int>{1});
        // Hidden entries are listed too, so a scratch file whose name begins with a dot would be
        // noticed.
        EXPECT_EQ(QDir(stoppedIn.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    // The dot-matrix printer's text: stopped before anything is sent.
    StoppingProgress stop(1);
    stop.expectedPages = pages;
    // The printer's name does not matter, as the stop has to come before the printer is turned to.
    // An error about the printer instead of the cancel would show that the order had changed.
    EXPECT_THROW(report::DotMatrixExport().print(prepared, QStringLiteral("yok"), stop),
                 report::WorkCancelled);
}

TEST_F(Exports, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    report::PdfExport pdf;
    report::CsvExport csv;
    report::OdsExport ods;
    report::XlsExport xls;
    for (const report::ExportFilter* f :
         std::initializer_list<const report::ExportFilter*>{&pdf, &csv, &ods, &xls}) {
        // The folder does not exist, so the write fails for root as well, where a read-only folder
        // would not stop it.
        const QString path = QStringLiteral("/nonexistent/folder/rapor.") + f->suffix();
        try {
            f->exportTo(report->prepared(), path);
            // Reached only when the export came back without an error. An exception of another
            // type passes the handler below and fails the test as well, so a ReportError is the
            // one accepted outcome.
            ADD_FAILURE() << "no error for " << f->suffix().toStdString();
        } catch (const report::ReportError& e) {
            // The message must carry the whole path the user chose, not just the file's name or
            // that of a scratch file.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

} // namespace

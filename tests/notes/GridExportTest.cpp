// The grid's exports: spreadsheet (.xls), XML and text files of what the grid shows, in display
// order, read back by a spreadsheet program where one is installed.

#include "platform/grid/GridExport.h"

#include "platform/grid/Grid.h"
#include "tests/notes/SpreadsheetReader.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

using grid::DisplayType;

// The layout shared by the tests. GENEL_ID is the one column flagged hidden, so an export of the
// visible columns starts at Takip No and has five fields to a row, not six.
std::vector<grid::ColumnLayout> noteColumns() {
    return {
        {QStringLiteral("GENEL_ID"), QStringLiteral("GENEL ID"), DisplayType::Text, 1200, true, true},
        {QStringLiteral("TAKIP_NO"), QStringLiteral("Takip No"), DisplayType::Text, 900, false, true},
        {QStringLiteral("VEDE_THR"), QStringLiteral("Vade Tarihi"), DisplayType::Text, 1095, false, true},
        {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), DisplayType::Currency, 1200, false, true},
        {QStringLiteral("Not"), QStringLiteral("Not"), DisplayType::Text, 1695, false, true},
        {QStringLiteral("ODEME_DURUM"), QStringLiteral("Ödendi\\Ödenmedi"), DisplayType::YesNo, 1395, false,
         true},
    };
}

class GridExport : public ::testing::Test {
protected:
    // The three rows cover a plain value, a value with more decimals than the grid shows, and
    // empty values. Money units are ten-thousandths: 2500000 is 250 and 12345678 is 1234.5678. The
    // last row holds only its two numbers, so each format has to show what it does with a missing
    // date, amount, text and yes/no value.
    GridExport() {
        g.setColumns(noteColumns());
        g.setRows(
            {{7, 58, QDate(2025, 3, 31), db::Money::fromUnits(2500000), QStringLiteral("İlk taksit; ÇĞŞ"), 0},
             {7, 59, QDate(2025, 4, 30), db::Money::fromUnits(12345678), QStringLiteral("Tahsilat:3"), 1},
             {7, 60, db::Value(), db::Value(), db::Value(), db::Value()}});
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A failed open is recorded with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller then gets an empty array, so its own comparisons fail as well.
    static QByteArray read(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    // Each test gets its own folder, deleted with the fixture, so file names can repeat between
    // tests.
    QTemporaryDir dir;
    grid::Grid g;
};

TEST_F(GridExport, TextShowsTheVisibleColumnsAsTheGridShowsThem) {
    // The second argument picks the format: 1 is XML, 2 tab-separated text, 3 the .xls file. With
    // 18 as the options the hidden column is left out and a heading line is written.
    g.exportTo(path("senetler.txt"), 2, 18);
    // Text holds the displayed form, so 1234.5678 becomes 1.234,57. Empty values keep their tabs,
    // four after 60, so the fields stay aligned, and an empty yes/no value stays blank instead of
    // turning into Hayır.
    EXPECT_EQ(QString::fromUtf8(read(path("senetler.txt"))),
              QStringLiteral("Takip No\tVade Tarihi\tTutar\tNot\tÖdendi\\Ödenmedi\n"
                             "58\t31.03.2025\t250,00\tİlk taksit; ÇĞŞ\tHayır\n"
                             "59\t30.04.2025\t1.234,57\tTahsilat:3\tEvet\n"
                             "60\t\t\t\t\n"));
    // Without the option bits: every column, no heading line.
    g.exportTo(path("hepsi.txt"), 2, 0);
    // The leading 7 is the hidden GENEL_ID, and its place at the very start of the file also
    // proves that no heading precedes it.
    EXPECT_TRUE(QString::fromUtf8(read(path("hepsi.txt"))).startsWith(QStringLiteral("7\t58\t31.03.2025\t")));
}

TEST_F(GridExport, ColumnsAndRowsFollowTheirDisplayOrder) {
    // Columns and rows are numbered from 1, and hidden columns count: GENEL_ID is 1, which makes
    // "Not" 5.
    g.setColumnDisplayPosition(5, 1); // "Not" first
    g.setRowDisplayPosition(3, 1);    // the last row on top
    // A column keeps its number after a move. 3 still means "Vade Tarihi", although "Not" now
    // stands in front of it.
    g.setColumnHidden(3, true);       // "Vade Tarihi" hidden
    g.exportTo(path("sirali.txt"), 2, 18);
    const QStringList lines = QString::fromUtf8(read(path("sirali.txt"))).split(QLatin1Char('\n'));
    EXPECT_EQ(lines[0], QStringLiteral("Not\tTakip No\tTutar\tÖdendi\\Ödenmedi"));
    // The row moved to the top has an empty "Not", then 60, then an empty amount and an empty
    // yes/no value.
    EXPECT_EQ(lines[1], QStringLiteral("\t60\t\t"));
    EXPECT_EQ(lines[2], QStringLiteral("İlk taksit; ÇĞŞ\t58\t250,00\tHayır"));
}

TEST_F(GridExport, XmlHoldsTypedCells) {
    g.exportTo(path("senetler.XML"), 1, 18);
    const QByteArray bytes = read(path("senetler.XML"));
    QXmlStreamReader x(bytes);
    QStringList cells;
    // The loop also ends on malformed XML, since atEnd() is true after an error; hasError() below
    // tells the two endings apart.
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"Data") {
            // The Type attribute belongs to the spreadsheet namespace, so it is looked up by
            // namespace URI and not by whatever prefix the file uses.
            const QString type = x.attributes()
                                     .value(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                                            QLatin1String("Type"))
                                     .toString();
            cells << type + QLatin1Char(':') + x.readElementText();
        }
    }
    ASSERT_FALSE(x.hasError()) << x.errorString().toStdString();
    // The cells form one flat list: five headings first, then five entries for each full row,
    // hence the slices at 0, 5, 10 and 15.
    EXPECT_EQ(cells.mid(0, 5),
              (QStringList{QStringLiteral("String:Takip No"), QStringLiteral("String:Vade Tarihi"),
                           QStringLiteral("String:Tutar"), QStringLiteral("String:Not"),
                           QStringLiteral("String:Ödendi\\Ödenmedi")}));
    EXPECT_EQ(cells.mid(5, 5),
              (QStringList{QStringLiteral("Number:58"), QStringLiteral("DateTime:2025-03-31T00:00:00.000"),
                           QStringLiteral("Number:250"), QStringLiteral("String:İlk taksit; ÇĞŞ"),
                           QStringLiteral("Number:0")}));
    // Unlike the text export, XML carries the stored amount with all four decimals.
    EXPECT_EQ(cells.mid(10, 5),
              (QStringList{QStringLiteral("Number:59"), QStringLiteral("DateTime:2025-04-30T00:00:00.000"),
                           QStringLiteral("Number:1234.5678"), QStringLiteral("String:Tahsilat:3"),
                           QStringLiteral("Number:1")}));
    // An empty value writes no Data element, so the last row adds a single entry. Taking the whole
    // rest of the list makes any extra cell fail the test.
    EXPECT_EQ(cells.mid(15), QStringList{QStringLiteral("Number:60")});
}

TEST_F(GridExport, SpreadsheetIsACompoundDocumentThatASpreadsheetProgramReadsWithNumbersAsNumbers) {
    g.exportTo(path("senetler.xls"), 3, 18);
    const QByteArray bytes = read(path("senetler.xls"));
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)));
    // A compound document is made of whole 512-byte sectors.
    EXPECT_EQ(bytes.size() % 512, 0);
    // The checks above need no other program, so they still count where the rest is skipped.
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed; the file was not read back";
    QString error;
    const notes_test::SheetRows rows = notes_test::readSpreadsheet(path("senetler.xls"), &error);
    ASSERT_EQ(rows.size(), 4u) << error.toStdString();
    ASSERT_EQ(rows[0].size(), 5u);
    EXPECT_EQ(rows[0][0].text, QStringLiteral("Takip No"));
    EXPECT_EQ(rows[0][4].text, QStringLiteral("Ödendi\\Ödenmedi"));
    ASSERT_EQ(rows[1].size(), 5u);
    // The cell's type follows the value, not the column: Takip No and Vade Tarihi are both Text
    // columns, yet they come back as a number and a date.
    EXPECT_EQ(rows[1][0].type, QStringLiteral("float"));
    EXPECT_EQ(rows[1][0].value, QStringLiteral("58"));
    EXPECT_EQ(rows[1][1].type, QStringLiteral("date"));
    // Only the start is compared, so a time after the date is accepted.
    EXPECT_TRUE(rows[1][1].value.startsWith(QStringLiteral("2025-03-31")));
    EXPECT_EQ(rows[1][2].value, QStringLiteral("250"));
    EXPECT_TRUE(rows[1][2].type == QStringLiteral("float") || rows[1][2].type == QStringLiteral("currency"));
    EXPECT_EQ(rows[1][3].type, QStringLiteral("string"));
    EXPECT_EQ(rows[1][3].text, QStringLiteral("İlk taksit; ÇĞŞ"));
    // A yes/no cell is a boolean cell (read as a boolean, or as 0 and 1 shown as truth values).
    auto isFalse = [](const notes_test::SheetCell& c) {
        return c.type == QStringLiteral("boolean") ? c.value == QStringLiteral("false")
                                                   : c.value == QStringLiteral("0");
    };
    auto isTrue = [](const notes_test::SheetCell& c) {
        return c.type == QStringLiteral("boolean") ? c.value == QStringLiteral("true")
                                                   : c.value == QStringLiteral("1");
    };
    EXPECT_TRUE(isFalse(rows[1][4])) << rows[1][4].type.toStdString() << rows[1][4].value.toStdString();
    EXPECT_EQ(rows[2][2].value, QStringLiteral("1234.5678"));
    EXPECT_TRUE(isTrue(rows[2][4]));
    ASSERT_GE(rows[3].size(), 1u);
    EXPECT_EQ(rows[3][0].value, QStringLiteral("60"));
}

// The XML spreadsheet as a spreadsheet program reads it: the paid column with its values in every
// row (a Boolean cell of the format is read as an empty one).
TEST_F(GridExport, XmlIsReadByASpreadsheetProgramWithTheYesNoValues) {
    g.exportTo(path("senetler.xml"), 1, 18);
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed; the file was not read back";
    QString error;
    const notes_test::SheetRows rows = notes_test::readSpreadsheet(path("senetler.xml"), &error);
    ASSERT_EQ(rows.size(), 4u) << error.toStdString();
    ASSERT_EQ(rows[1].size(), 5u);
    ASSERT_EQ(rows[2].size(), 5u);
    EXPECT_EQ(rows[1][0].value, QStringLiteral("58"));
    EXPECT_EQ(rows[2][2].value, QStringLiteral("1234.5678"));
    // Read as a boolean, or as 0 and 1.
    auto is = [](const notes_test::SheetCell& c, bool yes) {
        return c.type == QStringLiteral("boolean")
                   ? c.value == (yes ? QStringLiteral("true") : QStringLiteral("false"))
                   : c.value == (yes ? QStringLiteral("1") : QStringLiteral("0"));
    };
    // One false and one true cell are both checked; an empty value matches neither.
    EXPECT_TRUE(is(rows[1][4], false))
        << rows[1][4].type.toStdString() << ":" << rows[1][4].value.toStdString();
    EXPECT_TRUE(is(rows[2][4], true))
        << rows[2][4].type.toStdString() << ":" << rows[2][4].value.toStdString();
}

// Enough distinct long texts that the shared string table runs over several records, with strings
// split between them; every text must come back whole.
TEST_F(GridExport, ALargeSpreadsheetKeepsEveryText) {
    std::vector<grid::GridModel::Row> rows;
    // The number makes each text distinct, and the tail of 3 to 9 letters varies its length: i =
    // 10 ends in six. The letter ş lies outside Latin-1.
    for (int i = 0; i < 1500; ++i)
        rows.push_back({1, i + 1, QDate(2025, 1, 1).addDays(i), db::Money::fromWhole(i),
                        QStringLiteral("Açıklama %1 ").arg(i) + QString(i % 7 + 3, QChar(u'ş')), i % 2});
    // This replaces the fixture's three rows. The vector is moved away, so the loop below builds
    // the expected texts again from i.
    g.setRows(std::move(rows));
    g.exportTo(path("buyuk.xls"), 3, 18);
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed; the file was not read back";
    QString error;
    const notes_test::SheetRows back = notes_test::readSpreadsheet(path("buyuk.xls"), &error);
    ASSERT_EQ(back.size(), 1501u) << error.toStdString();
    for (int i = 0; i < 1500; ++i) {
        // The + 1 skips the heading row, and index 3 is "Not" because the hidden column is absent.
        // ASSERT stops at the first wrong row instead of reporting up to 1500.
        ASSERT_EQ(back[static_cast<size_t>(i) + 1][3].text,
                  QStringLiteral("Açıklama %1 ").arg(i) + QString(i % 7 + 3, QChar(u'ş')))
            << "row " << i;
        ASSERT_EQ(back[static_cast<size_t>(i) + 1][0].value, QString::number(i + 1));
    }
}

TEST_F(GridExport, AnUnwritableFileOrUnknownFormatIsAnErrorAndLeavesNoFile) {
    // The folder "yok" is never created, so the file cannot be opened.
    EXPECT_THROW(g.exportTo(path("yok/senetler.xls"), 3, 18), grid::ExportError);
    // This path is writable, so the error can only come from the unknown format 7.
    EXPECT_THROW(g.exportTo(path("senetler.bin"), 7, 18), grid::ExportError);
    EXPECT_FALSE(QFile::exists(path("senetler.bin")));
}

} // namespace

// The binary workbook writer: typed cells, bold cells, widths and page breaks as xlrd reads them;
// the shared string table across CONTINUE records; several sheets; the format's limits.

#include "platform/spreadsheet/XlsWriter.h"

#include "tests/spreadsheet/FileReaders.h"
#include "tests/spreadsheet/TypedBook.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using spreadsheet::Cell;
using spreadsheet_test::compoundStream;

// Builds workbooks in memory, turns them into bytes with xlsBytes() and checks what two
// independent readers find in them, or which error the writer throws. save() puts the bytes in a
// file for xlrd, which runs in a python3 process and prints its findings for comparison.
// workbookStream() hands the Workbook stream to the tests' own record reader, so those checks need
// no Python. Tests ask haveXlrd() before they use xlrd and skip the rest of their body without it.
// The SpreadsheetCells tests at the end check cell values and sheet names without writing a
// workbook.
class XlsWriter : public ::testing::Test {
protected:
    // The file is closed, and so flushed, when f goes out of scope at the return, so the path can
    // go straight to another process. Saving again under the same name replaces the earlier file.
    QString save(const spreadsheet::Workbook& book, const QString& name = QStringLiteral("kitap.xls")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(spreadsheet::xlsBytes(book));
        return path;
    }
    static QByteArray workbookStream(const spreadsheet::Workbook& book) {
        return compoundStream(spreadsheet::xlsBytes(book), QStringLiteral("Workbook"));
    }
    // googletest makes a new fixture object for each test, so tests share no files; the directory
    // is removed with the object.
    QTemporaryDir dir;
};

// xlrd's cell types.
enum XlrdType { XlEmpty = 0, XlText = 1, XlNumber = 2, XlDate = 3, XlBoolean = 4 };

TEST_F(XlsWriter, XlrdReadsTypedCellsWithTheirFormatsWidthsAndBreaks) {
    if (!spreadsheet_test::haveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed";
    const QJsonArray sheets = spreadsheet_test::xlrdView(save(spreadsheet_test::typedBook())).array();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet[u"name"].toString(), QStringLiteral("Senetler"));
    const QJsonArray rows = sheet[u"rows"].toArray();
    ASSERT_EQ(rows.size(), 4);

    struct Expected {
        int row, column, type;
        QJsonValue value;
        const char* format;
        bool bold;
    };
    // Money keeps four decimals in the value and shows two through the format: 12345678 units are
    // 1234.5678. Row 2 sets an empty text cell (column 3), which must still be a text cell,
    // against a cell with no content (column 1).
    const Expected cells[] = {
        {0, 0, XlText, QStringLiteral("Takip No"), "General", true},
        {0, 5, XlText, QStringLiteral("Ödendi"), "General", true},
        {1, 0, XlNumber, 58.0, "General", false},
        {1, 1, XlDate, spreadsheet_test::DueSerial, "dd\\.mm\\.yyyy", false},
        {1, 2, XlNumber, 1234.5678, "#,##0.00", false},
        {1, 3, XlText, spreadsheet_test::NoteText, "General", false},
        {1, 4, XlDate, spreadsheet_test::EnteredSerial, "dd\\.mm\\.yyyy\\ hh:mm:ss", false},
        {1, 5, XlBoolean, 0, "General", false},
        {2, 0, XlNumber, 2.5, "General", false},
        {2, 1, XlEmpty, QString(), "General", false},
        {2, 2, XlNumber, -1700.0, "#,##0.00", false},
        {2, 3, XlText, QString(), "General", false},
        {2, 5, XlBoolean, 1, "General", false},
        {3, 0, XlText, QStringLiteral("Toplam"), "General", true},
        {3, 2, XlNumber, -1665.4322, "#,##0.00", true},
    };
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        // A cell missing from the row gives an undefined value, which reads as type 0, so it fails
        // each entry that expects content.
        const QJsonObject c = rows[e.row].toArray()[e.column].toObject();
        EXPECT_EQ(c[u"t"].toInt(), e.type);
        // xlrd gives a date as its serial day, with the time as the fraction: 14:30:15 is 52215 /
        // 86400, about 0.60434. Booleans arrive as the numbers 0 and 1, for which toBool() would
        // give false both times, hence toInt() below.
        if (e.type == XlNumber || e.type == XlDate)
            EXPECT_DOUBLE_EQ(c[u"v"].toDouble(), e.value.toDouble());
        else if (e.type == XlBoolean)
            EXPECT_EQ(c[u"v"].toInt(), e.value.toInt());
        else
            EXPECT_EQ(c[u"v"].toString(), e.value.toString());
        if (e.type != XlEmpty) {
            EXPECT_EQ(c[u"f"].toString(), QString::fromLatin1(e.format));
            EXPECT_EQ(c[u"b"].toBool(), e.bold);
        }
    }
    // Widths in 1/256 of a character (5.25 points).
    const QJsonObject widths = sheet[u"widths"].toObject();
    // 60 points come to 2925.71 units and the file holds whole numbers, so the tolerance of 1
    // accepts rounding either way.
    EXPECT_NEAR(widths[u"0"].toInt(), 60 / 5.25 * 256, 1);
    EXPECT_NEAR(widths[u"3"].toInt(), 150 / 5.25 * 256, 1);
    // xlrd lists a break as row, first column, last column; 255 is the last of the format's 256
    // columns.
    EXPECT_EQ(sheet[u"breaks"].toArray(), (QJsonArray{QJsonArray{2, 0, 255}}));
}

// Enough distinct texts that the shared string table runs over several CONTINUE records, texts
// split between them, one text longer than a whole record; used again and again across sheets.
TEST_F(XlsWriter, TheSharedStringTableRunsOnInContinueRecordsAndKeepsEveryText) {
    QStringList texts;
    // The number makes each text distinct, and the tail of 0 to 40 letters varies the lengths, so
    // record ends fall at different places within the texts.
    for (int i = 0; i < 3000; ++i)
        texts << QStringLiteral("Açıklama %1 ").arg(i) + QString(i % 41, QChar(u'ş'));
    // These 20003 characters lie outside Latin-1 in part and need two bytes each: 40006 bytes
    // against at most 8224 in a record, so this text alone touches at least five records.
    texts << QString(20000, QChar(u'ğ')) + QStringLiteral("son");
    texts << QStringLiteral("Yüz 😀 gülen"); // a character of two UTF-16 units
    spreadsheet::Workbook book;
    for (int s = 0; s < 2; ++s) {
        spreadsheet::Sheet sheet;
        // The third column repeats the first text in every row: it must raise the use count
        // without adding a table entry.
        for (const QString& t : texts)
            sheet.rows.push_back(
                {Cell::integer(sheet.rows.size()), Cell::text(t), Cell::text(texts.front())});
        book.sheets.push_back(std::move(sheet));
    }

    const spreadsheet_test::SharedStrings table = spreadsheet_test::sharedStrings(workbookStream(book));
    EXPECT_GE(table.continueRecords, 5);
    EXPECT_GE(table.stringsSplit, 3); // the long text at least twice, and others at record ends
    // Equality also fixes the order: texts stand in the table in order of first use, and the
    // second sheet adds none.
    EXPECT_EQ(table.strings, texts);
    // Uses count text cells, not distinct texts: 3002 rows with two text cells each on two sheets
    // give 12008.
    EXPECT_EQ(table.uses, static_cast<quint32>(texts.size() * 2 * 2));

    // The table checks above have already run by now, and a failure there still counts when the
    // rest is skipped.
    if (!spreadsheet_test::haveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed";
    const QByteArray out = spreadsheet_test::runPython(
        QStringLiteral("import sys, json, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                       "print(json.dumps([s.col_values(1) for s in b.sheets()]))"),
        save(book));
    const QJsonArray sheets = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(sheets.size(), 2);
    for (const QJsonValue& s : sheets) {
        const QJsonArray column = s.toArray();
        ASSERT_EQ(column.size(), texts.size());
        for (qsizetype i = 0; i < texts.size(); ++i)
            ASSERT_EQ(column[i].toString(), texts[i]) << "row " << i;
    }
}

TEST_F(XlsWriter, SeveralSheetsEachWithItsNameAndCells) {
    spreadsheet::Workbook book;
    for (const char* name : {"Rapor", "Rapor", "Borç/Alacak: [1]"}) {
        spreadsheet::Sheet s;
        s.name = QString::fromUtf8(name);
        // The sheet is not yet in the book, so the first gets one row, the second two and the
        // third three. Row count and text together show whether a name is paired with another
        // sheet's cells.
        for (int r = 0; r <= static_cast<int>(book.sheets.size()); ++r)
            s.rows.push_back(
                {Cell::integer(r), Cell::text(QStringLiteral("Sayfa %1").arg(book.sheets.size() + 1))});
        book.sheets.push_back(std::move(s));
    }
    if (!spreadsheet_test::haveXlrd())
        GTEST_SKIP() << "python3-xlrd is not installed";
    const QByteArray out = spreadsheet_test::runPython(
        QStringLiteral("import sys, json, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                       "print(json.dumps([[s.name, s.nrows, s.cell_value(s.nrows - 1, 1) if s.nrows else ''] "
                       "for s in b.sheets()]))"),
        save(book));
    EXPECT_EQ(QJsonDocument::fromJson(out).array(),
              (QJsonArray{QJsonArray{QStringLiteral("Rapor"), 1, QStringLiteral("Sayfa 1")},
                          QJsonArray{QStringLiteral("Rapor (2)"), 2, QStringLiteral("Sayfa 2")},
                          QJsonArray{QStringLiteral("Borç_Alacak_ _1_"), 3, QStringLiteral("Sayfa 3")}}));
    // A workbook without sheets is written with one empty sheet.
    const QByteArray empty =
        spreadsheet_test::runPython(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1])\n"
                                                   "print([(s.name, s.nrows) for s in b.sheets()])"),
                                    save(spreadsheet::Workbook(), QStringLiteral("bos.xls")));
    EXPECT_EQ(empty.trimmed(), QByteArray("[('Sayfa1', 0)]"));
}

TEST_F(XlsWriter, ASheetBeyondTheFormatsSizeIsAnError) {
    spreadsheet::Sheet s;
    s.rows.resize(spreadsheet::XlsMaxRows);
    // Content in the last allowed row makes the sheet use its full height.
    s.rows.back() = {Cell::integer(1)};
    spreadsheet::Workbook book;
    book.sheets.push_back(s);
    EXPECT_NO_THROW(spreadsheet::xlsBytes(book));

    // The added row has no cells but still counts towards the limit, unlike the empty trailing
    // cell tested further down.
    book.sheets[0].rows.emplace_back();
    // The message is checked as well as the type: it must give the actual number of rows.
    try {
        spreadsheet::xlsBytes(book);
        ADD_FAILURE() << "no error for 65537 rows";
    } catch (const spreadsheet::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("65537"))) << e.message().toStdString();
    }

    spreadsheet::Workbook wide;
    wide.sheets.emplace_back();
    wide.sheets[0].rows.push_back(spreadsheet::Row(spreadsheet::XlsMaxColumns, Cell::integer(1)));
    EXPECT_NO_THROW(spreadsheet::xlsBytes(wide));
    wide.sheets[0].rows[0].push_back(Cell::integer(2));
    EXPECT_THROW(spreadsheet::xlsBytes(wide), spreadsheet::Error);
    // Empty cells beyond the last column count for nothing.
    wide.sheets[0].rows[0].back() = Cell();
    EXPECT_NO_THROW(spreadsheet::xlsBytes(wide));
}

TEST_F(XlsWriter, ATextBeyondACellsLimitIsCutButNeverInsideACharacter) {
    const QString smile = QStringLiteral("😀");
    // Lengths are in UTF-16 units. In the last case the emoji's two units straddle the limit; a
    // cut exactly there would leave half a surrogate pair, so the whole character goes and the
    // text ends one unit short.
    const QString cases[][2] = {
        {QString(spreadsheet::XlsMaxTextLength, QLatin1Char('a')),
         QString(spreadsheet::XlsMaxTextLength, QLatin1Char('a'))},
        {QString(spreadsheet::XlsMaxTextLength + 5, QLatin1Char('a')),
         QString(spreadsheet::XlsMaxTextLength, QLatin1Char('a'))},
        {QString(spreadsheet::XlsMaxTextLength - 1, QLatin1Char('a')) + smile,
         QString(spreadsheet::XlsMaxTextLength - 1, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        spreadsheet::Workbook book;
        book.sheets.emplace_back();
        book.sheets[0].rows.push_back({Cell::text(c[0])});
        const QStringList strings = spreadsheet_test::sharedStrings(workbookStream(book)).strings;
        ASSERT_EQ(strings.size(), 1);
        EXPECT_EQ(strings[0].size(), c[1].size());
        EXPECT_EQ(strings[0], c[1]);
    }
}

TEST(SpreadsheetCells, NamedConstructorsKeepExactValues) {
    EXPECT_EQ(Cell::money(db::Money::fromUnits(12345678)).plainNumber(), QStringLiteral("1234.5678"));
    // This is 2^53 + 1, which a double cannot hold; a detour through one would give
    // 9007199254740992.
    EXPECT_EQ(Cell::integer(9007199254740993).plainNumber(), QStringLiteral("9007199254740993"));
    EXPECT_EQ(Cell::number(0.1).plainNumber(), QStringLiteral("0.1"));
    // NaN and an invalid date have no value to write, so they become empty cells.
    EXPECT_TRUE(Cell::number(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(Cell::date(QDate()).isEmpty());
    // Day 1 is 31.12.1899, so serials count from 30.12.1899, which puts 31.03.2025 at 45747.
    EXPECT_DOUBLE_EQ(Cell::date(QDate(1899, 12, 31)).numeric(), 1);
    EXPECT_DOUBLE_EQ(Cell::dateTime(QDateTime(QDate(2025, 3, 1), QTime(14, 30, 15))).numeric(),
                     spreadsheet_test::EnteredSerial);
}

TEST(SpreadsheetCells, SheetNamesAreValidAndUnique) {
    spreadsheet::Workbook book;
    for (const QString& name :
         {QString(), QStringLiteral("Rapor"), QStringLiteral("rapor"), QStringLiteral("a/b\\c?d*e:f[g]"),
          QString(40, QLatin1Char('x')), QString(40, QLatin1Char('x'))})
        book.sheets.push_back({name, {}, {}, {}});
    // Names are compared without regard to case, so "rapor" clashes with "Rapor". The limit of 31
    // characters includes the suffix: the second long name is cut to 27 to make room for the four
    // of " (2)".
    EXPECT_EQ(spreadsheet::sheetNames(book),
              (QStringList{QStringLiteral("Sayfa1"), QStringLiteral("Rapor"), QStringLiteral("rapor (2)"),
                           QStringLiteral("a_b_c_d_e_f_g_"), QString(31, QLatin1Char('x')),
                           QString(27, QLatin1Char('x')) + QStringLiteral(" (2)")}));
    // An empty book still yields one name, for the single empty sheet that the writer puts in its
    // file.
    EXPECT_EQ(spreadsheet::sheetNames(spreadsheet::Workbook()), QStringList{QStringLiteral("Sayfa1")});
}

} // namespace

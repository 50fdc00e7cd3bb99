// Both writers' files as a spreadsheet program reads them (LibreOffice, headless, where it is
// installed): numbers, amounts with their exact value shown with two decimals, dates and dates with
// times as dates, texts whole.

#include "platform/spreadsheet/XlsWriter.h"
#include "platform/spreadsheet/XmlSpreadsheetWriter.h"
#include "tests/spreadsheet/FileReaders.h"
#include "tests/spreadsheet/TypedBook.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(LibreOffice, ReadsTypedCellsOfBothFormats) {
    if (!notes_test::haveSpreadsheetProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    const spreadsheet::Workbook book = spreadsheet_test::typedBook();
    struct Format {
        const char* file;
        QByteArray bytes;
    };
    const Format formats[] = {{"kitap.xls", spreadsheet::xlsBytes(book)},
                              {"kitap.xml", spreadsheet::xmlSpreadsheetBytes(book)}};
    QTemporaryDir dir;
    for (const Format& f : formats) {
        SCOPED_TRACE(f.file);
        const QString path = dir.filePath(QString::fromLatin1(f.file));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        QString error;
        const notes_test::SheetRows rows = notes_test::readSpreadsheet(path, &error);
        ASSERT_EQ(rows.size(), 4u) << error.toStdString();
        ASSERT_GE(rows[1].size(), 5u);
        EXPECT_EQ(rows[0][3].text, QStringLiteral("Not"));
        EXPECT_EQ(rows[1][0].type, QStringLiteral("float"));
        EXPECT_EQ(rows[1][0].value, QStringLiteral("58"));
        EXPECT_EQ(rows[1][1].type, QStringLiteral("date"));
        EXPECT_EQ(rows[1][1].value, QStringLiteral("2025-03-31"));
        EXPECT_EQ(rows[1][1].text, QStringLiteral("31.03.2025"));
        // The amount keeps its four decimals and shows two, with thousands separators.
        EXPECT_EQ(rows[1][2].value, QStringLiteral("1234.5678"));
        EXPECT_TRUE(rows[1][2].text == QStringLiteral("1,234.57") ||
                    rows[1][2].text == QStringLiteral("1.234,57"))
            << rows[1][2].text.toStdString();
        EXPECT_EQ(rows[1][3].text, spreadsheet_test::NoteText);
        EXPECT_EQ(rows[1][4].type, QStringLiteral("date"));
        EXPECT_EQ(rows[1][4].value, QStringLiteral("2025-03-01T14:30:15"));
        EXPECT_EQ(rows[1][4].text, QStringLiteral("01.03.2025 14:30:15"));
        EXPECT_EQ(rows[2][2].value, QStringLiteral("-1700"));
        EXPECT_EQ(rows[3][2].value, QStringLiteral("-1665.4322"));
        // Yes/no cells with their values, in both formats.
        ASSERT_GE(rows[1].size(), 6u);
        ASSERT_GE(rows[2].size(), 6u);
        EXPECT_TRUE(spreadsheet_test::isTruthValue(rows[1][5], false)) << rows[1][5].type.toStdString();
        EXPECT_TRUE(spreadsheet_test::isTruthValue(rows[2][5], true)) << rows[2][5].type.toStdString();
    }
}

} // namespace

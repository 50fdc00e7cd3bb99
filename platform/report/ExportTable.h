#pragma once
// The texts of a prepared report arranged as a table, for the formats that take rows and
// columns (CSV, spreadsheets): a row for each line of texts that share a top, a column for each
// left edge that texts share across the report.

#include "platform/report/PreparedReport.h"

#include <vector>

namespace report {

struct TableCell {
    int column = 0;
    const PreparedItem* item = nullptr;
    QString text; // the item's text as its field gave it (the texts of merged items joined by a blank)
};

struct TableRow {
    int page = 0;
    std::vector<TableCell> cells; // by column, no two in one column
};

struct ReportTable {
    std::vector<double> columnLefts; // millimetres
    std::vector<TableRow> rows;
    std::vector<double> columnWidths() const; // millimetres, up to the next column (the last: 30)
};

ReportTable buildTable(const PreparedReport& report, bool withoutPageBands);

// Shared helpers of the writers.
QString xmlEscaped(const QString& text);
// Throws ReportError naming the file when it cannot be written.
void writeFileBytes(const QString& path, const QByteArray& data);
// Days since 30 December 1899 (the spreadsheet date serial).
double spreadsheetSerial(const QDateTime& dt);
// The typed value of a cell when it is a number, money or date; Null otherwise. A number shown as
// an amount (the format "money") is an amount.
db::Value numericCellValue(const PreparedReport& report, const PreparedItem& item);

} // namespace report

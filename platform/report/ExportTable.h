#pragma once
// The texts of a prepared report arranged as a table, for the formats that take rows and
// columns (CSV, spreadsheets): a row for each line of texts that share a top, a column for each
// left edge that texts share across the report.

#include "platform/report/ExportFile.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/WorkProgress.h"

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

// The table's columns, found over the whole report (a few numbers each); its rows made a page at a
// time, so that a writer holds no more than a page of them.
class ReportTable {
public:
    // Finds the columns, telling `progress` of every page read.
    ReportTable(const PreparedReport& report, bool withoutPageBands, WorkProgress& progress);

    std::vector<double> columnLefts;          // millimetres
    std::vector<double> columnWidths() const; // millimetres, up to the next column (the last: 30)
    // The rows of page `pageIndex`, top to bottom.
    std::vector<TableRow> rowsOfPage(int pageIndex) const;
    int pageCount() const { return report_.pageCount(); }

private:
    int columnOf(double left) const;
    const PreparedReport& report_;
    bool withoutPageBands_;
};

// Shared helpers of the writers.
QString xmlEscaped(const QString& text);
// Days since 30 December 1899 (the spreadsheet date serial).
double spreadsheetSerial(const QDateTime& dt);
// The typed value of a cell when it is a number, money or date; Null otherwise. A number shown as
// an amount (the format "money") is an amount.
db::Value numericCellValue(const PreparedReport& report, const PreparedItem& item);

} // namespace report

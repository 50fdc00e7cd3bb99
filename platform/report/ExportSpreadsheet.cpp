// Spreadsheet exports: the report's texts arranged as a table (ExportTable.h), mapped into a
// workbook and written by platform/spreadsheet in the binary format (.xls) or as an XML
// spreadsheet.

#include "platform/report/Errors.h"
#include "platform/report/Export.h"
#include "platform/report/ExportTable.h"
#include "platform/spreadsheet/XlsWriter.h"
#include "platform/spreadsheet/XmlSpreadsheetWriter.h"

#include <algorithm>
#include <limits>

namespace report {

namespace {

// How the table goes into sheets.
struct SheetRules {
    bool typed = true;       // numbers, amounts and dates as typed cells (otherwise as their texts)
    bool pageBreaks = false; // a page break where the report's page changes
    size_t rowsPerSheet = std::numeric_limits<size_t>::max();
    size_t maxColumns = std::numeric_limits<size_t>::max();
};

constexpr double MinColumnWidth = 5.0, MaxColumnWidth = 120.0; // millimetres

spreadsheet::Cell cellOf(const PreparedReport& report, const TableCell& c, bool typed) {
    using T = db::Value::Type;
    using spreadsheet::Cell;
    const db::Value v = (c.item && typed) ? numericCellValue(report, *c.item) : db::Value();
    switch (v.type()) {
    case T::Date:
        return Cell::date(v.toDate());
    case T::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? Cell::date(dt.date()) : Cell::dateTime(dt);
    }
    case T::Money:
        return Cell::money(v.toMoney());
    case T::Int:
        return Cell::integer(v.toInt());
    case T::Double:
        if (const Cell n = Cell::number(v.toDouble()); !n.isEmpty())
            return n;
        break;
    default:
        break;
    }
    QString text = c.text;
    text.remove(QChar(0xE000)); // the mark that stands for the page count in a laid-out text
    const bool bold = c.item && report.styles[static_cast<size_t>(c.item->style)].font.bold;
    return Cell::text(text).bold(bold);
}

std::vector<double> columnWidthsOf(const ReportTable& table, size_t maxColumns) {
    std::vector<double> widths;
    for (double mm : table.columnWidths()) {
        if (widths.size() >= maxColumns)
            break;
        widths.push_back(std::clamp(mm, MinColumnWidth, MaxColumnWidth) * 72 / 25.4); // points
    }
    return widths;
}

spreadsheet::Row sheetRowOf(const PreparedReport& report, const TableRow& tableRow, const SheetRules& rules) {
    spreadsheet::Row row;
    for (const TableCell& c : tableRow.cells) {
        const auto column = static_cast<size_t>(c.column);
        if (column >= rules.maxColumns)
            continue;
        if (row.size() <= column)
            row.resize(column + 1);
        row[column] = cellOf(report, c, rules.typed);
    }
    return row;
}

// The binary workbook, a row at a time: the texts' table is held and the cells' records wait in a
// scratch file in the export's work folder until the end (both come before the sheets' places in the file).
void writeXls(const PreparedReport& report, const ReportTable& table, const SheetRules& rules,
              ExportFile& out, const QString& scratchFolder, WorkProgress& progress) {
    spreadsheet::XlsBook book(scratchFolder);
    const std::vector<double> widths = columnWidthsOf(table, rules.maxColumns);
    const size_t perSheet = std::max<size_t>(1, rules.rowsPerSheet);
    int sheets = 0;
    size_t rows = 0;
    int lastPage = -1;
    auto newSheet = [&] {
        ++sheets;
        book.beginSheet(sheets == 1 ? QStringLiteral("Rapor") : QStringLiteral("Rapor %1").arg(sheets),
                        widths);
        rows = 0;
        lastPage = -1;
    };
    newSheet();
    for (int page = 0; page < table.pageCount(); ++page) {
        for (const TableRow& tableRow : table.rowsOfPage(page)) {
            if (rows >= perSheet)
                newSheet();
            if (rules.pageBreaks && lastPage >= 0 && tableRow.page != lastPage)
                book.breakHere();
            lastPage = tableRow.page;
            book.addRow(sheetRowOf(report, tableRow, rules));
            ++rows;
        }
        progress.pageDone(page + 1, table.pageCount());
    }
    book.write(*out.device());
}

} // namespace

void XlsExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    SheetRules rules;
    rules.typed = !asText;
    rules.pageBreaks = pageBreaks;
    rules.rowsPerSheet = spreadsheet::XlsMaxRows; // the rows beyond go on in further sheets
    rules.maxColumns = spreadsheet::XlsMaxColumns;
    ExportFile out(path);
    try {
        writeXls(report, ReportTable(report, suppressPageHeadersFooters, progress), rules, out,
                 out.workFolder(), progress);
    } catch (const spreadsheet::ScratchError& e) {
        throw ReportError(cannotWrite(path, e.cause()));
    } catch (const spreadsheet::Error& e) {
        throw ReportError(QStringLiteral("%1: %2").arg(path, e.message()));
    }
    out.commit();
}

void XmlExport::write(const PreparedReport& report, const QString& path, WorkProgress& progress) const {
    const ReportTable table(report, suppressPageHeadersFooters, progress);
    const SheetRules rules;
    ExportFile out(path);
    spreadsheet::XmlSpreadsheetStream xml(out.device(), report.title, creator);
    xml.beginSheet(QStringLiteral("Rapor"), columnWidthsOf(table, rules.maxColumns));
    for (int page = 0; page < table.pageCount(); ++page) {
        for (const TableRow& tableRow : table.rowsOfPage(page))
            xml.row(sheetRowOf(report, tableRow, rules));
        out.check();
        progress.pageDone(page + 1, table.pageCount());
    }
    xml.endSheet();
    xml.end();
    out.commit();
}

} // namespace report

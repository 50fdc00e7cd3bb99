#pragma once
// The grid's exports: what a grid shows, written into a file of a spreadsheet or text format.
//
// Formats, numbered as the windows' export calls give them:
//   3  Spreadsheet  a binary workbook (.xls: BIFF8 records in a compound document) with one sheet;
//                   numbers, amounts and dates are numeric cells (amounts and dates carry a number
//                   format), yes/no cells are boolean cells, everything else is text
//   1  Xml          an XML spreadsheet (the 2003 workbook schema) with the same typed cells
//   2  Text         UTF-8 text, one line per row, cells separated by tabs, each cell as the grid
//                   shows it (amounts "1.234,56", dates "31.03.2025", yes/no "Evet"/"Hayır")
//
// Options (bits, combined with |):
//   ExportHeadings            2  the first line holds the column captions
//   ExportVisibleColumnsOnly 16  hidden columns are left out
// Columns follow their display order, rows theirs; the selector column is never written.
// The file is written whole or not at all through the system layer's writer (sys::SaveFile: in a
// recorded work folder beside it, then renamed into place), so a failed export leaves an existing
// file as it was; a failure says "<file>: dosya yazılamıyor (<cause>)". What a killed export, copy or
// backup left goes first, as far as its record proves it.

#include <QString>
#include <stdexcept>

namespace grid {

enum class ExportFormat { Xml = 1, Text = 2, Spreadsheet = 3 };

enum ExportOption : int {
    ExportHeadings = 2,
    ExportVisibleColumnsOnly = 16,
};

// The export could not be written (unknown format, a file that cannot be written, a sheet beyond
// the spreadsheet format's size); the message names the file and the cause.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace grid

#pragma once
// The binary workbook writer: a Workbook as BIFF8 records (the workbook globals, then one record
// stream per sheet) in the "Workbook" stream of a compound document, the ".xls" file's bytes.
//
// Texts go into the shared string table (each distinct text once; the table runs on in CONTINUE
// records past a record's 8224-byte limit, a text split between records where it must be).
// Numbers, amounts and dates are number cells whose cell format shows them (amounts "#,##0.00",
// dates "dd.mm.yyyy", dates with times "dd.mm.yyyy hh:mm:ss"); yes/no cells are boolean cells; bold
// cells use the bold font. Column widths are set from points (a character counted 5.25 points
// wide); page breaks are written as horizontal page breaks.

#include "platform/spreadsheet/Workbook.h"

#include <memory>
#include <QByteArray>
#include <QIODevice>

namespace spreadsheet {

// The binary format's limits of one sheet.
constexpr int XlsMaxRows = 65536;
constexpr int XlsMaxColumns = 256;
// The longest text of a cell; a longer one is cut to this length.
constexpr int XlsMaxTextLength = 32767;

// Throws spreadsheet::Error when a sheet of `rows` rows and `columns` columns is beyond the format,
// so that a caller refuses a table before it builds it.
void checkXlsSize(size_t rows, size_t columns);

// The same built a sheet at a time, for a caller that does not hold the whole workbook: each sheet
// added is turned into its records at once and need not live on; bytes() gives the file. The
// sheets' names must be valid and unique (see sheetNames()). Throws spreadsheet::Error as xlsBytes().
class XlsBook {
public:
    // The sheets' cells wait in a scratch file in `scratchFolder` (the system's temporary folder when
    // empty) until the file is written.
    explicit XlsBook(const QString& scratchFolder = {});
    ~XlsBook();
    XlsBook(const XlsBook&) = delete;
    XlsBook& operator=(const XlsBook&) = delete;
    void addSheet(const Sheet& sheet, const QString& name);
    // The same a row at a time: a sheet begun, its rows (a page break before a row where asked),
    // then ended (or ended by the next sheet or by bytes()). A row beyond the format's size throws.
    void beginSheet(const QString& name, const std::vector<double>& columnWidths);
    void breakHere();
    void addRow(const Row& row);
    void endSheet();
    // Writes the file into `out` as it goes; the book is empty afterwards.
    void write(QIODevice& out);
    // The file's bytes; the book is empty afterwards.
    QByteArray bytes();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Throws spreadsheet::Error when a sheet has more rows or columns than the format allows.
QByteArray xlsBytes(const Workbook& book);

} // namespace spreadsheet

#pragma once
// A small value model of a spreadsheet workbook, for the program's exports: sheets, rows of typed
// cells, bold cells (heading rows), column widths. Two writers turn it into a file's bytes:
//   XlsWriter.h             the binary workbook (.xls: BIFF8 records in a compound document)
//   XmlSpreadsheetWriter.h  the XML spreadsheet (the 2003 workbook schema)
// A caller maps its own data into the model and writes the bytes where it wants them.
//
// How a cell shows in a spreadsheet program:
//   Text      a text cell
//   Number    a number in the general format
//   Money     a number shown with thousands separators and two decimals ("#,##0.00", which a
//             Turkish spreadsheet program shows as 1.234,56); the exact amount is kept
//   Date      a date shown "dd.mm.yyyy"
//   DateTime  a date and time shown "dd.mm.yyyy hh:mm:ss"
//   YesNo     a truth value (boolean cell)
//   Empty     nothing is written

#include "platform/db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace spreadsheet {

enum class CellType { Empty, Text, Number, Money, Date, DateTime, YesNo };

// One cell: a value of one type and whether it is bold. Built with the named constructors.
class Cell {
public:
    Cell() = default; // empty

    static Cell text(const QString& text);
    // A number that is not finite (NaN, infinity) has no cell form and gives an empty cell.
    static Cell number(double value);
    static Cell integer(qint64 value);
    static Cell money(db::Money amount);
    // An invalid date gives an empty cell.
    static Cell date(QDate day);
    static Cell dateTime(const QDateTime& moment);
    static Cell yesNo(bool yes);

    // The same cell in bold (or not).
    Cell bold(bool on = true) const;

    CellType type() const { return type_; }
    bool isEmpty() const { return type_ == CellType::Empty; }
    bool isBold() const { return bold_; }

    // Text: the text.
    const QString& textValue() const { return text_; }
    // Number and Money: the value; Date and DateTime: the serial day (days since 30 December 1899,
    // the time as a fraction); YesNo: 1 or 0.
    double numeric() const { return number_; }
    // Number and Money: the exact value in plain decimal form ("1234.5678", "-12").
    const QString& plainNumber() const { return text_; }
    // Date and DateTime: the moment (a date at midnight for Date).
    const QDateTime& moment() const { return moment_; }
    bool isYes() const { return type_ == CellType::YesNo && number_ != 0; }

private:
    CellType type_ = CellType::Empty;
    bool bold_ = false;
    double number_ = 0;
    QString text_;
    QDateTime moment_;
};

using Row = std::vector<Cell>;

struct Sheet {
    // The tab's name; the writers make it a valid one (at most 31 characters, none of []:*?/\,
    // unique in the workbook, "Sayfa<n>" when empty).
    QString name;
    // Column widths in points by column, from the first; columns beyond keep the reader's width.
    std::vector<double> columnWidths;
    // Rows from the top; a row holds its cells from the first column, empty cells where there is
    // nothing.
    std::vector<Row> rows;
    // Rows (0-based) that start a new printed page; only the binary workbook records them.
    std::vector<int> pageBreaks;

    // Appends a heading row: the captions as bold text cells.
    void addHeadingRow(const QStringList& captions);
    // The number of columns the rows use.
    int usedColumns() const;
};

struct Workbook {
    std::vector<Sheet> sheets; // none: the writers write one empty sheet "Sayfa1"
    // The document's title and author; only the XML spreadsheet records them.
    QString title;
    QString author;
};

// The workbook cannot be written in the format (a sheet beyond the binary format's size); the
// message says why, in the users' words.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The cells that wait in the scratch file beside the workbook could not be written there (a full
// disk); the cause in the program's words, for the message of the file being written.
class ScratchError : public Error {
public:
    ScratchError(const QString& message, const QString& cause) : Error(message), cause_(cause) {}
    const QString& cause() const { return cause_; }

private:
    QString cause_;
};

// Days since 30 December 1899 (the day count spreadsheets keep dates in), the time of day as the
// fraction.
double serialDay(const QDateTime& moment);

// The names the sheets are written under, in order: valid, unique, never empty.
QStringList sheetNames(const Workbook& book);

} // namespace spreadsheet

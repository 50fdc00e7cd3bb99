#include "platform/grid/GridExport.h"

#include "platform/grid/Grid.h"
#include "platform/spreadsheet/XlsWriter.h"
#include "platform/spreadsheet/XmlSpreadsheetWriter.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"
#include "platform/sys/TemporaryRecords.h"

#include <cerrno>
#include <functional>
#include <limits>
#include <new>
#include <QHeaderView>
#include <QTableView>
#include <vector>

namespace grid {
namespace {

// --- What is written ------------------------------------------------------------------------------

// The columns written (collection indexes in display order) and the rows (1-based, in display
// order); the selector column never.
struct Layout {
    std::vector<int> columns;
    std::vector<int> rows;
};

Layout layoutOf(const Grid& g, int options) {
    const QHeaderView* columnsHeader = g.view()->horizontalHeader();
    const QHeaderView* rowsHeader = g.view()->verticalHeader();
    Layout l;
    for (int visual = 1; visual < columnsHeader->count(); ++visual) {
        const int c = columnsHeader->logicalIndex(visual);
        if (c < 1 || c > g.columnCount())
            continue;
        if ((options & ExportVisibleColumnsOnly) && g.isColumnHidden(c))
            continue;
        l.columns.push_back(c);
    }
    l.rows.reserve(static_cast<size_t>(g.rowCount()));
    for (int visual = 0; visual < g.rowCount(); ++visual)
        l.rows.push_back(rowsHeader->logicalIndex(visual) + 1);
    return l;
}

QStringList captionsOf(const Grid& g, const Layout& l) {
    QStringList captions;
    for (int c : l.columns)
        captions << g.column(c).caption;
    return captions;
}

// The cell as the grid shows it; a yes/no cell with a value as "Evet" or "Hayır".
QString shownText(const db::Value& v, DisplayType type) {
    if (type == DisplayType::YesNo && !v.isNull() && v.type() != db::Value::Type::Blob)
        return GridModel::truthOf(v) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    return GridModel::displayText(v, type);
}

// The cell as a typed spreadsheet cell: amounts of a currency column as money, dates, yes/no
// values as truth values, numbers as numbers, everything else as text.
spreadsheet::Cell sheetCellOf(const db::Value& v, DisplayType type) {
    using T = db::Value::Type;
    using spreadsheet::Cell;
    if (v.isNull() || v.type() == T::Blob)
        return {};
    if (type == DisplayType::YesNo)
        return Cell::yesNo(GridModel::truthOf(v));
    const bool currency = type == DisplayType::Currency;
    switch (v.type()) {
    case T::Money:
        return Cell::money(v.toMoney());
    case T::Int: {
        // A whole amount within the money range; beyond it, the plain number.
        constexpr qint64 MaxWhole = std::numeric_limits<qint64>::max() / db::Money::Scale;
        if (currency && v.toInt() >= -MaxWhole && v.toInt() <= MaxWhole)
            return Cell::money(db::Money::fromWhole(v.toInt()));
        return Cell::integer(v.toInt());
    }
    case T::Double:
        if (currency) {
            try {
                return Cell::money(v.toMoney());
            } catch (const std::exception&) {
            }
        }
        return Cell::number(v.toDouble());
    case T::Bool:
        return Cell::yesNo(v.toBool());
    case T::Date:
        return Cell::date(v.toDate());
    case T::DateTime:
        return Cell::dateTime(v.toDateTime());
    case T::Text:
        if (currency) {
            if (const auto m = db::Money::parse(v.toString()))
                return Cell::money(*m);
        }
        return Cell::text(v.toString());
    default:
        return {};
    }
}

bool withHeadings(const Layout& l, int options) {
    return (options & ExportHeadings) && !l.columns.empty();
}

std::vector<double> columnWidthsOf(const Grid& g, const Layout& l) {
    std::vector<double> widths;
    for (int c : l.columns)
        widths.push_back(g.column(c).widthTwips / 20.0); // points
    return widths;
}

spreadsheet::Row sheetRowOf(const Grid& g, const Layout& l, int row) {
    spreadsheet::Row cells;
    cells.reserve(l.columns.size());
    for (int c : l.columns)
        cells.push_back(sheetCellOf(g.cell(row, c), g.column(c).type));
    return cells;
}

// The captions as bold text cells.
spreadsheet::Row headingRow(const Grid& g, const Layout& l) {
    spreadsheet::Sheet heading;
    heading.addHeadingRow(captionsOf(g, l));
    return heading.rows.front();
}

// The sheet "Sayfa1" begun in `book` and the grid's rows handed to `add` one at a time.
template <typename Book>
void sheetOf(const Grid& g, const Layout& l, int options, Book& book,
             void (Book::*add)(const spreadsheet::Row&)) {
    book.beginSheet(QStringLiteral("Sayfa1"), columnWidthsOf(g, l));
    if (withHeadings(l, options))
        (book.*add)(headingRow(g, l));
    for (int row : l.rows)
        (book.*add)(sheetRowOf(g, l, row));
}

// The binary workbook, a row at a time (its texts' table is held and its cells' records wait in a
// scratch file in `scratchFolder`: both come before the sheet's place in the file).
void writeXls(const Grid& g, const Layout& l, int options, QIODevice* out, const QString& scratchFolder) {
    spreadsheet::XlsBook book(scratchFolder);
    sheetOf(g, l, options, book, &spreadsheet::XlsBook::addRow);
    book.write(*out);
}

// The XML spreadsheet, a row at a time.
void writeXml(const Grid& g, const Layout& l, int options, QIODevice* out) {
    spreadsheet::XmlSpreadsheetStream xml(out);
    sheetOf(g, l, options, xml, &spreadsheet::XmlSpreadsheetStream::row);
    xml.endSheet();
    xml.end();
}

// UTF-8 text, one line per row, cells separated by tabs, a line at a time.
void writeText(const Grid& g, const Layout& l, int options, QIODevice* out) {
    auto clean = [](QString t) {
        t.replace(QLatin1Char('\t'), QLatin1Char(' '));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    };
    auto line = [&](const QStringList& cells) {
        QStringList cleaned;
        for (const QString& c : cells)
            cleaned << clean(c);
        out->write((cleaned.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
    };
    if (withHeadings(l, options))
        line(captionsOf(g, l));
    for (int row : l.rows) {
        QStringList cells;
        for (int c : l.columns)
            cells << shownText(g.cell(row, c), g.column(c).type);
        line(cells);
    }
}

// Writes the file whole through `write`, which streams into the file's device and keeps what waits on
// the side in the file's work folder.
void writeFile(const QString& file, const std::function<void(sys::SaveFile&)>& write) {
    sys::SaveFile out(file);
    if (!out.device())
        throw ExportError(out.failure());
    write(out);
    if (!out.commit())
        throw ExportError(out.failure());
}

} // namespace

void Grid::exportTo(const QString& file, int format, int options) const {
    const auto kind = static_cast<ExportFormat>(format);
    if (kind != ExportFormat::Spreadsheet && kind != ExportFormat::Xml && kind != ExportFormat::Text)
        throw ExportError(QStringLiteral("Bilinmeyen dışa aktarma biçimi: %1").arg(format));
    // What the user's killed exports, copies and backups left goes first, as far as their records
    // prove it.
    sys::removeProvedLeftovers();
    try {
        const Layout l = layoutOf(*this, options);
        switch (kind) {
        case ExportFormat::Spreadsheet:
            try {
                // A sheet the format cannot hold is refused before anything is built.
                spreadsheet::checkXlsSize(l.rows.size() + (withHeadings(l, options) ? 1 : 0),
                                          l.columns.size());
                writeFile(file, [&](sys::SaveFile& out) {
                    writeXls(*this, l, options, out.device(), out.workFolder());
                });
            } catch (const spreadsheet::ScratchError& e) {
                throw ExportError(sys::cannotWrite(file, e.cause()));
            } catch (const spreadsheet::Error& e) {
                throw ExportError(e.message());
            }
            break;
        case ExportFormat::Xml:
            writeFile(file, [&](sys::SaveFile& out) { writeXml(*this, l, options, out.device()); });
            break;
        case ExportFormat::Text:
            writeFile(file, [&](sys::SaveFile& out) { writeText(*this, l, options, out.device()); });
            break;
        }
    } catch (const std::bad_alloc&) {
        // What the export held is given back on the way here; the window that asked goes on.
        throw ExportError(sys::cannotWrite(file, sys::causeText(ENOMEM)));
    }
}

} // namespace grid

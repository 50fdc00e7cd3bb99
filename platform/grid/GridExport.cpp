#include "platform/grid/GridExport.h"

#include "platform/grid/Grid.h"
#include "platform/spreadsheet/XlsWriter.h"
#include "platform/spreadsheet/XmlSpreadsheetWriter.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <limits>
#include <QHeaderView>
#include <QSaveFile>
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

spreadsheet::Workbook workbookOf(const Grid& g, int options) {
    const Layout l = layoutOf(g, options);
    spreadsheet::Sheet s;
    s.name = QStringLiteral("Sayfa1");
    for (int c : l.columns)
        s.columnWidths.push_back(g.column(c).widthTwips / 20.0); // points
    if ((options & ExportHeadings) && !l.columns.empty())
        s.addHeadingRow(captionsOf(g, l));
    s.rows.reserve(s.rows.size() + l.rows.size());
    for (int row : l.rows) {
        spreadsheet::Row cells;
        cells.reserve(l.columns.size());
        for (int c : l.columns)
            cells.push_back(sheetCellOf(g.cell(row, c), g.column(c).type));
        s.rows.push_back(std::move(cells));
    }
    spreadsheet::Workbook book;
    book.sheets.push_back(std::move(s));
    return book;
}

// UTF-8 text, one line per row, cells separated by tabs.
QByteArray textFile(const Grid& g, int options) {
    const Layout l = layoutOf(g, options);
    auto clean = [](QString t) {
        t.replace(QLatin1Char('\t'), QLatin1Char(' '));
        t.replace(QLatin1Char('\r'), QLatin1Char(' '));
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return t;
    };
    QString out;
    auto line = [&](const QStringList& cells) {
        QStringList cleaned;
        for (const QString& c : cells)
            cleaned << clean(c);
        out += cleaned.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    if ((options & ExportHeadings) && !l.columns.empty())
        line(captionsOf(g, l));
    for (int row : l.rows) {
        QStringList cells;
        for (int c : l.columns)
            cells << shownText(g.cell(row, c), g.column(c).type);
        line(cells);
    }
    return out.toUtf8();
}

void writeFile(const QString& file, const QByteArray& bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        throw ExportError(
            QStringLiteral("\"%1\" dosyası yazılamadı: %2.").arg(file, sys::causeText(out.errorString())));
    if (out.write(bytes) != bytes.size() || !sys::commitWhole(out))
        throw ExportError(
            QStringLiteral("\"%1\" dosyası yazılamadı: %2.").arg(file, sys::causeText(out.errorString())));
}

} // namespace

void Grid::exportTo(const QString& file, int format, int options) const {
    QByteArray bytes;
    switch (static_cast<ExportFormat>(format)) {
    case ExportFormat::Spreadsheet:
        try {
            bytes = spreadsheet::xlsBytes(workbookOf(*this, options));
        } catch (const spreadsheet::Error& e) {
            throw ExportError(e.message());
        }
        break;
    case ExportFormat::Xml:
        bytes = spreadsheet::xmlSpreadsheetBytes(workbookOf(*this, options));
        break;
    case ExportFormat::Text:
        bytes = textFile(*this, options);
        break;
    default:
        throw ExportError(QStringLiteral("Bilinmeyen dışa aktarma biçimi: %1").arg(format));
    }
    writeFile(file, bytes);
}

} // namespace grid

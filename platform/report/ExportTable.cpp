/*
 * Turns the positioned texts of a prepared report into rows and columns for the export writers,
 * and holds the helpers that escape XML and give cells their typed values. The constructor reads
 * the whole report once to fix the columns, after which rowsOfPage builds the rows of a page
 * against the same columnLefts. Both pick items with the same filter, so a text placed in a row
 * has had its left edge taken into account. The table keeps only a reference to the report, which
 * must outlive it.
 */
#include "platform/report/ExportTable.h"

#include "platform/report/Errors.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {
constexpr double RowTolerance = 1.0;    // mm
constexpr double ColumnTolerance = 1.5; // mm
} // namespace

std::vector<double> ReportTable::columnWidths() const {
    std::vector<double> w;
    for (size_t i = 0; i < columnLefts.size(); ++i)
        w.push_back(i + 1 < columnLefts.size() ? columnLefts[i + 1] - columnLefts[i] : 30.0);
    return w;
}

namespace {

bool wanted(const PreparedItem& it, bool withoutPageBands) {
    return it.kind == PreparedItem::Text && !(withoutPageBands && it.fromPageBand);
}

} // namespace

ReportTable::ReportTable(const PreparedReport& report, bool withoutPageBands, WorkProgress& progress)
    : report_(report), withoutPageBands_(withoutPageBands) {
    // The distinct left edges, kept sorted as they come: as many as the report has columns.
    std::vector<double> lefts;
    for (int page = 0; page < report.pageCount(); ++page) {
        for (const PreparedItem& it : report.pages[static_cast<size_t>(page)].items)
            if (wanted(it, withoutPageBands)) {
                const double l = it.rect.left();
                auto at = std::lower_bound(lefts.begin(), lefts.end(), l);
                if (at == lefts.end() || *at != l)
                    lefts.insert(at, l);
            }
        progress.pageDone(page + 1, report.pageCount(), WorkProgress::Pass::Reading);
    }
    // Each kept edge lies more than 1.5 mm right of the one kept before it: edges 10, 11.4 and 12
    // give columns at 10 and 12, since 11.4 and 12 are both measured from 10.
    for (double l : lefts)
        if (columnLefts.empty() || l - columnLefts.back() > ColumnTolerance)
            columnLefts.push_back(l);
}

// Takes the last column whose edge is no more than 1.5 mm to the right of `left`: with columns at
// 10 and 12, a text at 11.4 goes to 12. The max keeps the index from becoming -1 when no column
// qualifies.
int ReportTable::columnOf(double left) const {
    auto it = std::upper_bound(columnLefts.begin(), columnLefts.end(), left + ColumnTolerance);
    return std::max(0, static_cast<int>(it - columnLefts.begin()) - 1);
}

std::vector<TableRow> ReportTable::rowsOfPage(int pageIndex) const {
    std::vector<TableRow> rows;
    std::vector<const PreparedItem*> items;
    for (const PreparedItem& it : report_.pages[static_cast<size_t>(pageIndex)].items)
        if (wanted(it, withoutPageBands_))
            items.push_back(&it);
    std::stable_sort(items.begin(), items.end(), [](const PreparedItem* a, const PreparedItem* b) {
        return a->rect.top() < b->rect.top();
    });
    size_t i = 0;
    while (i < items.size()) {
        const double top = items[i]->rect.top();
        std::vector<const PreparedItem*> row;
        // Tops are measured from the row's first item, not from the previous one, so a slow drift
        // cannot chain lines together: tops 10, 10.8 and 11.5 give a row of two and a new row
        // starting at 11.5.
        while (i < items.size() && items[i]->rect.top() - top <= RowTolerance)
            row.push_back(items[i++]);
        std::sort(row.begin(), row.end(), [](const PreparedItem* a, const PreparedItem* b) {
            return a->rect.left() < b->rect.left();
        });
        TableRow tr;
        tr.page = pageIndex;
        for (const PreparedItem* it : row) {
            const int col = columnOf(it->rect.left());
            const QString text = it->wholeText();
            // The items run left to right and columnOf never falls as `left` grows, so this holds
            // only when the item lands in the last cell's own column.
            if (!tr.cells.empty() && tr.cells.back().column >= col) {
                TableCell& last = tr.cells.back();
                if (!text.isEmpty())
                    last.text += (last.text.isEmpty() ? QString() : QStringLiteral(" ")) + text;
                last.item = nullptr; // merged: no longer one typed value
                continue;
            }
            tr.cells.push_back({col, it, text});
        }
        rows.push_back(std::move(tr));
    }
    return rows;
}

QString xmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            // Characters XML 1.0 cannot hold are left out.
            if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t') &&
                c != QLatin1Char('\r'))
                continue;
            if (c.unicode() == 0xE000)
                continue;
            out += c;
        }
    }
    return out;
}

double spreadsheetSerial(const QDateTime& dt) {
    // 1 January 2000 at 18:00 is 36526 whole days plus 64800000 / 86400000, which gives 36526.75.
    static const QDate epoch(1899, 12, 30);
    return static_cast<double>(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

db::Value numericCellValue(const PreparedReport& report, const PreparedItem& item) {
    using T = db::Value::Type;
    switch (item.valueType()) {
    case T::Int:
    case T::Double:
        // A number shown as an amount (a sum the database made) is an amount.
        if (item.style >= 0 && item.style < static_cast<int>(report.styles.size()) &&
            report.styles[static_cast<size_t>(item.style)].format == QLatin1String("money")) {
            // An amount has a smaller range than a double, so the conversion may throw; the cell
            // then keeps its plain number instead of failing the export.
            try {
                const db::Value v = item.value();
                return v.type() == T::Int ? db::Money::fromWhole(v.toInt()) : db::Money::fromDouble(v.toDouble());
            } catch (const std::range_error&) {
                // beyond any amount: the number as it stands
            }
        }
        return item.value();
    case T::Money:
    case T::Date:
    case T::DateTime:
        return item.value();
    default:
        return {};
    }
}

} // namespace report

#pragma once
// The note form's grids as views over the values the note store reads: each column shows the stored
// column of a value that its key names, and each row stands for one value of the list the form keeps, so
// that a command acts on the value of the current row, never on cells read by position.

#include "notes/store/Columns.h"
#include "notes/store/DebtorList.h"
#include "platform/db/Errors.h"
#include "platform/db/Value.h"
#include "platform/grid/Grid.h"

#include <optional>
#include <vector>

namespace notes {

// Keys the first `count` rows of `grid` by their places, 0 to count - 1, in a list the grid shows.
void KeyRowsByPlace(grid::Grid& grid, size_t count);

// Shows `values` in `grid`, one row each in their order, every column the stored column its key names
// (GetterOf); the first row becomes current. Each row is keyed by its value's place in `values`.
// Throws db::FieldNotFound, leaving the grid as it was, when there are values and a column's key
// names no column of them.
template <class Value> void ShowValues(grid::Grid& grid, const std::vector<Value>& values) {
    std::vector<ColumnGetter<Value>> getters;
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const QString& key = grid.column(c).key;
        getters.push_back(GetterOf(key, static_cast<const Value*>(nullptr)));
        if (!getters.back() && !values.empty())
            throw db::FieldNotFound(QStringLiteral("Kayıt kümesinde %1 alanı yok.").arg(key));
    }
    std::vector<grid::GridModel::Row> rows;
    rows.reserve(values.size());
    for (const Value& v : values) {
        grid::GridModel::Row row;
        row.reserve(getters.size());
        for (const ColumnGetter<Value> get : getters)
            row.push_back(get(v));
        rows.push_back(std::move(row));
    }
    grid.setRows(std::move(rows));
    KeyRowsByPlace(grid, values.size());
}

// Shows the debtor cards of `debtors` in `grid`, one row each in their order, every column the card's
// column its key names (ID or one of DebtorCard::TextFields); the first row becomes current. The grid
// shares the list's rows rather than copying them, reading a cell when it is shown. Each row is keyed
// by its card's place in `debtors`. Throws db::FieldNotFound, leaving the grid as it was, when there
// are cards and a column's key names no column of a card.
void ShowDebtors(grid::Grid& grid, const DebtorList& debtors);

// The place in the list shown by ShowValues or ShowDebtors of the value that the current row of
// `grid` shows, the list holding `count` values; none while the grid has no row.
std::optional<size_t> CurrentPlace(const grid::Grid& grid, size_t count);

// The value that the current row of `grid` shows, `grid` having been filled from `values` by
// ShowValues; none while the grid has no row.
template <class Value> const Value* CurrentValue(const grid::Grid& grid, const std::vector<Value>& values) {
    const std::optional<size_t> at = CurrentPlace(grid, values.size());
    return at ? &values[*at] : nullptr;
}

} // namespace notes

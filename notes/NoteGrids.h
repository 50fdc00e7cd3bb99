#pragma once
// The note windows' grids as views over the values the note store reads: each column shows the
// stored column of a value that its key names (or that the window names), each row one value of a list
// that the window keeps and the grid shares, read when a cell is shown. A command acts on the value of
// the current row, never on cells read by position. Also the fills of the debtor grid and the totals
// of a grid's column.

#include "notes/store/Columns.h"
#include "notes/store/StoredList.h"
#include "platform/db/Errors.h"
#include "platform/db/Money.h"
#include "platform/db/Value.h"
#include "platform/grid/Grid.h"

#include <memory>
#include <optional>
#include <vector>

namespace notes {

// A list of values the window made itself (a series planned but not stored), shown as the store's
// are: the same interface as StoredList.
template <class Value> class ValueList {
public:
    ValueList() = default;
    ValueList(std::vector<Value> values, const Table<Value>& table)
        : values_(std::make_shared<const std::vector<Value>>(std::move(values))), table_(&table) {}

    std::size_t size() const { return values_ ? values_->size() : 0; }
    bool empty() const { return size() == 0; }
    const Value& operator[](std::size_t place) const { return (*values_)[place]; }
    db::Value cell(std::size_t place, int column) const { return (*table_)[column].get((*this)[place]); }
    const Table<Value>* table() const { return table_; }

private:
    std::shared_ptr<const std::vector<Value>> values_; // shared by the list's copies
    const Table<Value>* table_ = nullptr;
};

// The column of the values' table that each of the grid's columns shows (-1: none, an empty cell).
using ShownColumns = std::vector<int>;

// The columns whose keys name them in `table`, one for each column of `grid`. Throws
// db::FieldNotFound when `required` and a column's key names no column of the table.
template <class Value>
ShownColumns ColumnsByKey(const grid::Grid& grid, const Table<Value>& table, bool required) {
    ShownColumns columns;
    for (int c = 1; c <= grid.columnCount(); ++c) {
        const QString& key = grid.column(c).key;
        const int at = table.indexOf(key);
        if (at < 0 && required)
            throw db::FieldNotFound(QStringLiteral("Kayıt kümesinde %1 alanı yok.").arg(key));
        columns.push_back(at);
    }
    return columns;
}

// A cell as a grid shows a column of a value: a text never written and a date not given show empty.
db::Value ShownCell(db::Value value);

// The rows of a list as a grid's: row r shows the value at place r - 1, column c its table's column
// columns[c - 1].
template <class List> class ListRows : public grid::RowSource {
public:
    ListRows(List list, ShownColumns columns) : list_(std::move(list)), columns_(std::move(columns)) {}

    int rowCount() const override { return static_cast<int>(list_.size()); }
    db::Value cell(int row, int column) const override {
        if (column < 1 || column > static_cast<int>(columns_.size()))
            return {};
        const int shown = columns_[static_cast<std::size_t>(column - 1)];
        return shown < 0 ? db::Value() : ShownCell(list_.cell(static_cast<std::size_t>(row - 1), shown));
    }

private:
    List list_; // shares the values of the list it was made from
    ShownColumns columns_;
};

// Keys the first `count` rows of `grid` by their places, 0 to count - 1, in a list the grid shows.
void KeyRowsByPlace(grid::Grid& grid, size_t count);

// Shows `list` in `grid`, one row for each value in its order, grid column c showing the table's
// column columns[c - 1]; the first row becomes current. The grid shares the list rather than copying
// it. Each row is keyed by its value's place in `list`.
template <class List> void ShowList(grid::Grid& grid, const List& list, ShownColumns columns) {
    grid.showRows(std::make_shared<ListRows<List>>(list, std::move(columns)));
    KeyRowsByPlace(grid, list.size());
}

// The same, every column showing the table's column its key names. Throws db::FieldNotFound, leaving
// the grid as it was, when there are values and a column's key names no column of them.
template <class List> void ShowValues(grid::Grid& grid, const List& list) {
    if (!list.table()) { // an empty list of no table
        ShowList(grid, list, ShownColumns(static_cast<std::size_t>(grid.columnCount()), -1));
        return;
    }
    ShowList(grid, list, ColumnsByKey(grid, *list.table(), !list.empty()));
}

// Shows the first debtors (NoteStore::debtors) in the debtor grid and returns them, a list that shares
// its memory with the grid.
DebtorList FillFirstDebtors(grid::Grid& debtors);

// The same for every debtor whose name, identity number and free code begin with the given texts
// (NoteStore::findDebtors). The grid lets its rows go before the search fetches; a caller that keeps
// the list it showed lets it go first too, so that a search over every debtor needs the memory of one
// list, not two.
DebtorList SearchDebtors(grid::Grid& debtors, const QString& name, const QString& identity,
                         const QString& code);

// The place in the list shown by ShowList or ShowValues of the value that the current row of `grid`
// shows, the list holding `count` values; none while the grid has no row.
std::optional<size_t> CurrentPlace(const grid::Grid& grid, size_t count);

// The value that the current row of `grid` shows, `grid` showing `list`; none while the grid has no
// row.
template <class List> auto CurrentValue(const grid::Grid& grid, const List& list) {
    const std::optional<size_t> at = CurrentPlace(grid, list.size());
    return at ? std::optional(list[*at]) : std::nullopt;
}

// The sum of the numeric cells of one column (position `column`), over all rows or over the rows
// `first` to `last`; cells that hold no number are skipped. The sum is exact to the ten-thousandth.
// An error goes to the error log routine (user 0, form "Mdlgnl", procedure "SgColumnTotal"), whose
// dialog asks the user: LogErrorRetry repeats the row, LogErrorSkip goes on with the next one, any
// other answer ends the sum with 0.
db::Money ColumnTotal(grid::Grid& grid, int column, bool range, int first, int last);

} // namespace notes

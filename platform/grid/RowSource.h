#pragma once
// The rows a grid shows, the one way rows enter a grid: the grid asks its source for a cell when the
// cell is shown, read or exported, and keeps no cell of its own, so that a long list is held once, by
// whoever gives it. A source never changes once it is shown; a cell the grid changes is the grid's own
// (GridModel).

#include "platform/db/Value.h"

#include <cstddef>
#include <vector>

namespace grid {

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int rowCount() const = 0;
    // The cell of row `row` (1 to rowCount()) and data column `column` (1 to the column count, in the
    // collection order of the layout the source was made for), addressed as the grid addresses them;
    // Null for a column the source has no field for.
    virtual db::Value cell(int row, int column) const = 0;
};

// Rows given as values, kept by the source: the cells of data columns 1 to n of each row, a row
// shorter than the layout reading Null beyond its end.
class ValueRows : public RowSource {
public:
    using Row = std::vector<db::Value>;
    explicit ValueRows(std::vector<Row> rows) : rows_(std::move(rows)) {}

    int rowCount() const override { return static_cast<int>(rows_.size()); }
    db::Value cell(int row, int column) const override {
        const Row& cells = rows_[static_cast<std::size_t>(row - 1)];
        return column >= 1 && column <= static_cast<int>(cells.size())
                   ? cells[static_cast<std::size_t>(column - 1)]
                   : db::Value();
    }

private:
    std::vector<Row> rows_;
};

} // namespace grid

#pragma once
// Rows that a grid shows without keeping their cells: the grid asks its source for a cell when the
// cell is shown, read or exported, so that a long list is held once, by whoever gives it. A source
// never changes once it is shown; a cell the grid changes is the grid's own (GridModel).

#include "platform/db/Value.h"

namespace grid {

class RowSource {
public:
    virtual ~RowSource() = default;

    virtual int rowCount() const = 0;
    // The cell of data column `column` (1-based, in the collection order of the layout the source was
    // made for) of row `row` (0-based, below rowCount()); Null for a column the source has no field for.
    virtual db::Value cell(int row, int column) const = 0;
};

} // namespace grid

#pragma once
// A list of values of a note table as the note store reads them (NoteStore::debtors, notesOf,
// collectionsOf, …): each value is read from the database's rows when it is asked for, by the table's
// columns (Columns.h). The rows stay as the database gave them, a few bytes a cell, and a copy of the
// list shares them, so that a list is held once however many hold it (a window and its grid).

#include "notes/store/Columns.h"
#include "platform/db/Recordset.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace notes {

template <class Value> class StoredList {
public:
    // No value.
    StoredList() = default;
    // The values of rows read from `table` (the rows name its columns as the table does), in the
    // rows' order. A column the rows lack leaves its field as a new value has it.
    StoredList(db::Recordset rows, const Table<Value>& table) : rows_(std::move(rows)), table_(&table) {
        fieldOf_.reserve(static_cast<std::size_t>(table.size()));
        for (int c = 0; c < table.size(); ++c)
            fieldOf_.push_back(rows_.fieldIndex(table[c].name));
    }

    std::size_t size() const { return static_cast<std::size_t>(rows_.recordCount()); }
    bool empty() const { return size() == 0; }

    // The value at `place` (below size()).
    Value operator[](std::size_t place) const {
        const int row = static_cast<int>(place);
        return table_->read([&](int at) { return rows_.valueAt(row, at); }, fieldOf_);
    }

    // The first value (of a list read by its key); none for an empty list.
    std::optional<Value> first() const { return empty() ? std::nullopt : std::optional<Value>((*this)[0]); }

    // The table's column `column` of the value at `place`, as the value gives it, read without the
    // value's other columns where the column is one of the value's fields.
    db::Value cell(std::size_t place, int column) const {
        const Column<Value>& c = (*table_)[column];
        if (!c.set)
            return c.get((*this)[place]);
        Value value;
        if (const int at = fieldOf_[static_cast<std::size_t>(column)]; at >= 0)
            c.set(value, rows_.valueAt(static_cast<int>(place), at));
        return c.get(value);
    }

    // The table the values are read by (none for a list made empty).
    const Table<Value>* table() const { return table_; }

private:
    db::Recordset rows_;
    const Table<Value>* table_ = nullptr;
    std::vector<int> fieldOf_; // the rows' field of each column of the table, -1 where they lack it
};

using DebtorList = StoredList<DebtorCard>;
using NoteList = StoredList<StoredNote>;
using CollectionList = StoredList<Collection>;

} // namespace notes

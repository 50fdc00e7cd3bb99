#pragma once
// The stored columns of the note tables' values: for each column of TBLSENETKIMLIK, TBLSENETLER and
// TBLSENET_ODENEN that a value holds, how the value gives it and takes it, written once here. The
// store's reads fill values by them, and a grid that shows values shows these columns.

#include "notes/store/NoteValues.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

#include <optional>
#include <QStringView>

namespace notes {

// The column named `name` of a value as the table holds it, Null where the value holds none (a text
// never written, an empty date, no collection number); nothing when the value has no such column.
std::optional<db::Value> ColumnOf(const DebtorCard& card, QStringView name);
std::optional<db::Value> ColumnOf(const StoredNote& note, QStringView name);
std::optional<db::Value> ColumnOf(const Collection& collection, QStringView name);

// The value of row `row` of rows read from its table (`SELECT *`; a note's also with its row
// identity as SATIR_NO). A column the rows lack leaves its field as a new value has it.
DebtorCard CardFromRow(const db::Recordset& rows, int row);
StoredNote NoteFromRow(const db::Recordset& rows, int row);
Collection CollectionFromRow(const db::Recordset& rows, int row);

} // namespace notes

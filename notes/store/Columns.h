#pragma once
// The stored columns of the note tables' values: for each column of TBLSENETLER and TBLSENET_ODENEN
// that a value holds, how the value gives it and takes it, written once here. The store's reads fill
// values by them, and a grid that shows values shows these columns. A debtor card's columns are its
// key and DebtorCard::TextFields (DebtorList.h).

#include "notes/store/NoteValues.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

#include <optional>
#include <QStringView>
#include <vector>

namespace notes {

// How a value gives one of its stored columns as the table holds it: Null where the value holds none
// (a text never written, an empty date, no collection number).
template <class Value> using ColumnGetter = db::Value (*)(const Value&);

// The getter of the column named `name` of a note or a collection (the pointer names the kind only);
// none when the value has no such column.
ColumnGetter<StoredNote> GetterOf(QStringView name, const StoredNote*);
ColumnGetter<Collection> GetterOf(QStringView name, const Collection*);

// The values of rows read from their table (`SELECT *`; notes also with their row identity as
// SATIR_NO), in the rows' order. A column the rows lack leaves its field as a new value has it.
std::vector<StoredNote> NotesFromRows(const db::Recordset& rows);
std::vector<Collection> CollectionsFromRows(const db::Recordset& rows);

} // namespace notes

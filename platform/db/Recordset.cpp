/*
 * Moves a current row over a query's rows and writes the changes of an updatable recordset back to
 * its table. Reads check the position and the field, then fetch from the packed rows or from the
 * recordset's own values. Edits collect in one pending row, named by dirtyRow with a dirty flag
 * for each field, until update() sends them as one INSERT or UPDATE. Moving the position stores
 * nothing by itself; adding a row or setting a field in another row stores the pending one first.
 * A rowid of 0 marks a row that is not yet in the table.
 */
#include "platform/db/Recordset.h"

#include "platform/db/ConnectionImpl.h"
#include "platform/db/Errors.h"

namespace db {

const FieldInfo& Recordset::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw FieldNotFound(QStringLiteral("Kayıt kümesinde %1. sırada alan yok (%2 alan var).")
                                .arg(index)
                                .arg(fieldCount()));
    return fields_[index];
}

// Three passes, each taking the first match: the exact spelling, then table and column, then the
// whole name without regard to case. The last pass also finds an alias that itself contains a dot.
int Recordset::fieldIndex(QStringView name) const {
    // Names are nearly always written as the table spells them: try that first, it is cheap.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name == name)
            return static_cast<int>(i);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QStringView table = name.left(dot), column = name.mid(dot + 1);
        // The column's own name counts here, so "tblsenetler.id" finds a field the query calls
        // "ID:1" if it is column ID of that table. Where no column name is known, the query's name
        // stands in.
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].table.compare(table, Qt::CaseInsensitive) == 0 &&
                (fields_[i].column.isEmpty() ? fields_[i].name : fields_[i].column)
                        .compare(column, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
    }
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QStringList Recordset::fieldNames() const {
    QStringList names;
    for (const auto& f : fields_)
        names << f.name;
    return names;
}

void Recordset::setPosition(int row) {
    // A row equal to the row count is allowed: it is the EOF position, and 0 in an empty
    // recordset.
    if (row < 0 || static_cast<size_t>(row) > rowCount())
        throw RecordsetStateError(
            QStringLiteral("%1. satır kayıt kümesinin dışında (%2 satır var).").arg(row).arg(rowCount()));
    position_ = row;
}

void Recordset::moveNext() {
    if (eof())
        throw RecordsetStateError(QStringLiteral("Kayıt kümesinin sonundan ileri gidilemez."));
    ++position_;
}

void Recordset::movePrevious() {
    // From row 0 this still moves to -1, the BOF position; a further call throws.
    if (position_ < 0)
        throw RecordsetStateError(QStringLiteral("Kayıt kümesinin başından geri gidilemez."));
    --position_;
}

void Recordset::noCurrentRecord() {
    throw RecordsetStateError(QStringLiteral("Geçerli kayıt yok (BOF veya EOF)."));
}

int Recordset::requireField(QStringView name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw FieldNotFound(QStringLiteral("Kayıt kümesinde %1 alanı yok.").arg(name.toString()));
    return i;
}

Value Recordset::value(int index) const {
    checkCurrent();
    // Called for its range check alone, as at() does not check the index.
    field(index);
    return at(static_cast<size_t>(position_), index);
}

Value Recordset::value(QStringView name) const {
    checkCurrent();
    return at(static_cast<size_t>(position_), requireField(name));
}

Value Recordset::valueAt(int row, int index) const {
    if (row < 0 || index < 0 || index >= fieldCount() || static_cast<size_t>(row) >= rowCount())
        outsideRecordset(row, index);
    return at(static_cast<size_t>(row), index);
}

void Recordset::outsideRecordset(int row, int index) const {
    // Throws FieldNotFound when the index is the culprit; if it returns, the row was out of range.
    field(index);
    throw RecordsetStateError(
        QStringLiteral("%1. satır kayıt kümesinin dışında (%2 satır var).").arg(row).arg(rowCount()));
}

void Recordset::addNew() {
    if (!edit_)
        throw RecordsetStateError(QStringLiteral("Kayıt kümesi yalnızca okunabilir."));
    if (edit_->dirtyRow >= 0)
        update(); // a pending row is stored first, as moving on from it would
    // The new row exists in memory until update() inserts it. Values and rowids grow together,
    // since both are indexed by row.
    values_.resize(values_.size() + fields_.size());
    edit_->rowids.push_back(0);
    position_ = static_cast<long>(rowCount()) - 1;
}

void Recordset::setValue(QStringView name, const Value& value) {
    if (!edit_)
        throw RecordsetStateError(QStringLiteral("Kayıt kümesi yalnızca okunabilir."));
    checkCurrent();
    // The columns of one table differ in more than case, so a field spelt exactly as the name is the
    // one requireField would find.
    int& guess = edit_->followingField[edit_->lastField < 0 ? fields_.size() : edit_->lastField];
    // followingField remembers which field was set after each field, with an extra slot for when
    // none was set before. A loop setting A, B, C in every row learns A to B and B to C in the
    // first row and C to A in the second; from then on no name is searched for.
    int i = guess;
    if (i < 0 || fields_[i].name != name)
        guess = i = requireField(name);
    edit_->lastField = i;
    // The dirty flags describe a single row, so the pending one must be stored before this row
    // sets its own.
    if (edit_->dirtyRow >= 0 && edit_->dirtyRow != position_)
        update();
    const FieldInfo& f = fields_[i];
    Value& slot = values_[position_ * fields_.size() + i];
    if (ConnectionImpl::holdsColumnType(value, f.type))
        slot = value;
    else
        slot = ConnectionImpl::convertForColumn(value, f.type, edit_->table, f.name);
    // Flagged after the conversion, so a value that makes it throw leaves both the slot and this
    // flag as they were.
    edit_->dirty[i] = true;
    edit_->dirtyRow = position_;
}

void Recordset::update() {
    if (!edit_)
        throw RecordsetStateError(QStringLiteral("Kayıt kümesi yalnızca okunabilir."));
    // The pending row comes before the current one, so a row changed and then moved away from is
    // still the one stored. With nothing pending, update() right after addNew() inserts the
    // current row with the table's defaults.
    const long row = edit_->dirtyRow >= 0 ? edit_->dirtyRow : position_;
    if (row < 0 || static_cast<size_t>(row) >= rowCount())
        noCurrentRecord();
    const std::int64_t rowid = edit_->rowids[row];
    const bool insert = rowid == 0;
    if (insert || edit_->dirtyRow >= 0) {
        EditState::Writer& w = insert ? edit_->inserter : edit_->updater;
        // The inserter and the updater each keep their prepared statement while the same set of
        // fields changes, so filling many rows alike prepares once.
        if (!w.statement || w.fields != edit_->dirty) {
            w.statement.reset();
            w.fields = edit_->dirty;
            w.positions.clear();
            for (size_t i = 0; i < fields_.size(); ++i)
                if (edit_->dirty[i])
                    w.positions.push_back(static_cast<int>(i));
            w.statement.emplace(edit_->connection->prepare(insert
                                                               ? insertStatement(edit_->table, w.positions)
                                                               : updateStatement(edit_->table, w.positions)));
        }
        StatementLease& stmt = *w.statement;
        // Ready for the next row however this one ends.
        struct RewindAfter {
            StatementLease& s;
            ~RewindAfter() { s.rewind(); }
        } rewindAfter{stmt};
        const Value* values = values_.data() + row * static_cast<long>(fields_.size());
        // Parameters count from 1 and follow w.positions, the order the SQL was built in. With
        // fields 1 and 3 changed in a stored row, they are parameters 1 and 2 and the rowid is 3.
        int k = 0;
        for (const int i : w.positions)
            stmt.bind(++k, values[i]);
        if (!insert)
            stmt.bind(++k, static_cast<long long>(rowid));
        while (stmt.step()) {
        }
        // With its rowid known, the row's next change becomes an UPDATE instead of a second
        // INSERT.
        if (insert)
            edit_->rowids[row] = sqlite3_last_insert_rowid(edit_->connection->db.get());
    }
    // An exception above skips this, so the row stays pending and its changes can be stored by a
    // later update().
    edit_->dirty.assign(fields_.size(), false);
    edit_->dirtyRow = -1;
}

QString Recordset::insertStatement(const QString& table, const std::vector<int>& changed) const {
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(table);
    // SQL has no empty column list, so a row without any set field needs this form. Columns left
    // out get the table's defaults, which are not read back into values_.
    if (changed.empty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QString names, marks;
        for (size_t k = 0; k < changed.size(); ++k) {
            names += (k ? QStringLiteral(", ") : QString()) + quoteIdentifier(fields_[changed[k]].name);
            marks += k ? QStringLiteral(", ?") : QStringLiteral("?");
        }
        sql += QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    }
    return sql;
}

// The SET list is not empty: update() comes here for a stored row only when it is pending, and
// setValue() flags a field before it marks the row so.
QString Recordset::updateStatement(const QString& table, const std::vector<int>& changed) const {
    QString sql = QStringLiteral("UPDATE ") + quoteIdentifier(table) + QStringLiteral(" SET ");
    for (size_t k = 0; k < changed.size(); ++k)
        sql += (k ? QStringLiteral(", ") : QString()) + quoteIdentifier(fields_[changed[k]].name) +
               QStringLiteral(" = ?");
    return sql + QStringLiteral(" WHERE rowid = ?");
}

void Recordset::deleteCurrent() {
    if (!edit_)
        throw RecordsetStateError(QStringLiteral("Kayıt kümesi yalnızca okunabilir."));
    checkCurrent();
    const std::int64_t rowid = edit_->rowids[position_];
    // A row that was never inserted is dropped from memory alone.
    if (rowid != 0) {
        auto stmt =
            edit_->connection->prepare(QStringLiteral("DELETE FROM ") + quoteIdentifier(edit_->table) +
                                       QStringLiteral(" WHERE rowid = ?"));
        stmt.bind(1, static_cast<long long>(rowid));
        while (stmt.step()) {
        }
    }
    // The table comes first: if the DELETE throws, the row is still here. Afterwards position_ is
    // unchanged and names the row that followed, or EOF if the last row went.
    const auto begin = values_.begin() + position_ * static_cast<long>(fields_.size());
    values_.erase(begin, begin + static_cast<long>(fields_.size()));
    edit_->rowids.erase(edit_->rowids.begin() + position_);
    if (edit_->dirtyRow == position_) {
        edit_->dirty.assign(fields_.size(), false);
        edit_->dirtyRow = -1;
    } else if (edit_->dirtyRow > position_) {
        // Rows after the deleted one move up: with row 5 pending, deleting row 2 makes it row 4.
        --edit_->dirtyRow;
    }
}

} // namespace db

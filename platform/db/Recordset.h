#pragma once
// The rows of one query held on the client side, with a current row that moves over them.
//
// Fields are found by position or by name. Names compare without regard to case; a name may be
// qualified with its table ("TBLSENETLER.ID") to pick one of two equally named columns of a join
// (also where the database renamed a repeated column, as "ID:1"), and an unqualified name finds the
// first column of that name.
//
// A recordset made by Connection::openForUpdate can also change its table: addNew() starts a new
// row, setValue() changes a field of the current row, update() stores the current row,
// deleteCurrent() removes it. Values are converted to the column's type when they are set.
//
// The rows of a query (Connection::query) are packed rows (PackedRows.h): read-only, decoded into
// values as they are read, and shared, never copied, with whatever shows them.

#include "platform/db/ColumnType.h"
#include "platform/db/PackedRows.h"
#include "platform/db/Value.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace db {

struct ConnectionImpl;

struct FieldInfo {
    QString name;  // as the query names it (the alias, where there is one)
    QString table; // the table it comes from, empty for an expression
    // Its name in that table: a repeated column of a parenthesised join is renamed ("TUTAR:1").
    QString column;
    ColumnType type = ColumnType::Unknown;
};

class Recordset {
public:
    Recordset() = default;

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& field(int index) const;
    // Position of a field, -1 when there is none.
    int fieldIndex(QStringView name) const;
    QStringList fieldNames() const;

    int recordCount() const { return static_cast<int>(rowCount()); }
    bool isEmpty() const { return rowCount() == 0; }
    bool eof() const { return position_ >= static_cast<long>(rowCount()); }
    bool bof() const { return position_ < 0 || rowCount() == 0; }
    int position() const { return static_cast<int>(position_); }
    void setPosition(int row);
    void moveFirst() { position_ = 0; }
    void moveLast() { position_ = rowCount() == 0 ? 0 : static_cast<long>(rowCount()) - 1; }
    void moveNext();
    void movePrevious();

    // The current row's value; throws db::RecordsetStateError at EOF/BOF, db::FieldNotFound for an
    // unknown name or position.
    Value value(int index) const;
    Value value(QStringView name) const;
    Value operator[](QStringView name) const { return value(name); }
    // A value of any row.
    Value valueAt(int row, int index) const;

    // The rows of a query, to share: they never change. Null for an updatable recordset, whose rows
    // are its own to change.
    const std::shared_ptr<const PackedRows>& packedRows() const { return packed_; }

    // Editing (recordsets from Connection::openForUpdate only; others throw db::RecordsetStateError).
    bool isUpdatable() const { return edit_ != nullptr; }
    void addNew();
    void setValue(QStringView name, const Value& value);
    void update();
    void deleteCurrent();

private:
    friend class Connection;
    struct EditState;

    size_t rowCount() const {
        if (fields_.empty())
            return 0;
        return packed_ ? packed_->rowCount() : values_.size() / fields_.size();
    }
    Value at(size_t row, int index) const {
        return packed_ ? packed_->value(row, index)
                       : values_[row * fields_.size() + static_cast<size_t>(index)];
    }
    void checkCurrent() const {
        if (position_ < 0 || eof())
            noCurrentRecord();
    }
    [[noreturn]] static void noCurrentRecord();
    [[noreturn]] void outsideRecordset(int row, int index) const;
    int requireField(QStringView name) const;
    QString insertStatement(const QString& table, const std::vector<int>& changed) const;
    QString updateStatement(const QString& table, const std::vector<int>& changed) const;

    std::vector<FieldInfo> fields_;
    std::shared_ptr<const PackedRows> packed_; // a query's rows
    std::vector<Value> values_;                // an updatable recordset's rows, row-major
    long position_ = 0;
    std::shared_ptr<EditState> edit_;
};

} // namespace db

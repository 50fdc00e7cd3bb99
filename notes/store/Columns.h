#pragma once
// The note tables' columns, each written once here: for each table its name and its columns in the
// table's order, every column with how a value gives it as the store writes it and how the value
// takes it back as the store reads it. The store's reads and writes go by these tables, the grids
// that show the store's values show these columns (NoteGrids.h), and a window names a column by its
// place here (NoteColumn::Amount, CollectionColumn::Number, …), never by its spelling.

#include "notes/store/NoteValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <QString>
#include <QStringView>
#include <span>

namespace notes {

// A whole number as the store writes it (a key, a number).
inline db::Value WholeValue(std::int64_t n) {
    return db::Value(static_cast<long long>(n));
}

template <class Value> struct Column {
    QStringView name;
    // The column as the store writes it from the value: a text as text, a date as a date, whole
    // numbers, amounts, yes/no; Null where the value holds none (no collection number).
    db::Value (*get)(const Value&);
    // Takes the column as the store reads it into the value; none for a column that no field of the
    // value holds (an amount in words, which the store writes from the amount).
    void (*set)(Value&, const db::Value&);
    // Whether the store writes the column; the database's own row identity is only read.
    bool written = true;
};

template <class Value> class Table {
public:
    constexpr Table(QStringView name, std::span<const Column<Value>> columns)
        : name_(name), columns_(columns) {}

    QString name() const { return name_.toString(); }
    int size() const { return static_cast<int>(columns_.size()); }
    const Column<Value>& operator[](int column) const { return columns_[static_cast<std::size_t>(column)]; }
    QString columnName(int column) const { return (*this)[column].name.toString(); }
    // The place of the column named `name`, compared without regard to case; -1 for none.
    int indexOf(QStringView name) const {
        for (int c = 0; c < size(); ++c) {
            if (name.compare((*this)[c].name, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    }

    // The columns `which` of `value` as the store writes them, in that order.
    db::Fields fields(const Value& value, std::initializer_list<int> which) const {
        db::Fields out;
        out.reserve(which.size());
        for (const int c : which)
            out.emplace_back(columnName(c), (*this)[c].get(value));
        return out;
    }
    // Every column the store writes but those `left`, in the table's order.
    db::Fields fieldsBut(const Value& value, std::initializer_list<int> left) const {
        return fieldsBut(value, std::span<const int>(left.begin(), left.size()));
    }
    db::Fields fieldsBut(const Value& value, std::span<const int> left = {}) const {
        db::Fields out;
        out.reserve(columns_.size());
        for (int c = 0; c < size(); ++c) {
            if ((*this)[c].written && std::find(left.begin(), left.end(), c) == left.end())
                out.emplace_back(columnName(c), (*this)[c].get(value));
        }
        return out;
    }

    // A value of a row read from the table (`fieldOf[c]` the row's field of column c, -1 where the
    // row lacks it: the value keeps that field as a new value has it).
    template <class Row> Value read(const Row& row, std::span<const int> fieldOf) const {
        Value value;
        for (int c = 0; c < size(); ++c) {
            const int at = fieldOf[static_cast<std::size_t>(c)];
            if (at >= 0 && (*this)[c].set)
                (*this)[c].set(value, row(at));
        }
        return value;
    }

private:
    QStringView name_;
    std::span<const Column<Value>> columns_;
};

// TBLSENETKIMLIK: the key, then the card's texts in the order of DebtorCard::TextFields.
struct DebtorColumn {
    enum : int { Id };
    static constexpr int text(std::size_t field) { return 1 + static_cast<int>(field); }
};
const Table<DebtorCard>& DebtorTable();

// TBLSENETLER, read with the database's identity of each note's row as SATIR_NO before its columns
// (notes share IDs and tracking numbers).
struct NoteColumn {
    enum : int {
        Row, // SATIR_NO, never written
        Debtor,
        Id,
        Tracking,
        NoteDate,
        DueDate,
        Currency,
        Amount,
        Remark,
        Paid,
        CollectionNumber,
        Words, // the amount in words, written from the amount, never read
        Place,
        Suffix1,
        Suffix2,
        Suffix3,
        Suffix4,
        IssueDate,
        Creditor,
        SeriesNumber,
    };
};
const Table<StoredNote>& NoteTable();

// TBLSENET_ODENEN.
struct CollectionColumn {
    enum : int { Debtor, Id, Number, Date, Currency, Amount, Remark, Words };
};
const Table<Collection>& CollectionTable();

// TBLSENET_AYAR.
struct SettingsColumn {
    enum : int { Id, Tracking, Collection };
};
const Table<StoredNumberSettings>& SettingsTable();

// TBLTUTARYAZILI.
struct ContractWordsColumn {
    enum : int { Id, Words, Currency };
};
const Table<ContractWords>& ContractWordsTable();

// TBLFIRMA: the key, the card's texts in the order of CompanyCard::TextFields, the province and the
// district.
struct CompanyColumn {
    enum : int { Id };
    static constexpr int text(std::size_t field) { return 1 + static_cast<int>(field); }
    static constexpr int Province = 1 + static_cast<int>(CompanyCard::TextCount);
    static constexpr int District = Province + 1;
};
const Table<CompanyCard>& CompanyTable();

} // namespace notes

#pragma once
// Inside of the data layer: the open SQLite database behind a Connection, its prepared-statement
// cache and what it knows of the tables. Not for use outside platform/db.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/PackedRows.h"
#include "platform/db/Recordset.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <QHash>
#include <QString>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace db {

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct TableInfo {
    QString name; // as the database spells it
    std::vector<QString> columns;
    std::vector<ColumnType> types;
    QHash<QString, int> indexByLowerName;
    int indexOf(QStringView column) const { return indexByLowerName.value(column.toString().toLower(), -1); }
};

ColumnType columnTypeFromDeclaration(const char* declaredType);
QString quoteIdentifier(const QString& name);

struct ConnectionImpl;

// A prepared statement borrowed from the connection's cache; reset and returned when it goes away.
// The bytes of bound texts, dates and blobs are held by the lease itself, one buffer per parameter
// that is reused when the statement is bound again: SQLite reads them in place, and a value bound
// from a temporary stays valid until the statement has run. A parameter bound again to the text or
// date it was written from last time (a series repeats most of its fields) keeps its bytes.
class StatementLease {
public:
    StatementLease(ConnectionImpl* owner, sqlite3_stmt* stmt, bool cached, QString sql,
                   std::size_t* lastRowCount = nullptr)
        : owner_(owner), stmt_(stmt), cached_(cached), sql_(std::move(sql)), lastRowCount_(lastRowCount) {}
    StatementLease(StatementLease&& o) noexcept
        : owner_(o.owner_), stmt_(std::exchange(o.stmt_, nullptr)), cached_(o.cached_),
          sql_(std::move(o.sql_)), lastRowCount_(o.lastRowCount_), held_(std::move(o.held_)) {}
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    StatementLease& operator=(StatementLease&&) = delete;
    ~StatementLease();

    sqlite3_stmt* get() const { return stmt_; }
    const QString& sql() const { return sql_; }
    void bind(int index, const Value& value);
    void bindAll(const Params& params);
    // Steps once: true when a row is ready, false when done. Throws db::StatementError.
    bool step();
    // Makes the statement ready to run again; its bindings stay until they are bound anew.
    void rewind() { sqlite3_reset(stmt_); }
    // How many rows the statement gave the last time it was read to its end (0 the first time), so
    // that a reader can make room for about as many at once.
    std::size_t lastRowCount() const { return lastRowCount_ ? *lastRowCount_ : 0; }
    void setLastRowCount(std::size_t rows) {
        if (lastRowCount_)
            *lastRowCount_ = rows;
    }
    // Reads column `i` of the current row, converted by its declared type.
    Value column(int i, ColumnType type) const { return column(i, type, sqlite3_column_type(stmt_, i)); }
    // The same when the caller has asked for the value's storage class (SQLITE_TEXT, …) already.
    Value column(int i, ColumnType type, int storage) const;
    // A stored text (UTF-8, `size` bytes) converted as a column of `type` reads it.
    static Value fromText(ColumnType type, const char* text, int size);
    // A stored whole number or double converted as a column of `type` reads it: an amount or yes/no
    // by the column's type, otherwise as stored.
    static Value fromInteger(ColumnType type, std::int64_t number);
    static Value fromDouble(ColumnType type, double number);

private:
    ConnectionImpl* owner_;
    sqlite3_stmt* stmt_;
    bool cached_;
    QString sql_;
    std::size_t* lastRowCount_;
    struct Held {
        Value source; // the text or date the bytes were written from; Null when they must be written
        QByteArray bytes;
    };
    std::vector<Held> held_; // by parameter index - 1

    Held& holder(int index);
};

// Reads the rows of a statement into a recordset's values, each column converted by its declared
// type as StatementLease::column converts it. Consecutive rows often hold the same text (a series'
// currency, place, creditor, amount in words and dates): such a value shares the one read for the
// row above instead of being decoded again.
class RowReader {
public:
    // Reads the columns from `firstColumn` on, one for each of `types`.
    RowReader(const StatementLease& stmt, const std::vector<ColumnType>& types, int firstColumn = 0);
    // Appends the current row.
    void appendRow(std::vector<Value>& values);

private:
    // The text read last in a column and the value it gave: texts and dates kept as themselves, so
    // that a repeat is made straight from them.
    struct Column {
        ColumnType type;
        bool hasText = false;
        std::string text;
        Value::Type kind = Value::Type::Null;
        QString string;
        QDate date;
        Value other;
    };
    const StatementLease& stmt_;
    int first_;
    std::vector<Column> columns_;
};

// Reads the rows of a statement into packed rows, one for each column of the statement.
class PackedRowWriter {
public:
    // Makes room for `expectedRows` at once.
    PackedRowWriter(PackedRows& rows, const StatementLease& stmt, std::size_t expectedRows);
    ~PackedRowWriter();
    PackedRowWriter(const PackedRowWriter&) = delete;
    PackedRowWriter& operator=(const PackedRowWriter&) = delete;
    // Appends the statement's current row.
    void appendRow();

private:
    PackedRows& rows_;
    const StatementLease& stmt_;
    // Each cell of the row being packed as the statement gives it, reused from row to row: its
    // storage class, its number (a whole number zigzag-coded, a double's bits) or its bytes.
    struct Cell {
        int storage;
        int bytes;
        const void* data;
        std::uint64_t number;
    };
    std::vector<Cell> cells_;
};

struct ConnectionImpl {
    SqliteHandle db;
    QString file;
    bool readOnly = false;
    int transactionDepth = 0;

    // Prepares `sql` (already in SQLite's dialect), from the cache when it is there.
    StatementLease prepare(const QString& sql);
    // Translates the program's SQL and prepares it.
    StatementLease prepareJet(const QString& sql);
    void exec(const char* sql);
    const TableInfo& table(const QString& name);
    [[noreturn]] void fail(const QString& what, const QString& sql, int code = 0) const;

    // Binds a value for a column of the given type, converting it as the column stores it.
    static Value convertForColumn(const Value& value, ColumnType type, const QString& table,
                                  const QString& column);
    // True when `value` is already as a column of `type` holds it: convertForColumn would return it
    // unchanged.
    static bool holdsColumnType(const Value& value, ColumnType type) {
        switch (value.type()) {
        case Value::Type::Null:
            return true;
        case Value::Type::Bool:
            return type == ColumnType::YesNo || type == ColumnType::Unknown;
        case Value::Type::Int:
            return type == ColumnType::Integer || type == ColumnType::Unknown;
        case Value::Type::Double:
            return type == ColumnType::Double || type == ColumnType::Unknown;
        case Value::Type::Money:
            return type == ColumnType::Currency || type == ColumnType::Unknown;
        case Value::Type::Text:
            return type == ColumnType::Text || type == ColumnType::Unknown;
        case Value::Type::Date:
        case Value::Type::DateTime:
            return type == ColumnType::DateTime || type == ColumnType::Unknown;
        case Value::Type::Blob:
            return type == ColumnType::Blob || type == ColumnType::Unknown;
        }
        return false;
    }

    void releaseStatement(sqlite3_stmt* stmt, bool cached);

private:
    struct CachedStatement {
        QString sql;
        StatementHandle stmt;
        bool inUse = false;
        std::size_t lastRowCount = 0;
    };
    std::list<CachedStatement> cache_; // most recently used first
    QHash<QString, QString> translations_;
    std::map<QString, TableInfo> tables_; // by lower-case name; node-based so references stay valid
};

// What an updatable recordset needs to write its rows back.
struct Recordset::EditState {
    // The statement that stores rows with one set of changed fields. A series of rows that set the
    // same fields keeps the statement and its parameter buffers from row to row.
    struct Writer {
        std::vector<bool> fields;   // the changed fields it was made for
        std::vector<int> positions; // their positions, in the order of its parameters
        std::optional<StatementLease> statement;
    };

    std::shared_ptr<ConnectionImpl> connection; // outlives the writers' statements below
    QString table;
    std::vector<std::int64_t> rowids; // one per row; 0 for a row not stored yet
    std::vector<bool> dirty;          // fields of the current row changed since it was stored
    long dirtyRow = -1;               // the row that the dirty flags belong to
    // Where setValue looks first: the field that followed the one set last the previous time, as a
    // series sets its fields in the same order row after row. By field position; the last entry
    // stands for "no field set yet". -1 where nothing is known.
    std::vector<int> followingField;
    int lastField = -1;
    Writer inserter, updater;
};

// Why SQLite failed with `code` on `db` (null when there is no handle), as the layer's messages give it
// after their own sentence: a full disk, a read-only database, a damaged file and the system's cause of
// a failed open, read or write in Turkish (sys::causeText; a failed read or write of unknown cause in
// Turkish too), any other cause in SQLite's own words.
QString sqliteCause(sqlite3* db, int code);

// Registers the collation TRNOCASE, the Turkish-aware like() and the exact sum()/total().
void registerFunctions(sqlite3* db);

// Whether the file of the open database `db` begins as every SQLite database does; read through
// SQLite's own descriptor before any statement runs (DatabaseFiles.h says why). An empty file does not.
bool beginsAsDatabase(sqlite3* db);

// Writes a whole, consistent copy of the open database `source` into the existing, empty file
// `target`, through SQLite's online backup, and leaves it as one file without a journal beside it.
// Returns why it failed (with SQLite's result code in `code` when given), an empty text on success.
QString writeDatabaseCopy(sqlite3* source, const QString& target, int* code);

} // namespace db

#pragma once
// A connection to the note database, opened from the program's connection text.
//
// A Connection is a cheap handle: copies share one open SQLite database, which closes when the
// last handle (or recordset made from it) goes away. Every statement passes through the SQL
// translation of JetSql.h; values from users or grids go in as parameters ("?" in the text).
// On top of SQLite the connection provides what the program's data rules need: exact sums of
// money (sum()/total() add whole ten-thousandths), the Turkish-aware collation TRNOCASE and a
// Turkish-aware, case-insensitive LIKE.

#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

#include <initializer_list>
#include <memory>
#include <QString>
#include <utility>
#include <vector>

namespace db {

using Params = std::vector<Value>;
// Field name and value, for inserts and updates by name.
using Fields = std::vector<std::pair<QString, Value>>;

class Transaction;
struct ConnectionImpl;

class Connection {
public:
    // A closed connection; every operation on it throws db::ConnectionError.
    Connection() = default;

    // Opens the database named by the connection text and checks its password. Throws
    // db::ConnectionTextError for a malformed text and db::ConnectionError when the file is missing,
    // is a folder or anything but a file, is not a database of this program (an empty file among
    // them), or the password does not match; an open that is refused writes nothing into the file.
    // A database file and its -wal and -shm files are made private to their owner on the way
    // (sys::makePrivate); one of another account keeps its mode.
    static Connection open(const QString& connectionText);

    // Creates a new database file (which must not exist) protected by `password`, with the mode 0600
    // whatever the umask; its -wal and -shm files follow that mode. Used by the set-up program and by
    // tests; the program never creates a database.
    static Connection create(const QString& file, const QString& password);

    bool isOpen() const { return impl_ != nullptr; }
    // The database file.
    QString fileName() const;
    bool isReadOnly() const;

    // Runs one statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs one query and returns its rows as a client-side, read-only snapshot.
    Recordset query(const QString& sql, const Params& params = {});
    // The first column of the first row of a query, Null when there is no row.
    Value scalar(const QString& sql, const Params& params = {});

    // Opens the rows of `table` that satisfy `condition` (SQL after WHERE, may hold "?"; empty for
    // all rows) as an updatable recordset: fields can be set, rows added, stored and deleted. Each row
    // is addressed by the database's own row identity, so tables without a unique key are safe.
    Recordset openForUpdate(const QString& table, const QString& condition = {}, const Params& params = {});
    // An updatable recordset over `table` without any rows loaded: for appending.
    Recordset openForAppend(const QString& table);

    // Adds one row.
    void insertRow(const QString& table, const Fields& fields);
    // Add-or-overwrite by key: writes `fields` (the key included) into the first row whose
    // `keyColumn` equals `key`, or adds a row when there is none.
    void upsertRow(const QString& table, const QString& keyColumn, const Value& key, const Fields& fields);
    // The program's key rule: the largest stored value of `column` plus one, read as
    // "SELECT Max(column) AS EnÇok<column> FROM table"; `start` plus one when the column holds no value.
    std::int64_t nextKey(const QString& table, const QString& column, std::int64_t start);

    // Column names of a table in their order; throws db::StatementError for a missing table.
    QStringList columns(const QString& table);
    bool hasTable(const QString& table);

    // Copies the whole database, consistent as of this moment, into `targetFile` (which is replaced).
    // The copy is written to a temporary file beside the target, private to the user (mode 0600
    // whatever the umask), and renamed over the target in one step: an earlier file of that name stays
    // whole until the new copy is complete. A backup that fails leaves no file of its own behind; it
    // never touches any other file (BackupTemporary.h). What the user's killed work left is the
    // caller's to remove first, once for each backup (sys::removeProvedLeftovers). The open database,
    // and a file SQLite keeps beside it, is never a target. Throws db::Error naming the target and the
    // cause.
    void backupTo(const QString& targetFile);

    // Changes the password that protects the database (set-up and tests).
    void setPassword(const QString& password);

private:
    friend class Transaction;
    friend class Recordset;
    explicit Connection(std::shared_ptr<ConnectionImpl> impl) : impl_(std::move(impl)) {}
    ConnectionImpl& impl() const;
    std::shared_ptr<ConnectionImpl> impl_;
};

// All-or-nothing: the changes made while a Transaction lives are stored only by commit(); a
// Transaction destroyed without commit() takes them back. Transactions nest.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    std::shared_ptr<ConnectionImpl> impl_;
    int depth_ = 0;
    bool done_ = false;
};

} // namespace db

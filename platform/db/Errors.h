#pragma once
// Errors of the data layer. Every error names what failed: the statement, the construct, the
// field or the file, so that the window that shows it can say so in one message.

#include <QString>
#include <stdexcept>

namespace db {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& statement = {}, int sqliteCode = 0)
        : std::runtime_error(compose(message, statement).toStdString()), message_(message),
          statement_(statement), code_(sqliteCode) {}

    // The cause alone, without the statement.
    const QString& message() const { return message_; }
    // The SQL text that failed, empty when the failure was not a statement's.
    const QString& statement() const { return statement_; }
    // The SQLite result code where SQLite reported the failure, otherwise 0.
    int sqliteCode() const { return code_; }
    QString text() const { return QString::fromStdString(what()); }

private:
    static QString compose(const QString& message, const QString& statement) {
        return statement.isEmpty() ? message
                                   : message + QStringLiteral("\nKomut: ") + statement.trimmed();
    }
    QString message_;
    QString statement_;
    int code_;
};

// The database could not be opened: missing file, wrong password, not a database of this program.
class ConnectionError : public Error {
    using Error::Error;
};

// The database could not be opened because another program holds it (its lock outlasted the wait):
// nothing is wrong with the file or the settings, and trying again once that program lets it go works.
// Its message says so to the user.
class ConnectionBusy : public ConnectionError {
public:
    explicit ConnectionBusy(const QString& file, int sqliteCode = 0)
        : ConnectionError(QStringLiteral("'%1' veritabanı şu anda başka bir program tarafından kullanılıyor; "
                                         "açılamadı. O program veritabanını bıraktıktan sonra yeniden deneyin.")
                              .arg(file),
                          {}, sqliteCode) {}
};

// The connection text could not be read.
class ConnectionTextError : public Error {
    using Error::Error;
};

// The database rejected a statement (syntax, missing table or column, constraint, locked file...).
class StatementError : public Error {
    using Error::Error;
};

// Another program (or connection) held the database's write lock for longer than the connection
// waits for it: the statement, or the transaction it began, stored nothing. Trying again later
// works. Its message says so to the user.
class DatabaseBusy : public StatementError {
public:
    explicit DatabaseBusy(const QString& statement = {}, int sqliteCode = 0)
        : StatementError(QStringLiteral("Veritabanı şu anda başka bir program tarafından kullanılıyor; "
                                        "işlem yapılamadı ve hiçbir değişiklik kaydedilmedi. Biraz sonra "
                                        "yeniden deneyin."),
                         statement, sqliteCode) {}
};

// The SQL uses a construct of the old engine's dialect that this layer does not translate.
class UnsupportedSql : public Error {
    using Error::Error;
};

// A field name that the recordset or table does not have.
class FieldNotFound : public Error {
    using Error::Error;
};

// A value that cannot be read or stored as the asked type (text in a number or date column...).
class TypeMismatch : public Error {
    using Error::Error;
};

// A recordset operation that its state does not allow: reading past the end, editing a
// read-only snapshot, updating with no current row.
class RecordsetStateError : public Error {
    using Error::Error;
};

} // namespace db

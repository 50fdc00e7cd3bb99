#pragma once
// The connection text the program hands around ("Provider = …;Data Source = …;Persist Security
// Info=False;Jet OLEDB:Database Password=… "), read into its parts.

#include <QString>

namespace db {

struct ConnectionText {
    QString provider;
    // The database file, with "\" turned into "/".
    QString dataSource;
    // The database password; empty when the text names none.
    QString password;
    bool persistSecurityInfo = false;
    bool readOnly = false; // "Mode=Read" asks for a read-only connection

    // Reads "key=value" pairs separated by ";". Keys compare without regard to case; blanks around
    // keys, values and "=" are ignored (so is a trailing blank); a value may be enclosed in double or
    // single quotes, which then keep ";" and blanks inside it. Throws db::ConnectionTextError when the
    // text is malformed or names no data source.
    static ConnectionText parse(const QString& text);

    // The text the program hands around for a database file and its password, in the form above
    // (with its trailing blank).
    static QString compose(const QString& dataSource, const QString& password);
};

} // namespace db

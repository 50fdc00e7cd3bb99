#pragma once
// Failures that no handler catches, and the error numbers the program's error catalogue (the
// table TblHataTur) describes.
//
// The program's typed errors map to the catalogue's numbers:
//   db::TypeMismatch 13, db::FieldNotFound 3265, db::RecordsetStateError 3021,
//   db::StatementError and db::UnsupportedSql -2147217900, db::ConnectionError -2147467259,
//   db::ConnectionTextError 3706, sys::ConfigError 75 (path or file access), anything else 5.

#include <exception>
#include <QApplication>
#include <QString>

namespace forms {

struct ErrorInfo {
    qint64 number = 0;
    QString description;
};

ErrorInfo describeError(const std::exception& error);

// The cause a failure gives the user, in its own words: the data layer's without the statement,
// the system layers' messages, "Bellek yetmedi." for a failed allocation, else the error's text.
QString describeCause(const std::exception& error);

// A message of a window about a failure: the window's own sentence saying what failed ("Yedek
// alınamadı."), the cause after a blank line, and, after another, what the user can do.
QString failureMessage(const QString& what, const QString& cause, const QString& advice = {});

// The advice after a failure that a later try may not meet (a busy or full disk, a lock of another
// program): try again, and start the program anew if it stays.
QString retryAdvice();

// Shows the failure in a message box with its number and description.
void reportUnhandledFailure(const std::exception& error);

// What becomes of a failure that escapes an event handler: it is reported with
// reportUnhandledFailure, after which the program ends (exit code 1). A database that another program
// held busy (db::DatabaseBusy) is said in the error's own words and the program goes on: the command
// stored nothing, and giving it again works once the other program lets go of the database.
void handleEscapedFailure(const std::exception& error);

// The program's application object: a failure that escapes an event handler goes to
// handleEscapedFailure.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace forms

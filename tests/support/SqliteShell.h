#pragma once
// The sqlite3 shell as another program beside the one under test: it opens the database file by
// itself, reads or writes, and ends, as a user at a terminal would.

#include <gtest/gtest.h>
#include <QProcess>
#include <QString>

namespace testing_support {

// Runs the sqlite3 shell on `file` with the one statement `sql` and returns what it printed; a shell
// that fails or does not end fails the test.
inline QString outsideRead(const QString& file, const QString& sql) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {file, sql});
    if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
        ADD_FAILURE() << "sqlite3: " << shell.readAllStandardError().toStdString();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

} // namespace testing_support

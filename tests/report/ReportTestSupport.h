#pragma once
// Shared pieces of the report tests: template paths, a database with debtors and notes, a watcher
// that closes modal windows (the preview, message boxes) and tells what they were, and running the
// readers of the exported formats.

#include "platform/db/Connection.h"
#include "tests/support/Typing.h"

#include <functional>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace report {
class PreparedReport;
class Report;
}

namespace report_tests {

inline QString templatePath(const QString& name) {
    return qEnvironmentVariable("TARVOLIN_SOURCE_DIR") + QStringLiteral("/tests/report/templates/") + name;
}

// The statement the list template is run with.
inline QString listSql() {
    return QStringLiteral(
        "SELECT TBLSENETKIMLIK.*, TBLSENETLER.* FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON "
        "TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID ORDER BY TBLSENETLER.GENEL_ID, TBLSENETLER.ID");
}

// A copy of the test template `name` in `folder` that may be written (the designer saves into it).
QString writableCopy(const QString& name, const QString& folder);

// Loads a template for a run over the database of `connectionText` with the list's statement, as
// the report runner sets them. False when the file is missing.
bool loadForRun(report::Report& report, const QString& templatePath, const QString& connectionText);

// Adds `debtors` debtors ("Borçlu 1"...) with `notes` notes each; note i of debtor d has the amount
// 100 * i + d / 100 lira, tracking number d * 1000 + i and the text "Not d-i".
void fillNotes(db::Connection& connection, int debtors, int notes);

// A prepared report of `count` A4 pages, each of twenty lines of text ("Sayfa 5, satır 3: ...").
report::PreparedReport linesOfText(int count);

// A prepared-report file (version 2) whose body is `head`, `repeat` written `times` times, then
// `tail`, packed as the writer packs a body (its length, then a zlib stream) without ever holding
// the body whole: megabytes of a body that repeats itself take some kilobytes of the file.
QByteArray packedPreparedFile(const QByteArray& head, const QByteArray& repeat, qint64 times,
                              const QByteArray& tail = {});

// The bytes the program's heap holds, as the sanitizer's allocator counts what was asked of it; -1
// without the sanitizer.
qint64 heapInUse();

// Closes every modal window that opens while it lives, after `inspect` has looked at it; those open
// before (the window under test) and the progress window of long work it leaves alone.
class ModalWatcher {
public:
    struct Seen {
        QString className, objectName, title, text;
    };
    explicit ModalWatcher(std::function<void(QWidget*)> inspect = {});
    ~ModalWatcher();
    QList<Seen> seen;

private:
    QTimer timer_;
    std::function<void(QWidget*)> inspect_;
    QList<QPointer<QWidget>> openBefore_;
};

using testing_support::typeText;

inline bool haveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}
// Runs a program and returns its standard output; fails the test when it does not end in time or
// exits with an error.
QByteArray runTool(const QString& program, const QStringList& args, int timeoutMs = 120000);

} // namespace report_tests

#pragma once
// Starts the file worker (FileWorker.cpp, named by TARVOLIN_FILE_WORKER) as a process of its own and
// waits for its end; it runs from where the ordinary account reaches it (OrdinaryUser.h). `cut` says how its
// work is cut off: "kill:BYTES" kills it outright as it makes a file longer than BYTES, "stop:BYTES" stops it
// there for the test to kill it (SIGKILL), "full:SUFFIX" fails its writes to files whose names end in SUFFIX
// as a full disk does. NoOwner stands in for the file routines' owner window.

#include "shell/MdlDosya.h"
#include "tests/support/OrdinaryUser.h"

#include <csignal>
#include <functional>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>

namespace shell_test {

// An owner window with nothing in it, for the file routines' moves and copies, which need none of it.
class NoOwner : public FileBrowserOwner {
public:
    QString activeControlName() const override { return QStringLiteral("lv"); }
    QWidget* ownerWindow() const override { return nullptr; }
    int rowCount() const override { return 0; }
    FileBrowserRow row(int) const override { return {}; }
    int selectedRow() const override { return -1; }
    void selectAllRows() override {}
    void setDisplayMode(int) override {}
    void editSelectedLabel() override {}
    QString selectedNodeKey() const override { return {}; }
    QString selectedNodeFullPath() const override { return {}; }
    bool isSelectedNodeExpanded() const override { return false; }
    void expandSelectedNode() override {}
    void selectNode(const QString&) override {}
    void setStatusText(const QString&) override {}
    void lvdblclck() override {}
    void cut_d() override {}
    void copy_d() override {}
    void paste_d() override {}
    void svojstva_() override {}
    void osvjezi_11() override {}
};

struct WorkerEnd {
    bool killed = false; // ended by a signal
    int exitCode = -1;
};

// What is done to the worker's process before it runs (QProcess::setChildProcessModifier), such as
// making it an ordinary account with the usual limits.
using WorkerSetUp = std::function<void()>;

// The worker as the ordinary account can run it wherever the checkout lies (OrdinaryUser.h), made once.
inline const testing_support::OrdinaryProgram& fileWorker() {
    static const testing_support::OrdinaryProgram worker(qEnvironmentVariable("TARVOLIN_FILE_WORKER"));
    return worker;
}

inline void startFileWorker(QProcess& worker, const QString& cut, const QStringList& work,
                            const WorkerSetUp& setUp = {}) {
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    if (setUp)
        worker.setChildProcessModifier(setUp);
    fileWorker().prepare(worker);
    worker.setArguments(QStringList{cut} + work);
    worker.start();
}

inline WorkerEnd endOf(QProcess& worker) {
    if (!worker.waitForFinished(120000))
        worker.kill();
    return {worker.exitStatus() == QProcess::CrashExit, worker.exitCode()};
}

inline WorkerEnd runFileWorker(const QString& cut, const QStringList& work, const WorkerSetUp& setUp = {}) {
    QProcess worker;
    startFileWorker(worker, cut, work, setUp);
    return endOf(worker);
}

// Whether the process `pid` is stopped (by a signal).
inline bool isStopped(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')'); // the state follows the program's name
    return end > 0 && line.mid(end + 2, 1) == "T";
}

// Runs the worker with the cut "stop:BYTES" and, once it has stopped itself in the middle of its
// work, kills it outright (SIGKILL), as another program or the user kills a running copy. True when
// it stopped and died of the kill.
inline bool killFileWorkerMidway(qint64 bytes, const QStringList& work, const WorkerSetUp& setUp = {}) {
    QProcess worker;
    startFileWorker(worker, QStringLiteral("stop:%1").arg(bytes), work, setUp);
    if (!worker.waitForStarted() ||
        !QTest::qWaitFor([&] { return worker.state() != QProcess::Running || isStopped(worker.processId()); },
                         120000) ||
        worker.state() != QProcess::Running) {
        endOf(worker);
        return false;
    }
    ::kill(static_cast<pid_t>(worker.processId()), SIGKILL);
    return endOf(worker).killed;
}

} // namespace shell_test

#pragma once
// Starts the file worker (FileWorker.cpp, named by TARVOLIN_FILE_WORKER) as a process of its own and
// waits for its end. `cut` says how its work is cut off: "kill:BYTES" kills it outright as it makes a
// file longer than BYTES, "full:SUFFIX" fails its writes to files whose names end in SUFFIX as a full
// disk does. NoOwner stands in for the file routines' owner window.

#include "shell/MdlDosya.h"

#include <QProcess>
#include <QStringList>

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

inline WorkerEnd runFileWorker(const QString& cut, const QStringList& work) {
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    worker.start(qEnvironmentVariable("TARVOLIN_FILE_WORKER"), QStringList{cut} + work);
    if (!worker.waitForFinished(120000))
        worker.kill();
    return {worker.exitStatus() == QProcess::CrashExit, worker.exitCode()};
}

} // namespace shell_test

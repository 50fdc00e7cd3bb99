#pragma once
// Starts the file worker (FileWorker.cpp, named by TARVOLIN_FILE_WORKER) as a process of its own and
// waits for its end. `cut` says how its work is cut off: "kill:BYTES" kills it outright as it makes a
// file longer than BYTES, "full:SUFFIX" fails its writes to files whose names end in SUFFIX as a full
// disk does.

#include <QProcess>
#include <QStringList>

namespace shell_test {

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

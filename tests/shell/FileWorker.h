#pragma once
// Starts the file worker (FileWorker.cpp, named by TARVOLIN_FILE_WORKER) as a process of its own that,
// once ready to work, may write files of at most `limitBytes`. A write past the limit kills it outright
// (SIGXFSZ), as a kill or a power cut stops a program in the middle of its work; with `killAtLimit`
// false the write fails instead, as it does on a full disk.

#include <QProcess>
#include <QStringList>

namespace shell_test {

struct WorkerEnd {
    bool killed = false; // ended by a signal
    int exitCode = -1;
};

inline WorkerEnd runFileWorker(const QStringList& work, qint64 limitBytes, bool killAtLimit) {
    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    worker.start(qEnvironmentVariable("TARVOLIN_FILE_WORKER"),
                 QStringList{QString::number(limitBytes),
                             killAtLimit ? QStringLiteral("kill") : QStringLiteral("fail")} +
                     work);
    if (!worker.waitForFinished(120000))
        worker.kill();
    return {worker.exitStatus() == QProcess::CrashExit, worker.exitCode()};
}

} // namespace shell_test

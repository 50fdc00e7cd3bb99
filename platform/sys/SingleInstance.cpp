#include "platform/sys/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <unistd.h>

namespace sys {

QString SingleInstance::lockFilePath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QLatin1Char('/') + name + QStringLiteral(".lock");
    return QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-%1.lock").arg(::getuid());
}

SingleInstance::SingleInstance(const QString& name) : lock_(std::make_unique<QLockFile>(lockFilePath(name))) {
    // Only a dead owner makes the lock stale, never its age: a program may run for weeks.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    if (!acquired_)
        acquired_ = lock_->tryLock(0);
    return acquired_;
}

} // namespace sys

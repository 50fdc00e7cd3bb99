#include "platform/sys/SingleInstance.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// How many names under the temporary folder are tried before giving up.
constexpr int FolderNameTries = 64;

// Whether `path` is a folder, not a link, that belongs to this user and that no other account may
// enter. A folder of the user's own that others may enter is closed to them when `tighten` is set.
bool isPrivateFolder(const QString& path, bool tighten) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0)
        ok = tighten && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}

// The user's private folder: the runtime folder, or the first name under the temporary folder that is
// free or already the user's. Empty when there is none.
QString privateFolder(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime, false))
        return runtime;
    const QString base = QDir::tempPath() + QLatin1Char('/') + name + QStringLiteral("-%1").arg(::geteuid());
    for (int i = 0; i < FolderNameTries; ++i) {
        const QString candidate = i == 0 ? base : base + QStringLiteral("-%1").arg(i);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0700) != 0 && errno != EEXIST)
            continue;
        if (isPrivateFolder(candidate, true))
            return candidate;
    }
    return {};
}

} // namespace

QString SingleInstance::lockFilePath(const QString& name) {
    const QString folder = privateFolder(name);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name) {
    const QString path = lockFilePath(name);
    if (path.isEmpty())
        return;
    lock_ = std::make_unique<QLockFile>(path);
    // Only a dead owner makes the lock stale, never its age: a program may run for weeks.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    if (!acquired_)
        acquired_ = !lock_ || lock_->tryLock(0);
    return acquired_;
}

} // namespace sys

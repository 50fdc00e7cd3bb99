#include "platform/sys/SingleInstance.h"

#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// How often a name that something else stood at is tried again.
constexpr int OpenTries = 4;

// Closes a folder of the user's own that others may enter to them, as the program keeps its data.
void closeToOthers(int dirFd) {
    struct stat st {};
    if (::fstat(dirFd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(dirFd, st.st_mode & 07700);
}

// The lock file `name` in the folder `dirFd`, open for writing: a regular file of this user's, made
// when missing. Whatever else stands at the name (a link, a FIFO, a file of another account) is
// removed, never followed or waited on; a folder is not removed. -1, with errno, when no such file
// can be had.
int openLockFile(int dirFd, const QByteArray& name) {
    for (int i = 0; i < OpenTries; ++i) {
        int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
            if (fd < 0 && errno == EEXIST)
                continue; // another copy made it just now
        }
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                return fd;
            ::close(fd);
        } else if (errno != ELOOP && errno != EACCES && errno != EPERM && errno != ENXIO) {
            return -1; // a folder, a read-only folder, no room: nothing to remove would help
        }
        if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

[[noreturn]] void refuse(const QString& lockFile, int error) {
    throw InstanceLockError(QStringLiteral("Programın ikinci kez çalışmasını önleyen kilit dosyası '%1' "
                                           "oluşturulamadı: %2.")
                                .arg(lockFile, causeText(error)));
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name)
    : folder_(folder), path_(folder + QLatin1Char('/') + name + QStringLiteral("-%1.lock").arg(::geteuid())) {
}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool SingleInstance::tryAcquire() {
    if (acquired_)
        return true;
    if (fd_ < 0) {
        const int dirFd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            refuse(path_, errno);
        closeToOthers(dirFd);
        fd_ = openLockFile(dirFd, QFile::encodeName(path_.mid(folder_.size() + 1)));
        const int error = errno;
        ::close(dirFd);
        if (fd_ < 0)
            refuse(path_, error);
    }
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EWOULDBLOCK)
        return false;
    // Taken (or a file system without locks, where no copy can be seen). The file names its holder
    // for people to read; the lock holds without it.
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    const bool named = ::ftruncate(fd_, 0) == 0 &&
                       ::pwrite(fd_, pid.constData(), static_cast<size_t>(pid.size()), 0) == pid.size();
    Q_UNUSED(named);
    return acquired_ = true;
}

} // namespace sys

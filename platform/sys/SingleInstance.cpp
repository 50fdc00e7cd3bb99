#include "platform/sys/SingleInstance.h"

#include "platform/sys/PrivateFiles.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// Closes a folder of the user's own that others may enter to them, as the program keeps its data.
void closeToOthers(int dirFd) {
    struct stat st {};
    if (::fstat(dirFd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::fchmod(dirFd, st.st_mode & 07700);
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
        fd_ = openOwnFileAt(dirFd, QFile::encodeName(path_.mid(folder_.size() + 1)), true);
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

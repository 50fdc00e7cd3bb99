/*
 * Wraps one POSIX descriptor for the file being written and turns errno values into error numbers.
 * open() has to succeed before anything can be written or measured; after that write(), truncate()
 * and seekToEnd() share the kernel's file offset as the write position, and commit() or close()
 * gives the descriptor up. fd_ is -1 while no file is open, so a call out of order gives
 * BadFileName or -1.
 */
#include "filedownload/PartFile.h"

#include "filedownload/HostErrors.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace korvabel {

int fileErrorNumber(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return 0;
    case ENOENT:
    case ENOTDIR:
        return PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return PermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFull;
    case EMFILE:
    case ENFILE:
        return TooManyFiles;
    case EIO:
        return DeviceIoError;
    case EBADF:
        return BadFileName;
    default: // ELOOP (a link in the file's place), EISDIR, ENAMETOOLONG...
        return PathFileAccessError;
    }
}

int PartFile::open(const QString& target) {
    close();
    if (target.isEmpty())
        return PathFileAccessError;
    target_ = target;
    const QByteArray path = QFile::encodeName(partPath());
    // Opened without blocking, so that a FIFO or a device standing at the name is never waited on,
    // and emptied only once it is known to be a regular file.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return fileErrorNumber(errno); // ENXIO: a FIFO without a reader
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return PathFileAccessError;
    }
    // O_NONBLOCK was needed for the opening alone; it is cleared so that later writes wait in the
    // usual way.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        // Read before ::close(), which may overwrite errno.
        const int error = fileErrorNumber(errno);
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int PartFile::write(const char* bytes, qint64 size) {
    if (fd_ < 0)
        return BadFileName;
    // The system may take fewer bytes than asked, so the loop goes on with the rest. After an
    // error part of the piece may already be in the file; position() tells how far it got.
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fileErrorNumber(errno);
        }
        if (n == 0)
            return DeviceIoError;
        bytes += n;
        size -= n;
    }
    return 0;
}

qint64 PartFile::length() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return -1;
    return st.st_size;
}

qint64 PartFile::position() const {
    if (fd_ < 0)
        return -1;
    return ::lseek(fd_, 0, SEEK_CUR);
}

int PartFile::seekToEnd() {
    if (fd_ < 0)
        return BadFileName;
    return ::lseek(fd_, 0, SEEK_END) < 0 ? fileErrorNumber(errno) : 0;
}

int PartFile::truncate(qint64 length) {
    if (fd_ < 0)
        return BadFileName;
    // ftruncate() leaves the offset alone: without the seek, a cut from 1000 to 400 bytes would be
    // followed by a write at 1000, with zeros in between.
    if (::ftruncate(fd_, length) != 0 || ::lseek(fd_, length, SEEK_SET) < 0)
        return fileErrorNumber(errno);
    return 0;
}

int PartFile::commit() {
    if (fd_ < 0)
        return BadFileName;
    int result = 0;
    // EINVAL and EROFS mean that this file does not support fsync(), which is no reason to stop
    // the commit.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        result = fileErrorNumber(errno);
    if (::close(fd_) != 0 && result == 0)
        result = fileErrorNumber(errno);
    // Cleared even when ::close() failed, so that the destructor does not close the same number
    // again.
    fd_ = -1;
    if (result != 0)
        return result;
    // rename() replaces whatever stands at the target, a link included, without following it.
    const QByteArray from = QFile::encodeName(partPath());
    const QByteArray to = QFile::encodeName(target_);
    if (::rename(from.constData(), to.constData()) != 0)
        return fileErrorNumber(errno);
    return 0;
}

void PartFile::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

} // namespace korvabel

/*
 * Makes, opens and closes off files and folders so that what is checked is also what is used,
 * mostly by testing the open descriptor instead of the name. The two functions that work inside an
 * open folder share one pattern: open, judge, clear away what is in the way or create what is
 * missing, and try again a limited number of times. Failures come back through an error text,
 * through errno, or, for openOwnFileForReading(), through both.
 */
#include "platform/sys/PrivateFiles.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

constexpr mode_t GroupAndOthers = S_IRWXG | S_IRWXO;

// How often a name that something else stood at is tried again.
constexpr int OpenTries = 4;

// Returns false in every case, so a caller can report and leave in one statement. The error number
// arrives by value, before making the text can change errno.
bool fail(QString* error, const QString& path, int code) {
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, causeText(code));
    return false;
}

// Gives the file or folder at `name` the mode `wanted`, refusing a symbolic link.
bool setMode(const QByteArray& name, const struct stat& st, mode_t wanted, const QString& path,
             QString* error) {
    // The caller's lstat() shows a link that stands there now; AT_SYMLINK_NOFOLLOW below covers
    // one put there since.
    if (S_ISLNK(st.st_mode))
        return fail(error, path, ELOOP);
    // Nothing is called when the mode is right already, so such a file passes even where a change
    // would be refused.
    if ((st.st_mode & 07777) != wanted &&
        ::fchmodat(AT_FDCWD, name.constData(), wanted, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(error, path, errno);
    return true;
}

} // namespace

bool makePrivate(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT || fail(error, path, errno);
    // The special bits stay with the owner's: 04755 becomes 04700.
    return setMode(name, st, st.st_mode & 07777 & ~GroupAndOthers, path, error);
}

bool makePrivateFolder(const QString& folder, QString* error) {
    const QByteArray name = QFile::encodeName(folder);
    // Only the parents are made here. The folder itself is left to mkdir(), which gives it no
    // rights for others even for a moment.
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()))
        return fail(error, folder, ENOENT);
    // EEXIST says only that something has the name, so lstat() must still tell what it is.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return fail(error, folder, errno);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return fail(error, folder, errno);
    // A link is let through so that setMode() refuses it with ELOOP, a truer reason than ENOTDIR.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        return fail(error, folder, ENOTDIR);
    return setMode(name, st, S_IRWXU, folder, error);
}

int openNewPrivateFile(const QString& file, QString* error) {
    const QByteArray name = QFile::encodeName(file);
    const int fd =
        ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        fail(error, file, errno);
        return -1;
    }
    // The umask may have taken the owner's rights too.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        // The reason is recorded before close() and unlink(), which may change errno.
        fail(error, file, errno);
        ::close(fd);
        ::unlink(name.constData());
        return -1;
    }
    return fd;
}

int openOwnFileAt(int dirFd, const QByteArray& name, bool create) {
    for (int i = 0; i < OpenTries; ++i) {
        // The first try has no O_CREAT, so making the file is a separate, exclusive step that
        // cannot take over something just put there.
        int fd = ::openat(dirFd, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            if (!create)
                return -1;
            fd = ::openat(dirFd, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
            if (fd < 0 && errno == EEXIST)
                continue; // another process made it just now
        }
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                return fd;
            ::close(fd);
        } else if (errno != ELOOP && errno != EACCES && errno != EPERM && errno != ENXIO) {
            return -1; // a folder, a read-only folder, no room: nothing to remove would help
        }
        // Reached with an opened file that is not a regular one of this user's, or with an error
        // that something at the name can cause, such as ENXIO for a socket. ENOENT means the name
        // has become free meanwhile, which suits the next try.
        if (::unlinkat(dirFd, name.constData(), 0) != 0 && errno != ENOENT)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

int openOwnFileForReading(const QString& path, QString* error) {
    // errno is set last, because building or assigning the text may change it.
    const auto refuse = [error](int code, const QString& reason) {
        if (error)
            *error = reason;
        errno = code;
        return -1;
    };
    // What stands there is judged by its name first, so that nothing but a regular file is ever
    // opened (opening a device may act on it); the open file must then be the one judged.
    const QByteArray name = encodeName(path);
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0) {
        const int code = errno;
        return refuse(code, causeText(code));
    }
    if (S_ISLNK(named.st_mode))
        return refuse(ELOOP, QStringLiteral("bir sembolik bağlantı"));
    if (S_ISDIR(named.st_mode))
        return refuse(EISDIR, causeText(EISDIR));
    if (!S_ISREG(named.st_mode))
        return refuse(ENXIO, QStringLiteral("düz bir dosya değil (bir FIFO, aygıt ya da soket)"));
    if (named.st_uid != ::geteuid())
        return refuse(EPERM, QStringLiteral("başka bir kullanıcının dosyası"));
    // The name may have changed since lstat(), so the flags guard again: no link is followed, no
    // FIFO waited on, and no terminal becomes the controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return refuse(code, code == ELOOP ? QStringLiteral("bir sembolik bağlantı") : causeText(code));
    }
    struct stat opened {};
    // Device and inode number together identify a file. When both match, the type and owner found
    // by name hold for the descriptor too.
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ::close(fd);
        // Something else took the name in the meantime.
        return refuse(EAGAIN, QStringLiteral("okunurken yerine başka bir şey kondu"));
    }
    return fd;
}

int openOwnFolderAt(int dirFd, const QByteArray& name, bool create) {
    for (int i = 0; i < OpenTries; ++i) {
        const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid()) {
                if ((st.st_mode & GroupAndOthers) != 0)
                    ::fchmod(fd, st.st_mode & 07777 & ~GroupAndOthers);
                return fd;
            }
            ::close(fd);
            // Set after close(), which may change errno.
            errno = EACCES;
            return -1;
        }
        if (errno == ENOENT) {
            if (!create)
                return -1;
            // mkdirat() gives no descriptor, so the next turn opens the folder and checks its
            // owner, whether this process or another made it.
            if (::mkdirat(dirFd, name.constData(), S_IRWXU) != 0 && errno != EEXIST)
                return -1;
            continue;
        }
        // A link (ELOOP) or anything else that is no folder (ENOTDIR) is removed.
        if ((errno != ELOOP && errno != ENOTDIR) || ::unlinkat(dirFd, name.constData(), 0) != 0)
            return -1;
    }
    // The tries are used up, and the last successful call left no errno that means anything.
    errno = EEXIST;
    return -1;
}

bool createPrivateFile(const QString& file, QString* error) {
    const int fd = openNewPrivateFile(file, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace sys

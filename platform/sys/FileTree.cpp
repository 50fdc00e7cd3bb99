#include "platform/sys/FileTree.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

bool entryStat(const QString& path, struct stat& st) {
    return ::lstat(encoded(path).constData(), &st) == 0;
}

// The names in a folder, hidden ones and links that lead nowhere included.
QStringList entryNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Whether `path` names `folder` itself or an entry inside it; `path` need not exist yet.
bool isInside(const QString& path, const QString& folder) {
    const QString inside = QFileInfo(folder).canonicalFilePath();
    const QFileInfo entry(path);
    const QString parent = QFileInfo(entry.absolutePath()).canonicalFilePath();
    if (inside.isEmpty() || parent.isEmpty())
        return false;
    const QString where = parent + QLatin1Char('/') + entry.fileName();
    return where == inside || where.startsWith(inside + QLatin1Char('/'));
}

// Renames `from` to `to` unless something stands at `to` (errno EEXIST then).
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray f = encoded(from);
    const QByteArray t = encoded(to);
    if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse by itself: look first.
    if (entryExists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(f.constData(), t.constData()) == 0;
}

// Removes everything in the open folder `dirFd` (which it closes); links are removed as links.
bool emptyFolder(int dirFd) {
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return false;
    }
    bool ok = true;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (::unlinkat(::dirfd(dir), name, 0) == 0)
            continue;
        if (errno != EISDIR && errno != EPERM) {
            ok = false;
            continue;
        }
        const int sub = ::openat(::dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (sub < 0 || !emptyFolder(sub) || ::unlinkat(::dirfd(dir), name, AT_REMOVEDIR) != 0)
            ok = false;
    }
    ::closedir(dir);
    return ok;
}

// Gives the entry at `path` the times of `st`, as a copy keeps them.
void keepTimes(const QString& path, const struct stat& st) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Makes a copy of the entry at `from` at the new name `to`: a file with its content, a link as a link,
// a folder with every entry it holds. Goes on past an entry it cannot copy; false when anything is
// missing from the copy.
bool makeCopy(const QString& from, const QString& to, FileCopier copyFile) {
    struct stat st {};
    if (!entryStat(from, st))
        return false;
    bool ok = false;
    if (S_ISLNK(st.st_mode)) {
        // The link's own text, as it stands (QFile::symLinkTarget would make it absolute).
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n =
            ::readlink(encoded(from).constData(), link.data(), static_cast<size_t>(link.size()));
        ok = n >= 0 && n < link.size() && ::symlink(link.left(n).constData(), encoded(to).constData()) == 0;
    } else if (S_ISREG(st.st_mode)) {
        ok = copyFile ? copyFile(from, to) : QFile::copy(from, to);
    } else if (S_ISDIR(st.st_mode)) {
        // The owner alone may enter it until it is full; then it takes the original's mode.
        if (::mkdir(encoded(to).constData(), S_IRWXU) != 0)
            return false;
        ok = true;
        for (const QString& name : entryNames(from))
            ok = makeCopy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, copyFile) && ok;
        ::chmod(encoded(to).constData(), st.st_mode & 07777);
    }
    // A FIFO, a device or a socket holds no data to copy.
    if (ok || entryExists(to))
        keepTimes(to, st);
    return ok;
}

} // namespace

bool entryExists(const QString& path) {
    struct stat st {};
    return entryStat(path, st);
}

bool sameEntry(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return entryStat(a, sa) && entryStat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool removeEntry(const QString& path) {
    const QByteArray name = encoded(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd >= 0 && emptyFolder(fd) && ::rmdir(name.constData()) == 0;
}

MoveResult moveEntry(const QString& from, const QString& to, FileCopier copyFile) {
    struct stat st {};
    if (!entryStat(from, st) || sameEntry(from, to) || (S_ISDIR(st.st_mode) && isInside(to, from)))
        return MoveResult::Failed;
    if (renameNoReplace(from, to))
        return MoveResult::Moved;
    if (errno == EEXIST || errno == ENOTEMPTY)
        return MoveResult::TargetExists;
    if (errno != EXDEV)
        return MoveResult::Failed;
    // Another file system: a whole copy takes the new name before the original goes.
    const QString temp = temporaryNameBeside(to, QStringLiteral(".part"));
    if (!makeCopy(from, temp, copyFile)) {
        removeEntry(temp);
        return MoveResult::Failed;
    }
    if (!renameNoReplace(temp, to)) {
        const int error = errno;
        removeEntry(temp);
        return error == EEXIST || error == ENOTEMPTY ? MoveResult::TargetExists : MoveResult::Failed;
    }
    removeEntry(from);
    return MoveResult::Moved;
}

QString temporaryNameBeside(const QString& target, const QString& ending) {
    const QFileInfo t(target);
    return t.absolutePath() + QStringLiteral("/.") + t.fileName() + QLatin1Char('.') +
           QUuid::createUuid().toString(QUuid::Id128).left(8) + ending;
}

bool copyEntry(const QString& from, const QString& to, FileCopier copyFile) {
    struct stat st {
    }, target{};
    if (!entryStat(from, st))
        return false;
    const bool targetExists = entryStat(to, target);
    if (targetExists && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
        return false; // onto itself
    if (S_ISDIR(st.st_mode)) {
        if (isInside(to, from))
            return false;
        if (targetExists) {
            // Into the folder of that name, never through a link or over a file.
            if (!S_ISDIR(target.st_mode))
                return false;
            bool ok = true;
            for (const QString& name : entryNames(from))
                ok = copyEntry(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name, copyFile) && ok;
            return ok;
        }
    } else if (targetExists && S_ISDIR(target.st_mode)) {
        return false;
    }
    const QString temp = temporaryNameBeside(to, QStringLiteral(".part"));
    const bool whole = makeCopy(from, temp, copyFile);
    if (!entryExists(temp))
        return false;
    if (::rename(encoded(temp).constData(), encoded(to).constData()) != 0) {
        removeEntry(temp);
        return false;
    }
    return whole;
}

} // namespace sys

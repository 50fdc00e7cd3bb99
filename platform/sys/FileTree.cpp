#include "platform/sys/FileTree.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/FolderRemoval.h"
#include "platform/sys/TemporaryRecords.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sys {
namespace {

QByteArray encoded(const QString& path) {
    return encodeName(path);
}

bool entryStat(const QString& path, struct stat& st) {
    return ::lstat(encoded(path).constData(), &st) == 0;
}

// The names in the folder `folder` (given as a folder, not a link), hidden ones and links that lead
// nowhere included, in name order; false when the folder cannot be read.
bool listNames(const QString& folder, QStringList& names) {
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names << decodeName(QByteArray(e->d_name));
        errno = 0;
    }
    const bool ok = errno == 0;
    ::closedir(dir);
    names.sort();
    return ok;
}

QString inside(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

// Whether `path` names `folder` itself or an entry inside it; `path` need not exist yet.
bool isInside(const QString& path, const QString& folder) {
    const QString within = realPath(folder);
    const QFileInfo entry(path);
    const QString parent = realPath(entry.absolutePath());
    if (within.isEmpty() || parent.isEmpty())
        return false;
    const QString where = parent + QLatin1Char('/') + entry.fileName();
    return where == within || where.startsWith(within + QLatin1Char('/'));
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

// Removes the entry at `path` as removeEntry does, adding what remains to `remaining` (when given) by
// its path from `shown`, the entry's own.
bool removeTree(const QString& path, const QString& shown, QStringList* remaining) {
    const QByteArray name = encoded(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT;
    bool ok;
    if (!S_ISDIR(st.st_mode)) {
        ok = ::unlink(name.constData()) == 0;
    } else {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
        } else {
            const FolderRemoval removal = emptyFolderAt(fd, FileProof::None);
            ::close(fd);
            if (!removal.whole) {
                // A folder that keeps something of its own is told by what it keeps.
                if (remaining)
                    for (const QByteArray& stayed : removal.stayed)
                        *remaining << (stayed.isEmpty() ? shown : inside(shown, decodeName(stayed)));
                return false;
            }
            ok = ::rmdir(name.constData()) == 0;
        }
    }
    if (!ok && remaining)
        *remaining << shown;
    return ok;
}

// Copies all of the open file `in`, of about `size` bytes, to the open file `out`.
bool copyBytes(int in, int out, off_t size) {
    // A buffer of a megabyte at most, no larger than the file needs: a tree of small files copies
    // without a megabyte made and cleared for each.
    std::vector<char> buffer(static_cast<size_t>(std::clamp<off_t>(size + 1, 4096, 1 << 20)));
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return false;
            done += w;
        }
    }
}

// Gives the entry at `path` the times of `st`, as a copy keeps them.
void keepTimes(const QString& path, const struct stat& st) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, encoded(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// Makes a new link at `to` with the text of the link at `from`, as it stands (QFile::symLinkTarget
// would make it absolute).
bool copyLink(const QString& from, const QString& to) {
    QByteArray link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(encoded(from).constData(), link.data(), static_cast<size_t>(link.size()));
    return n >= 0 && n < link.size() && ::symlink(link.left(n).constData(), encoded(to).constData()) == 0;
}

// Copies entries to new names and notes what it could not copy.
class TreeCopy {
public:
    explicit TreeCopy(FileCopier copier) : copier_(copier ? copier : copyFileBytes) {}

    // By their paths from the name of the entry given.
    QStringList missed;

    // Makes a copy of the entry at `from` at the new name `to`: a file with its content, a link as a
    // link, a folder with every entry it holds (open to its owner alone until finishFolders); goes on
    // past an entry it cannot copy. `shown` names `from` in `missed`.
    void copy(const QString& from, const QString& to, const QString& shown) {
        struct stat st {};
        if (!entryStat(from, st)) {
            missed << shown;
        } else if (S_ISLNK(st.st_mode) || S_ISREG(st.st_mode)) {
            if (S_ISLNK(st.st_mode) ? copyLink(from, to) : copier_(from, to)) {
                keepTimes(to, st);
            } else {
                removeEntry(to); // whatever a copier left of a copy that is not whole
                missed << shown;
            }
        } else if (S_ISDIR(st.st_mode)) {
            // A folder that cannot be read is not made at all: an empty copy would look whole.
            QStringList names;
            if (!listNames(from, names) || ::mkdir(encoded(to).constData(), S_IRWXU) != 0) {
                missed << shown;
                return;
            }
            for (const QString& name : names)
                copy(inside(from, name), inside(to, name), inside(shown, name));
            folders_.push_back({to, st});
        } else {
            // A FIFO, a socket or a device holds no data to copy.
            missed << shown;
        }
    }

    // Gives the folders copied at `madeAt`, now at `placedAt`, the modes and times of their
    // originals, the innermost first.
    void finishFolders(const QString& madeAt, const QString& placedAt) const {
        for (const auto& [path, st] : folders_) {
            const QString folder = placedAt + path.mid(madeAt.size());
            const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0)
                continue;
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::fchmod(fd, st.st_mode & 07777);
            ::futimens(fd, times);
            ::close(fd);
        }
    }

private:
    FileCopier copier_;
    std::vector<std::pair<QString, struct stat>> folders_;
};

// An entry made in a recorded work folder beside its target (TemporaryRecords.h), under the target's
// name there; whatever of it has not taken the target's place goes with the work folder.
class Temporary {
public:
    explicit Temporary(const QString& target) : folder_(target, QStringLiteral(".part")) {}

    bool isValid() const { return folder_.isValid(); }
    QString path() const { return folder_.inside(); }

    // Gives the temporary the name `to`: over a file or link there when `replace`, otherwise only
    // where nothing stands (errno EEXIST then).
    bool placeAt(const QString& to, bool replace) {
        return replace ? ::rename(encoded(path()).constData(), encoded(to).constData()) == 0
                       : renameNoReplace(path(), to);
    }

private:
    RecordedFolder folder_;
};

// Writes what is waiting for the file system that holds `path` to its disk.
bool syncFileSystem(const QString& path) {
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

void copyInto(const QString& from, const QString& to, const QString& shown, FileCopier copier,
              QStringList& missed) {
    struct stat st {
    }, target{};
    if (!entryStat(from, st)) {
        missed << shown;
        return;
    }
    const bool targetExists = entryStat(to, target);
    if (targetExists && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
        return; // onto itself
    if (S_ISDIR(st.st_mode)) {
        if (isInside(to, from)) {
            missed << shown;
            return;
        }
        if (targetExists) {
            // Into the folder of that name, never through a link or over a file.
            QStringList names;
            if (!S_ISDIR(target.st_mode) || !listNames(from, names)) {
                missed << shown;
                return;
            }
            for (const QString& name : names)
                copyInto(inside(from, name), inside(to, name), inside(shown, name), copier, missed);
            return;
        }
    } else if (targetExists && S_ISDIR(target.st_mode)) {
        missed << shown;
        return;
    }
    Temporary temp(to);
    if (!temp.isValid()) {
        missed << shown;
        return;
    }
    TreeCopy copy(copier);
    copy.copy(from, temp.path(), shown);
    if (!entryExists(temp.path())) {
        missed << copy.missed;
        return;
    }
    if (!temp.placeAt(to, !S_ISDIR(st.st_mode))) {
        missed << shown;
        return;
    }
    copy.finishFolders(temp.path(), to);
    missed << copy.missed;
}

} // namespace

bool entryExists(const QString& path) {
    struct stat st {};
    return entryStat(path, st);
}

bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(encoded(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameEntry(const QString& a, const QString& b) {
    struct stat sa {
    }, sb{};
    return entryStat(a, sa) && entryStat(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool copyFileBytes(const QString& from, const QString& to) {
    const int in = ::open(encoded(from).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0)
            ::close(in);
        return false;
    }
    const QByteArray target = encoded(to);
    const int out =
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = copyBytes(in, out, st.st_size) && ::fchmod(out, st.st_mode & 0777) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

bool isReadOnlyFile(const QString& path) {
    struct stat st {};
    return entryStat(path, st) && !S_ISLNK(st.st_mode) &&
           ::faccessat(AT_FDCWD, encoded(path).constData(), W_OK, AT_EACCESS) != 0;
}

bool removeEntry(const QString& path) {
    return removeTree(path, QString(), nullptr);
}

MoveOutcome moveEntry(const QString& from, const QString& to, FileCopier copier) {
    const QString shown = QFileInfo(from).fileName();
    struct stat st {};
    if (!entryStat(from, st) || sameEntry(from, to) || (S_ISDIR(st.st_mode) && isInside(to, from)))
        return {MoveResult::Failed, {shown}};
    if (renameNoReplace(from, to))
        return {MoveResult::Moved, {}};
    if (errno == EEXIST || errno == ENOTEMPTY)
        return {MoveResult::TargetExists, {}};
    if (errno != EXDEV)
        return {MoveResult::Failed, {shown}};
    // Another file system: a whole copy, safe on its disk, takes the new name before the original
    // goes. A copy that misses anything is removed again and the original stays as it is.
    Temporary temp(to);
    if (!temp.isValid())
        return {MoveResult::Failed, {shown}};
    TreeCopy copy(copier);
    copy.copy(from, temp.path(), shown);
    if (!copy.missed.isEmpty())
        return {MoveResult::Failed, copy.missed};
    if (!syncFileSystem(temp.path()))
        return {MoveResult::Failed, {shown}};
    if (!temp.placeAt(to, false)) {
        if (errno == EEXIST || errno == ENOTEMPTY)
            return {MoveResult::TargetExists, {}};
        return {MoveResult::Failed, {shown}};
    }
    copy.finishFolders(temp.path(), to);
    MoveOutcome moved{MoveResult::Moved, {}};
    removeTree(from, shown, &moved.stayed);
    return moved;
}

QStringList copyEntry(const QString& from, const QString& to, FileCopier copier) {
    QStringList missed;
    copyInto(from, to, QFileInfo(from).fileName(), copier, missed);
    return missed;
}

} // namespace sys

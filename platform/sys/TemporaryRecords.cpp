#include "platform/sys/TemporaryRecords.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/FolderRemoval.h"
#include "platform/sys/PrivateFiles.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sys {
namespace {

// A record is far smaller; anything longer is no record of the program's.
constexpr qsizetype RecordBound = 16 * 1024;

// How often a new work folder or record name is tried when one is taken.
constexpr int CreateTries = 8;

// The random part of a work folder's name: so many small hex digits.
constexpr int RandomDigits = 8;

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Whether `ending` is a work folder's ending: a dot and one to eight small letters.
bool isWorkEnding(const QByteArray& ending) {
    if (ending.size() < 2 || ending.size() > 9 || ending[0] != '.')
        return false;
    for (char c : ending.mid(1))
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

// Whether `name` has the form of a work folder's name: ".<target's name>.<8 hex digits><ending>".
bool isWorkFolderName(const QByteArray& name) {
    const qsizetype endingAt = name.lastIndexOf('.');
    const qsizetype randomAt = endingAt - RandomDigits - 1;
    if (!name.startsWith('.') || endingAt < 0 || randomAt < 2 || name[randomAt] != '.' ||
        !isWorkEnding(name.mid(endingAt)))
        return false;
    for (char c : name.mid(randomAt + 1, RandomDigits))
        if (!isHexDigit(c))
            return false;
    return true;
}

// Whether `path` is absolute and normal: no empty, "." or ".." part, no slash at its end.
bool isNormalPath(const QByteArray& path) {
    if (!path.startsWith('/') || path.size() < 2)
        return false;
    for (const QByteArray& part : path.mid(1).split('/'))
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    return true;
}

// The bytes of a target's name that the names of its work folder and of the file inside it take at
// most (FileNames.h: fittedName): the work's paths stay about as long as the target's, within what the
// file system takes beside them (SQLite's "-journal", a package writer's ".XXXXXX") and what SQLite
// takes as a database's path (512 bytes).
constexpr int NameRoom = 64;

// A new name beside `target` for a work folder, in the folder `folder`: ".<name>.<8 random hex
// digits><ending>", the name fitted.
QString workFolderNameBeside(const QString& target, const QString& folder, const QString& ending) {
    return folder + QStringLiteral("/.") + fittedName(QFileInfo(target).fileName(), NameRoom) +
           QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(RandomDigits) + ending;
}

QByteArray identityText(const FileIdentity& id) {
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode);
}

// What a record holds.
struct Record {
    std::optional<FileIdentity> place;
    QByteArray path;
    std::optional<FileIdentity> made;
};

std::optional<FileIdentity> parseIdentity(const QByteArray& text) {
    const QList<QByteArray> parts = text.split(' ');
    bool okDevice = false, okInode = false;
    if (parts.size() != 2)
        return std::nullopt;
    const FileIdentity id{parts[0].toULongLong(&okDevice), parts[1].toULongLong(&okInode)};
    if (!okDevice || !okInode)
        return std::nullopt;
    return id;
}

Record parseRecord(const QByteArray& bytes) {
    Record r;
    for (const QByteArray& line : bytes.split('\n')) {
        if (line.startsWith("place "))
            r.place = parseIdentity(line.mid(6));
        else if (line.startsWith("path "))
            r.path = QByteArray::fromPercentEncoding(line.mid(5));
        else if (line.startsWith("made "))
            r.made = parseIdentity(line.mid(5));
    }
    return r;
}

bool lockNow(int fd) {
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool writeAt(int fd, const QByteArray& bytes, off_t at) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                   at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The first RecordBound + 1 bytes of the open file `fd` at most.
QByteArray readBounded(int fd) {
    QByteArray bytes(RecordBound + 1, '\0');
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// Whether the entry `name` of the folder `dirFd` is still the open file `fd`.
bool stillNamed(int fd, int dirFd, const char* name) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           identityOf(open) == identityOf(named);
}

// A descriptor of its own (with a position of its own) on the open folder `dirFd`.
int reopen(int dirFd) {
    return ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The program's record folder, open; made when `create` is set. -1 when the user can have none.
int openRecordFolder(bool create) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || (create && !QFileInfo(data).isDir() && !QDir().mkpath(data)))
        return -1;
    // The data folder itself is the user's to place (a link to another disk included).
    const int dataFd = ::open(encodeName(data).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dataFd < 0)
        return -1;
    const int programFd = openOwnFolderAt(dataFd, "tarvolin-senet-takip", create);
    ::close(dataFd);
    if (programFd < 0)
        return -1;
    const int recordFd = openOwnFolderAt(programFd, "unfinished", create);
    ::close(programFd);
    return recordFd;
}

enum class Removal { Done, Kept };

// Removes the work folder `record` proves; Kept when it may still be removed later (its place cannot
// be reached now, or a file in it is held open or cannot be removed).
Removal removeProved(const Record& record) {
    // A record names only what the program makes: a work folder by its own form of name, at a path
    // that goes straight to it.
    const qsizetype slash = record.path.lastIndexOf('/');
    const QByteArray name = record.path.mid(slash + 1);
    if (!record.place || !isNormalPath(record.path) || !isWorkFolderName(name))
        return Removal::Done; // proves nothing
    const QByteArray parent = slash == 0 ? QByteArray("/") : record.path.left(slash);
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return Removal::Kept; // not mounted now, or not open to the user now
    struct stat place {};
    Removal result = Removal::Done;
    if (::fstat(parentFd, &place) != 0 || identityOf(place) != *record.place) {
        // Another folder stands at the place now: nothing there is the program's.
        ::close(parentFd);
        return Removal::Done;
    }
    struct stat st {};
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid()) {
        if (!record.made) {
            // Made a moment before the kill and not noted: only an empty folder is taken.
            ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR);
        } else if (identityOf(st) == *record.made) {
            const int fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat open {};
            if (fd < 0 || ::fstat(fd, &open) != 0 || identityOf(open) != *record.made ||
                !emptyFolderAt(fd, FileProof::NotHeldOpen).whole ||
                ::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0)
                result = Removal::Kept;
            if (fd >= 0)
                ::close(fd);
        }
    }
    ::close(parentFd);
    return result;
}

} // namespace

RecordedFolder::RecordedFolder(const QString& target, const QString& ending)
    : targetName_(QFileInfo(target).fileName()) {
    const QString folder = QFileInfo(target).absolutePath();
    Q_ASSERT(isWorkEnding(encodeName(ending)));
    parentFd_ = ::open(encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat place {};
    if (parentFd_ < 0 || ::fstat(parentFd_, &place) != 0) {
        why_ = causeText(errno);
        return;
    }
    // The record first, locked, holding the place: a kill from here on leaves a record that proves
    // at most an empty folder.
    recordDirFd_ = openRecordFolder(true);
    for (int i = 0; recordDirFd_ >= 0 && recordFd_ < 0 && i < CreateTries; ++i) {
        const QByteArray name = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
        const int fd = ::openat(recordDirFd_, name.constData(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            break;
        // Taken for an unfinished one by another copy's clean-up before it was locked: a new one.
        if (lockNow(fd) && stillNamed(fd, recordDirFd_, name.constData())) {
            recordFd_ = fd;
            recordName_ = name;
        } else {
            ::close(fd);
        }
    }
    for (int i = 0; i < CreateTries; ++i) {
        const QString path = workFolderNameBeside(target, folder, ending);
        const QByteArray name = encodeName(QFileInfo(path).fileName());
        const QByteArray head = "place " + identityText(identityOf(place)) + "\npath " +
                                encodeName(path).toPercentEncoding("/") + '\n';
        if (recordFd_ >= 0 && (::ftruncate(recordFd_, 0) != 0 || !writeAt(recordFd_, head, 0))) {
            // A record that cannot be written (a full disk) keeps no work from being done.
            ::close(recordFd_);
            ::unlinkat(recordDirFd_, recordName_.constData(), 0);
            recordFd_ = -1;
        }
        if (::mkdir(encodeName(path).constData(), S_IRWXU) != 0) {
            if (errno == EEXIST)
                continue;
            why_ = causeText(errno);
            break;
        }
        struct stat made {};
        const int fd = ::openat(parentFd_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &made) != 0) {
            why_ = causeText(errno);
            if (fd >= 0)
                ::close(fd);
            ::unlinkat(parentFd_, name.constData(), AT_REMOVEDIR);
            break;
        }
        // Private whatever the umask.
        ::fchmod(fd, S_IRWXU);
        ::close(fd);
        if (recordFd_ >= 0)
            writeAt(recordFd_, "made " + identityText(identityOf(made)) + '\n', off_t(head.size()));
        made_ = identityOf(made);
        path_ = path;
        return;
    }
    if (why_.isEmpty())
        why_ = causeText(EEXIST);
}

RecordedFolder::~RecordedFolder() {
    bool gone = true;
    if (isValid()) {
        const QByteArray name = encodeName(QFileInfo(path_).fileName());
        const int fd = ::openat(parentFd_, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd < 0) {
            gone = errno == ENOENT;
        } else if (::fstat(fd, &st) != 0 || identityOf(st) != made_) {
            ::close(fd); // not the folder made here: not the program's to remove
        } else {
            gone = emptyFolderAt(fd, FileProof::None).whole &&
                   ::unlinkat(parentFd_, name.constData(), AT_REMOVEDIR) == 0;
            ::close(fd);
        }
    }
    // A work folder that could not be removed keeps its record, for a later clean-up.
    if (recordFd_ >= 0) {
        if (gone)
            ::unlinkat(recordDirFd_, recordName_.constData(), 0);
        ::close(recordFd_);
    }
    if (recordDirFd_ >= 0)
        ::close(recordDirFd_);
    if (parentFd_ >= 0)
        ::close(parentFd_);
}

QString RecordedFolder::inside() const {
    return inside(targetName_);
}

QString RecordedFolder::inside(const QString& name) const {
    return path_ + QLatin1Char('/') + fittedName(name, NameRoom);
}

void removeProvedLeftovers() {
    const int dirFd = openRecordFolder(false);
    if (dirFd < 0)
        return;
    const int listFd = reopen(dirFd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        ::close(dirFd);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        // No record: a link, a FIFO, a device or another account's file is removed as a name, never
        // opened; a folder stays.
        struct stat st {};
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
            ::unlinkat(dirFd, name, 0);
            continue;
        }
        const int fd = ::openat(dirFd, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A locked record's work is still running.
        if (lockNow(fd) && stillNamed(fd, dirFd, name)) {
            const QByteArray bytes = readBounded(fd);
            if (bytes.size() > RecordBound || removeProved(parseRecord(bytes)) == Removal::Done)
                ::unlinkat(dirFd, name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
    ::close(dirFd);
}

} // namespace sys

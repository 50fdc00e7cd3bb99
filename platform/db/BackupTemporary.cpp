#include "platform/db/BackupTemporary.h"

#include "platform/db/DatabaseFiles.h"
#include "platform/db/Errors.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/PrivateFiles.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

// How often a new temporary is tried when another copy's clean-up took the one just made (or the
// folder it was to be made in).
constexpr int CreateTries = 4;

// ".<name>.<8 hex digits>.tmp", or one of its companions.
const QRegularExpression& temporaryPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\..+\.[0-9a-f]{8}\.tmp(-journal|-wal|-shm)?$)"));
    return pattern;
}

// Whether `st` is a regular file of this user's.
bool isOwnFile(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes `path` when it is a regular file of this user's (never a link or another account's file).
void removeOwnFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && isOwnFile(st))
        ::unlink(name.constData());
}

void removeCompanions(const QString& path) {
    for (const char* suffix : CompanionEndings)
        removeOwnFile(path + QLatin1String(suffix));
}

// Whether `folder` is a folder of this user's own (not a link), closed to others; a folder of the
// user's that others may enter is closed to them. The reason in `why` when it is not.
bool isOwnFolder(const QString& folder, QString* why) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        *why = QStringLiteral("%1: %2").arg(folder, sys::causeText(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        *why = QStringLiteral("'%1' bu programın kendi klasörü değil").arg(folder);
        return false;
    }
    return sys::makePrivate(folder, why);
}

// Takes the lock of a temporary without waiting; false when a running backup holds it (or the file
// system keeps no locks, where a running backup cannot be told apart).
bool lockNow(int fd) {
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// Whether `path` still names the open file `fd`.
bool stillNamed(int fd, const QString& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The program's folders noted in `record`, in the order they were noted; none when there is no record.
QStringList recordedFolders(const QString& record) {
    QFile f(record);
    if (record.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    QStringList folders;
    for (const QJsonValue& folder : QJsonDocument::fromJson(f.readAll()).array())
        folders.append(folder.toString());
    return folders;
}

// Replaces `record` in one step with one that notes `folders` (mode 0600); no folders, no record.
void writeRecord(const QString& record, const QStringList& folders) {
    if (folders.isEmpty()) {
        removeOwnFile(record);
        return;
    }
    QSaveFile f(record);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(QJsonArray::fromStringList(folders)).toJson());
    // A record that cannot be written whole leaves the earlier one as it was.
    sys::commitWhole(f);
}

// Notes `own` in `record` (when there is one).
void note(const QString& record, const QString& own) {
    if (record.isEmpty())
        return;
    QStringList folders = recordedFolders(record);
    if (!folders.contains(own))
        writeRecord(record, folders << own);
}

// Whether the program's folder `own` may still hold what a backup left: it is there, or the folder it
// lies in cannot be reached now.
bool mayHoldLeftovers(const QString& own) {
    struct stat st {};
    if (::lstat(QFile::encodeName(own).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    return errno != ENOENT || ::lstat(QFile::encodeName(QFileInfo(own).path()).constData(), &st) != 0;
}

// Strikes `own` from `record` once it holds nothing of the program's any more.
void strike(const QString& record, const QString& own) {
    QStringList folders = recordedFolders(record);
    if (folders.contains(own) && !mayHoldLeftovers(own)) {
        folders.removeAll(own);
        writeRecord(record, folders);
    }
}

} // namespace

QString BackupTemporary::temporaryFolder(const QString& folder) {
    return folder + QStringLiteral("/.tarvolin-senet-takip-yedek-%1").arg(::geteuid());
}

BackupTemporary::BackupTemporary(const QString& target, const QString& record)
    : target_(target), folder_(temporaryFolder(QFileInfo(target).absolutePath())), record_(record) {
    note(record_, folder_);
    const QString name = folder_ + QLatin1Char('/') + QFileInfo(target).fileName();
    QString why;
    bool ownFolder = false;
    for (int i = 0; i < CreateTries; ++i) {
        if (::mkdir(QFile::encodeName(folder_).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            why = sys::causeText(errno);
            break;
        }
        if (!(ownFolder = isOwnFolder(folder_, &why)))
            break;
        path_ = sys::temporaryNameBeside(name, QStringLiteral(".tmp"));
        fd_ = sys::openNewPrivateFile(path_, &why);
        if (fd_ < 0) {
            if (errno == ENOENT)
                continue; // another backup's end removed the folder just now
            break;
        }
        // On a file system without locks the backup goes on unlocked: no clean-up there removes it.
        const bool locked = lockNow(fd_);
        if ((locked || errno != EWOULDBLOCK) && stillNamed(fd_, path_))
            return;
        // Another copy's clean-up took it for a stale one before it was locked.
        ::close(fd_);
        fd_ = -1;
        why = QStringLiteral("geçici dosya '%1' başka bir yedekleme tarafından silindi").arg(path_);
    }
    if (ownFolder)
        ::rmdir(QFile::encodeName(folder_).constData());
    strike(record_, folder_);
    throw Error(QStringLiteral("'%1' yazılamadı: %2.").arg(target, why));
}

BackupTemporary::~BackupTemporary() {
    if (!committed_) {
        removeCompanions(path_);
        removeOwnFile(path_);
    }
    if (fd_ >= 0)
        ::close(fd_);
    // The folder goes with the last backup that used it.
    ::rmdir(QFile::encodeName(folder_).constData());
    strike(record_, folder_);
}

int BackupTemporary::commit() {
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0)
        return errno;
    committed_ = true;
    return 0;
}

void BackupTemporary::removeStale(const QString& folder) {
    const QString own = temporaryFolder(folder);
    QString why;
    if (!isOwnFolder(own, &why))
        return;
    QSet<QString> temporaries;
    for (const QString& name : QDir(own).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = temporaryPattern().match(name);
        if (m.hasMatch())
            temporaries.insert(own + QLatin1Char('/') + name.chopped(m.capturedLength(1)));
    }
    for (const QString& path : std::as_const(temporaries)) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0) {
            // Companions whose temporary is gone.
            if (errno == ENOENT)
                removeCompanions(path);
            continue;
        }
        if (!isOwnFile(st))
            continue;
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Held while it goes, so that no backup takes it up meanwhile.
        if (lockNow(fd) && stillNamed(fd, path)) {
            removeCompanions(path);
            ::unlink(name.constData());
        }
        ::close(fd);
    }
    ::rmdir(QFile::encodeName(own).constData());
}

void BackupTemporary::removeRecorded(const QString& record) {
    const QStringList folders = recordedFolders(record);
    QStringList kept;
    for (const QString& own : folders) {
        // Only a folder of the program's own name is ever looked into; anything else is forgotten.
        const QString folder = QFileInfo(own).path();
        if (!QFileInfo(own).isAbsolute() || temporaryFolder(folder) != own)
            continue;
        removeStale(folder);
        if (mayHoldLeftovers(own))
            kept.append(own);
    }
    if (kept != folders)
        writeRecord(record, kept);
}

} // namespace db

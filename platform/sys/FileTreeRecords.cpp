#include "platform/sys/FileTreeRecords.h"

#include "platform/sys/FileTree.h"
#include "platform/sys/PrivateFiles.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sys::filetree {
namespace {

// A record being written ends so until it holds its temporary's path; its temporary is not made yet.
const QByteArray NewEnding = ".new";

QString recordFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvolin-senet-takip/unfinished");
}

bool lockNow(int fd) {
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool writeAll(int fd, const QByteArray& bytes, off_t at) {
    qint64 done = 0;
    while (done < bytes.size()) {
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

QByteArray readAll(int fd) {
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return bytes;
        bytes.append(buffer, n);
    }
}

// Removes the temporary a record holds ("<path>\0<device> <inode>", the identity once it was made);
// false when it is still there.
bool removeRecorded(const QByteArray& record) {
    const qsizetype end = record.indexOf('\0');
    const QByteArray path = end < 0 ? record : record.left(end);
    if (path.isEmpty())
        return true;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno == ENOENT; // it took its name, or was removed
    if (end >= 0) {
        const QList<QByteArray> identity = record.mid(end + 1).trimmed().split(' ');
        if (identity.size() != 2 || identity[0].toULongLong() != st.st_dev ||
            identity[1].toULongLong() != st.st_ino)
            return true; // something else stands there now: not ours to remove
    }
    return removeEntry(QFile::decodeName(path));
}

} // namespace

TemporaryRecord::TemporaryRecord(const QString& temporary) {
    const QString folder = recordFolder();
    if (!makePrivateFolder(folder))
        return;
    const QString file = folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray fresh = QFile::encodeName(file) + NewEnding;
    const int fd = ::open(fresh.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray path = QFile::encodeName(temporary);
    // Taken by another copy's clean-up before it was locked: the work goes on unrecorded.
    if (!lockNow(fd) || !writeAll(fd, path, 0) ||
        ::rename(fresh.constData(), QFile::encodeName(file).constData()) != 0) {
        ::unlink(fresh.constData());
        ::close(fd);
        return;
    }
    file_ = file;
    fd_ = fd;
    pathBytes_ = path.size();
}

TemporaryRecord::~TemporaryRecord() {
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(file_).constData());
    ::close(fd_);
}

void TemporaryRecord::made(const struct stat& st) {
    if (fd_ >= 0)
        writeAll(fd_, '\0' + QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)),
                 static_cast<off_t>(pathBytes_));
}

void removeUnfinished() {
    const QByteArray folder = QFile::encodeName(recordFolder());
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const int fd = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A locked record's copy or move is still running.
        if (lockNow(fd) && (name.endsWith(NewEnding) || removeRecorded(readAll(fd))))
            ::unlinkat(::dirfd(dir), name.constData(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace sys::filetree

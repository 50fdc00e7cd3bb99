/*
 * Mounts a small tmpfs for a test and fills it on request. The constructor first compares mount
 * namespaces and mounts only in one that differs from the outer one; whatever prevents the mount
 * is put into whyNot_, and an empty whyNot_ is what mounted() reports as success. fill() holds the
 * disk's room through an open, nameless file whose descriptor is kept in filler_, so the room is
 * taken for as long as that descriptor stays open.
 */
#include "tests/support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The mount namespace of process `pid` ("self" for this one), or an empty text when it cannot be read.
QByteArray mountNamespace(const QByteArray& pid) {
    char link[64];
    const QByteArray file = "/proc/" + pid + "/ns/mnt";
    // readlink adds no terminating zero, so the text is built from the returned length. Equal link
    // texts mean the same namespace.
    const ssize_t n = ::readlink(file.constData(), link, sizeof link);
    return n > 0 ? QByteArray(link, static_cast<qsizetype>(n)) : QByteArray();
}

} // namespace

SmallDisk::SmallDisk(const QString& folder, qint64 size) : path_(folder) {
    // The namespace the program was started from: the one the test command named, else its parent's.
    const QByteArray outer = qEnvironmentVariableIsSet("TARVOLIN_OUTER_MOUNT_NAMESPACE")
                                 ? qgetenv("TARVOLIN_OUTER_MOUNT_NAMESPACE")
                                 : mountNamespace(QByteArray::number(::getppid()));
    const QByteArray own = mountNamespace("self");
    // A namespace that cannot be read counts as shared, so in doubt nothing is mounted.
    if (own.isEmpty() || outer.isEmpty() || own == outer) {
        whyNot_ = QStringLiteral("the test program shares its mount namespace with the program that started it, so "
                                 "a disk mounted here could outlive it; the test command runs it in one of its own "
                                 "(tests/support/own-mount-namespace.sh), where the system allows that");
        return;
    }
    if (!QDir().mkpath(folder)) {
        whyNot_ = QStringLiteral("cannot make the folder %1").arg(folder);
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0)
        whyNot_ = QStringLiteral("no tmpfs can be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk() {
    // The filler is closed first. MNT_DETACH takes the disk off the folder at once, even when a
    // file on it is still open.
    if (filler_ >= 0)
        ::close(filler_);
    if (mounted())
        ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 room) {
    if (!mounted())
        return false;
    if (filler_ >= 0)
        ::close(filler_);
    // O_TMPFILE makes a file without a name, which entries() does not see; closing the descriptor
    // gives its room back.
    filler_ = ::open(QFile::encodeName(path_).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (filler_ < 0)
        return false;
    static const char page[4096] = {1};
    // The free room is measured again before each page. With 4096-byte pages and `room` at 10000,
    // 12288 free bytes lead to one more write and 8192 end the loop. A failed measurement gives
    // -1, which ends the loop as well and makes the result false.
    while (freeBytes() > room && ::write(filler_, page, sizeof page) > 0) {
    }
    const qint64 left = freeBytes();
    return left >= 0 && left <= room;
}

QStringList SmallDisk::entries(const QString& folder) const {
    return QDir(folder.isEmpty() ? path_ : path_ + QLatin1Char('/') + folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

qint64 SmallDisk::freeBytes() const {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(path_).constData(), &disk) != 0)
        return -1;
    // f_bavail counts in units of f_frsize, so the product is in bytes.
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

} // namespace testing_support

#include "platform/sys/Trash.h"

#include "platform/sys/FileNames.h"
#include "platform/sys/FileWriter.h"
#include "platform/sys/SystemCause.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// How many names a trashed entry may try: its own, then ".2" up to this.
constexpr int NameTries = 1000;

QByteArray encoded(const QString& path) {
    return encodeName(path);
}

// A trash folder that could be opened: its "files" and "info" folders, and the top folder a trashed
// entry's path is written from (empty for an absolute path).
struct TrashFolders {
    int files = -1;
    int info = -1;
    QString top;
    QString why; // when it could not be opened
    ~TrashFolders() {
        if (files >= 0)
            ::close(files);
        if (info >= 0)
            ::close(info);
    }
};

QString unusable(const QString& folder, int error) {
    return QStringLiteral("Geri Dönüşüm Kutusu klasörü '%1' kullanılamıyor: %2")
        .arg(shownName(folder), causeText(error));
}

// Opens (and, when `create`, makes with mode 0700) the folder `path` of this user's, never through a
// link; -1 with errno.
int openOwnFolder(const QString& path, bool create) {
    const QByteArray name = encoded(path);
    if (create && ::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid())) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Opens the trash folder `trash` with its "files" and "info" folders, made when missing.
void openTrash(const QString& trash, TrashFolders& t) {
    const int fd = openOwnFolder(trash, true);
    if (fd < 0) {
        t.why = unusable(trash, errno);
        return;
    }
    ::close(fd);
    for (const auto& [name, out] : {std::pair{"files", &t.files}, std::pair{"info", &t.info}}) {
        const QString folder = trash + QLatin1Char('/') + QLatin1String(name);
        *out = openOwnFolder(folder, true);
        if (*out < 0) {
            t.why = unusable(folder, errno);
            return;
        }
        // Both must take new entries: a folder the user cannot write into is said to be so now.
        if (::faccessat(*out, ".", W_OK | X_OK, AT_EACCESS) != 0) {
            t.why = unusable(folder, errno);
            return;
        }
    }
}

// The top folder of the file system that holds the folder `folder`: its highest folder on the same
// device.
QString topFolder(const QString& folder, dev_t device) {
    QString top = QDir::cleanPath(folder);
    while (top != QLatin1String("/")) {
        const QString up = QFileInfo(top).path();
        struct stat st {};
        if (::stat(encoded(up).constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// The trash for an entry on the device `device` in the folder `folder`.
void trashFor(const QString& folder, dev_t device, TrashFolders& t) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(data);
    struct stat home {};
    if (::stat(encoded(data).constData(), &home) == 0 && home.st_dev == device) {
        openTrash(data + QStringLiteral("/Trash"), t);
        return;
    }
    const QString top = topFolder(folder, device);
    const QString uid = QString::number(::geteuid());
    t.top = top;
    // An administrator's shared trash: a real folder with the sticky bit, never a link.
    const QString shared = (top == QLatin1String("/") ? QString() : top) + QStringLiteral("/.Trash");
    struct stat st {};
    if (::lstat(encoded(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        openTrash(shared + QLatin1Char('/') + uid, t);
        if (t.why.isEmpty())
            return;
    }
    TrashFolders own;
    own.top = top;
    openTrash((top == QLatin1String("/") ? QString() : top) + QStringLiteral("/.Trash-") + uid, own);
    if (!own.why.isEmpty()) {
        if (t.why.isEmpty())
            t.why = QStringLiteral("'%1' diskinde kullanabileceğiniz bir Geri Dönüşüm Kutusu yok (%2)")
                        .arg(shownName(top), own.why);
        return;
    }
    std::swap(t.files, own.files);
    std::swap(t.info, own.info);
    t.why.clear();
}

} // namespace

QString moveToTrash(const QString& path) {
    const QFileInfo entry(path);
    const QString absolute = QDir::cleanPath(entry.absoluteFilePath());
    const QString folder = QFileInfo(absolute).path();
    struct stat st {};
    if (::lstat(encoded(absolute).constData(), &st) != 0)
        return QStringLiteral("'%1': %2").arg(shownName(absolute), causeText(errno));
    TrashFolders trash;
    trashFor(folder, st.st_dev, trash);
    if (!trash.why.isEmpty())
        return trash.why;

    // The path as the trash notes it: from the disk's top folder there, absolute in the home trash.
    const QString noted = trash.top.isEmpty() || trash.top == QLatin1String("/")
                              ? absolute
                              : QDir(trash.top).relativeFilePath(absolute);
    const QByteArray info = "[Trash Info]\nPath=" + encoded(noted).toPercentEncoding("/") + "\nDeletionDate=" +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
                            '\n';
    // A name that leaves no room for its note's ending and a number gets a shorter one of its own
    // there; the note keeps the whole path.
    const int room = std::min(longestName(trash.files), longestName(trash.info)) -
                     static_cast<int>(sizeof(".trashinfo") - 1) -
                     static_cast<int>(QByteArray::number(NameTries).size()) - 1;
    const QString base = fittedName(entry.fileName(), room);
    for (int i = 1; i <= NameTries; ++i) {
        const QByteArray name = encoded(i == 1 ? base : base + QStringLiteral(".%1").arg(i));
        const QByteArray infoName = name + ".trashinfo";
        const int fd = ::openat(trash.info, infoName.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return QStringLiteral("Geri Dönüşüm Kutusu'na not yazılamadı: %1").arg(causeText(errno));
        }
        QFile note;
        note.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        const QString noteError = writeWhole(note, info);
        note.close();
        if (!noteError.isEmpty()) {
            ::unlinkat(trash.info, infoName.constData(), 0);
            return QStringLiteral("Geri Dönüşüm Kutusu'na not yazılamadı: %1").arg(noteError);
        }
        int rc = ::renameat2(AT_FDCWD, encoded(absolute).constData(), trash.files, name.constData(),
                             RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system that cannot refuse by itself: look first.
            struct stat taken {};
            if (::fstatat(trash.files, name.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else
                rc = ::renameat(AT_FDCWD, encoded(absolute).constData(), trash.files, name.constData());
        }
        if (rc == 0)
            return {};
        const int error = errno;
        ::unlinkat(trash.info, infoName.constData(), 0);
        if (error == EEXIST || error == ENOTEMPTY)
            continue; // a name in "files" without its note: the next name
        if (error == EXDEV)
            return QStringLiteral("Geri Dönüşüm Kutusu başka bir diskte; öğe oraya taşınamaz");
        return QStringLiteral("öğe Geri Dönüşüm Kutusu'na taşınamadı: %1").arg(causeText(error));
    }
    return QStringLiteral("Geri Dönüşüm Kutusu'nda bu adı taşıyan çok fazla öğe var");
}

} // namespace sys

#include "platform/db/DatabaseFiles.h"

#include "platform/db/ConnectionImpl.h"
#include "platform/sys/FileNames.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/PrivateFiles.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

// A descriptor of this process that is open on the file `path` names; -1 when there is none (or
// the process's descriptors cannot be listed). Nothing is opened: the descriptors' status is asked.
int heldDescriptor(const QString& path) {
    struct stat file {};
    if (::stat(sys::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return -1;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int held = -1;
    while (const dirent* e = ::readdir(dir)) {
        char* end = nullptr;
        const long fd = std::strtol(e->d_name, &end, 10);
        if (end == e->d_name || *end != '\0' || fd == ::dirfd(dir))
            continue;
        struct stat open {};
        if (::fstat(static_cast<int>(fd), &open) == 0 && open.st_dev == file.st_dev &&
            open.st_ino == file.st_ino) {
            held = static_cast<int>(fd);
            break;
        }
    }
    ::closedir(dir);
    return held;
}

void removeDatabaseFiles(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    ::unlink(name.constData());
    for (const char* ending : CompanionEndings)
        ::unlink((name + ending).constData());
}

// Copies the open database `from` into the new file `to` through a connection of its own, which
// shares the descriptors and locks SQLite holds on the file already.
bool copyHeldDatabase(const QString& from, const QString& to) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(from).constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    const SqliteHandle source(raw);
    if (rc != SQLITE_OK || !sys::createPrivateFile(to))
        return false;
    if (!writeDatabaseCopy(raw, to, nullptr).isEmpty()) {
        removeDatabaseFiles(to);
        return false;
    }
    return true;
}

} // namespace

bool isHeldOpen(const QString& path) {
    return heldDescriptor(path) >= 0;
}

bool copyFile(const QString& from, const QString& to) {
    const int held = heldDescriptor(from);
    if (held < 0)
        return sys::copyFileBytes(from, to);
    // The file's first bytes are read through the descriptor that holds it.
    char start[DatabaseHeaderSize] = {};
    const ssize_t n = ::pread(held, start, sizeof start, 0);
    return isDatabaseHeader(start, n) && copyHeldDatabase(from, to);
}

bool beginsAsDatabase(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    char start[DatabaseHeaderSize] = {};
    // A file shorter than the header reads as SQLITE_IOERR_SHORT_READ.
    return file->pMethods->xRead(file, start, sizeof start, 0) == SQLITE_OK &&
           isDatabaseHeader(start, sizeof start);
}

QString writeDatabaseCopy(sqlite3* source, const QString& target, int* code) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(sys::encodeName(target).constData(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    SqliteHandle copy(raw); // closes the copy on every path that leaves before the close below
    QString why;
    if (rc != SQLITE_OK) {
        why = sqliteCause(raw, rc);
    } else if (sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main")) {
        const int step = sqlite3_backup_step(backup, -1);
        const int finish = sqlite3_backup_finish(backup);
        rc = step != SQLITE_DONE ? step : finish;
        if (step != SQLITE_DONE || finish != SQLITE_OK)
            why = sqliteCause(raw, rc);
    } else {
        rc = sqlite3_extended_errcode(raw);
        why = sqliteCause(raw, rc);
    }
    // The copy keeps no journal of its own beside it: one file, ready to be moved or opened.
    char* err = nullptr;
    if (why.isEmpty() &&
        sqlite3_exec(raw, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &err) != SQLITE_OK) {
        rc = sqlite3_extended_errcode(raw);
        why = sqliteCause(raw, rc);
    }
    sqlite3_free(err);
    if (why.isEmpty()) {
        // A close that fails leaves the handle to the closer, which releases it once nothing uses it.
        if (sqlite3_close(raw) != SQLITE_OK) {
            why = QStringLiteral("kopya kapatılamadı");
            rc = 0;
        } else {
            copy.release();
        }
    }
    if (code)
        *code = why.isEmpty() ? SQLITE_OK : rc;
    return why;
}

} // namespace db

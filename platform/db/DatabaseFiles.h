#pragma once
// The database files on disk, and the one place of the program that touches them besides SQLite.
//
// SQLite keeps its locks on a database file as POSIX record locks, and the kernel drops every such
// lock a process holds on a file as soon as the process closes ANY descriptor of that file. A
// descriptor of the program's own opened on the database (or on its -wal or -shm file) and closed
// while a connection is open would therefore leave the connection without its locks: another
// program reading the database would take itself for the last user, fold the write-ahead log into
// the file and delete it while this program goes on writing into it, and every later change would
// be lost. Hence:
//   - the layer reads a database's header through SQLite's own descriptor (Connection::open);
//   - a file that the process holds open is never opened again through a descriptor of its own: an
//     open database is copied through SQLite's online backup, which shares SQLite's descriptors
//     (copyFile, for the file tree; Connection::backupTo);
//   - sizes and kinds of files are asked of the file's status (stat), which opens nothing.

#include <array>
#include <cstring>
#include <QByteArray>
#include <QString>

namespace db {

// The endings of the files SQLite makes beside a database ("<file>-journal" and so on) and reads
// back into it when it opens it.
inline constexpr std::array<const char*, 3> CompanionEndings{"-journal", "-wal", "-shm"};

// The first bytes of every SQLite database, its terminating zero included.
inline constexpr char DatabaseHeader[] = "SQLite format 3";
inline constexpr qsizetype DatabaseHeaderSize = sizeof DatabaseHeader; // 16

// Whether `start`, a file's first bytes, begins an SQLite database.
inline bool isDatabaseHeader(const char* start, qsizetype size) {
    return size >= DatabaseHeaderSize && std::memcmp(start, DatabaseHeader, DatabaseHeaderSize) == 0;
}

// Whether a descriptor of this process is open on the file that `path` names (a link is followed):
// an open database, its -wal or -shm file, or any other file the process holds. Such a file must not
// be opened and closed through another descriptor.
bool isHeldOpen(const QString& path);

// Copies the regular file `from` into the new file `to`, as the file tree copies and moves files:
//   - a file the process does not hold open, byte for byte with its mode (sys::copyFileBytes: nothing
//     named stays at `to` unless the copy is whole);
//   - a database that the process holds open, as a whole, consistent copy made through SQLite's online
//     backup (all that is committed, the part still in the write-ahead log included), private to the
//     user (mode 0600) like the database itself;
//   - any other file the process holds open (the -wal or -shm file of an open database) is not copied:
//     its bytes belong to the open database and are in that database's copy.
// Returns false when the copy is not whole; a failed copy leaves nothing at `to`.
bool copyFile(const QString& from, const QString& to);

} // namespace db

#pragma once
// What a database file of the layer looks like on disk: the files SQLite keeps beside it, and the
// header it begins with.

#include <array>
#include <cstring>
#include <QByteArray>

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

} // namespace db

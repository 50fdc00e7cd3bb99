#pragma once
// The file a backup is written to before it takes the backup's name: "<target's name>" inside a work
// folder of the program's beside the target (".<name>.<8 hex digits>.tmp", mode 0700, recorded and
// locked while the backup runs: sys::RecordedFolder, TemporaryRecords.h), private to the user (mode
// 0600) from its first byte, and renamed over the target in one step once it is whole. Every file
// SQLite makes beside it ("-journal", "-wal", "-shm") lies in the work folder too, and goes with it.
//
// Nothing outside the work folder is ever removed or changed: the files beside the target are the
// user's, whatever their names. What a killed backup left is removed by the next backup, copy, move or
// export, or the next start, as far as its record proves it (sys::removeProvedLeftovers).

#include "platform/sys/TemporaryRecords.h"

#include <QString>

namespace db {

class BackupTemporary {
public:
    // Makes the work folder and the temporary for `target`; throws db::Error naming the target and
    // the cause when it cannot.
    explicit BackupTemporary(const QString& target);
    ~BackupTemporary() = default;
    BackupTemporary(const BackupTemporary&) = delete;
    BackupTemporary& operator=(const BackupTemporary&) = delete;

    QString path() const { return folder_.inside(); }

    // Renames the temporary over the target in one step; the errno of a failure, 0 on success.
    int commit();

private:
    QString target_;
    sys::RecordedFolder folder_;
};

} // namespace db

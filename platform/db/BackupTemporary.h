#pragma once
// The file a backup is written to before it takes the backup's name: a file placed whole
// (sys::WholeFiles, WholeFiles.h) made in a work folder of the program's beside the target
// (".<name>.<8 hex digits>.tmp", mode 0700, recorded and locked while the backup runs), private to
// the user (mode 0600) from its first byte, and given the target's name in one step once it is whole.
// Every file SQLite makes beside it ("-journal", "-wal", "-shm") lies in the work folder too, and goes
// with it. A target that is a link is written where the link leads; a read-only one, or a folder, is
// refused before anything is written.
//
// Nothing outside the work folder is ever removed or changed: the files beside the target are the
// user's, whatever their names. What a killed backup left is removed by the next backup, copy, move or
// export, or the next start, as far as its record proves it (sys::removeProvedLeftovers).

#include "platform/sys/SaveFile.h"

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

    QString path() const { return file_.madePath(); }

    // Makes the temporary durable and gives it the target's name in one step; the cause of a failure
    // (in the program's words), empty on success.
    QString commit();

private:
    sys::SaveFile file_;
};

} // namespace db

#pragma once
// The file a backup is written to before it takes the backup's name: ".<name>.<8 hex digits>.tmp"
// beside the target, private to the user (mode 0600) from its first byte. While a backup runs its
// temporary is locked (flock), so that any copy of the program can tell a running backup's temporary
// from one that a killed or crashed backup left behind.
//
// A temporary that is not committed is removed together with every file SQLite made beside it
// ("-journal", "-wal", "-shm"): a failed backup leaves nothing behind.

#include <QString>

namespace db {

class BackupTemporary {
public:
    // Creates and locks a new temporary beside `target`; throws db::Error naming the target and the
    // cause when it cannot.
    explicit BackupTemporary(const QString& target);
    ~BackupTemporary();
    BackupTemporary(const BackupTemporary&) = delete;
    BackupTemporary& operator=(const BackupTemporary&) = delete;

    QString path() const { return path_; }

    // Renames the temporary over the target in one step; the errno of a failure, 0 on success.
    int commit();

    // Removes what earlier backups into `folder` left behind: the temporaries and their companion
    // files, only names of the backup's own pattern, only regular files of this user's that are empty
    // or hold an SQLite database, never one that a running backup holds.
    static void removeStale(const QString& folder);

private:
    QString target_;
    QString path_;
    int fd_ = -1; // holds the lock
    bool committed_ = false;
};

} // namespace db

#pragma once
// The file a backup is written to before it takes the backup's name. It lies in a folder of the
// program's own beside the target, ".tarvolin-senet-takip-yedek-<uid>" (the user's, mode 0700), as
// ".<name>.<8 hex digits>.tmp", private to the user (mode 0600) from its first byte, and is renamed
// over the target in one step once it is whole. While a backup runs its temporary is locked (flock),
// so that any copy of the program can tell a running backup's temporary from one that a killed or
// crashed backup left behind, whatever size that one had reached.
//
// Nothing outside that folder is ever removed or changed: the files beside the target are the user's,
// whatever their names. A temporary that is not committed is removed together with every file SQLite
// made beside it ("-journal", "-wal", "-shm"), and the folder goes as soon as nothing is left in it.
//
// The program notes the folder of each backup in a record of its own (a small file, private to the
// user, replaced in one step) before anything is written there, and strikes it once nothing of the
// backup's is left in it, so that what a killed backup left is found again wherever the next backup
// goes, and at the next start. One copy of the program at a time keeps a record (its single-instance
// lock); a record that cannot be written keeps no backup from being made.

#include <QString>

namespace db {

class BackupTemporary {
public:
    // Creates and locks a new temporary for `target`, its folder noted in `record` first when that is
    // given; throws db::Error naming the target and the cause when it cannot.
    explicit BackupTemporary(const QString& target, const QString& record = {});
    ~BackupTemporary();
    BackupTemporary(const BackupTemporary&) = delete;
    BackupTemporary& operator=(const BackupTemporary&) = delete;

    QString path() const { return path_; }

    // Renames the temporary over the target in one step; the errno of a failure, 0 on success.
    int commit();

    // Removes what earlier backups into `folder` left behind: the temporaries in the program's folder
    // there and their companion files, never one that a running backup holds; then that folder, when
    // nothing is left in it. A folder of that name that is not the user's own is left alone.
    static void removeStale(const QString& folder);

    // Removes what earlier backups left in each folder noted in `record` (as removeStale() does) and
    // strikes every folder that holds nothing of the program's any more. A folder that cannot be
    // reached now (the medium it is on is not mounted) stays noted; the record goes once it is empty.
    static void removeRecorded(const QString& record);

    // The program's folder for the temporaries of backups into `folder`.
    static QString temporaryFolder(const QString& folder);

private:
    QString target_;
    QString folder_; // the program's folder beside the target
    QString path_;
    QString record_;
    int fd_ = -1; // holds the lock
    bool committed_ = false;
};

} // namespace db

#pragma once
// Files and folders that only their owner may read: the database folder, the database with its -wal
// and -shm companions, and the backups hold every debtor's identity and the login password hashes.
// Modes are set whatever the umask and never through a symbolic link: a new file's on the open file
// itself, an existing file's or folder's on the name, which must not be a link.

#include <QString>

namespace sys {

// Takes every right of the group and of others off an existing file or folder (0644 becomes 0600,
// 0755 becomes 0700); the owner's rights stay as they are. A path that does not exist is left
// alone and counts as done. Returns false, with the reason in `error` when given, when the mode
// cannot be changed: a symbolic link, a file of another account, a file system without modes.
bool makePrivate(const QString& path, QString* error = nullptr);

// Creates `folder` and any missing parent (parents get the usual modes) and gives `folder` exactly
// the mode 0700, also when it existed already. Returns false, with the reason in `error`, when it
// cannot.
bool makePrivateFolder(const QString& folder, QString* error = nullptr);

// Creates a new, empty file with exactly the mode 0600. Fails (returns false, with the reason in
// `error`) when the path exists already, also as a symbolic link.
bool createPrivateFile(const QString& file, QString* error = nullptr);

// The same, leaving the new file open for reading and writing: its descriptor (close-on-exec), which
// the caller closes; -1 on failure.
int openNewPrivateFile(const QString& file, QString* error = nullptr);

// A file the program keeps for itself (a lock, a record) at `name` in the open folder `dirFd`, open
// for reading and writing (close-on-exec): a regular file of this user's, made with mode 0600 when
// missing and `create` is set. Whatever else stands at the name (a link, a FIFO, a device, a file of
// another account) is removed, never followed or waited on; a folder is not removed. -1, with errno,
// when no such file can be had (ENOENT: nothing stands there and `create` is not set).
int openOwnFileAt(int dirFd, const QByteArray& name, bool create);

// Opens the file at `path` that the program keeps for itself, as it stands, for reading only
// (close-on-exec): a regular file of this user's, opened without following a symbolic link and
// without waiting on a FIFO or a device. Nothing at the path is removed or changed. Returns the
// descriptor, which the caller closes; -1 when `path` holds no such file, with errno (ENOENT when
// nothing stands there) and the reason in Turkish in `error` when given: "bir sembolik bağlantı",
// "düz bir dosya değil (...)", "başka bir kullanıcının dosyası", or the cause of a failed open.
int openOwnFileForReading(const QString& path, QString* error = nullptr);

// The same for a folder the program keeps for itself: its descriptor (O_DIRECTORY, close-on-exec), the
// folder made with mode 0700 when missing and `create` is set, and closed to others when it was open
// to them. Whatever else stands at the name (a link, a FIFO, a device, a file) is removed, never
// followed; a folder of another account is left as it is (-1, EACCES).
int openOwnFolderAt(int dirFd, const QByteArray& name, bool create);

} // namespace sys

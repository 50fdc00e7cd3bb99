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

} // namespace sys

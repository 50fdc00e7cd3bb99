#pragma once
// One running copy of the program per installation and user.
//
// The lock is a file in a folder of the installation (the program uses its private "database"
// folder): "<name>-<uid>.lock", one for each account, so that no environment of the same user can
// lead a second copy past it and no other account's lock, live or dead, ever stands in the way. It
// is held by the kernel's file lock (flock) on the open file: the lock goes with the process, however
// that ends (a kill included), so a lock left behind is never stale. The file itself stays; it holds
// the process id of the copy that last took it, for people to read.
//
// The folder is closed to other accounts when it is the user's own and open to them; a lock file in
// it that is not a regular file of the user's own (a link, or a file another account put there while
// the folder was open) is replaced, never followed.

#include <QString>

namespace sys {

class SingleInstance {
public:
    // `folder` holds the lock file of `name` ("tarvolin-senet-takip"); nothing is opened yet.
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock for this process; false when another running copy of the user holds it. Holding
    // the lock already gives true. Where the lock file cannot be made at all (no such folder, a
    // read-only one) no copy can be seen, and this gives true: the program then meets the cause when
    // it opens its database there. The lock is released when the object goes away.
    bool tryAcquire();
    bool isAcquired() const { return acquired_; }

    // The lock file.
    QString lockFilePath() const { return path_; }

private:
    QString folder_;
    QString path_;
    int fd_ = -1; // the open lock file, kept while the object lives
    bool acquired_ = false;
};

} // namespace sys

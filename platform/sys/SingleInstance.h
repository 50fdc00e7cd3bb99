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
// it that is not a regular file of the user's own (a link, a FIFO, or a file another account put there
// while the folder was open) is replaced, never followed. A copy never runs unguarded: where no lock
// file can be had (a folder stands at its name, the folder is missing or read-only), the lock cannot be
// taken and says why.

#include <QString>
#include <stdexcept>

namespace sys {

// The lock file cannot be had; the message names it and the cause.
class InstanceLockError : public std::runtime_error {
public:
    explicit InstanceLockError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class SingleInstance {
public:
    // `folder` holds the lock file of `name` ("tarvolin-senet-takip"); nothing is opened yet.
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock for this process; false when another running copy of the user holds it. Holding
    // the lock already gives true. Throws InstanceLockError, naming the lock file, where no lock file
    // can be had (a folder at its name, no such folder, a read-only one): whether another copy runs
    // cannot be seen then. The lock is released when the object goes away.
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

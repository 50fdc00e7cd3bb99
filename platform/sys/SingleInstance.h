#pragma once
// One running copy of the program per user session.
//
// The copy that starts first takes a lock file in the session's runtime folder ($XDG_RUNTIME_DIR,
// private to the user and emptied at log-out; without it the temporary folder, with the user's id in
// the file name). A later copy finds the lock held and is told so. A lock left by a copy that died
// is recognised by its dead process and taken over.

#include <memory>
#include <QString>

class QLockFile;

namespace sys {

class SingleInstance {
public:
    // `name` tells programs apart ("tarvolin-senet-takip").
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock for this process; false when another running copy holds it. Holding the lock
    // already gives true. The lock is released when the object goes away.
    bool tryAcquire();
    bool isAcquired() const { return acquired_; }

    // The lock file of `name` for the current user session.
    static QString lockFilePath(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace sys

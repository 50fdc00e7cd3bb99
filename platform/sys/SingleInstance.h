#pragma once
// One running copy of the program per user.
//
// The copy that starts first takes a lock file in a folder private to the user: the session's
// runtime folder ($XDG_RUNTIME_DIR, emptied at log-out) when it is a real folder of the user's own
// that no other account may enter; otherwise a folder of the user's own under the temporary folder,
// "<name>-<uid>", made with mode 0700. A name there that another account took first, or that is a
// link, is passed over for the next ("<name>-<uid>-1", "-2", …): every copy of the user walks the
// same names and stops at the same folder, and no other account can keep the program from starting.
// A later copy finds the lock held and is told so. A lock left by a copy that died is recognised by
// its dead process and taken over.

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
    // already gives true. Where no private folder can be made at all, no copy can be seen and this
    // gives true. The lock is released when the object goes away.
    bool tryAcquire();
    bool isAcquired() const { return acquired_; }

    // The lock file of `name` for the current user, in its private folder (made when missing); empty
    // when no private folder could be made.
    static QString lockFilePath(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace sys

#pragma once
// An ordinary account for the cases that matter to users, where modes and limits hold as for any
// user: where the tests run as root (in CI), the account 65534, with the files it works on given to
// it first; otherwise the tests' own account.

#include <functional>
#include <QByteArray>
#include <QStringList>
#include <sys/resource.h>

namespace testing_support {

// The usual soft limit of open files of an account.
inline constexpr rlim_t UsualOpenFiles = 1024;

// Gives `paths`, with everything in them (links as links), to the ordinary account; nothing to do
// when the tests do not run as root. False when anything could not be given.
bool giveToOrdinaryUser(const QStringList& paths);

// Makes the calling process (a child, before it works) the ordinary account, with at most
// `openFiles` files open at once when given (0: the limit stays). False when it cannot.
bool becomeOrdinaryUser(rlim_t openFiles = 0);

// Runs `work` in a child process of the ordinary account and returns what it returns. `asRoot`, when
// given, runs in the child first, before it gives up root. A child that has not ended after `seconds`
// (0: no bound) is ended by its alarm. `ended`, when given, tells whether the child ended well.
QByteArray inOrdinaryChild(const std::function<QByteArray()>& work, const std::function<void()>& asRoot = {},
                           unsigned seconds = 0, bool* ended = nullptr);

} // namespace testing_support

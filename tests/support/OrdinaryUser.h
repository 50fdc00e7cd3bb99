#pragma once
// An ordinary account for the cases that matter to users, where modes and limits hold as for any
// user: where the tests run as root (in CI), the account 65534, with the files it works on given to
// it first; otherwise the tests' own account.

#include <functional>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/resource.h>

class QProcess;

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

// A program of the build (a worker a test starts) that the ordinary account can run wherever the
// checkout lies. In a checkout that only root may enter (a clone in root's home folder, or in a folder
// of mode 0700), that account reaches neither the program nor the build's libraries it loads nor the
// sanitizers' suppression files; where the tests run as root, these are therefore put into a folder
// of the test's own open to the account (linked where the disk allows, copied otherwise), and the
// program runs from there with them. Otherwise the program runs where it is.
class OrdinaryProgram {
public:
    explicit OrdinaryProgram(const QString& program);
    OrdinaryProgram(const OrdinaryProgram&) = delete;
    OrdinaryProgram& operator=(const OrdinaryProgram&) = delete;

    // Empty when the program is ready to run; otherwise what kept it from being so.
    QString why() const { return why_; }
    // The program to start.
    QString path() const { return path_; }
    // The environment to start it with: the test's own of the moment, the copied libraries first in
    // the search and the suppression files read from their copies.
    QProcessEnvironment environment() const;
    // Sets `process` up to start the program: its path, its environment and its working folder (the
    // program's own folder, which the account may enter).
    void prepare(QProcess& process) const;

private:
    QTemporaryDir folder_;
    QString path_;
    QProcessEnvironment changes_; // what differs from the test's own environment
    QString why_;
};

} // namespace testing_support

#include "tests/support/OrdinaryUser.h"

#include "platform/sys/FileNames.h"

#include <ftw.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

constexpr uid_t OrdinaryId = 65534;

int giveEntry(const char* path, const struct stat*, int, FTW*) {
    return ::lchown(path, OrdinaryId, OrdinaryId) == 0 ? 0 : 1;
}

} // namespace

bool giveToOrdinaryUser(const QStringList& paths) {
    if (::geteuid() != 0)
        return true;
    bool given = true;
    for (const QString& path : paths)
        given = ::nftw(sys::encodeName(path).constData(), giveEntry, 16, FTW_PHYS) == 0 && given;
    return given;
}

bool becomeOrdinaryUser(rlim_t openFiles) {
    if (openFiles) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return false;
        limit.rlim_cur = openFiles;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return false;
    }
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(OrdinaryId) == 0 && ::setuid(OrdinaryId) == 0);
}

QByteArray inOrdinaryChild(const std::function<QByteArray()>& work, const std::function<void()>& asRoot,
                           unsigned seconds, bool* ended) {
    int channel[2];
    if (::pipe(channel) != 0) {
        if (ended)
            *ended = false;
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (asRoot && ::geteuid() == 0)
            asRoot();
        if (!becomeOrdinaryUser())
            ::_exit(3);
        ::alarm(seconds);
        const QByteArray out = work();
        for (qsizetype at = 0; at < out.size();) {
            const ssize_t n = ::write(channel[1], out.constData() + at, static_cast<size_t>(out.size() - at));
            if (n <= 0)
                ::_exit(4);
            at += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray in;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        in.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
    if (ended)
        *ended = waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return in;
}

} // namespace testing_support

#include "platform/sys/FolderRemoval.h"

#include "platform/sys/FileIdentity.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace sys {
namespace {

// The signal a broken lease sends: one whose default action is to do nothing.
constexpr int LeaseBreakSignal = SIGURG;

// Whether a broken lease's signal passes without effect: no handler of the program's takes it.
bool leaseBreakIsHarmless() {
    struct sigaction action {};
    if (::sigaction(LeaseBreakSignal, nullptr, &action) != 0)
        return false;
    return !(action.sa_flags & SA_SIGINFO) && (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN);
}

// The regular file `name` of the folder `dirFd`, open under a write lease while the object lives.
class FileLease {
public:
    FileLease(int dirFd, const char* name, const struct stat& named) {
        if (!leaseBreakIsHarmless())
            return;
        // Opening never waits for another holder's lease to break.
        fd_ = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat open {};
        if (fd_ < 0 || ::fstat(fd_, &open) != 0 || identityOf(open) != identityOf(named))
            return;
        // The signal is chosen before the lease exists: no break can bring the default one.
        taken_ = ::fcntl(fd_, F_SETSIG, LeaseBreakSignal) == 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
    }
    ~FileLease() {
        if (fd_ >= 0)
            ::close(fd_); // gives the lease back; an opener waiting for it goes on
    }
    FileLease(const FileLease&) = delete;
    FileLease& operator=(const FileLease&) = delete;

    // Whether the lease is held and unbroken: no other process has the file open, nor has opened it
    // since the lease was taken.
    bool holds() const { return taken_ && ::fcntl(fd_, F_GETLEASE) == F_WRLCK; }

private:
    int fd_ = -1;
    bool taken_ = false;
};

enum class Step {
    Removed,
    Folder, // a folder, to be emptied first
    Stays,  // cannot be removed; the walk goes on
    Held,   // held open by another process, or cannot be told to be free: the walk ends
};

Step removeAt(int dirFd, const char* name, FileProof proof) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Step::Removed : Step::Stays;
    if (S_ISDIR(st.st_mode))
        return Step::Folder;
    if (proof == FileProof::NotHeldOpen && S_ISREG(st.st_mode)) {
        const FileLease lease(dirFd, name, st);
        if (!lease.holds())
            return Step::Held;
        return ::unlinkat(dirFd, name, 0) == 0 ? Step::Removed : Step::Stays;
    }
    return ::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT ? Step::Removed : Step::Stays;
}

// A folder the walk is in: its name in the folder above, its identity, and the entries in it that
// stay (not tried again when it is listed afresh).
struct Level {
    QByteArray name;
    FileIdentity identity;
    std::set<QByteArray> kept;
};

QByteArray pathOf(const std::vector<Level>& levels, const QByteArray& name = {}) {
    QByteArray path;
    for (size_t i = 1; i < levels.size(); ++i)
        path += levels[i].name + '/';
    if (name.isEmpty())
        path.chop(1);
    return path + name;
}

// What the walk does next in the folder `current` after listing it once.
struct Listing {
    Step step = Step::Removed; // Folder: go down into `inner`; Held: end; otherwise: the folder is done
    QByteArray inner;
};

Listing listAndRemove(int current, std::vector<Level>& levels, FileProof proof, FolderRemoval& result) {
    const int listFd = ::openat(current, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return {Step::Stays, {}};
    }
    Level& level = levels.back();
    Listing next;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || level.kept.count(QByteArray(name)))
            continue;
        const Step step = removeAt(current, name, proof);
        if (step == Step::Removed)
            continue;
        if (step == Step::Stays) {
            level.kept.insert(QByteArray(name));
            result.stayed.push_back(pathOf(levels, QByteArray(name)));
            continue;
        }
        next = {step, step == Step::Folder ? QByteArray(name) : QByteArray()};
        break;
    }
    ::closedir(dir);
    return next;
}

} // namespace

FolderRemoval emptyFolderAt(int dirFd, FileProof proof) {
    FolderRemoval result;
    int current = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (current < 0 || ::fstat(current, &st) != 0) {
        if (current >= 0)
            ::close(current);
        result.stayed.push_back({});
        return result;
    }
    std::vector<Level> levels{{{}, identityOf(st), {}}};
    for (;;) {
        const Listing listing = listAndRemove(current, levels, proof, result);
        if (listing.step == Step::Held || (listing.step == Step::Stays && levels.size() == 1)) {
            result.stayed.push_back(pathOf(levels));
            break;
        }
        if (listing.step == Step::Folder) {
            const int inner =
                ::openat(current, listing.inner.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner < 0 || ::fstat(inner, &st) != 0) {
                if (inner >= 0)
                    ::close(inner);
                levels.back().kept.insert(listing.inner);
                result.stayed.push_back(pathOf(levels, listing.inner));
                continue;
            }
            ::close(current);
            current = inner;
            levels.push_back({listing.inner, identityOf(st), {}});
            continue;
        }
        if (levels.size() == 1)
            break; // the folder given holds nothing more that can go
        // Back up one level, into the very folder the walk came down from.
        const Level done = std::move(levels.back());
        levels.pop_back();
        if (listing.step == Step::Stays) // the folder could not be listed: it keeps what it holds
            result.stayed.push_back(pathOf(levels, done.name));
        const int up = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = up;
        if (up < 0 || ::fstat(up, &st) != 0 || identityOf(st) != levels.back().identity) {
            result.stayed.push_back(pathOf(levels, done.name));
            break;
        }
        if (listing.step == Step::Removed && done.kept.empty() &&
            ::unlinkat(current, done.name.constData(), AT_REMOVEDIR) == 0)
            continue;
        levels.back().kept.insert(done.name);
        if (listing.step == Step::Removed && done.kept.empty())
            result.stayed.push_back(pathOf(levels, done.name));
    }
    if (current >= 0)
        ::close(current);
    result.whole = result.stayed.empty();
    return result;
}

} // namespace sys

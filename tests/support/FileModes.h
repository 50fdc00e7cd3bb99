#pragma once
// File modes in tests: a file's permission bits, and a umask set for the lifetime of a scope.

#include <QFile>
#include <QString>
#include <sys/stat.h>

namespace testing_support {

// The permission bits of `path` itself (a link is not followed); -1 when it does not exist.
inline int fileMode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

inline bool setFileMode(const QString& path, int mode) {
    return ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0;
}

// The process's umask (also the one of the programs it starts) while the object lives.
class ScopedUmask {
public:
    explicit ScopedUmask(int mask) : previous_(::umask(static_cast<mode_t>(mask))) {}
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

} // namespace testing_support

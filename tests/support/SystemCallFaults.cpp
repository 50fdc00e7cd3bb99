/*
 * Makes chosen system calls fail on demand. The functions defined here bear the names of the C
 * library's own, so calls that the dynamic linker binds to them arrive here first; each checks the
 * faults now set and otherwise passes the call on to the library's function. The faults are shared
 * by the whole process and stay until clearFaults(), so a test has to clear them before other work
 * goes on.
 */
#include "tests/support/SystemCallFaults.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The end of the names of the files whose writes fail, the beginning of the folders that cannot be
// made, and their errors; 0 while none fail.
char writeSuffix[256];
std::atomic<int> writeError{0};
std::atomic<bool> beforeNamed{false}; // also the files in a work folder
char folderPrefix[4096];
std::atomic<int> folderError{0};
std::atomic<bool> noExchange{false};

// Whether the path `path` is one of a file written in a work folder of the program's: a part
// "/.<name>.<8 hex digits>.part/".
bool inWorkFolder(const char* path) {
    // In "/x/.report.0a1b2c3d.part/data" the walk back from ".part/" counts eight hex digits and
    // then meets a dot, so it matches. Counting stops at nine, which is how a longer run of digits
    // is told apart. A ".part/" that does not fit is passed over and the search goes on behind it.
    for (const char* at = std::strstr(path, ".part/"); at; at = std::strstr(at + 1, ".part/")) {
        const char* start = at;
        int digits = 0;
        while (start > path && std::isxdigit(static_cast<unsigned char>(start[-1])) && digits < 9) {
            --start;
            ++digits;
        }
        if (digits == 8 && start - path >= 3 && start[-1] == '.')
            return true;
    }
    return false;
}

// Whether a write to `fd` fails; errno is set when it does.
bool writeFails(int fd) {
    // Read once, so errno gets the value tested here even if another thread clears the fault
    // meanwhile.
    const int error = writeError;
    if (!error)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    // One byte is left for the terminating zero, which readlink does not write. When the link
    // cannot be read, as for a closed descriptor, the real call goes ahead and reports its own
    // error.
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n < 0)
        return false;
    path[n] = '\0';
    const size_t length = std::strlen(writeSuffix);
    // With the suffix ".db", a descriptor open on "/tmp/a.db" fails and one on "/tmp/a.db-wal"
    // does not.
    const bool ends = static_cast<size_t>(n) >= length && std::strcmp(path + n - length, writeSuffix) == 0;
    if (!ends && !(beforeNamed && inWorkFolder(path)))
        return false;
    errno = error;
    return true;
}

// RTLD_NEXT finds the definition that follows this one in the search order; a plain lookup could
// return the replacement itself and recurse without end.
template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    // The lookup runs once, at the first call.
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return writeFails(fd) ? -1 : real(fd, bytes, count);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t at) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return writeFails(fd) ? -1 : real(fd, bytes, count, at);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t at) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return writeFails(fd) ? -1 : real(fd, bytes, count, at);
}

extern "C" int mkdir(const char* path, mode_t mode) {
    static const auto real = next<int (*)(const char*, mode_t)>("mkdir");
    const int error = folderError;
    // A plain comparison of texts: the prefix "/tmp/a" also covers "/tmp/ab", and a relative path
    // matches only a prefix written the same way.
    if (error && std::strncmp(path, folderPrefix, std::strlen(folderPrefix)) == 0) {
        errno = error;
        return -1;
    }
    return real(path, mode);
}

extern "C" int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned int flags) {
    static const auto real = next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    // EINVAL is also the kernel's answer where a file system does not support the flag. Renames
    // without the exchange flag go through.
    if (noExchange && (flags & RENAME_EXCHANGE)) {
        errno = EINVAL;
        return -1;
    }
    return real(fromFd, from, toFd, to, flags);
}

namespace testing_support {

void failWrites(const char* suffix, int error) {
    // The text is set before the error, because a non-zero error is what makes writeFails look at
    // the text.
    std::snprintf(writeSuffix, sizeof writeSuffix, "%s", suffix);
    writeError = error;
}

void failWritesBeforeNamed(int error) {
    // Linux shows a file without a name with " (deleted)" at the end of its /proc link, so that
    // suffix catches it. beforeNamed stays set through a later failWrites(), until clearFaults().
    beforeNamed = true;
    failWrites(" (deleted)", error);
}

void failFolderCreation(const char* prefix, int error) {
    std::snprintf(folderPrefix, sizeof folderPrefix, "%s", prefix);
    folderError = error;
}

void refuseNameExchange() {
    noExchange = true;
}

// The suffix and the prefix keep their texts, but nothing consults them while their errors are 0.
void clearFaults() {
    noExchange = false;
    writeError = 0;
    beforeNamed = false;
    folderError = 0;
}

} // namespace testing_support

// A process of its own for the file tests, to be cut off in the middle of its work:
//
//   file-worker CUT move ENTRY FOLDER             moves ENTRY into FOLDER as the file browser does
//   file-worker CUT backup CONNECTION-TEXT TARGET backs the database up into TARGET as the backup
//                                                 dialog does
//
// CUT says how the work is cut off once the worker is ready for it:
//   kill:BYTES    a write that makes a file longer than BYTES kills the worker outright (SIGXFSZ), as
//                 a kill or a power cut stops a program in the middle of its work;
//   full:SUFFIX   every write to a file whose name ends in SUFFIX fails as on a full disk.
// Exit code 0 when the work was done, 1 when it failed, 2 for a wrong call.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "shell/frmBackupDatabase.h"
#include "tests/shell/FileWorker.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <QApplication>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The end of the names of the files whose writes fail; empty while none do.
char fullSuffix[256];
std::atomic<bool> writesFail{false};

// Whether a write to `fd` fails as on a full disk.
bool diskFullFor(int fd) {
    if (!writesFail)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    const size_t length = std::strlen(fullSuffix);
    if (n < 0 || static_cast<size_t>(n) < length)
        return false;
    path[n] = '\0';
    if (std::strcmp(path + n - length, fullSuffix) != 0)
        return false;
    errno = ENOSPC;
    return true;
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    return diskFullFor(fd) ? -1 : real(fd, bytes, count);
}

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t at) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return diskFullFor(fd) ? -1 : real(fd, bytes, count, at);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t at) {
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return diskFullFor(fd) ? -1 : real(fd, bytes, count, at);
}

namespace {

// Sets up how the work is cut off; false for a CUT that is none of the forms above.
bool cutOff(const QString& cut) {
    const QString how = cut.section(QLatin1Char(':'), 0, 0);
    const QString what = cut.section(QLatin1Char(':'), 1);
    if (how == QLatin1String("kill")) {
        const rlim_t bytes = what.toULongLong();
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit size{bytes, bytes};
        return ::setrlimit(RLIMIT_FSIZE, &size) == 0;
    }
    if (how == QLatin1String("full") && !what.isEmpty() && what.size() < int(sizeof fullSuffix)) {
        std::strcpy(fullSuffix, what.toLocal8Bit().constData());
        writesFail = true;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 5)
        return 2;
    if (args[2] == QLatin1String("move")) {
        shell_test::NoOwner owner;
        MdlDosya module(owner);
        module.operation = MdlDosya::Move;
        module.fileList = args[3];
        module.destination = args[4];
        if (!cutOff(args[1]))
            return 2;
        module.DeleteSelectedItems();
        return 0;
    }
    if (args[2] == QLatin1String("backup")) {
        try {
            db::Connection connection = db::Connection::open(args[3]);
            if (!cutOff(args[1]))
                return 2;
            connection.backupTo(args[4], BackupRecordFile());
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    return 2;
}

// A process of its own for the file tests, to be cut off in the middle of its work:
//
//   file-worker CUT move ENTRY FOLDER             moves ENTRY into FOLDER as the file browser does
//   file-worker CUT copy ENTRY FOLDER             copies ENTRY into FOLDER as the file browser does
//   file-worker CUT backup CONNECTION-TEXT TARGET backs the database up into TARGET as the backup
//                                                 dialog does
//
// CUT says how the work is cut off once the worker is ready for it:
//   kill:BYTES    a write that makes a file longer than BYTES kills the worker outright (SIGXFSZ), as
//                 a kill or a power cut stops a program in the middle of its work;
//   full:SUFFIX   every write to a file whose name ends in SUFFIX fails as on a full disk;
//   none          the work is not cut off.
// Exit code 0 when the work was done, 1 when it failed, 2 for a wrong call.

#include "tests/shell/FileWorker.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <QApplication>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Sets up how the work is cut off; false for a CUT that is none of the forms above.
bool cutOff(const QString& cut) {
    if (cut == QLatin1String("none"))
        return true;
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
    if (how == QLatin1String("full") && !what.isEmpty()) {
        testing_support::failWrites(what.toLocal8Bit().constData(), ENOSPC);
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
    if (args[2] == QLatin1String("move") || args[2] == QLatin1String("copy")) {
        shell_test::NoOwner owner;
        MdlDosya module(owner);
        module.operation = args[2] == QLatin1String("move") ? MdlDosya::Move : MdlDosya::Copy;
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
            connection.backupTo(args[4]);
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    return 2;
}

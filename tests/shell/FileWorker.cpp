// A process of its own for the file tests, to be cut off in the middle of its work:
//
//   file-worker CUT move ENTRY FOLDER             moves ENTRY into FOLDER as the file browser does
//   file-worker CUT copy ENTRY FOLDER             copies ENTRY into FOLDER as the file browser does
//   file-worker CUT backup CONNECTION-TEXT TARGET backs the database up into TARGET as the backup
//                                                 dialog does
//   file-worker CUT pictures PAGES TARGET         exports a report of PAGES pages as one PNG picture
//                                                 a page, as the preview does
//   file-worker CUT start                         starts the program up to its login window
//                                                 (TARVOLIN_PROGRAM_FOLDER's installation)
//
// CUT says how the work is cut off once the worker is ready for it:
//   kill:BYTES    a write that makes a file longer than BYTES kills the worker outright (SIGXFSZ), as
//                 a kill or a power cut stops a program in the middle of its work;
//   stop:BYTES    such a write stops the worker (SIGSTOP), for the test to kill it (SIGKILL);
//   full:SUFFIX   every write to a file whose name ends in SUFFIX fails as on a full disk;
//   none          the work is not cut off.
// Every message the work shows is written to the standard output, one a line, and answered Ok.
// Exit code 0 when the work was done, 1 when it failed, 2 for a wrong call.

#include "tests/shell/FileWorker.h"

#include "app/Module1.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SharedWindow.h"
#include "platform/report/Export.h"
#include "platform/sys/TemporaryRecords.h"
#include "shell/Main.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <QApplication>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void stopHere(int) {
    ::kill(::getpid(), SIGSTOP);
}

// Sets up how the work is cut off; false for a CUT that is none of the forms above.
bool cutOff(const QString& cut) {
    if (cut == QLatin1String("none"))
        return true;
    const QString how = cut.section(QLatin1Char(':'), 0, 0);
    const QString what = cut.section(QLatin1Char(':'), 1);
    if (how == QLatin1String("kill") || how == QLatin1String("stop")) {
        const rlim_t bytes = what.toULongLong();
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, how == QLatin1String("kill") ? SIG_DFL : stopHere);
        const rlimit size{bytes, bytes};
        return ::setrlimit(RLIMIT_FSIZE, &size) == 0;
    }
    if (how == QLatin1String("full") && !what.isEmpty()) {
        testing_support::failWrites(what.toLocal8Bit().constData(), ENOSPC);
        return true;
    }
    return false;
}

// A report of `pages` pages with a few lines of text on each.
report::PreparedReport reportOf(int pages) {
    report::PreparedReport r;
    r.title = QStringLiteral("Senet Listesi");
    r.styles.push_back({});
    for (int page = 1; page <= pages; ++page) {
        report::PreparedPage p{QSizeF(210, 297), {}};
        for (int line = 0; line < 40; ++line) {
            report::PreparedItem text;
            text.rect = QRectF(10, 10 + line * 6.5, 190, 6);
            text.lines = QStringList{
                QStringLiteral("Sayfa %1, satır %2: Şükrü Işık, Çağla Öztürk").arg(page).arg(line)};
            p.items.push_back(text);
        }
        r.pages.push_back(std::move(p));
    }
    return r;
}

int work(const QStringList& args) {
    const QString& cut = args[1];
    const QString what = args.value(2);
    if ((what == QLatin1String("move") || what == QLatin1String("copy")) && args.size() == 5) {
        shell_test::NoOwner owner;
        MdlDosya module(owner);
        module.operation = what == QLatin1String("move") ? MdlDosya::Move : MdlDosya::Copy;
        module.fileList = args[3];
        module.destination = args[4];
        if (!cutOff(cut))
            return 2;
        module.DeleteSelectedItems();
        return 0;
    }
    if (what == QLatin1String("backup") && args.size() == 5) {
        try {
            db::Connection connection = db::Connection::open(args[3]);
            if (!cutOff(cut))
                return 2;
            // As the dialog does: what killed work left first, then the backup.
            sys::removeProvedLeftovers();
            connection.backupTo(args[4]);
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (what == QLatin1String("pictures") && args.size() == 5) {
        const report::PreparedReport prepared = reportOf(args[3].toInt());
        if (!cutOff(cut))
            return 2;
        try {
            report::ImageExport(report::ImageExport::Format::Png).exportTo(prepared, args[4]);
        } catch (const report::ReportError& e) {
            std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
            return 1;
        }
        return 0;
    }
    if (what == QLatin1String("start") && args.size() == 3) {
        if (!cutOff(cut))
            return 2;
        StartResult started;
        {
            ProgramInstance instance;
            started = Main(instance);
            forms::unloadAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        MainConnection() = db::Connection();
        LoginConnection() = db::Connection();
        LoginRecordset() = db::Recordset();
        return started == StartResult::Running ? 0 : 1;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const forms::ScopedAnswerer answerer([](const forms::MessageRequest& r) {
        std::printf("%s\n", r.text.toUtf8().constData());
        std::fflush(stdout);
        return forms::Answer::Ok;
    });
    return work(QApplication::arguments());
}

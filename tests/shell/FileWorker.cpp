// A process of its own for the file tests, to be cut off in the middle of its work:
//
//   file-worker LIMIT kill|fail move ENTRY FOLDER             moves ENTRY into FOLDER as the file
//                                                             browser does
//   file-worker LIMIT kill|fail backup CONNECTION-TEXT TARGET backs the database up into TARGET
//
// Once it is ready to work, the worker may write files of at most LIMIT bytes: a write past that kills
// it ("kill": SIGXFSZ, as a kill or a power cut stops a program) or fails ("fail": as on a full disk).
// Exit code 0 when the work was done, 1 when it failed, 2 for a wrong call.

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "shell/MdlDosya.h"

#include <csignal>
#include <cstdio>
#include <QApplication>
#include <sys/resource.h>

namespace {

// An owner window with nothing in it: the move needs none of it.
class NoOwner : public FileBrowserOwner {
public:
    QString activeControlName() const override { return QStringLiteral("lv"); }
    QWidget* ownerWindow() const override { return nullptr; }
    int rowCount() const override { return 0; }
    FileBrowserRow row(int) const override { return {}; }
    int selectedRow() const override { return -1; }
    void selectAllRows() override {}
    void setDisplayMode(int) override {}
    void editSelectedLabel() override {}
    QString selectedNodeKey() const override { return {}; }
    QString selectedNodeFullPath() const override { return {}; }
    bool isSelectedNodeExpanded() const override { return false; }
    void expandSelectedNode() override {}
    void selectNode(const QString&) override {}
    void setStatusText(const QString&) override {}
    void lvdblclck() override {}
    void cut_d() override {}
    void copy_d() override {}
    void paste_d() override {}
    void svojstva_() override {}
    void osvjezi_11() override {}
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 6)
        return 2;
    const rlim_t limit = args[1].toULongLong();
    const rlimit size{limit, limit};
    ::signal(SIGXFSZ, args[2] == QLatin1String("kill") ? SIG_DFL : SIG_IGN);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (args[3] == QLatin1String("move")) {
        NoOwner owner;
        MdlDosya module(owner);
        module.operation = MdlDosya::Move;
        module.fileList = args[4];
        module.destination = args[5];
        ::setrlimit(RLIMIT_FSIZE, &size);
        module.DeleteSelectedItems();
        return 0;
    }
    if (args[3] == QLatin1String("backup")) {
        try {
            db::Connection connection = db::Connection::open(args[4]);
            ::setrlimit(RLIMIT_FSIZE, &size);
            connection.backupTo(args[5]);
        } catch (const db::Error& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    return 2;
}

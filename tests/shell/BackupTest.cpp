// The backup dialog: a copy of the open database that is whole and readable, the failure messages,
// the progress display and the folder lists.

#include "platform/db/ConnectionText.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/TemporaryRecords.h"
#include "schema/Schema.h"
#include "shell/FolderLists.h"
#include "shell/frmBackupDatabase.h"
#include "shell/Main.h"
#include "shell/ProgressBar.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileModes.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// While set, renaming a file fails as a full or failing disk makes it fail.
std::atomic<bool> renamesFail{false};
} // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    if (renamesFail) {
        errno = EIO;
        return -1;
    }
    return real(from, to);
}

namespace {

using shell_test::waitFor;

class BackupTest : public shell_test::ShellTest {
protected:
    BackupTest() {
        OpenMainConnection();
        target.setAutoRemove(true);
    }

    frmBackupDatabase& open() {
        frmBackupDatabase& dialog = forms::shared<frmBackupDatabase>();
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        return dialog;
    }

    // Presses "Yedek  Al" with the given folder and name.
    void backUp(frmBackupDatabase& dialog, const QString& path, const QString& name) {
        ui<QLineEdit>(dialog, "txtPath")->setText(path);
        ui<QLineEdit>(dialog, "txtFile")->setText(name);
        QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton7"), Qt::LeftButton);
    }

    // A connection to a copy of the database (the copy keeps the database's password).
    db::Connection openCopy(const QString& file) {
        const QString password = sys::InstallConfig::load(folder.path())
                                     .value(QLatin1String(sys::InstallConfig::DatabasePassword));
        return db::Connection::open(db::ConnectionText::compose(file, password));
    }

    // Debtors with long addresses, about a kilobyte each, to give the database a size.
    static void addDebtors(int debtors) {
        db::Transaction tx(MainConnection());
        const QString address = QString(1000, QLatin1Char('a'));
        for (int id = 1; id <= debtors; ++id)
            MainConnection().execute(QStringLiteral("INSERT INTO TBLSENETKIMLIK (ID, B_ADI, B_ADRES) VALUES (?, ?, ?)"),
                                     {id, QStringLiteral("Borçlu %1").arg(id), address});
        tx.commit();
    }

    static long long count(db::Connection& c, const char* table) {
        return c.scalar(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(table)).toInt();
    }

    QTemporaryDir target;
    // The program's records of its temporaries live in the user's data folder: one of the test's own.
    QTemporaryDir dataHome;
    shell_test::ScopedEnv dataHomeEnv{"XDG_DATA_HOME", dataHome.path()};
};

TEST_F(BackupTest, OpensOnTheHomeFolderWithANameFromTheDate) {
    frmBackupDatabase& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Yedek Alma İşlemi"));
    EXPECT_EQ(ui<QLineEdit>(dialog, "txtPath")->text(), QDir::homePath());
    EXPECT_TRUE(ui<QLineEdit>(dialog, "txtFile")->text().startsWith(QStringLiteral("Tarvolin ")));
    EXPECT_FALSE(ui<QLineEdit>(dialog, "txtFile")->text().contains(QLatin1Char('/')));
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->path(), QDir::homePath());
    EXPECT_EQ(ui<DriveList>(dialog, "Drive")->itemData(0).toString(), QDir::homePath());
    EXPECT_FALSE(ui<ProgressBar>(dialog, "prgbar")->isVisible());
    EXPECT_EQ(ui<ProgressBar>(dialog, "prgbar")->text(), QStringLiteral("prgbar"));
    EXPECT_EQ(ui<ProgressBar>(dialog, "prgbar")->max(), 100);
    ui<QLineEdit>(dialog, "txtPath")->setText(QStringLiteral("/a/b"));
    ui<QLineEdit>(dialog, "txtFile")->setText(QStringLiteral("yedek"));
    EXPECT_EQ(dialog.destination(), QStringLiteral("/a/b/yedek.mdb"));
}

TEST_F(BackupTest, ACopyMadeWhileTheDatabaseIsOpenIsWholeAndReadable) {
    // The program holds the database open and has written to it since it opened it.
    MainConnection().execute(
        QStringLiteral("INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KOOP_AD) VALUES (1, 'Örnek')"));
    setup::addLoginAccount(MainConnection(), QStringLiteral("ayşe"), QStringLiteral("parola-1"));
    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(1);
    backUp(dialog, target.path(), QStringLiteral("Tarvolin yedek"));
    const QString copy = target.filePath(QStringLiteral("Tarvolin yedek.mdb"));
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Tarvolin yedek.mdb")});
    {
        db::Connection c = openCopy(copy);
        for (const char* table : {"Users", "TblIl", "TblIlce", "TblHataTur", "TBLKOOPERATIF_TANIMLA"})
            EXPECT_EQ(count(c, table), count(MainConnection(), table)) << table;
        EXPECT_EQ(
            c.scalar(QStringLiteral("SELECT KOOP_AD FROM TBLKOOPERATIF_TANIMLA WHERE ID = 1")).toString(),
            QStringLiteral("Örnek"));
        EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // The progress display, then one success message.
    EXPECT_TRUE(ui<ProgressBar>(dialog, "prgbar")->isVisible());
    ASSERT_TRUE(waitFor([this] { return !messages.empty(); }));
    QTest::qWait(50);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Yedek Alma İşlemi Başarıyla Tamamlandı!"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Successful Backup Procedure!"));
    EXPECT_EQ(messages[0].icon, forms::Icon::Information);
    EXPECT_FALSE(ui<ProgressBar>(dialog, "prgbar")->isVisible());
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_EQ(ui<ProgressBar>(dialog, "prgbar")->value(), 100);

    // A second backup under the same name replaces the file without a question.
    MainConnection().execute(
        QStringLiteral("UPDATE TBLKOOPERATIF_TANIMLA SET KOOP_AD = 'Yeni' WHERE ID = 1"));
    messages.clear();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    backUp(dialog, target.path(), QStringLiteral("Tarvolin yedek"));
    EXPECT_TRUE(messages.empty());
    db::Connection c = openCopy(copy);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT KOOP_AD FROM TBLKOOPERATIF_TANIMLA WHERE ID = 1")).toString(),
              QStringLiteral("Yeni"));
}

// The new copy takes the place of the earlier backup in one step: when that step fails, the earlier
// backup is still there, whole, and nothing else is left beside it.
TEST_F(BackupTest, AFailedReplacementKeepsTheEarlierBackupWhole) {
    MainConnection().execute(
        QStringLiteral("INSERT INTO TBLKOOPERATIF_TANIMLA (ID, KOOP_AD) VALUES (1, 'Önceki')"));
    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    backUp(dialog, target.path(), QStringLiteral("yedek"));
    const QString copy = target.filePath(QStringLiteral("yedek.mdb"));
    QFile earlier(copy);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    MainConnection().execute(
        QStringLiteral("UPDATE TBLKOOPERATIF_TANIMLA SET KOOP_AD = 'Sonraki' WHERE ID = 1"));
    renamesFail = true;
    backUp(dialog, target.path(), QStringLiteral("yedek"));
    renamesFail = false;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_TRUE(messages[0].text.contains(copy)) << messages[0].text;
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("yedek.mdb")});
    db::Connection c = openCopy(copy);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT KOOP_AD FROM TBLKOOPERATIF_TANIMLA WHERE ID = 1")).toString(),
              QStringLiteral("Önceki"));
}

// A backup holds every record of the business: it is the user's alone (mode 0600), also when the umask
// would let others read it and when it replaces a file that others could read.
TEST_F(BackupTest, EveryBackupIsPrivateWhateverTheUmask) {
    {
        const testing_support::ScopedUmask permissive(0);
        frmBackupDatabase& dialog = open();
        ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
        const QString readable = target.filePath(QStringLiteral("okunur.mdb"));
        {
            QFile f(readable);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::Permissions(0x6666)));
        backUp(dialog, target.path(), QStringLiteral("yeni"));
        backUp(dialog, target.path(), QStringLiteral("okunur"));
    }
    EXPECT_TRUE(messages.empty());
    for (const char* name : {"yeni.mdb", "okunur.mdb"})
        EXPECT_EQ(testing_support::fileMode(target.filePath(QString::fromLatin1(name))), 0600) << name;
}

// The entries of a folder, hidden ones and folders included.
QStringList entriesIn(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Runs the sqlite3 shell with `input` on its standard input and keeps it running; the answers come
// on its standard output.
struct OtherProgram {
    explicit OtherProgram(const QString& file, const QByteArray& input) {
        shell.start(QStringLiteral("sqlite3"), {file});
        shell.write(input);
    }
    QString answer() {
        while (!shell.canReadLine() && shell.waitForReadyRead(60000)) {
        }
        return QString::fromUtf8(shell.readLine()).trimmed();
    }
    ~OtherProgram() {
        shell.closeWriteChannel();
        if (!shell.waitForFinished(60000))
            shell.kill();
    }
    QProcess shell;
};

// A backup whose disk fills up in the middle fails and leaves none of its files behind, wherever the
// disk fills: as the copy is written, as its journal is, or as it is turned into one file of its own
// (which goes through the write-ahead log's shared-memory file).
TEST_F(BackupTest, ABackupThatFailsOnAFullDiskLeavesNothingBehind) {
    for (const QString& full : {QStringLiteral(".tmp/yedek.mdb"), QStringLiteral(".tmp/yedek.mdb-journal"),
                                QStringLiteral(".tmp/yedek.mdb-shm")}) {
        SCOPED_TRACE(full);
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("full:") + full, {QStringLiteral("backup"), folder.connectionText(),
                                             target.filePath(QStringLiteral("yedek.mdb"))});
        EXPECT_FALSE(end.killed);
        EXPECT_EQ(end.exitCode, 1);
        EXPECT_EQ(entriesIn(target.path()), QStringList());
    }
}

// The file-size limit of the process (ulimit -f) reached in the middle of a backup: the backup's
// failure message, nothing of it left, and the program goes on.
TEST_F(BackupTest, AFileSizeLimitGivesTheFailureMessageAndLeavesNothing) {
    const qint64 size = MainConnection().scalar(QStringLiteral("PRAGMA page_count")).toInt() *
                        MainConnection().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    frmBackupDatabase& dialog = open();
    // The program's start lets such a write fail instead of ending the program (StartupTest).
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit lowered{static_cast<rlim_t>(size / 2), limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    backUp(dialog, target.path(), QStringLiteral("yedek"));
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Yedek alınamadı.\n\n"))) << messages[0].text;
    // The one form of every save: the file, then the cause.
    EXPECT_TRUE(messages[0].text.contains(target.filePath(QStringLiteral("yedek.mdb")) +
                                          QStringLiteral(": dosya yazılamıyor (")))
        << messages[0].text;
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_EQ(entriesIn(target.path()), QStringList());
}

// The names in `folder` that are not in `kept`: what a killed backup left there.
QStringList leftIn(const QString& folder, const QStringList& kept) {
    QStringList left = entriesIn(folder);
    for (const QString& name : kept)
        left.removeAll(name);
    return left;
}

// A backup killed at any point of a database of a few megabytes leaves its work folder (the temporary
// with its journal) beside the target, whatever size it had reached: the next backup removes it. Nothing
// else is ever touched: files and folders beside the target that merely look like the program's (the
// user's own databases, a text, a folder of the name an earlier version used, with a database another
// program holds open), the work folder of a running backup, and a killed backup's work folder while
// another process holds its file open (it goes with the first backup after that).
TEST_F(BackupTest, WhatAKilledBackupLeftGoesWithTheNextAndNothingElseIsTouched) {
    addDebtors(3500);
    const qint64 size = MainConnection().scalar(QStringLiteral("PRAGMA page_count")).toInt() *
                        MainConnection().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    ASSERT_GT(size, 3 << 20);

    // The user's files beside the target.
    const auto database = [this](const QString& name) {
        const QString file = target.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            OtherProgram made(file, "CREATE TABLE t (x); INSERT INTO t VALUES ('kullanıcının');\n");
        }
        return file;
    };
    const QString oldFolder = QStringLiteral(".tarvolin-senet-takip-yedek-%1").arg(::geteuid());
    const QStringList users = {database(QStringLiteral(".recipes.0123abcd.tmp")),
                               database(QStringLiteral(".yedek.mdb.0badf00d.tmp/yedek.mdb")),
                               target.filePath(QStringLiteral(".draft.cafebabe.tmp-journal")),
                               target.filePath(QStringLiteral(".yedek.mdb.0123abcd.tmp"))};
    for (const QString& text : users.mid(2)) {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("taslak metin");
    }
    ASSERT_TRUE(QDir().mkpath(target.filePath(oldFolder)));
    ASSERT_TRUE(testing_support::setFileMode(target.filePath(oldFolder), 0755));
    const QString held = target.filePath(oldFolder + QStringLiteral("/.photos.db.deadbeef.tmp"));
    OtherProgram other(held, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;\n"
                             "CREATE TABLE t (x); INSERT INTO t VALUES ('açık'); SELECT 'hazır';\n");
    for (const char* answer : {"wal", "0", "hazır"})
        ASSERT_EQ(other.answer(), QString::fromUtf8(answer));
    ASSERT_TRUE(QFileInfo::exists(held + QStringLiteral("-wal")));
    const QStringList kept = entriesIn(target.path());
    std::map<QString, QByteArray> before;
    QDirIterator it(target.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.endsWith(QStringLiteral("-shm"))) // the other program's shared memory, not a file's data
            before[file] = bytesOf(file);
    }

    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    for (const qint64 at : {qint64(8) << 10, qint64(1) << 20, size - (qint64(16) << 10)}) {
        SCOPED_TRACE(at);
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(at),
            {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
        ASSERT_TRUE(end.killed);
        const QStringList left = leftIn(target.path(), kept + QStringList{QStringLiteral("yedek.mdb")});
        ASSERT_EQ(left.size(), 1) << "the kill left nothing to clean up";

        const bool withOthers = at == (qint64(1) << 20);
        std::optional<sys::RecordedFolder> running;
        QProcess reader;
        if (withOthers) {
            // A backup of another copy runs, and another program reads the killed backup's file.
            running.emplace(target.filePath(QStringLiteral("calisan.mdb")), QStringLiteral(".tmp"));
            ASSERT_TRUE(running->isValid());
            QFile f(running->inside());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            const QString killed = target.filePath(left[0] + QStringLiteral("/yedek.mdb"));
            ASSERT_TRUE(QFileInfo::exists(killed));
            reader.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec sleep 60 < \"$1\""),
                                                QStringLiteral("sh"), killed});
            ASSERT_TRUE(reader.waitForStarted());
            ASSERT_TRUE(waitFor([&] { return QFileInfo(QStringLiteral("/proc/%1/fd/0").arg(reader.processId()))
                                                 .symLinkTarget() == killed; }));
        }
        backUp(dialog, target.path(), QStringLiteral("yedek"));
        EXPECT_TRUE(messages.empty());
        if (withOthers) {
            QStringList stays = left;
            stays << QFileInfo(running->path()).fileName();
            stays.sort();
            EXPECT_EQ(leftIn(target.path(), kept + QStringList{QStringLiteral("yedek.mdb")}), stays);
            running.reset();
            reader.kill();
            reader.waitForFinished();
            backUp(dialog, target.path(), QStringLiteral("yedek"));
            EXPECT_TRUE(messages.empty());
        }
        QStringList now = kept;
        now << QStringLiteral("yedek.mdb");
        now.sort();
        EXPECT_EQ(entriesIn(target.path()), now);
        db::Connection c = openCopy(target.filePath(QStringLiteral("yedek.mdb")));
        EXPECT_EQ(count(c, "TBLSENETKIMLIK"), 3500);
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(bytesOf(name) == bytes) << name;
    EXPECT_EQ(testing_support::fileMode(target.filePath(oldFolder)), 0755);
    // The other program still has its database, with what it has not folded into the file yet.
    other.shell.write("SELECT x FROM t;\n");
    EXPECT_EQ(other.answer(), QStringLiteral("açık"));
}

// What a backup killed in one folder left is found again wherever the program goes next: a backup
// into another folder removes it, and so does the next start, also when the folder could not be
// reached at an earlier start (its record stays until then).
TEST_F(BackupTest, WhatAKilledBackupLeftGoesWithTheNextStartOrABackupElsewhere) {
    addDebtors(400);
    const QString killed = target.path();
    {
        QFile f(target.filePath(QStringLiteral("yedek.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kullanıcının önceki yedeği");
    }
    const QStringList kept = entriesIn(killed);
    const QString records = dataHome.filePath(QStringLiteral("tarvolin-senet-takip/unfinished"));

    QTemporaryDir elsewhere;
    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the next start" : "a backup into another folder");
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(64 << 10),
            {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
        ASSERT_TRUE(end.killed);
        ASSERT_EQ(leftIn(killed, kept).size(), 1) << "the kill left nothing to clean up";
        ASSERT_EQ(entriesIn(records).size(), 1);
        EXPECT_EQ(testing_support::fileMode(records + QLatin1Char('/') + entriesIn(records)[0]), 0600);
        if (byStart) {
            // A start while the folder cannot be reached (its medium is not mounted) keeps the record.
            const QString away = killed + QStringLiteral("-takili-degil");
            ASSERT_TRUE(QDir().rename(killed, away));
            {
                ProgramInstance instance;
                EXPECT_EQ(Main(instance), StartResult::Running);
            }
            EXPECT_EQ(entriesIn(records).size(), 1);
            ASSERT_TRUE(QDir().rename(away, killed));
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Running);
        } else {
            backUp(dialog, elsewhere.path(), QStringLiteral("yedek"));
            EXPECT_EQ(entriesIn(elsewhere.path()), QStringList{QStringLiteral("yedek.mdb")});
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(entriesIn(killed), kept);
        EXPECT_EQ(entriesIn(records), QStringList());
    }
    EXPECT_EQ(bytesOf(target.filePath(QStringLiteral("yedek.mdb"))), QByteArray("kullanıcının önceki yedeği"));
}

// Whatever stands where the program keeps its records (a link to a user's file or folder, a FIFO, a
// link to an endless device, another account's file), and at the name of the list of backup folders
// an earlier version kept, is never followed or waited on: the backup is made at once, and the user's
// files stay byte for byte.
TEST_F(BackupTest, NothingAtTheRecordsPlaceIsFollowedOrWaitedOn) {
    QTemporaryDir user;
    const QString file = user.filePath(QStringLiteral("belge.txt"));
    const QByteArray content = "kullanıcının belgesi\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ASSERT_TRUE(testing_support::setFileMode(file, 0644));
    ASSERT_TRUE(QDir().mkpath(user.filePath(QStringLiteral("unfinished"))));
    const QString program = dataHome.filePath(QStringLiteral("tarvolin-senet-takip"));
    const QString records = program + QStringLiteral("/unfinished");
    const QString oldList = folder.path() + QStringLiteral("/database/tarvolin-senet-takip-yedek-%1.json").arg(::geteuid());
    const auto fifo = [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const auto link = [](const QString& to, const QString& path) { return QFile::link(to, path); };
    const struct {
        const char* what;
        std::function<bool()> place;
    } cases[] = {
        {"links and a FIFO among the records",
         [&] {
             return QDir().mkpath(records) && link(file, records + QStringLiteral("/0a")) &&
                    link(QStringLiteral("/dev/zero"), records + QStringLiteral("/0b")) &&
                    fifo(records + QStringLiteral("/0c")) && link(file, oldList);
         }},
        {"the records' folder a link to the user's folder",
         [&] { return QDir().mkpath(program) && link(user.path(), records) && fifo(oldList); }},
        {"the records' folder a FIFO", [&] { return QDir().mkpath(program) && fifo(records) && link(QStringLiteral("/dev/zero"), oldList); }},
        {"the program's data folder a link to the user's file",
         [&] { return QDir().mkpath(dataHome.path()) && link(file, program); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.place());
        QElapsedTimer took;
        took.start();
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("none"),
            {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
        EXPECT_LT(took.elapsed(), 20000);
        EXPECT_FALSE(end.killed);
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(entriesIn(target.path()), QStringList{QStringLiteral("yedek.mdb")});
        EXPECT_EQ(bytesOf(file), content);
        EXPECT_EQ(testing_support::fileMode(file), 0644);
        EXPECT_EQ(entriesIn(user.path()), (QStringList{QStringLiteral("belge.txt"), QStringLiteral("unfinished")}));
        // The records' folder is the program's own again, and empty.
        EXPECT_TRUE(QFileInfo(records).isDir() && !QFileInfo(records).isSymLink());
        EXPECT_EQ(entriesIn(records), QStringList());
        ASSERT_TRUE(sys::removeEntry(program));
        ::unlink(QFile::encodeName(oldList).constData());
    }
}

TEST_F(BackupTest, AMissingFolderGivesTheFailureMessageAndNoProgress) {
    frmBackupDatabase& dialog = open();
    const QString missing = target.filePath(QStringLiteral("yok"));
    backUp(dialog, missing, QStringLiteral("yedek"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
    EXPECT_TRUE(messages[0].text.contains(missing)) << messages[0].text; // it says what failed
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_FALSE(ui<ProgressBar>(dialog, "prgbar")->isVisible());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(BackupTest, TheLiveDatabaseIsNeverTheTarget) {
    frmBackupDatabase& dialog = open();
    const qint64 before = QFileInfo(folder.databaseFile()).size();
    backUp(dialog, folder.path() + QStringLiteral("/database"), QStringLiteral("Tarvolin"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_EQ(QFileInfo(folder.databaseFile()).size(), before);
    EXPECT_EQ(count(MainConnection(), "Users"), 1);
}

TEST_F(BackupTest, AFailureEndsTheProgressDisplayOfAnEarlierBackup) {
    frmBackupDatabase& dialog = open();
    backUp(dialog, target.path(), QStringLiteral("ilk"));
    ASSERT_TRUE(messages.empty());
    ASSERT_TRUE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    backUp(dialog, target.filePath(QStringLiteral("yok")), QStringLiteral("ikinci"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_FALSE(ui<ProgressBar>(dialog, "prgbar")->isVisible());
    // A later success starts the count afresh.
    backUp(dialog, target.path(), QStringLiteral("ucuncu"));
    EXPECT_EQ(dialog.progressCount(), 0);
    EXPECT_TRUE(ui<QTimer>(dialog, "timPrgBar")->isActive());
}

TEST_F(BackupTest, KapatDuringTheProgressDisplayClosesWithoutTheMessage) {
    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(5);
    backUp(dialog, target.path(), QStringLiteral("yedek"));
    QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton1"), Qt::LeftButton);
    shell_test::flushDeletes();
    EXPECT_FALSE(forms::isLoaded<frmBackupDatabase>());
    QTest::qWait(700);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(QFile::exists(target.filePath(QStringLiteral("yedek.mdb"))));
}

TEST_F(BackupTest, TheFolderListOpensOnDoubleClickAndAClickTakesItsFolder) {
    QDir(target.path()).mkpath(QStringLiteral("alt/ic"));
    frmBackupDatabase& dialog = open();
    ui<FolderList>(dialog, "Dir")->setPath(target.path());
    int alt = -1;
    for (int row = 0; row < ui<FolderList>(dialog, "Dir")->count(); ++row) {
        if (ui<FolderList>(dialog, "Dir")->folderAt(row) == target.filePath(QStringLiteral("alt")))
            alt = row;
    }
    ASSERT_GE(alt, 0);
    const QRect rect =
        ui<FolderList>(dialog, "Dir")->visualItemRect(ui<FolderList>(dialog, "Dir")->item(alt));
    // A single click selects without opening; the click itself takes the current folder.
    QTest::mouseClick(ui<FolderList>(dialog, "Dir")->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->path(), target.path());
    EXPECT_EQ(ui<QLineEdit>(dialog, "txtPath")->text(), target.path());
    QTest::mouseDClick(ui<FolderList>(dialog, "Dir")->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->path(), target.filePath(QStringLiteral("alt")));
    // The folder box keeps its folder until the next click in the list.
    EXPECT_EQ(ui<QLineEdit>(dialog, "txtPath")->text(), target.path());
    QTest::mouseClick(
        ui<FolderList>(dialog, "Dir")->viewport(), Qt::LeftButton, {},
        ui<FolderList>(dialog, "Dir")->visualItemRect(ui<FolderList>(dialog, "Dir")->item(0)).center());
    EXPECT_EQ(ui<QLineEdit>(dialog, "txtPath")->text(), target.filePath(QStringLiteral("alt")));
    // The list shows the way down from the root, then the folders inside.
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->folderAt(0), QStringLiteral("/"));
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->folderAt(ui<FolderList>(dialog, "Dir")->count() - 1),
              target.filePath(QStringLiteral("alt/ic")));
}

TEST_F(BackupTest, APlaceThatIsNotReadyIsReported) {
    frmBackupDatabase& dialog = open();
    const QString before = ui<FolderList>(dialog, "Dir")->path();
    ui<DriveList>(dialog, "Drive")->setDrive(target.filePath(QStringLiteral("takili-degil")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("The Drive Is Not Ready!"));
    EXPECT_EQ(messages[0].title, QStringLiteral("Drive Not Ready!"));
    EXPECT_EQ(messages[0].icon, forms::Icon::Exclamation);
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->path(), before);
    messages.clear();
    ui<DriveList>(dialog, "Drive")->setDrive(target.path());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ui<FolderList>(dialog, "Dir")->path(), target.path());
}

} // namespace

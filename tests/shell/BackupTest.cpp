// The backup dialog: a copy of the open database that is whole and readable, the failure messages,
// the progress display and the folder lists.

#include "platform/db/BackupTemporary.h"
#include "platform/db/ConnectionText.h"
#include "platform/sys/InstallConfig.h"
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
#include <map>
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
    for (const QString& full :
         {QStringLiteral(".tmp"), QStringLiteral(".tmp-journal"), QStringLiteral(".tmp-shm")}) {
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
    EXPECT_TRUE(messages[0].text.contains(target.filePath(QStringLiteral("yedek.mdb")))) << messages[0].text;
    EXPECT_EQ(messages[0].title, QStringLiteral("Invalid Path Setting!"));
    EXPECT_FALSE(ui<QTimer>(dialog, "timPrgBar")->isActive());
    EXPECT_EQ(entriesIn(target.path()), QStringList());
}

// A backup killed at any point of a database of a few megabytes leaves its temporary (with a journal)
// in the program's own folder beside the target, whatever size it had reached: the next backup into
// that folder removes it and the folder. Nothing else is ever touched: files beside the target that
// merely look like temporaries (the user's own databases, a text, a database another program holds
// open), a temporary that a running backup holds, one of another account.
TEST_F(BackupTest, WhatAKilledBackupLeftGoesWithTheNextAndNothingElseIsTouched) {
    addDebtors(3500);
    const qint64 size = MainConnection().scalar(QStringLiteral("PRAGMA page_count")).toInt() *
                        MainConnection().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    ASSERT_GT(size, 3 << 20);

    // The user's files beside the target.
    const auto database = [this](const char* name) {
        const QString file = target.filePath(QLatin1String(name));
        {
            OtherProgram made(file, "CREATE TABLE t (x); INSERT INTO t VALUES ('kullanıcının');\n");
        }
        return file;
    };
    const QStringList users = {database(".recipes.0123abcd.tmp"), database(".photos.db.deadbeef.tmp"),
                               target.filePath(QStringLiteral(".draft.cafebabe.tmp-journal")),
                               target.filePath(QStringLiteral(".yedek.mdb.0123abcd.tmp"))};
    for (const QString& text : users.mid(2)) {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("taslak metin");
    }
    const QString held = target.filePath(QStringLiteral(".wal.abcdef01.tmp"));
    OtherProgram other(held, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;\n"
                             "CREATE TABLE t (x); INSERT INTO t VALUES ('açık'); SELECT 'hazır';\n");
    for (const char* answer : {"wal", "0", "hazır"})
        ASSERT_EQ(other.answer(), QString::fromUtf8(answer));
    ASSERT_TRUE(QFileInfo::exists(held + QStringLiteral("-wal")));
    QStringList kept = entriesIn(target.path());
    std::map<QString, QByteArray> before;
    for (const QString& name : kept) {
        if (!name.endsWith(QStringLiteral("-shm"))) // the other program's shared memory, not a file's data
            before[name] = bytesOf(target.filePath(name));
    }

    // A running backup's temporary, and one of another account, in the program's folder.
    const QString own = db::BackupTemporary::temporaryFolder(target.path());
    const QString running = own + QStringLiteral("/.calisan.mdb.89abcdef.tmp");
    const QString theirs = own + QStringLiteral("/.onlarin.mdb.fedcba98.tmp");
    const auto ownFiles = [&] {
        QStringList files = {QFileInfo(running).fileName(), QFileInfo(running).fileName() + QStringLiteral("-journal")};
        if (QFileInfo::exists(theirs))
            files << QFileInfo(theirs).fileName();
        files.sort();
        return files;
    };

    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    for (const qint64 at : {qint64(8) << 10, qint64(1) << 20, size - (qint64(16) << 10)}) {
        SCOPED_TRACE(at);
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(at),
            {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
        ASSERT_TRUE(end.killed);
        ASSERT_FALSE(entriesIn(own).isEmpty()) << "the kill left nothing to clean up";

        const bool withOthers = at == (qint64(1) << 20);
        int lock = -1;
        if (withOthers) {
            for (const QString& name : {running, running + QStringLiteral("-journal"), theirs}) {
                QFile f(name);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            lock = ::open(QFile::encodeName(running).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(lock, 0);
            ASSERT_EQ(::flock(lock, LOCK_EX), 0);
            // Where the test may give a file away (it runs as root in CI).
            if (::chown(QFile::encodeName(theirs).constData(), 65534, 65534) != 0)
                QFile::remove(theirs);
        }
        backUp(dialog, target.path(), QStringLiteral("yedek"));
        EXPECT_TRUE(messages.empty());
        if (withOthers) {
            EXPECT_EQ(entriesIn(own), ownFiles());
            ::close(lock);
            for (const QString& name : {running, running + QStringLiteral("-journal"), theirs})
                ::unlink(QFile::encodeName(name).constData());
            ::rmdir(QFile::encodeName(own).constData());
        }
        QStringList now = kept;
        now << QStringLiteral("yedek.mdb");
        now.sort();
        EXPECT_EQ(entriesIn(target.path()), now);
        db::Connection c = openCopy(target.filePath(QStringLiteral("yedek.mdb")));
        EXPECT_EQ(count(c, "TBLSENETKIMLIK"), 3500);
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(bytesOf(target.filePath(name)) == bytes) << name;
    // The other program still has its database, with what it has not folded into the file yet.
    other.shell.write("SELECT x FROM t;\n");
    EXPECT_EQ(other.answer(), QStringLiteral("açık"));
}

// What a backup killed in one folder left is found again wherever the program goes next: a backup
// into another folder removes it, and so does the next start, also when the folder could not be
// reached at an earlier start. The user's files in that folder stay as they are: an earlier backup
// under the killed one's name, files that look like its temporaries, another account's folder of the
// program's name.
TEST_F(BackupTest, WhatAKilledBackupLeftGoesWithTheNextStartOrABackupElsewhere) {
    addDebtors(400);
    const QString killed = target.path();
    const QString own = db::BackupTemporary::temporaryFolder(killed);
    std::map<QString, QByteArray> before;
    for (const char* name : {"yedek.mdb", ".yedek.mdb.0123abcd.tmp", ".yedek.mdb.0123abcd.tmp-journal",
                             ".tarvolin-senet-takip-yedek-65534/.yedek.mdb.89abcdef.tmp"}) {
        const QString file = target.filePath(QString::fromUtf8(name));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        before[QString::fromUtf8(name)] = QByteArray("kullanıcının dosyası: ") + name;
        f.write(before[QString::fromUtf8(name)]);
    }
    const QStringList kept = entriesIn(killed);

    QTemporaryDir elsewhere;
    frmBackupDatabase& dialog = open();
    ui<QTimer>(dialog, "timPrgBar")->setInterval(100000);
    for (const bool byStart : {false, true}) {
        SCOPED_TRACE(byStart ? "the next start" : "a backup into another folder");
        const shell_test::WorkerEnd end = shell_test::runFileWorker(
            QStringLiteral("kill:%1").arg(64 << 10),
            {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
        ASSERT_TRUE(end.killed);
        ASSERT_FALSE(entriesIn(own).isEmpty()) << "the kill left nothing to clean up";
        EXPECT_EQ(testing_support::fileMode(BackupRecordFile()), 0600);
        if (byStart) {
            // A start while the folder cannot be reached (its medium is not mounted) keeps it noted.
            const QString away = killed + QStringLiteral("-takili-degil");
            ASSERT_TRUE(QDir().rename(killed, away));
            {
                ProgramInstance instance;
                EXPECT_EQ(Main(instance), StartResult::Running);
            }
            ASSERT_TRUE(QDir().rename(away, killed));
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Running);
        } else {
            backUp(dialog, elsewhere.path(), QStringLiteral("yedek"));
            EXPECT_EQ(entriesIn(elsewhere.path()), QStringList{QStringLiteral("yedek.mdb")});
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(entriesIn(killed), kept);
        EXPECT_FALSE(QFileInfo::exists(own));
        EXPECT_FALSE(QFileInfo::exists(BackupRecordFile()));
    }
    for (const auto& [name, bytes] : before)
        EXPECT_TRUE(bytesOf(target.filePath(name)) == bytes) << name;
}

// A backup whose record cannot be written (the program's own disk is full) keeps the record as it was:
// what a killed backup left in a folder that cannot be reached now is still found at a later start.
TEST_F(BackupTest, ARecordThatTheFullDiskRefusesKeepsWhatItNoted) {
    addDebtors(400);
    const QString killed = target.path();
    const QString own = db::BackupTemporary::temporaryFolder(killed);
    const shell_test::WorkerEnd end = shell_test::runFileWorker(
        QStringLiteral("kill:%1").arg(64 << 10),
        {QStringLiteral("backup"), folder.connectionText(), target.filePath(QStringLiteral("yedek.mdb"))});
    ASSERT_TRUE(end.killed);
    ASSERT_FALSE(entriesIn(own).isEmpty()) << "the kill left nothing to clean up";

    // The folder's medium is away while a backup elsewhere notes its own folder on the full disk: the
    // record, written without a name until it is whole, cannot be written.
    const QString away = killed + QStringLiteral("-takili-degil");
    ASSERT_TRUE(QDir().rename(killed, away));
    QTemporaryDir elsewhere;
    const shell_test::WorkerEnd full = shell_test::runFileWorker(
        QStringLiteral("full: (deleted)"),
        {QStringLiteral("backup"), folder.connectionText(), elsewhere.filePath(QStringLiteral("yedek.mdb"))});
    EXPECT_EQ(full.exitCode, 0);
    EXPECT_EQ(entriesIn(elsewhere.path()), QStringList{QStringLiteral("yedek.mdb")});
    ASSERT_TRUE(QDir().rename(away, killed));

    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Running);
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_FALSE(QFileInfo::exists(BackupRecordFile()));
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

#include "platform/sys/InstallConfig.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmMenu1.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileModes.h"

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shell_test::waitFor;

// The process id a lock file names as its holder; 0 when it names none.
qint64 lockHolder(const QString& lockFile) {
    QFile f(lockFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

// Whether the process `pid` has `file` open.
bool hasOpen(qint64 pid, const QString& file) {
    const QString wanted = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(fd.symLinkTarget()).canonicalFilePath() == wanted)
            return true;
    }
    return false;
}

// Each test has a session runtime folder of its own: a lock that the environment chose would be kept
// apart from the other tests' copies by it.
class StartupTest : public shell_test::ShellTest {
protected:
    QTemporaryDir runtime_;
    shell_test::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path()};
};

TEST_F(StartupTest, OneInstancePerInstallationAndUser) {
    QTemporaryDir installation, another;
    sys::SingleInstance first(installation.path(), QStringLiteral("tarvolin-test"));
    sys::SingleInstance second(installation.path(), QStringLiteral("tarvolin-test"));
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_EQ(first.lockFilePath(),
              installation.path() + QStringLiteral("/tarvolin-test-%1.lock").arg(::geteuid()));
    EXPECT_EQ(lockHolder(first.lockFilePath()), QCoreApplication::applicationPid());
    EXPECT_EQ(testing_support::fileMode(first.lockFilePath()), 0600);
    sys::SingleInstance elsewhere(another.path(), QStringLiteral("tarvolin-test"));
    EXPECT_TRUE(elsewhere.tryAcquire());
    sys::SingleInstance other(installation.path(), QStringLiteral("another-program"));
    EXPECT_TRUE(other.tryAcquire());
}

// Nothing another account leaves in the installation's folder keeps the user's copy from starting, and
// nothing there is followed: a link at the lock's name, a file of another account holding a lock under
// it, another account's own lock. A folder open to others is closed to them.
TEST_F(StartupTest, NoFileOfAnotherAccountKeepsTheProgramFromStarting) {
    QTemporaryDir installation, outside;
    const QString name = QStringLiteral("tarvolin-test");
    const QString mine = installation.path() + QStringLiteral("/tarvolin-test-%1.lock").arg(::geteuid());
    const QString victim = outside.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(testing_support::setFileMode(installation.path(), 0777));
    // Another account's own lock, held.
    QLockFile theirs(installation.path() + QStringLiteral("/tarvolin-test-65534.lock"));
    ASSERT_TRUE(theirs.tryLock(0));

    // A link at the lock's name.
    ASSERT_TRUE(QFile::link(victim, mine));
    {
        sys::SingleInstance instance(installation.path(), name);
        EXPECT_TRUE(instance.tryAcquire());
        EXPECT_FALSE(QFileInfo(mine).isSymLink());
        EXPECT_EQ(testing_support::fileMode(installation.path()), 0700);
    }
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");

    // A file at the lock's name that another account holds locked (the test gives it away where it may:
    // it runs as root in CI).
    QFile::remove(mine);
    const int held = ::open(QFile::encodeName(mine).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    if (::fchown(held, 65534, 65534) == 0) {
        sys::SingleInstance instance(installation.path(), name);
        EXPECT_TRUE(instance.tryAcquire());
        sys::SingleInstance second(installation.path(), name);
        EXPECT_FALSE(second.tryAcquire());
    }
    ::close(held);
}

// The lock belongs to the installation: a copy started with another session runtime folder, or none,
// and another temporary folder, finds the first copy and never reaches its login window; a copy killed
// outright leaves nothing that keeps the next one from starting.
TEST_F(StartupTest, NoEnvironmentLetsASecondCopyPastTheFirstAndAKillBlocksNothing) {
    const QString program =
        qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/tarvolin-senet-takip");
    ASSERT_TRUE(QFile::exists(program)) << program;
    const QString lockFile = ProgramInstance().lockFilePath();
    EXPECT_EQ(QFileInfo(lockFile).absolutePath(), folder.path() + QStringLiteral("/database"));

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the lock and shows its login window, which opens the database.
    ASSERT_TRUE(waitFor(
        [&] {
            return lockHolder(lockFile) == first.processId() &&
                   hasOpen(first.processId(), folder.databaseFile());
        },
        60000));

    QTemporaryDir otherTmp;
    {
        const shell_test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", QString());
        const shell_test::ScopedEnv tmp("TMPDIR", otherTmp.path());
        ProgramInstance instance;
        EXPECT_EQ(Main(instance), StartResult::AlreadyRunning);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral(" is Already Runnig on this system!"));
        EXPECT_EQ(messages[0].icon, forms::Icon::Information);
        EXPECT_EQ(messages[0].title, QStringLiteral("Tarvolin Senet Takip"));
        EXPECT_FALSE(forms::isLoaded<FrmGiris1>()); // no window opened
        EXPECT_FALSE(LoginConnection().isOpen());
    }

    // A real second copy in another environment: it takes up the installation's lock file, finds it
    // held and stays at its message, the database untouched.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), otherTmp.path());
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return hasOpen(second.processId(), lockFile); }, 60000));
    QTest::qWait(1000);
    EXPECT_EQ(second.state(), QProcess::Running);
    EXPECT_FALSE(hasOpen(second.processId(), folder.databaseFile()));
    EXPECT_EQ(lockHolder(lockFile), first.processId());
    second.kill();
    second.waitForFinished();

    // The first copy is unaffected until it is killed; the next start then runs.
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill(); // SIGKILL: nothing of the program's own runs
    first.waitForFinished();
    EXPECT_TRUE(QFile::exists(lockFile));
    messages.clear();
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Running);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(lockHolder(lockFile), QCoreApplication::applicationPid());
}

// Whatever stands where the program keeps its records of temporaries, or at the name of the list of
// backup folders an earlier version kept (a FIFO, a link to an endless device, a link to a user's file
// or folder), the program started as a process of its own reaches its login window, and the user's
// file stays as it was.
TEST_F(StartupTest, NothingAtTheRecordsPlaceKeepsTheProgramFromItsLoginWindow) {
    const QString program =
        qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/tarvolin-senet-takip");
    ASSERT_TRUE(QFile::exists(program)) << program;
    QTemporaryDir data, user;
    const QString file = user.filePath(QStringLiteral("belge.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kullanıcının belgesi");
    }
    const QString own = data.filePath(QStringLiteral("tarvolin-senet-takip"));
    const QString records = own + QStringLiteral("/unfinished");
    const QString oldList =
        folder.path() + QStringLiteral("/database/tarvolin-senet-takip-yedek-%1.json").arg(::geteuid());
    const auto fifo = [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; };
    const QString zero = QStringLiteral("/dev/zero");
    const struct {
        const char* what;
        std::function<bool()> place;
    } cases[] = {
        {"a FIFO at the old list, a FIFO and links among the records",
         [&] {
             return fifo(oldList) && QDir().mkpath(records) && fifo(records + QStringLiteral("/a")) &&
                    QFile::link(zero, records + QStringLiteral("/b")) && QFile::link(file, records + QStringLiteral("/c"));
         }},
        {"a link to an endless device at the old list, a FIFO for the records' folder",
         [&] { return QFile::link(zero, oldList) && QDir().mkpath(own) && fifo(records); }},
        {"a link to the user's file at the old list, the program's data folder a link to the user's",
         [&] { return QFile::link(file, oldList) && QFile::link(user.path(), own); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.place());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        QProcess started;
        started.setProcessEnvironment(env);
        started.setProcessChannelMode(QProcess::ForwardedChannels);
        started.start(program, {});
        ASSERT_TRUE(started.waitForStarted());
        // The login window opens the database.
        EXPECT_TRUE(waitFor([&] { return hasOpen(started.processId(), folder.databaseFile()); }, 60000));
        started.kill();
        started.waitForFinished();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("kullanıcının belgesi"));
        EXPECT_EQ(user.path(), QFileInfo(file).absolutePath());
        EXPECT_EQ(QDir(user.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("belge.txt")});
        ::unlink(QFile::encodeName(oldList).constData());
        ::unlink(QFile::encodeName(own).constData());
        QDir(own).removeRecursively();
    }
}

TEST_F(StartupTest, StartShowsTheStartUpLoginWindow) {
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Running);
    EXPECT_TRUE(instance.isAcquired());
    ASSERT_TRUE(forms::isLoaded<FrmGiris1>());
    EXPECT_TRUE(forms::shared<FrmGiris1>().isVisible());
    EXPECT_TRUE(LoginConnection().isOpen());
    EXPECT_FALSE(MainConnection().isOpen());
    EXPECT_TRUE(messages.empty());
}

// Whatever stands at the lock's name that cannot be replaced (a folder, with something in it or
// empty), or a lock folder that is gone, never lets a copy run unguarded: each start ends with one
// message naming the lock file, and what stands there is left as it is.
TEST_F(StartupTest, ALockFileThatCannotBeMadeEndsTheStartWithAMessageNamingIt) {
    const QString lockFile = ProgramInstance().lockFilePath();
    ASSERT_TRUE(QDir().mkdir(lockFile));
    {
        QFile inside(lockFile + QStringLiteral("/not.txt"));
        ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        inside.write("kalsın");
    }
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        if (empty)
            ASSERT_TRUE(QFile::remove(lockFile + QStringLiteral("/not.txt")));
        for (int start = 0; start < 2; ++start) {
            ProgramInstance instance;
            EXPECT_EQ(Main(instance), StartResult::Failed);
            EXPECT_FALSE(instance.isAcquired());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.contains(lockFile)) << messages[0].text;
            EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
            EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
            EXPECT_FALSE(LoginConnection().isOpen());
            messages.clear();
        }
        EXPECT_TRUE(QFileInfo(lockFile).isDir());
    }
    EXPECT_TRUE(QDir().rmdir(lockFile));

    QTemporaryDir gone;
    sys::SingleInstance missing(gone.filePath(QStringLiteral("yok")), QStringLiteral("tarvolin-test"));
    EXPECT_THROW(missing.tryAcquire(), sys::InstanceLockError);
    EXPECT_FALSE(missing.isAcquired());
}

// From the start on, a write past the file-size limit of the process fails as a write (which a backup
// reports) instead of ending the program.
TEST_F(StartupTest, TheFileSizeLimitNeverEndsTheProgram) {
    std::signal(SIGXFSZ, SIG_DFL);
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Running);
    struct sigaction action {};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
}

TEST_F(StartupTest, AMissingDatabaseEndsWithOneMessageNamingIt) {
    QFile::remove(folder.databaseFile());
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("veritabanı dosyası bulunamadı"))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

TEST_F(StartupTest, ADatabasePathThatIsAFolderIsSaidToBeOne) {
    QFile::remove(folder.databaseFile());
    ASSERT_TRUE(QDir().mkdir(folder.databaseFile()));
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(
        QStringLiteral("'%1' bir klasör, veritabanı dosyası değil.").arg(folder.databaseFile())))
        << messages[0].text;
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("bulunamadı"))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

TEST_F(StartupTest, AWrongDatabasePasswordEndsWithOneMessage) {
    sys::InstallConfig config = sys::InstallConfig::load(folder.path());
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("not-the-password"));
    config.save(folder.path());
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("şifre"))) << messages[0].text;
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("not-the-password")));
}

TEST_F(StartupTest, AMissingSettingsFileEndsWithOneMessageNamingIt) {
    QFile::remove(sys::InstallConfig::path(folder.path()));
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(sys::InstallConfig::path(folder.path()))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

// Whatever stands at the settings file's place (a FIFO, a link to a copy every account may read) or a
// settings file without the database password: the start, a process of its own, ends at once with one
// message naming the file and the cause, and nothing at the place is followed or changed. With the
// file back the next start runs: nothing was left holding the program's lock.
TEST_F(StartupTest, TheSettingsFileIsReadAsTheProgramsOwnFilesAre) {
    const QString worker = qEnvironmentVariable("TARVOLIN_START_WORKER");
    ASSERT_TRUE(QFile::exists(worker)) << worker;
    const QString settings = sys::InstallConfig::path(folder.path());
    QFile original(settings);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray text = original.readAll();
    original.close();
    ASSERT_TRUE(text.contains("DatabasePassword"));
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("Tarvolin.conf"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_TRUE(testing_support::setFileMode(copy, 0644));
    QByteArray withoutPassword;
    for (const QByteArray& line : text.split('\n'))
        if (!line.startsWith("DatabasePassword"))
            withoutPassword += line + '\n';

    // Runs the start; its lines, or nothing when it did not end in time.
    const auto start = [&worker]() -> QStringList {
        QProcess started;
        started.setProcessChannelMode(QProcess::SeparateChannels);
        started.start(worker, {});
        if (!started.waitForStarted() || !started.waitForFinished(60000)) {
            started.kill();
            started.waitForFinished();
            return {};
        }
        return QString::fromUtf8(started.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const struct {
        const char* what;
        std::function<bool()> place;
        const char* cause;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(settings).constData(), 0600) == 0; }, "FIFO"},
        {"a link to a copy every account may read", [&] { return QFile::link(copy, settings); },
         "sembolik bağlantı"},
        {"a file without the database password",
         [&] {
             QFile f(settings);
             return f.open(QIODevice::WriteOnly) && f.write(withoutPassword) == withoutPassword.size();
         },
         "'DatabasePassword' ayarı yok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(settings));
        ASSERT_TRUE(c.place());
        const QStringList said = start();
        ASSERT_FALSE(said.isEmpty()) << "the start did not end";
        EXPECT_EQ(said.last(), QStringLiteral("failed"));
        ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('\n'));
        EXPECT_TRUE(said[0].contains(settings)) << said[0];
        EXPECT_TRUE(said[0].contains(QString::fromUtf8(c.cause))) << said[0];
        EXPECT_EQ(testing_support::fileMode(copy), 0644);
    }
    ASSERT_TRUE(QFile::remove(settings));
    {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ASSERT_TRUE(testing_support::setFileMode(settings, 0600));
    EXPECT_EQ(start(), QStringList{QStringLiteral("running")});
}

// An installation whose data other accounts could read (folder 0755, files 0644, the database open
// in another copy so that its -wal and -shm files exist, the settings file 0666) is closed to them when
// the program starts.
TEST_F(StartupTest, AnInstallationReadableByOthersIsMadePrivateAtStart) {
    using testing_support::fileMode;
    testing_support::ScopedUmask umask(0022);
    const QString database = folder.path() + QStringLiteral("/database");
    db::Connection other = folder.connect();
    other.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = 5"));
    ASSERT_TRUE(testing_support::setFileMode(database, 0755));
    for (const char* f : {"", "-wal", "-shm"})
        ASSERT_TRUE(testing_support::setFileMode(folder.databaseFile() + QLatin1String(f), 0644)) << f;
    // The settings file holds the database password.
    const QString settings = sys::InstallConfig::path(folder.path());
    ASSERT_TRUE(testing_support::setFileMode(settings, 0666));
    ProgramInstance instance;
    EXPECT_EQ(Main(instance), StartResult::Running);
    EXPECT_EQ(fileMode(settings), 0600);
    EXPECT_EQ(fileMode(database), 0700);
    for (const char* f : {"", "-wal", "-shm"})
        EXPECT_EQ(fileMode(folder.databaseFile() + QLatin1String(f)), 0600) << f;
    EXPECT_TRUE(messages.empty());
}

// The main window cannot open its connection after a successful login (the settings changed since the
// login window opened its own): one message naming the database and the cause, then the end.
TEST_F(StartupTest, AMainConnectionThatCannotOpenEndsTheProgramWithOneMessage) {
    FrmGiris1& login = forms::shared<FrmGiris1>();
    login.show();
    ASSERT_TRUE(waitFor([&login] { return login.isIntroFinished(); }));
    sys::InstallConfig config = sys::InstallConfig::load(folder.path());
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("not-the-password"));
    config.save(folder.path());
    ui<QComboBox>(login, "cmbUser")->setEditText(QStringLiteral("admin"));
    ui<QLineEdit>(login, "txtPass")->setText(QStringLiteral("admin-secret"));
    QTest::mouseClick(ui<QPushButton>(login, "Image4"), Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("şifre"))) << messages[0].text;
    EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
    EXPECT_EQ(endCodes, std::vector<int>{1});
    EXPECT_FALSE(forms::isLoaded<FrmMenu1>());
    EXPECT_FALSE(MainConnection().isOpen());
}

} // namespace

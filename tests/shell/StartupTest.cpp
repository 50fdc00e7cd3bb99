#include "platform/sys/InstallConfig.h"
#include "platform/sys/SingleInstance.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmMenu1.h"
#include "shell/Main.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FileModes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using shell_test::waitFor;

// Each test has a session runtime folder of its own, so that its copies of the program meet only
// each other.
class StartupTest : public shell_test::ShellTest {
protected:
    QTemporaryDir runtime_;
    shell_test::ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.path()};
};

TEST_F(StartupTest, OneInstancePerSession) {
    sys::SingleInstance first(QStringLiteral("tarvolin-test"));
    sys::SingleInstance second(QStringLiteral("tarvolin-test"));
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    sys::SingleInstance other(QStringLiteral("another-program"));
    EXPECT_TRUE(other.tryAcquire());
}

// Where the session has no runtime folder of the user's own, the lock lives in a folder of the user's
// own under the temporary folder; what other accounts left there never keeps the program from
// starting, and still only one copy runs.
TEST_F(StartupTest, NoFileOfAnotherAccountKeepsTheProgramFromStarting) {
    QTemporaryDir tmp;
    const shell_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
    const shell_test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", QString());
    const QString name = QStringLiteral("tarvolin-test");
    const QString base =
        tmp.path() + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid());
    // A lock file held under the name the program once used, a folder under the program's first name
    // and a link under its second.
    QLockFile held(base + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    ASSERT_TRUE(QDir().mkdir(base));
    ASSERT_TRUE(QDir().mkdir(tmp.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("elsewhere")), base + QStringLiteral("-1")));
    // They belong to another account where the test may give them away (it runs as root in CI).
    const bool otherAccount =
        ::chown(QFile::encodeName(base).constData(), 65534, 65534) == 0 &&
        ::chown(QFile::encodeName(base + QStringLiteral(".lock")).constData(), 65534, 65534) == 0;

    sys::SingleInstance first(name);
    EXPECT_TRUE(first.tryAcquire());
    const QString folder = QFileInfo(sys::SingleInstance::lockFilePath(name)).absolutePath();
    if (otherAccount)
        EXPECT_EQ(folder, base + QStringLiteral("-2"));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(QDir(tmp.filePath(QStringLiteral("elsewhere"))).isEmpty()); // nothing through the link
    sys::SingleInstance second(name);
    EXPECT_FALSE(second.tryAcquire());

    // A runtime folder that others may enter is no private place either.
    QTemporaryDir open;
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
    const shell_test::ScopedEnv runtime("XDG_RUNTIME_DIR", open.path());
    EXPECT_EQ(QFileInfo(sys::SingleInstance::lockFilePath(name)).absolutePath(), folder);
}

TEST_F(StartupTest, ASecondCopyShowsTheMessageAndTheFirstKeepsRunning) {
    const QString program =
        qEnvironmentVariable("TARVOLIN_STAGE_DIR") + QStringLiteral("/tarvolin-senet-takip");
    ASSERT_TRUE(QFile::exists(program)) << program;
    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy holds the session's lock once it runs.
    const QString lockPath = sys::SingleInstance::lockFilePath(QStringLiteral("tarvolin-senet-takip"));
    ASSERT_TRUE(waitFor(
        [&] {
            qint64 pid = 0;
            QString host, app;
            return QLockFile(lockPath).getLockInfo(&pid, &host, &app) && pid == first.processId();
        },
        60000));

    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::AlreadyRunning);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral(" is Already Runnig on this system!"));
    EXPECT_EQ(messages[0].icon, forms::Icon::Information);
    EXPECT_EQ(messages[0].title, QStringLiteral("Tarvolin Senet Takip"));
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>()); // no window opened
    EXPECT_FALSE(LoginConnection().isOpen());

    EXPECT_FALSE(first.waitForFinished(500));
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

TEST_F(StartupTest, StartShowsTheStartUpLoginWindow) {
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Running);
    EXPECT_TRUE(instance.isAcquired());
    ASSERT_TRUE(forms::isLoaded<FrmGiris1>());
    EXPECT_TRUE(forms::shared<FrmGiris1>().isVisible());
    EXPECT_TRUE(LoginConnection().isOpen());
    EXPECT_FALSE(MainConnection().isOpen());
    EXPECT_TRUE(messages.empty());
}

TEST_F(StartupTest, AMissingDatabaseEndsWithOneMessageNamingIt) {
    QFile::remove(folder.databaseFile());
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("Could not find file"))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

TEST_F(StartupTest, ADatabasePathThatIsAFolderIsSaidToBeOne) {
    QFile::remove(folder.databaseFile());
    ASSERT_TRUE(QDir().mkdir(folder.databaseFile()));
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(
        QStringLiteral("'%1' is a folder, not a database.").arg(folder.databaseFile())))
        << messages[0].text;
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("Could not find file"))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

TEST_F(StartupTest, AWrongDatabasePasswordEndsWithOneMessage) {
    sys::InstallConfig config = sys::InstallConfig::load(folder.path());
    config.setValue(QLatin1String(sys::InstallConfig::DatabasePassword), QStringLiteral("not-the-password"));
    config.save(folder.path());
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("password"))) << messages[0].text;
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("not-the-password")));
}

TEST_F(StartupTest, AMissingSettingsFileEndsWithOneMessageNamingIt) {
    QFile::remove(sys::InstallConfig::path(folder.path()));
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Failed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(sys::InstallConfig::path(folder.path()))) << messages[0].text;
    EXPECT_FALSE(forms::isLoaded<FrmGiris1>());
}

// An installation whose data other accounts could read (folder 0755, files 0644, the database open
// in another copy so that its -wal and -shm files exist) is closed to them when the program starts.
TEST_F(StartupTest, AnInstallationReadableByOthersIsMadePrivateAtStart) {
    using testing_support::fileMode;
    testing_support::ScopedUmask umask(0022);
    const QString database = folder.path() + QStringLiteral("/database");
    db::Connection other = folder.connect();
    other.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = 5"));
    ASSERT_TRUE(testing_support::setFileMode(database, 0755));
    for (const char* f : {"", "-wal", "-shm"})
        ASSERT_TRUE(testing_support::setFileMode(folder.databaseFile() + QLatin1String(f), 0644)) << f;
    sys::SingleInstance instance(QStringLiteral("tarvolin-senet-takip"));
    EXPECT_EQ(Main(instance), StartResult::Running);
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
    login.cmbUser->setEditText(QStringLiteral("admin"));
    login.txtPass->setText(QStringLiteral("admin-secret"));
    QTest::mouseClick(login.Image4, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(folder.databaseFile())) << messages[0].text;
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("password"))) << messages[0].text;
    EXPECT_EQ(messages[0].icon, forms::Icon::Critical);
    EXPECT_EQ(endCodes, std::vector<int>{1});
    EXPECT_FALSE(forms::isLoaded<FrmMenu1>());
    EXPECT_FALSE(MainConnection().isOpen());
}

} // namespace

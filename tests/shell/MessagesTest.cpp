// What the program says when something fails, as the user reads it: each failure path is made to
// happen through the real windows, and every message box it brings is in Turkish (the program's own
// English titles and causes in the system's own words aside): what failed, the cause,
// what the user can do.

#include "app/Module1.h"
#include "notes/FrmFirma.h"
#include "platform/commandbars/CommandButton.h"
#include "platform/commandbars/RibbonBar.h"
#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/sys/FileTree.h"
#include "platform/sys/InstallConfig.h"
#include "shell/frmBackupDatabase.h"
#include "shell/FrmGiris1.h"
#include "shell/FrmKoopTanitim.h"
#include "shell/FrmMenu1.h"
#include "shell/FrmYardim.h"
#include "shell/FrmYardimDestek.h"
#include "shell/Main.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/EnglishWords.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/SystemCallFaults.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/resource.h>

namespace {

using testing_support::englishWordsIn;

// The boxes' titles that the program has always shown in English.
const QStringList QuotedTitles = {QStringLiteral("Invalid Path Setting!")};

class MessagesTest : public shell_test::ShellTest {
protected:
    ~MessagesTest() override { testing_support::clearFaults(); }

    // Every box shown since the last call: one at least, each in Turkish, the first saying `said`.
    // `systemWords` are causes in the system's own words that the case made happen.
    void expectTurkish(const QString& said, const QStringList& systemWords = {}) {
        ASSERT_FALSE(messages.empty()) << "no message";
        EXPECT_TRUE(messages[0].text.contains(said)) << messages[0].text;
        for (const forms::MessageRequest& m : messages) {
            EXPECT_EQ(englishWordsIn(m.text, systemWords), QStringList()) << m.text;
            EXPECT_EQ(englishWordsIn(m.title, QuotedTitles), QStringList()) << m.title;
        }
        messages.clear();
    }

    // Opens the company card over the open database, active, and gives its save button; null when
    // either is missing.
    static QPushButton* openCompanyCard() {
        OpenMainConnection();
        FrmFirma& card = forms::shared<FrmFirma>();
        card.show();
        card.activateWindow();
        if (!QTest::qWaitForWindowActive(&card)) {
            ADD_FAILURE() << "the company card is not active";
            return nullptr;
        }
        return card.findChild<QPushButton*>(QStringLiteral("BackstageButton7"));
    }

    // The one box shown since the last call says `said` and the full disk, in Turkish.
    void expectFullDisk(const QString& said) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("diskte yer kalmadı"))) << messages[0].text;
        expectTurkish(said);
    }

    void setSetting(const QString& programFolder, const char* key, const QString& value) {
        sys::InstallConfig config = sys::InstallConfig::load(programFolder);
        config.setValue(QLatin1String(key), value);
        config.save(programFolder);
    }
};

// A start that cannot go on: the settings, the lock file or the database.
TEST_F(MessagesTest, AStartThatCannotGoOn) {
    const struct {
        const char* name;
        std::function<void(const testing_support::TempProgramFolder&)> spoil;
        const char* said;
    } cases[] = {
        {"no database", [](const auto& f) { QFile::remove(f.databaseFile()); }, "bulunamadı"},
        {"a folder for the database",
         [](const auto& f) {
             QFile::remove(f.databaseFile());
             QDir().mkdir(f.databaseFile());
         },
         "bir klasör"},
        {"a text for the database",
         [](const auto& f) {
             QFile file(f.databaseFile());
             file.open(QIODevice::WriteOnly);
             file.write(QByteArray(8192, 'x'));
         },
         "tanıdığı bir veritabanı dosyası değil"},
        {"another database password",
         [this](const auto& f) {
             setSetting(f.path(), sys::InstallConfig::DatabasePassword, QStringLiteral("baska"));
         },
         "şifre geçerli değil"},
        {"no settings file", [](const auto& f) { QFile::remove(sys::InstallConfig::path(f.path())); },
         "Ayar dosyası"},
        {"a broken settings file",
         [](const auto& f) {
             QFile file(sys::InstallConfig::path(f.path()));
             file.open(QIODevice::Append);
             file.write("bozuk satır\n");
         },
         "bozuk"},
        {"a folder for the lock file", [](const auto&) { QDir().mkdir(ProgramInstance().lockFilePath()); },
         "kilit dosyası"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempProgramFolder installation;
        c.spoil(installation);
        ProgramInstance instance;
        EXPECT_EQ(Main(instance), StartResult::Failed);
        expectTurkish(QStringLiteral("Tarvolin Senet Takip başlatılamadı."));
        forms::unloadAll();
        shell_test::flushDeletes();
    }
}

// A start while another program holds the database for itself, reading as well as writing: the
// message says the database is busy and what to do, in sentences that end once, without advice about
// the settings file, which is sound.
TEST_F(MessagesTest, AStartWhileAnotherProgramHoldsTheDatabase) {
    for (const char* hold : {"PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\n",
                             "PRAGMA locking_mode=EXCLUSIVE;\nPRAGMA journal_mode=DELETE;\nBEGIN EXCLUSIVE;\n"}) {
        SCOPED_TRACE(hold);
        testing_support::TempProgramFolder installation;
        QProcess holder;
        holder.start(QStringLiteral("sqlite3"), {installation.databaseFile()});
        holder.write(QByteArray(hold) + "SELECT 'locked';\n");
        // The shell answers each pragma, then the last line.
        for (QString line; line != QStringLiteral("locked");) {
            while (!holder.canReadLine())
                ASSERT_TRUE(holder.waitForReadyRead(60000)) << holder.readAllStandardError().toStdString();
            line = QString::fromUtf8(holder.readLine()).trimmed();
        }
        ProgramInstance instance;
        EXPECT_EQ(Main(instance), StartResult::Failed);
        ASSERT_EQ(messages.size(), 1u);
        const QString text = messages[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("'%1' veritabanı şu anda başka bir program tarafından "
                                                 "kullanılıyor")
                                      .arg(installation.databaseFile())))
            << text;
        EXPECT_FALSE(text.contains(QStringLiteral(".."))) << text;
        EXPECT_FALSE(text.contains(QStringLiteral("Tarvolin.conf"))) << text;
        expectTurkish(QStringLiteral("Tarvolin Senet Takip başlatılamadı."));
        holder.closeWriteChannel();
        EXPECT_TRUE(holder.waitForFinished(60000));
        forms::unloadAll();
        shell_test::flushDeletes();
    }
}

// The backup dialog: the place, the name, a disk that refuses or fills up, the open database.
TEST_F(MessagesTest, ABackupThatIsNotMade) {
    OpenMainConnection();
    frmBackupDatabase& dialog = forms::shared<frmBackupDatabase>();
    dialog.show();
    QTemporaryDir target;
    const QByteArray targetPath = QFile::encodeName(target.path());
    QDir(target.path()).mkdir(QStringLiteral("klasör.mdb"));
    const struct {
        const char* name;
        QString folder;
        QString file;
        std::function<void()> fault;
        const char* said;
    } cases[] = {
        {"a missing folder",
         target.filePath(QStringLiteral("yok")),
         QStringLiteral("yedek"),
         {},
         "bulunamadı"},
        {"a folder as the name", target.path(), QStringLiteral("klasör"), {}, "bir klasör"},
        {"no permission", target.path(), QStringLiteral("yedek"),
         [&] { testing_support::failFolderCreation(targetPath.constData(), EACCES); }, "erişim izni yok"},
        {"a read-only disk", target.path(), QStringLiteral("yedek"),
         [&] { testing_support::failFolderCreation(targetPath.constData(), EROFS); }, "disk salt okunur"},
        {"a full disk", target.path(), QStringLiteral("yedek"),
         [] { testing_support::failWrites(".tmp/yedek.mdb", ENOSPC); }, "diskte yer kalmadı"},
        {"the open database",
         QFileInfo(MainConnection().fileName()).absolutePath(),
         QStringLiteral("Tarvolin"),
         {},
         "açık olan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fault)
            c.fault();
        ui<QLineEdit>(dialog, "txtPath")->setText(c.folder);
        ui<QLineEdit>(dialog, "txtFile")->setText(c.file);
        QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton7"), Qt::LeftButton);
        testing_support::clearFaults();
        expectTurkish(QStringLiteral("Yedek alınamadı."));
    }

    // The file-size limit of the process.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit lowered{4096, limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    ui<QLineEdit>(dialog, "txtPath")->setText(target.path());
    ui<QLineEdit>(dialog, "txtFile")->setText(QStringLiteral("yedek"));
    QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton7"), Qt::LeftButton);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    expectTurkish(QStringLiteral("Yedek alınamadı."));
}

// The support program and the web page that the program hands to the desktop.
TEST_F(MessagesTest, AProgramOrPageThatDoesNotOpen) {
    shell_test::copyProgramFiles(folder.path());
    FrmYardımDestek& page = forms::shared<FrmYardımDestek>();
    page.show();
    QTest::mouseClick(page.BackstageButton1, Qt::LeftButton); // no support program
    expectTurkish(QStringLiteral("Uzaktan yardım programı başlatılamadı."));
    QFile program(folder.path() + QStringLiteral("/Tarvolin Destek"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close(); // not executable
    QTest::mouseClick(page.BackstageButton1, Qt::LeftButton);
    expectTurkish(QStringLiteral("Uzaktan yardım programı başlatılamadı."));

    setSetting(folder.path(), sys::InstallConfig::IdentityLookupAddress,
               QStringLiteral("file:///etc/passwd"));
    ui<QComboBox>(forms::shared<FrmGiris1>(), "cmbUser")->setEditText(QStringLiteral("admin"));
    FrmMenu1& menu = forms::shared<FrmMenu1>();
    menu.show();
    messages.clear(); // the host lookup's own messages are worded as the lookup has always worded them
    shell_test::UrlRecorder urls;
    const auto lookup = menu.RibbonBar()->buttons(2780); // "Kimlik Sorgulama"
    ASSERT_FALSE(lookup.isEmpty());
    QTest::mouseClick(lookup.first(), Qt::LeftButton);
    expectTurkish(QStringLiteral("İstenen sayfa açılamadı."));
}

// Saves of the user accounts page and of the institution record on a full disk, and a key that is
// not a number.
TEST_F(MessagesTest, ASaveThatFails) {
    shell_test::copyProgramFiles(folder.path());
    FrmYardım& accounts = forms::shared<FrmYardım>();
    accounts.show();
    shell_test::typeText(ui<QLineEdit>(accounts, "Kullanici"), QStringLiteral("ayşe"));
    shell_test::typeText(ui<QLineEdit>(accounts, "Sifre"), QStringLiteral("ayse-parola"));
    testing_support::failWrites("Tarvolin.mdb-wal", ENOSPC);
    QTest::mouseClick(ui<QPushButton>(accounts, "Command2"), Qt::LeftButton);
    testing_support::clearFaults();
    expectTurkish(QStringLiteral("Kullanıcı kaydedilemedi."));

    FrmKoopTanıtım& institution = forms::shared<FrmKoopTanıtım>();
    institution.show();
    testing_support::failWrites("Tarvolin.mdb-wal", ENOSPC);
    QTest::mouseClick(ui<QPushButton>(institution, "BackstageButton7"), Qt::LeftButton);
    testing_support::clearFaults();
    expectTurkish(QStringLiteral("Kurum kaydı yapılamadı."));
    ui<QLineEdit>(institution, "TxtID")->setText(QStringLiteral("bir"));
    QTest::mouseClick(ui<QPushButton>(institution, "BackstageButton7"), Qt::LeftButton);
    expectTurkish(QStringLiteral("Kurum kaydı yapılamadı."));
}

// The company card on a full disk, its logo (the empty one) on a full disk, which leaves the logo as it
// was, and without the pictures folder.
TEST_F(MessagesTest, ACompanyCardThatIsNotSaved) {
    shell_test::copyProgramFiles(folder.path()); // the empty logo among them
    QPushButton* save = openCompanyCard();
    ASSERT_NE(save, nullptr);
    testing_support::failWrites("Tarvolin.mdb-wal", ENOSPC);
    QTest::mouseClick(save, Qt::LeftButton);
    testing_support::clearFaults();
    expectTurkish(QStringLiteral("Firma kaydı yapılamadı."));
    // Only the logo's file (written in a work folder of the program's until it is whole) meets the
    // full disk.
    const QDir pictures(folder.path() + QStringLiteral("/Resimler"));
    const QStringList logosBefore = pictures.entryList(QDir::Files);
    testing_support::failWritesBeforeNamed(ENOSPC);
    QTest::mouseClick(save, Qt::LeftButton);
    testing_support::clearFaults();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("diskte yer kalmadı"))) << messages[0].text;
    expectTurkish(QStringLiteral("logosu kaydedilemedi"));
    EXPECT_EQ(pictures.entryList(QDir::Files), logosBefore);
    for (const QString& logo : logosBefore)
        EXPECT_GT(QFileInfo(pictures.filePath(logo)).size(), 0) << logo;
    QDir(folder.path() + QStringLiteral("/Resimler")).removeRecursively();
    QTest::mouseClick(save, Qt::LeftButton);
    expectTurkish(QStringLiteral("logosu kaydedilemedi"));
}

// The same faults on a real disk, a small one of the test's own, which the kernel finds full: a
// backup onto a disk full from the start, and onto one that fills up half way through the copy,
// says so and leaves nothing in the folder.
TEST_F(MessagesTest, ABackupOntoARealFullDisk) {
    OpenMainConnection();
    const qint64 size = MainConnection().scalar(QStringLiteral("PRAGMA page_count")).toInt() *
                        MainConnection().scalar(QStringLiteral("PRAGMA page_size")).toInt();
    QTemporaryDir target;
    testing_support::SmallDisk disk(target.filePath(QStringLiteral("disk")), 2 * size);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    frmBackupDatabase& dialog = forms::shared<frmBackupDatabase>();
    dialog.show();
    for (const qint64 room : {qint64(0), size / 2}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(disk.fill(room));
        ui<QLineEdit>(dialog, "txtPath")->setText(disk.path());
        ui<QLineEdit>(dialog, "txtFile")->setText(QStringLiteral("yedek"));
        QTest::mouseClick(ui<QPushButton>(dialog, "BackstageButton7"), Qt::LeftButton);
        expectFullDisk(QStringLiteral("Yedek alınamadı."));
        EXPECT_EQ(disk.entries(), QStringList());
    }
}

// A company's logo onto a real full disk: the failure is said, and the pictures' folder holds what it
// held.
TEST_F(MessagesTest, ACompanyLogoOntoARealFullDisk) {
    const QString pictures = folder.path() + QStringLiteral("/Resimler");
    testing_support::SmallDisk disk(pictures);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString emptyLogo = pictures + QStringLiteral("/Bos.jpeg");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TARVOLIN_SOURCE_DIR") +
                                QStringLiteral("/programfolder/Resimler/Bos.jpeg"),
                            emptyLogo));
    QFile logo(emptyLogo);
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    const QByteArray before = logo.readAll();
    logo.close();
    ASSERT_TRUE(disk.fill());
    QPushButton* save = openCompanyCard();
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    expectFullDisk(QStringLiteral("logosu kaydedilemedi"));
    EXPECT_EQ(disk.entries(), QStringList{QStringLiteral("Bos.jpeg")});
    ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
    EXPECT_EQ(logo.readAll(), before);
}

// The file browser's copy and move into a real disk that fills up on the way (another file system
// than the source's): what did not fit is named, no part of it is left, and a move moves nothing.
TEST_F(MessagesTest, ACopyOrMoveOntoARealFullDisk) {
    QTemporaryDir userData; // where the file tree records its temporaries
    shell_test::ScopedEnv dataHome{"XDG_DATA_HOME", userData.path()};
    QTemporaryDir work;
    testing_support::SmallDisk disk(work.filePath(QStringLiteral("disk")), 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const QString source = work.filePath(QStringLiteral("kaynak"));
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/klasor")));
    const std::map<QString, QByteArray> files = {{QStringLiteral("klasor/a.txt"), "a"},
                                                 {QStringLiteral("klasor/buyuk.bin"), QByteArray(256 * 1024, 'b')}};
    for (const auto& [name, bytes] : files) {
        QFile f(source + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const struct {
        const char* what;
        MdlDosya::Operation operation;
        const char* folder;
        const char* file;
        const char* message;
        QStringList left; // in the disk afterwards
    } cases[] = {
        {"a folder copied", MdlDosya::Copy, "klasor", "", "Şu öğeler kopyalanamadı:\n\nklasor/buyuk.bin",
         {QStringLiteral("klasor")}},
        {"a file copied", MdlDosya::Copy, "", "klasor/buyuk.bin", "Şu öğeler kopyalanamadı:\n\nbuyuk.bin", {}},
        {"a folder moved", MdlDosya::Move, "klasor", "",
         "Şu öğeler taşınamadı; eski yerlerinde olduğu gibi duruyorlar:\n\nklasor\n\n"
         "Kopyalanamayanlar:\n\nklasor/buyuk.bin",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shell_test::NoOwner owner;
        MdlDosya module(owner);
        module.operation = c.operation;
        module.destination = disk.path();
        module.folderList = *c.folder ? source + QLatin1Char('/') + QString::fromUtf8(c.folder) : QString();
        module.fileList = *c.file ? source + QLatin1Char('/') + QString::fromUtf8(c.file) : QString();
        module.DeleteSelectedItems();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
        messages.clear();
        EXPECT_EQ(disk.entries(), c.left);
        if (!c.left.isEmpty()) {
            EXPECT_EQ(disk.entries(QStringLiteral("klasor")), QStringList{QStringLiteral("a.txt")});
        }
        for (const auto& [name, bytes] : files) {
            QFile f(source + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes) << name;
        }
        for (const QString& name : disk.entries())
            ASSERT_TRUE(sys::removeEntry(disk.path() + QLatin1Char('/') + name));
    }
}

// Failures of the data layer that no window catches, as the program shows them before it ends; a busy
// database, after which it goes on.
TEST_F(MessagesTest, AFailureThatNoWindowCatches) {
    OpenMainConnection();
    db::Connection& c = MainConnection();
    const struct {
        const char* name;
        std::function<void()> fail;
        QStringList systemWords;
    } cases[] = {
        {"a missing table",
         [&] { c.query(QStringLiteral("SELECT * FROM Yok")); },
         {QStringLiteral("no such table: Yok")}},
        {"past the last record", [&] { c.query(QStringLiteral("SELECT * FROM Users")).value(9); }, {}},
        {"a missing field", [&] { c.query(QStringLiteral("SELECT * FROM Users")).value(u"Yok"); }, {}},
        {"text for a number", [] { db::Value(QStringLiteral("on iki")).toInt(); }, {}},
        {"a construct of the old engine", [&] { c.query(QStringLiteral("SELECT A & B FROM Users")); }, {}},
        {"a broken connection text", [] { db::Connection::open(QStringLiteral("Provider=x")); }, {}},
        {"the last step of a done transaction",
         [&] {
             db::Transaction t(c);
             t.commit();
             t.commit();
         },
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.fail();
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& e) {
            forms::handleEscapedFailure(e);
        }
        expectTurkish(QStringLiteral("Çalışma zamanı hatası"), k.systemWords);
    }
    forms::handleEscapedFailure(db::DatabaseBusy(QStringLiteral("UPDATE Users SET Username = Username")));
    expectTurkish(QStringLiteral("başka bir program tarafından kullanılıyor"));
}

} // namespace

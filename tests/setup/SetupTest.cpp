/*
 * Checks what set-up leaves on disk: the tables and seed rows, the upgrade of an earlier database,
 * the file modes, and the handling of files already in the folder. Some tests call the setup
 * routines directly; others run the set-up program as a child process through runSetup or
 * runSetupOnTerminal, which take its path from TARVOLIN_SETUP_PROGRAM. The tests work in temporary
 * folders, so one test's files cannot reach another. To look inside a finished installation, a
 * test reads the database password from the settings file and opens the database with it, so the
 * two files are checked as a pair.
 */
#include "platform/db/ConnectionText.h"
#include "platform/db/Errors.h"
#include "platform/sys/InstallConfig.h"
#include "platform/sys/LoginPassword.h"
#include "schema/Schema.h"
#include "tests/support/FileModes.h"
#include "tests/setup/SetupRun.h"
#include "tests/support/TempProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using setup_test::runSetup;

// A file that cannot be opened gives an empty array, never a 32-byte SHA-256 digest. A file that
// vanishes between two calls therefore shows up as a change.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(Setup, CreatesEveryTableAndTheSeedRows) {
    // The name and password given here become the first account, which the checks on Users below
    // look for under UserID 1.
    testing_support::TempProgramFolder folder(QStringLiteral("Ali"), QStringLiteral("gizli-parola"));
    db::Connection c = folder.connect();
    // Each entry is a table and the number of columns it must have. A column added to or removed
    // from the schema needs its number changed here too.
    const struct {
        const char* table;
        int columns;
    } tables[] = {{"TBLSENETKIMLIK", 27}, {"TBLSENETLER", 19}, {"TBLSENET_ODENEN", 8}, {"TBLSENET_AYAR", 3},
                  {"TBLTUTARYAZILI", 3},  {"Users", 3},         {"TBLKOOPERATIF_TANIMLA", 12}, {"TblHatalar", 5},
                  {"TblHataTur", 2},      {"TBLFIRMA", 19},     {"TblIl", 2},        {"TblIlce", 3}};
    for (const auto& t : tables) {
        // All the tables share one EXPECT line, so the trace is what tells which of them failed.
        SCOPED_TRACE(t.table);
        EXPECT_EQ(c.columns(QString::fromLatin1(t.table)).size(), t.columns);
    }
    // The lists are compared in order, so moving a column fails here even when the count of 19
    // above still holds.
    EXPECT_EQ(c.columns(QStringLiteral("TBLSENETLER")),
              QString::fromLatin1("GENEL_ID ID TAKIP_NO SENET_THR VEDE_THR PARA_BIRIMI TUTAR Not ODEME_DURUM TAHSILAT_NO "
                                  "TUTAR_YAZILI IL Com1 Com2 Com3 Com4 DUZENLEME_THR ALACAKLI Senet_No")
                  .split(QLatin1Char(' ')));
    // Both of these tables need their row with ID 1 from the start; the upgrade test below also
    // edits row 1 of TBLTUTARYAZILI.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENET_AYAR WHERE ID = 1")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TBLTUTARYAZILI WHERE ID = 1")).toInt(), 1);
    // Turkey has 81 provinces, and Kod is the province's plate number: 34 for İstanbul, 55 for
    // Samsun. The İ also shows that letters outside ASCII come through the seeding unharmed.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TblIl")).toInt(), 81);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Ad FROM TblIl WHERE Kod = 55")).toString(), QStringLiteral("Samsun"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Ad FROM TblIl WHERE Kod = 34")).toString(), QStringLiteral("İstanbul"));
    // A lower bound, not an exact count, so a few districts more do not break the test.
    EXPECT_GE(c.scalar(QStringLiteral("SELECT Count(*) FROM TblIlce")).toInt(), 970);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TblIlce WHERE SehKod = 55 AND Ad = 'ilkadım'")).toInt(), 1);
    // Every district must belong to a province: a SehKod without a matching Kod in TblIl would be
    // counted here.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TblIlce WHERE SehKod NOT IN (SELECT Kod FROM TblIl)")).toInt(), 0);
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT ACK FROM TblHataTur WHERE ErrNo = 13")).toString().isEmpty());

    // The first account: its password is stored only as a hash.
    const db::Recordset user = c.query(QStringLiteral("SELECT * FROM Users"));
    ASSERT_EQ(user.recordCount(), 1);
    EXPECT_EQ(user.value(u"UserID").toInt(), 1);
    EXPECT_EQ(user.value(u"Username").toString(), QStringLiteral("Ali"));
    EXPECT_NE(user.value(u"Password").toString(), QStringLiteral("gizli-parola"));
    EXPECT_TRUE(sys::verifyLoginPassword(QStringLiteral("gizli-parola"), user.value(u"Password").toString()));
    // Only the case of the first letter differs, so this fails if passwords are ever compared
    // without regard to case.
    EXPECT_FALSE(sys::verifyLoginPassword(QStringLiteral("Gizli-parola"), user.value(u"Password").toString()));

    // The settings file is private and holds the database password, which nothing else shows.
    const QFileInfo conf(sys::InstallConfig::path(folder.path()));
    // The mask keeps just the read and write bits of group and others. The result must be empty,
    // whatever the owner's own bits are.
    EXPECT_EQ(conf.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_GE(sys::InstallConfig::load(folder.path()).value(QStringLiteral("DatabasePassword")).size(), 24);
}

TEST(Setup, AnEarlierDatabaseIsBroughtUpToTheCurrentTables) {
    testing_support::TempProgramFolder folder;
    {
        // Turns a current database into an earlier one: a column is missing, row 1 holds a text of
        // the user's own, and there is an index that a new database does not have. The block
        // closes this connection before the upgrade opens its own.
        db::Connection c = folder.connect();
        c.execute(QStringLiteral("ALTER TABLE TBLTUTARYAZILI DROP COLUMN PARA_BIRIMI"));
        c.execute(QStringLiteral("UPDATE TBLTUTARYAZILI SET TUTARYAZILI = 'Bin.TL' WHERE ID = 1"));
        // Makes sure the column is really gone. Otherwise the upgrade would have nothing to add
        // and the test would prove nothing.
        ASSERT_EQ(c.columns(QStringLiteral("TBLTUTARYAZILI")).size(), 2);
        c.execute(QStringLiteral("CREATE INDEX TBLSENETLER_VEDE_THR ON TBLSENETLER (VEDE_THR)"));
    }
    // Joins the index names of TBLSENETLER into one string separated by spaces. The inner query
    // sorts them, so two databases with the same indexes give the same string whatever order the
    // indexes were made in.
    auto indexes = [](db::Connection& c) {
        return c.scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master"
                                       " WHERE type = 'index' AND tbl_name = 'TBLSENETLER' ORDER BY name)"))
            .toString();
    };
    // Takes the expected indexes from a database created just now, in a folder that lives only as
    // long as this lambda. The connection is declared after the folder, so it closes before the
    // folder goes.
    const QString fresh = [&] {
        testing_support::TempProgramFolder other;
        db::Connection c = other.connect();
        return indexes(c);
    }();
    EXPECT_EQ(fresh, QStringLiteral("TBLSENETLER_GENEL_ID TBLSENETLER_TAKIP_NO"));
    // The second run meets a database that is already up to date. The same checks must pass again,
    // so the upgrade can be repeated without adding a column twice or losing the user's text.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        db::Connection c = folder.connect();
        setup::upgradeSchema(c);
        // The order counts here too: the column that was dropped must come back at the end of the
        // table, as in a new database.
        EXPECT_EQ(c.columns(QStringLiteral("TBLTUTARYAZILI")),
                  QStringList({QStringLiteral("ID"), QStringLiteral("TUTARYAZILI"), QStringLiteral("PARA_BIRIMI")}));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT TUTARYAZILI FROM TBLTUTARYAZILI WHERE ID = 1")).toString(),
                  QStringLiteral("Bin.TL"));
        // The note table has the indexes of a database set up now.
        EXPECT_EQ(indexes(c), fresh);
    }
}

TEST(Setup, AnExistingDatabaseIsNeverTouched) {
    testing_support::TempProgramFolder folder;
    // Both hashes are taken before the first attempt, so they cover the direct call as well as the
    // run of the program below.
    const QByteArray before = fileHash(folder.databaseFile());
    const QByteArray confBefore = fileHash(sys::InstallConfig::path(folder.path()));
    // The same refusal is tested on two levels: the routine throws SetupError, and the program
    // ends with exit code 1 and a message on stderr.
    EXPECT_THROW(setup::createInstallation(folder.path(), QStringLiteral("x"), QStringLiteral("y")), setup::SetupError);
    QString output;
    EXPECT_EQ(runSetup(folder.path(), QStringLiteral("x"), QStringLiteral("y"), &output), 1);
    EXPECT_TRUE(output.contains(QStringLiteral("exists already"))) << output.toStdString();
    EXPECT_EQ(fileHash(folder.databaseFile()), before);
    EXPECT_EQ(fileHash(sys::InstallConfig::path(folder.path())), confBefore);
    // The password in the settings file must still open the database. This comes after the hashes
    // are compared, because opening a database may itself write to its files.
    EXPECT_NO_THROW(folder.connect());
}

TEST(Setup, TheProgramCreatesAnInstallationUnattended) {
    QTemporaryDir dir;
    EXPECT_EQ(runSetup(dir.path(), QStringLiteral("yönetici"), QStringLiteral("p")), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/database/Tarvolin.mdb")));
    // QDir::Hidden makes names that begin with a dot count as well, so a forgotten working file
    // such as .Tarvolin.mdb.setup would make this 2 instead of 1.
    EXPECT_EQ(QDir(dir.path() + QStringLiteral("/database")).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Without a terminal and without the account or the institution's name in the environment, it
    // refuses, says which variable to set, and creates nothing.
    for (const auto& [user, institution, variable] :
         {std::tuple{QString(), setup_test::Institution, "TARVOLIN_ADMIN_USER"},
          std::tuple{QStringLiteral("yönetici"), QString(), "TARVOLIN_INSTITUTION_NAME"}}) {
        SCOPED_TRACE(variable);
        QTemporaryDir empty;
        QString output;
        // The empty value makes runSetup leave that one variable unset while the others are given,
        // so the refusal can only come from the variable named in the trace.
        EXPECT_EQ(runSetup(empty.path(), user, QStringLiteral("p"), &output, institution), 1);
        EXPECT_TRUE(output.contains(QLatin1String(variable))) << output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(empty.path() + QStringLiteral("/database/Tarvolin.mdb")));
        EXPECT_FALSE(QFileInfo::exists(sys::InstallConfig::path(empty.path())));
    }
}

// The institution's name, which every note prints as its payee, and its short name: taken from the
// environment, or asked on the terminal as the first account is; row 1 of TBLKOOPERATIF_TANIMLA holds
// them, trimmed.
TEST(Setup, TheInstitutionIsTakenFromTheEnvironmentOrAskedOnTheTerminal) {
    // Returns ID, name and short name of the only row. Without a row it returns an empty list, so
    // the caller's comparison fails instead of reading a row that is not there.
    auto institution = [](const QString& folder) {
        db::Connection c = db::Connection::open(db::ConnectionText::compose(
            folder + QStringLiteral("/database/Tarvolin.mdb"),
            sys::InstallConfig::load(folder).value(QLatin1String(sys::InstallConfig::DatabasePassword))));
        const db::Recordset row = c.query(QStringLiteral("SELECT * FROM TBLKOOPERATIF_TANIMLA"));
        EXPECT_EQ(row.recordCount(), 1);
        return row.isEmpty() ? QStringList()
                             : QStringList{row.value(u"ID").toString(), row.value(u"KOOP_AD").toString(),
                                           row.value(u"KISA_AD").toString()};
    };
    {
        QTemporaryDir dir;
        // The name is given with a space at each end, and the comparison below expects it without
        // them.
        ASSERT_EQ(runSetup(dir.path(), QStringLiteral("yönetici"), QStringLiteral("p"), nullptr,
                           QStringLiteral(" Karadeniz Yapı Kooperatifi "), QStringLiteral("KYK")),
                  0);
        EXPECT_EQ(institution(dir.path()),
                  (QStringList{QStringLiteral("1"), setup_test::Institution, QStringLiteral("KYK")}));
    }
    {
        // The account from the environment, the institution typed: an empty name is asked again, the
        // short name may stay empty.
        QTemporaryDir dir;
        std::string shown;
        // Each question is searched for after the end of the one before it. The second
        // "Institution's name" is therefore matched only if the program prints the question again
        // after the answer of two spaces.
        ASSERT_EQ(setup_test::runSetupOnTerminal(dir.path(),
                                                 {"TARVOLIN_ADMIN_USER=yönetici", "TARVOLIN_ADMIN_PASSWORD=p"},
                                                 {{"Institution's name", "  "},
                                                  {"Institution's name", setup_test::Institution.toStdString()},
                                                  {"short name", ""}},
                                                 &shown),
                  0)
            << shown;
        // QString() compares equal to any empty string, so this accepts a short name stored as an
        // empty text as well as one stored as NULL.
        EXPECT_EQ(institution(dir.path()), (QStringList{QStringLiteral("1"), setup_test::Institution, QString()}));
    }
    {
        // Everything typed, the short name too.
        QTemporaryDir dir;
        std::string shown;
        // No variable is set, so all five questions must come, in this order. The colon in
        // "Password:" keeps that step from matching the question "Password again".
        ASSERT_EQ(setup_test::runSetupOnTerminal(dir.path(), {},
                                                 {{"user name", "ayşe"},
                                                  {"Password:", "gizli"},
                                                  {"Password again", "gizli"},
                                                  {"Institution's name", "Örnek Esnaf Kooperatifi"},
                                                  {"short name", "ÖEK"}},
                                                 &shown),
                  0)
            << shown;
        EXPECT_EQ(institution(dir.path()), (QStringList{QStringLiteral("1"), QStringLiteral("Örnek Esnaf Kooperatifi"),
                                                        QStringLiteral("ÖEK")}));
    }
}

// A clerk who types the password the moment its question starts to show, on a busy machine, has it
// taken, not thrown away, and never sees it on the screen.
TEST(Setup, APasswordTypedAsItsQuestionShowsIsTakenAndNeverShown) {
    QTemporaryDir dir;
    std::string shown;
    // The step without a question is typed ahead. After "ayşe" the output is stopped, and "gizli"
    // goes in while the program is blocked writing its password question. If the program discarded
    // waiting input when it turns the echo off, the line would be lost, the 60-second poll would
    // run out and the result would be -1.
    ASSERT_EQ(setup_test::runSetupOnTerminal(dir.path(), {"TARVOLIN_INSTITUTION_NAME=Örnek Esnaf Kooperatifi"},
                                             {{"user name", "ayşe"},
                                              {"", "gizli"},
                                              {"Password again", "gizli"}},
                                             &shown),
              0)
        << shown;
    // The captured text includes whatever the terminal echoes, so a password typed while the echo
    // was still on would be found here.
    EXPECT_EQ(shown.find("gizli"), std::string::npos) << shown;
}

// Only the installation's account reads the data, whatever the umask: the staged folder "database"
// (made by the build with the usual modes) becomes 0700, the database and the settings file 0600,
// and the files SQLite keeps beside the database while it is open follow it.
TEST(Setup, TheDataIsPrivateWhateverTheUmask) {
    using testing_support::fileMode;
    // With 0000 no permission bit is masked out. With 0022 a file made with 0666 would still end
    // up as 0644. The 0600 expected below therefore cannot come from either umask.
    for (const int mask : {0000, 0022}) {
        SCOPED_TRACE(mask);
        // Must be set before runSetup, since a child process inherits the umask of its parent. It
        // also holds for the files SQLite makes in this process further down.
        testing_support::ScopedUmask umask(mask);
        QTemporaryDir dir;
        const QString database = dir.path() + QStringLiteral("/database");
        ASSERT_TRUE(QDir().mkdir(database));
        // The mode from mkdir depends on the umask (0777 under 0000), so it is set outright. Both
        // rounds then start from the same 0755.
        ASSERT_TRUE(testing_support::setFileMode(database, 0755));
        ASSERT_EQ(runSetup(dir.path(), QStringLiteral("yönetici"), QStringLiteral("p")), 0);
        EXPECT_EQ(fileMode(database), 0700);
        EXPECT_EQ(fileMode(database + QStringLiteral("/Tarvolin.mdb")), 0600);
        EXPECT_EQ(fileMode(sys::InstallConfig::path(dir.path())), 0600);
        const QString password =
            sys::InstallConfig::load(dir.path()).value(QLatin1String(sys::InstallConfig::DatabasePassword));
        db::Connection c = db::Connection::open(
            db::ConnectionText::compose(database + QStringLiteral("/Tarvolin.mdb"), password));
        // A write makes SQLite create the -wal and -shm files. The connection has to stay open
        // until their modes are read, as they normally disappear when the last one closes.
        c.execute(QStringLiteral("UPDATE TBLSENET_AYAR SET TAKIP_NO = 5"));
        EXPECT_EQ(fileMode(database + QStringLiteral("/Tarvolin.mdb-wal")), 0600);
        EXPECT_EQ(fileMode(database + QStringLiteral("/Tarvolin.mdb-shm")), 0600);
    }
}

namespace {

// An unreadable file and an empty one both give an empty array, so a caller who needs the contents
// must check for that, as the -wal test does.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// NewOnly makes the open fail when the file exists, so a test never overwrites something that
// set-up or SQLite left behind. A short write counts as failure too.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size();
}

// Reads the password afresh on every call, so after a second set-up in the same folder it uses the
// password that belongs to the new database.
db::Connection openInstallation(const QString& folder) {
    const QString password =
        sys::InstallConfig::load(folder).value(QLatin1String(sys::InstallConfig::DatabasePassword));
    return db::Connection::open(
        db::ConnectionText::compose(folder + QStringLiteral("/database/Tarvolin.mdb"), password));
}

} // namespace

// A database removed while its -wal still held a committed debtor, and the -wal of a set-up killed
// before it finished: a new set-up keeps both, whole, under names that say what they are and tells
// where; the new database holds none of their rows.
TEST(Setup, FilesOfARemovedDatabaseAreMovedAsideAndStayOutOfTheNewOne) {
    QTemporaryDir dir;
    ASSERT_EQ(runSetup(dir.path(), QStringLiteral("eski"), QStringLiteral("p")), 0);
    const QString database = dir.path() + QStringLiteral("/database/Tarvolin.mdb");
    QByteArray wal;
    {
        db::Connection c = openInstallation(dir.path());
        c.execute(QStringLiteral("INSERT INTO TBLSENETKIMLIK (ID, B_ADI) VALUES (1, 'Silinen Borçlu')"));
        // The copy has to be made while the connection is open: closing the last one moves the
        // rows into the database file and deletes the -wal.
        wal = fileBytes(database + QStringLiteral("-wal")); // the debtor lives only here so far
    }
    ASSERT_FALSE(wal.isEmpty());
    // Only the database is removed. The settings file of the first set-up stays, and the second
    // set-up must succeed in spite of it.
    ASSERT_TRUE(QFile::remove(database));
    // One file belongs to the database's final name, the other to the hidden name used while a
    // set-up is under way. Both get the same bytes, so the debtor's row could come back through
    // either.
    const QString leftOver[] = {database + QStringLiteral("-wal"),
                                dir.path() + QStringLiteral("/database/.Tarvolin.mdb.setup-wal")};
    for (const QString& f : leftOver)
        ASSERT_TRUE(writeFile(f, wal)) << f.toStdString();

    QString output;
    ASSERT_EQ(runSetup(dir.path(), QStringLiteral("yeni"), QStringLiteral("p"), &output), 0)
        << output.toStdString();
    db::Connection c = openInstallation(dir.path());
    // Had SQLite taken in the old -wal, "Silinen Borçlu" would be counted here.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETKIMLIK")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT Username FROM Users")).toString(), QStringLiteral("yeni"));
    for (const QString& f : leftOver) {
        SCOPED_TRACE(f.toStdString());
        const QFileInfo info(f);
        // The part after ".left-over-" is left open by the pattern. QDir::Hidden is needed for the
        // second file, whose name begins with a dot.
        const QStringList aside = info.dir().entryList({info.fileName() + QStringLiteral(".left-over-*")},
                                                       QDir::Files | QDir::Hidden);
        ASSERT_EQ(aside.size(), 1);
        const QString moved = info.dir().filePath(aside[0]);
        EXPECT_EQ(fileBytes(moved), wal); // kept whole
        EXPECT_TRUE(output.contains(f) && output.contains(moved)) << output.toStdString();
    }
}

// The set-up routine itself refuses to create a database beside any left-over file, naming it, and
// changes nothing.
TEST(Setup, ALeftOverFileIsNamedAndNothingIsChanged) {
    // The three companion files SQLite may keep beside the database, then the working file of a
    // set-up and its own three. Any one of them alone must be enough to stop the creation.
    for (const char* name :
         {"Tarvolin.mdb-wal", "Tarvolin.mdb-shm", "Tarvolin.mdb-journal", ".Tarvolin.mdb.setup",
          ".Tarvolin.mdb.setup-wal", ".Tarvolin.mdb.setup-shm", ".Tarvolin.mdb.setup-journal"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("database")));
        const QString file = dir.path() + QStringLiteral("/database/") + QLatin1String(name);
        ASSERT_TRUE(writeFile(file, "eski"));
        EXPECT_EQ(setup::leftOverDatabaseFiles(dir.path()), QStringList{file});
        // A try block instead of EXPECT_THROW, because the message is examined too: it must
        // contain the full path of the file in the way.
        try {
            setup::createInstallation(dir.path(), QStringLiteral("yeni"), QStringLiteral("p"));
            ADD_FAILURE() << "created a database beside " << name;
        } catch (const setup::SetupError& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(file), QByteArray("eski"));
        // The folder must list this one name and nothing else, so neither a new database nor a
        // working file was started before the refusal.
        EXPECT_EQ(QDir(dir.path() + QStringLiteral("/database")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QLatin1String(name)});
        EXPECT_FALSE(QFileInfo::exists(sys::InstallConfig::path(dir.path())));
    }
}

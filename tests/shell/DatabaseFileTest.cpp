// The database file shared with other programs: the sqlite3 shell reading and writing it beside the
// program, the program killed outright, and the file browser copying the open database.

#include "notes/store/NoteSeries.h"
#include "notes/store/NoteStore.h"
#include "platform/db/ConnectionText.h"
#include "platform/db/Errors.h"
#include "platform/forms/Failure.h"
#include "platform/sys/InstallConfig.h"
#include "tests/shell/FileWorker.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/SqliteShell.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using testing_support::outsideRead;

// Sends `command` to a process that answers with one line, and returns the answer.
QString ask(QProcess& process, const QString& command = {}) {
    if (!command.isEmpty())
        process.write(command.toUtf8() + '\n');
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(60000))
            return QStringLiteral("no answer");
    }
    return QString::fromUtf8(process.readLine()).trimmed();
}

class DatabaseFileTest : public shell_test::ShellTest {
protected:
    QString database() const { return folder.databaseFile(); }
    long long outsideCount(const char* table) const {
        return outsideRead(database(), QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)).toLongLong();
    }
};

// As after a login (the login connection, then the main one), in a process of its own: a reader that
// comes and goes takes none of the program's work away, and what the program stored is in the file
// after the program is killed outright.
TEST_F(DatabaseFileTest, WorkStoredBesideAnOutsideReaderOutlivesAKill) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(qEnvironmentVariable("TARVOLIN_DATABASE_USER"), {});
    ASSERT_EQ(ask(program), QStringLiteral("ready"));
    ASSERT_EQ(ask(program, QStringLiteral("card 1 Ayşe")), QStringLiteral("saved"));

    EXPECT_EQ(outsideCount("TBLSENETKIMLIK"), 1);
    // The reader left the program's write-ahead log where it is.
    EXPECT_TRUE(QFileInfo::exists(database() + QStringLiteral("-wal")));
    ASSERT_EQ(ask(program, QStringLiteral("card 2 Mehmet")), QStringLiteral("saved"));
    EXPECT_EQ(outsideCount("TBLSENETKIMLIK"), 2);

    program.kill();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(outsideRead(database(), QStringLiteral("SELECT B_ADI FROM TBLSENETKIMLIK ORDER BY ID")),
              QStringLiteral("Ayşe\nMehmet"));
}

// Another program holds the write lock longer than the program waits for it: the save is refused as a
// whole with a message that says why, the program goes on, and the same save works once the lock is
// gone.
TEST_F(DatabaseFileTest, ASaveWhileAnotherProgramWritesIsRefusedWholeAndWorksLater) {
    OpenLoginConnection();
    OpenMainConnection();
    notes::NoteStore store(MainConnection());
    notes::DebtorCard card;
    card.id = 1;
    card.texts[0] = QStringLiteral("Ayşe");
    ASSERT_TRUE(store.saveDebtorCard(card));
    notes::SeriesTerms terms;
    terms.debtor = 1;
    terms.firstTracking = 1;
    terms.noteDate = terms.issueDate = QDate(2026, 3, 1);
    terms.total = db::Money::fromWhole(300);
    terms.count = 3;
    terms.intervalDays = 30;
    const std::vector<notes::Note> series = notes::PlanSeries(terms);

    QProcess writer;
    writer.start(QStringLiteral("sqlite3"), {database()});
    writer.write("BEGIN IMMEDIATE;\nINSERT INTO TblIl (Kod, Ad) VALUES (999, 'Yarım');\nSELECT 'locked';\n");
    ASSERT_EQ(ask(writer), QStringLiteral("locked"));
    try {
        store.storeSeries(series);
        ADD_FAILURE() << "stored while another program held the write lock";
    } catch (const db::DatabaseBusy& e) {
        forms::handleEscapedFailure(e);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Veritabanı şu anda başka bir program tarafından "
                                                           "kullanılıyor")))
        << messages[0].text;
    EXPECT_TRUE(endCodes.empty());
    EXPECT_EQ(MainConnection().scalar(QStringLiteral("SELECT Count(*) FROM TBLSENETLER")).toInt(), 0);

    // The other program ends without storing its change.
    writer.closeWriteChannel();
    ASSERT_TRUE(writer.waitForFinished(60000));
    store.storeSeries(series);
    EXPECT_EQ(outsideCount("TBLSENETLER"), 3);
    EXPECT_EQ(outsideRead(database(), QStringLiteral("SELECT count(*) FROM TblIl WHERE Kod = 999")),
              QStringLiteral("0"));
}

// The file browser copies the open database as a whole, consistent database, and the copy takes none
// of the program's locks away: a reader that comes and goes afterwards leaves the write-ahead log.
TEST_F(DatabaseFileTest, TheFileBrowserCopiesTheOpenDatabaseWithoutTakingItsLocks) {
    OpenLoginConnection();
    OpenMainConnection();
    notes::DebtorCard card;
    card.id = 1;
    card.texts[0] = QStringLiteral("Ayşe");
    ASSERT_TRUE(notes::NoteStore(MainConnection()).saveDebtorCard(card));
    QTemporaryDir target;
    shell_test::NoOwner owner;
    MdlDosya module(owner);
    module.operation = MdlDosya::Copy;
    module.folderList = folder.path() + QStringLiteral("/database");
    module.destination = target.path();
    module.DeleteSelectedItems();

    EXPECT_EQ(outsideCount("TBLSENETKIMLIK"), 1);
    EXPECT_TRUE(QFileInfo::exists(database() + QStringLiteral("-wal")));
    card.id = 2;
    card.texts[0] = QStringLiteral("Mehmet");
    ASSERT_TRUE(notes::NoteStore(MainConnection()).saveDebtorCard(card));
    EXPECT_EQ(outsideCount("TBLSENETKIMLIK"), 2);

    // The copy holds what was stored before it, the part in the write-ahead log included.
    const QString copy = target.filePath(QStringLiteral("database/Tarvolin.mdb"));
    const QString password =
        sys::InstallConfig::load(folder.path()).value(QLatin1String(sys::InstallConfig::DatabasePassword));
    db::Connection c = db::Connection::open(db::ConnectionText::compose(copy, password));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT B_ADI FROM TBLSENETKIMLIK")).toString(), QStringLiteral("Ayşe"));
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace

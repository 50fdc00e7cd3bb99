/*
 * Checks the text Jet gets for a date and the life of the two shared connections. The connection
 * test works in a temporary program folder and goes in order: read the connection text, open both
 * connections, then take away the database and the configuration, and expect a different exception
 * for each.
 */
#include "app/Module1.h"

#include "platform/db/Errors.h"
#include "platform/sys/InstallConfig.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(JetDateLiteral, MonthFirstWithItsBlanks) {
    // Three blanks follow the first # and two precede the last; month and day are padded to two
    // digits, but the year 999 is not padded.
    EXPECT_EQ(JetDateLiteral(QDate(2011, 3, 5)), QStringLiteral("#   03/05/2011  #"));
    EXPECT_EQ(JetDateLiteral(QDate(2000, 1, 1)), QStringLiteral("#   01/01/2000  #"));
    EXPECT_EQ(JetDateLiteral(QDate(2011, 12, 31)), QStringLiteral("#   12/31/2011  #"));
    EXPECT_EQ(JetDateLiteral(QDate(2011, 10, 9)), QStringLiteral("#   10/09/2011  #"));
    EXPECT_EQ(JetDateLiteral(QDate(999, 10, 9)), QStringLiteral("#   10/09/999  #"));
}

TEST(Connections, ConnectionTextOpensBothSharedConnections) {
    testing_support::TempProgramFolder folder;
    const QString text = DbConnectionString();
    EXPECT_EQ(text, DbConnectionString());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Provider = Microsoft.Jet.OLEDB.4.0;Data Source = ") + folder.path() +
        QStringLiteral("/database/Tarvolin.mdb;Persist Security Info=False;Jet OLEDB:Database Password=")));
    EXPECT_TRUE(text.endsWith(QLatin1Char(' ')));
    EXPECT_FALSE(text.endsWith(QStringLiteral("  ")));

    OpenLoginConnection();
    OpenMainConnection();
    EXPECT_TRUE(MainConnection().isOpen());
    EXPECT_EQ(LoginConnection().scalar(QStringLiteral("SELECT Count(*) FROM Users")).toInt(), 1);

    // A database that cannot be opened leaves the shared connection closed and says why.
    QFile::rename(folder.databaseFile(), folder.databaseFile() + QStringLiteral(".moved"));
    // MainConnection is still open from above, so the failed attempt must also close the old
    // connection.
    EXPECT_THROW(OpenMainConnection(), db::ConnectionError);
    EXPECT_FALSE(MainConnection().isOpen());
    QFile::remove(sys::InstallConfig::path(folder.path()));
    // The same call succeeded earlier, so the text has to be built from the configuration again
    // each time.
    EXPECT_THROW(DbConnectionString(), sys::ConfigError);
    MainConnection() = db::Connection();
    LoginConnection() = db::Connection();
}

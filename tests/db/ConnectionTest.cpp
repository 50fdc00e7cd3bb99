#include "platform/db/Connection.h"

#include "platform/db/ConnectionText.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/Errors.h"
#include "tests/support/FileModes.h"
#include "tests/support/SqliteShell.h"

#include <array>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace {

using testing_support::outsideRead;

QString connectionText(const QString& file, const QString& password) {
    return db::ConnectionText::compose(file, password);
}

// A database with a small notes table of the program's shape.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("t.mdb"));
        db::Connection c = db::Connection::create(file, QStringLiteral("pw"));
        c.execute(QStringLiteral("CREATE TABLE K (ID INTEGER PRIMARY KEY, B_ADI TEXT COLLATE TRNOCASE)"));
        c.execute(QStringLiteral("CREATE TABLE N (GENEL_ID INTEGER, ID INTEGER, TAKIP_NO INTEGER, VEDE_THR "
                                 "DATETIME, TUTAR CURRENCY, "
                                 "\"Not\" TEXT COLLATE TRNOCASE, ODEME_DURUM YESNO)"));
        conn = db::Connection::open(connectionText(file, QStringLiteral("pw")));
    }
    QTemporaryDir dir;
    QString file;
    db::Connection conn;
};

TEST_F(ConnectionTest, WrongPasswordAndMissingFileAreRefusedClearly) {
    try {
        db::Connection::open(connectionText(file, QStringLiteral("wrong")));
        FAIL() << "opened with a wrong password";
    } catch (const db::ConnectionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'%1' veritabanı için verilen şifre geçerli değil.").arg(file));
    }
    try {
        db::Connection::open(connectionText(dir.filePath(QStringLiteral("none.mdb")), QStringLiteral("pw")));
        FAIL() << "opened a missing file";
    } catch (const db::ConnectionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("none.mdb")));
    }
    // A file that is not a database of this program.
    QFile junk(dir.filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    EXPECT_THROW(db::Connection::open(connectionText(junk.fileName(), QStringLiteral("pw"))),
                 db::ConnectionError);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An open that is refused leaves the file as it was and makes no file beside it: an empty file is
// not made a database, and a database of another program or with another password is not put into
// another journal mode.
TEST_F(ConnectionTest, ARefusedOpenWritesNothing) {
    // This program's database and one of another program, both with a rollback journal as SQLite
    // makes them by default, and one of this program's in its own journal mode.
    conn.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    conn = db::Connection();
    const QString walMode = dir.filePath(QStringLiteral("wal.mdb"));
    db::Connection::create(walMode, QStringLiteral("pw"));
    const QString other = dir.filePath(QStringLiteral("other.mdb"));
    {
        db::Connection c = db::Connection::create(other, QStringLiteral("pw"));
        c.execute(QStringLiteral("DROP TABLE SysTarvolin"));
        c.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    const auto make = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    };
    const struct {
        QString file;
        const char* password;
        const char* message;
    } cases[] = {
        {make("empty.mdb", {}), "pw", "bu programın tanıdığı bir veritabanı dosyası değil"},
        {make("text.mdb", QByteArray(8192, 'x')), "pw", "bu programın tanıdığı bir veritabanı dosyası değil"},
        {make("short.mdb", QByteArray("SQLite format")), "pw", "bu programın tanıdığı bir veritabanı dosyası değil"},
        {other, "pw", "bu programın tanıdığı bir veritabanı dosyası değil"},
        {file, "wrong", "veritabanı için verilen şifre geçerli değil"},
        {walMode, "wrong", "veritabanı için verilen şifre geçerli değil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QByteArray before = fileBytes(c.file);
        try {
            db::Connection::open(connectionText(c.file, QLatin1String(c.password)));
            ADD_FAILURE() << "opened";
        } catch (const db::ConnectionError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(c.file), before);
        for (const char* ending : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(c.file + QLatin1String(ending))) << ending;
    }
    // The database itself still opens with its password.
    EXPECT_NO_THROW(db::Connection::open(connectionText(file, QStringLiteral("pw"))));
}

// A path that is a folder is said to be one, not reported missing.
TEST_F(ConnectionTest, AFolderIsSaidToBeOne) {
    const QString folder = dir.filePath(QStringLiteral("Tarvolin.mdb"));
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        db::Connection::open(connectionText(folder, QStringLiteral("pw")));
        FAIL() << "opened a folder";
    } catch (const db::ConnectionError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'%1' bir klasör, veritabanı dosyası değil.").arg(folder));
    }
}

TEST_F(ConnectionTest, DueDateEqualToALiteralIsIncluded) {
    conn.insertRow(QStringLiteral("N"),
                   {{"GENEL_ID", 1}, {"VEDE_THR", QDate(2011, 3, 5)}, {"ODEME_DURUM", "0"}});
    conn.insertRow(QStringLiteral("N"),
                   {{"GENEL_ID", 1}, {"VEDE_THR", QDate(2011, 3, 6)}, {"ODEME_DURUM", "0"}});
    conn.insertRow(QStringLiteral("N"),
                   {{"GENEL_ID", 1}, {"VEDE_THR", QDate(2011, 3, 4)}, {"ODEME_DURUM", "1"}});
    EXPECT_EQ(
        conn.scalar(QStringLiteral("SELECT Count(*) FROM N WHERE VEDE_THR <= #   03/05/2011  #")).toInt(), 2);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM N WHERE VEDE_THR = #3/5/2011#")).toInt(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral(
                              "SELECT Count(*) FROM N WHERE ODEME_DURUM = 0 AND VEDE_THR <= #03/05/2011#"))
                  .toInt(),
              1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM N WHERE ODEME_DURUM = True")).toInt(), 1);
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT VEDE_THR, ODEME_DURUM FROM N WHERE ODEME_DURUM = 1"));
    EXPECT_EQ(rs.value(0).toDate(), QDate(2011, 3, 4));
    EXPECT_EQ(rs.value(1).type(), db::Value::Type::Bool);
}

TEST_F(ConnectionTest, TurkishNamesCompareAndSearchWithoutCase) {
    const char* names[] = {"MEHMET ŞAHİN", "ILGAZ TURİZM", "ali veli", "Ilgın Çetin"};
    int id = 0;
    for (const char* n : names)
        conn.insertRow(QStringLiteral("K"), {{"ID", ++id}, {"B_ADI", QString::fromUtf8(n)}});
    auto count = [&](const char* sql, const char* param) {
        return conn.scalar(QString::fromUtf8(sql), {QString::fromUtf8(param)}).toInt();
    };
    EXPECT_EQ(count("SELECT Count(*) FROM K WHERE B_ADI LIKE ?", "%şahin%"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM K WHERE B_ADI LIKE ?", "ılgaz%"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM K WHERE B_ADI LIKE ?", "ıl%"), 2);
    EXPECT_EQ(count("SELECT Count(*) FROM K WHERE B_ADI = ?", "ALİ VELİ"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM K WHERE B_ADI LIKE ? ESCAPE '\\'", "%50\\%%"), 0);
    const db::Recordset rs = conn.query(QStringLiteral("SELECT B_ADI FROM K ORDER BY B_ADI"));
    QStringList order;
    for (int r = 0; r < rs.recordCount(); ++r)
        order << rs.valueAt(r, 0).toString();
    EXPECT_EQ(order, (QStringList{QStringLiteral("ali veli"), QStringLiteral("ILGAZ TURİZM"),
                                  QStringLiteral("Ilgın Çetin"), QStringLiteral("MEHMET ŞAHİN")}));
}

// Common names written with â, î or û order with the letter beneath the mark and are found without
// it, in the database's own order and search.
TEST_F(ConnectionTest, NamesWithACircumflexOrderWithTheirLetterAndAreFoundWithoutIt) {
    const char* names[] = {"Zeynep Su", "Kâzım Koç", "Kuzey Can", "Âdem Yılmaz", "Kazım Ak",
                           "NURÎ IŞIK", "Nuri Kaya", "Rüya Ay",   "Rûhi Su",     "Ilgaz Er"};
    int id = 0;
    for (const char* n : names)
        conn.insertRow(QStringLiteral("K"), {{"ID", ++id}, {"B_ADI", QString::fromUtf8(n)}});
    const db::Recordset rs = conn.query(QStringLiteral("SELECT B_ADI FROM K ORDER BY B_ADI"));
    QStringList order;
    for (int r = 0; r < rs.recordCount(); ++r)
        order << rs.valueAt(r, 0).toString();
    EXPECT_EQ(order.join(u'|'), QStringLiteral("Âdem Yılmaz|Ilgaz Er|Kazım Ak|Kâzım Koç|Kuzey Can|NURÎ IŞIK|"
                                               "Nuri Kaya|Rûhi Su|Rüya Ay|Zeynep Su"));
    auto found = [&](const char* pattern) {
        const db::Recordset hits =
            conn.query(QStringLiteral("SELECT B_ADI FROM K WHERE B_ADI LIKE ? ORDER BY ID"),
                       {QString::fromUtf8(pattern)});
        QStringList names;
        for (int r = 0; r < hits.recordCount(); ++r)
            names << hits.valueAt(r, 0).toString();
        return names.join(u'|');
    };
    EXPECT_EQ(found("%kazım%"), QStringLiteral("Kâzım Koç|Kazım Ak"));
    EXPECT_EQ(found("adem%"), QStringLiteral("Âdem Yılmaz"));
    EXPECT_EQ(found("nuri%"), QStringLiteral("NURÎ IŞIK|Nuri Kaya"));
    EXPECT_EQ(found("ruhi%"), QStringLiteral("Rûhi Su"));
    EXPECT_EQ(
        conn.scalar(QStringLiteral("SELECT Count(*) FROM K WHERE B_ADI = ?"), {QStringLiteral("KÂZIM KOÇ")})
            .toInt(),
        1);
}

TEST_F(ConnectionTest, MoneySumsStayExact) {
    // 200 000 amounts of 0.05 plus one large one: a naive double sum drifts, an exact sum does not.
    db::Transaction tx(conn);
    auto rs = conn.openForAppend(QStringLiteral("N"));
    for (int i = 0; i < 200000; ++i) {
        rs.addNew();
        rs.setValue(u"GENEL_ID", i % 7);
        rs.setValue(u"TUTAR", db::Money::fromUnits(500));
    }
    rs.addNew();
    rs.setValue(u"GENEL_ID", 99);
    rs.setValue(u"TUTAR", db::Money::parse(u"99999989999.99").value());
    rs.update();
    tx.commit();
    const db::Value sum = conn.scalar(QStringLiteral("SELECT Sum(TUTAR) FROM N"));
    EXPECT_EQ(sum.toMoney(), db::Money::parse(u"99999999999.99").value()) << sum.toString().toStdString();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Total(TUTAR) FROM N WHERE GENEL_ID < 7")).toMoney().units(),
              200000LL * 500);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Sum(GENEL_ID) FROM N WHERE GENEL_ID = 99")).type(),
              db::Value::Type::Int);
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT Sum(TUTAR) FROM N WHERE 0")).isNull());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Total(TUTAR) FROM N WHERE 0")).toDouble(), 0.0);
    // A moving window takes each amount out again exactly: the last row's window holds two amounts.
    db::Recordset running = conn.query(QStringLiteral(
        "SELECT Sum(TUTAR) OVER (ORDER BY rowid ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM N"));
    running.moveLast();
    EXPECT_EQ(running.value(0).toMoney(), db::Money::parse(u"99999990000.04").value());
    // The stored amount reads back exact, as money.
    const db::Recordset big = conn.query(QStringLiteral("SELECT TUTAR FROM N WHERE GENEL_ID = 99"));
    EXPECT_EQ(big.value(0).type(), db::Value::Type::Money);
    EXPECT_EQ(big.value(0).toMoney().toPlainString(), QStringLiteral("99999989999.99"));
}

TEST_F(ConnectionTest, ASeriesThatFailsMidwayLeavesNothing) {
    try {
        db::Transaction tx(conn);
        auto rs = conn.openForAppend(QStringLiteral("N"));
        for (int i = 1; i <= 12; ++i) {
            rs.addNew();
            rs.setValue(u"GENEL_ID", 1);
            rs.setValue(u"ID", i);
            rs.setValue(u"TUTAR", i == 7 ? db::Value(QStringLiteral("yedi lira")) : db::Value(100));
            rs.update();
        }
        tx.commit();
        FAIL() << "the bad amount was stored";
    } catch (const db::TypeMismatch& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TUTAR"))) << e.what();
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM N")).toInt(), 0);
}

TEST_F(ConnectionTest, RowsWithoutAUniqueKeyAreAddressedOneByOne) {
    // Two series of the same debtor both number their notes from 1.
    for (int series = 0; series < 2; ++series)
        for (int i = 1; i <= 3; ++i)
            conn.insertRow(QStringLiteral("N"),
                           {{"GENEL_ID", 5}, {"ID", i}, {"TAKIP_NO", series * 10 + i}, {"ODEME_DURUM", "0"}});
    auto rs =
        conn.openForUpdate(QStringLiteral("N"), QStringLiteral("GENEL_ID = ? AND TAKIP_NO = ?"), {5, 12});
    ASSERT_EQ(rs.recordCount(), 1);
    rs.setValue(u"ODEME_DURUM", "1");
    rs.setValue(u"Not", QStringLiteral("Tahsilat:4"));
    rs.update();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM N WHERE ODEME_DURUM = 1")).toInt(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT [Not] FROM N WHERE TAKIP_NO = 12")).toString(),
              QStringLiteral("Tahsilat:4"));
    auto del = conn.openForUpdate(QStringLiteral("N"), QStringLiteral("GENEL_ID = 5 AND ID = 2"));
    ASSERT_EQ(del.recordCount(), 2);
    del.deleteCurrent();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM N WHERE ID = 2")).toInt(), 1);
}

TEST_F(ConnectionTest, KeyRuleAndAddOrOverwrite) {
    EXPECT_EQ(conn.nextKey(QStringLiteral("K"), QStringLiteral("ID"), 0), 1); // empty table: start + 1
    EXPECT_EQ(conn.nextKey(QStringLiteral("K"), QStringLiteral("ID"), 41), 42);
    conn.upsertRow(QStringLiteral("K"), QStringLiteral("ID"), QStringLiteral("7"),
                   {{"ID", QStringLiteral("7")}, {"B_ADI", QStringLiteral("İlk")}});
    conn.upsertRow(QStringLiteral("K"), QStringLiteral("ID"), 7,
                   {{"ID", 7}, {"B_ADI", QStringLiteral("İkinci")}});
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT Count(*) FROM K")).toInt(), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT B_ADI FROM K WHERE ID = 7")).toString(),
              QStringLiteral("İkinci"));
    EXPECT_EQ(conn.nextKey(QStringLiteral("K"), QStringLiteral("ID"), 0), 8);
    // The statement texts of the program work as they stand.
    const db::Recordset rs =
        conn.query(QStringLiteral("      SELECT Max(ID) AS EnÇokID") + QStringLiteral("   FROM K;"));
    EXPECT_EQ(rs.value(u"EnÇokID").toInt(), 7);
}

TEST_F(ConnectionTest, JoinedColumnsAreFoundByTheirTable) {
    conn.insertRow(QStringLiteral("K"), {{"ID", 3}, {"B_ADI", QStringLiteral("Ayşe")}});
    conn.insertRow(QStringLiteral("N"), {{"GENEL_ID", 3}, {"ID", 1}, {"TUTAR", 250}});
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT K.*, N.*, K.ID FROM K INNER JOIN N ON K.ID = N.GENEL_ID WHERE K.ID = ?"), {3});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(u"ID").toInt(), 3);
    EXPECT_EQ(rs.value(u"K.ID").toInt(), 3);
    EXPECT_EQ(rs.value(u"n.id").toInt(), 1);
    EXPECT_EQ(rs.value(u"TUTAR").toMoney(), db::Money::fromWhole(250));
    EXPECT_THROW(rs.value(u"NOPE"), db::FieldNotFound);
    // A parenthesised join: the database renames the repeated columns ("ID:1"), the table still names
    // them.
    const db::Recordset nested = conn.query(QStringLiteral(
        "SELECT * FROM K INNER JOIN (N INNER JOIN N AS M ON N.GENEL_ID = M.GENEL_ID) ON K.ID = N.GENEL_ID"));
    ASSERT_EQ(nested.recordCount(), 1);
    EXPECT_EQ(nested.value(u"N.TUTAR").toMoney(), db::Money::fromWhole(250));
    EXPECT_EQ(nested.value(u"K.ID").toInt(), 3);
    EXPECT_EQ(nested.value(u"N.ID").toInt(), 1);
}

TEST_F(ConnectionTest, ErrorsNameTheStatementAndNeverRunTwoStatements) {
    try {
        conn.query(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL();
    } catch (const db::StatementError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NoSuchTable")));
        EXPECT_EQ(e.statement(), QStringLiteral("SELECT * FROM NoSuchTable"));
    }
    EXPECT_THROW(conn.execute(QStringLiteral("DELETE FROM K; DROP TABLE K")), db::StatementError);
    EXPECT_TRUE(conn.hasTable(QStringLiteral("k")));
    EXPECT_THROW(conn.query(QStringLiteral("SELECT * FROM K WHERE ID = ?")),
                 db::StatementError); // value missing
    EXPECT_THROW(conn.insertRow(QStringLiteral("K"), {{"NOPE", 1}}), db::FieldNotFound);
    db::Recordset empty = conn.query(QStringLiteral("SELECT * FROM K"));
    EXPECT_TRUE(empty.eof());
    EXPECT_THROW(empty.value(0), db::RecordsetStateError);
    EXPECT_THROW(empty.addNew(), db::RecordsetStateError); // a query result is read-only
}

TEST_F(ConnectionTest, BackupIsAWholeDatabaseWhileTheOriginalIsOpen) {
    conn.insertRow(QStringLiteral("K"), {{"ID", 1}, {"B_ADI", QStringLiteral("Kopya")}});
    const QString target = dir.filePath(QStringLiteral("backup.mdb"));
    conn.backupTo(target);
    conn.backupTo(target); // replacing an earlier copy
    db::Connection copy = db::Connection::open(connectionText(target, QStringLiteral("pw")));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT B_ADI FROM K")).toString(), QStringLiteral("Kopya"));
    EXPECT_THROW(conn.backupTo(file), db::Error);
    EXPECT_EQ(
        QDir(dir.path()).entryList(QStringList{QStringLiteral("*.tmp")}, QDir::Hidden | QDir::Files).size(),
        0);
}

// The connections keep their locks on the file: neither the open of another connection nor a copy of
// the open database opens and closes the file through a descriptor of its own. A reader that comes and
// goes therefore leaves the write-ahead log to the connections, and sees what they store later.
TEST_F(ConnectionTest, OpensAndCopiesLeaveTheLocksOfTheOpenConnections) {
    conn.insertRow(QStringLiteral("K"), {{"ID", 1}, {"B_ADI", QStringLiteral("Ayşe")}});
    db::Connection second = db::Connection::open(connectionText(file, QStringLiteral("pw")));
    EXPECT_EQ(outsideRead(file, QStringLiteral("SELECT count(*) FROM K")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));

    // The open database is copied whole, its write-ahead log's part included, and private; its log
    // and shared-memory files are not copied on their own.
    EXPECT_TRUE(db::isHeldOpen(file));
    const QString copy = dir.filePath(QStringLiteral("kopya.mdb"));
    EXPECT_TRUE(db::copyFile(file, copy));
    for (const char* ending : {"-wal", "-shm"}) {
        EXPECT_TRUE(db::isHeldOpen(file + QLatin1String(ending)));
        EXPECT_FALSE(db::copyFile(file + QLatin1String(ending), copy + QLatin1String(ending)));
    }
    EXPECT_EQ(outsideRead(file, QStringLiteral("SELECT count(*) FROM K")), QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")));
    second.insertRow(QStringLiteral("K"), {{"ID", 2}, {"B_ADI", QStringLiteral("Mehmet")}});
    EXPECT_EQ(outsideRead(file, QStringLiteral("SELECT count(*) FROM K")), QStringLiteral("2"));

    EXPECT_EQ(testing_support::fileMode(copy), 0600);
    for (const char* ending : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(copy + QLatin1String(ending))) << ending;
    {
        db::Connection c = db::Connection::open(connectionText(copy, QStringLiteral("pw")));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT B_ADI FROM K")).toString(), QStringLiteral("Ayşe"));
    }
    // A file the process does not hold is copied as it is.
    EXPECT_FALSE(db::isHeldOpen(copy));
    EXPECT_TRUE(db::copyFile(copy, copy + QStringLiteral(".2")));
    EXPECT_EQ(fileBytes(copy + QStringLiteral(".2")), fileBytes(copy));
}

TEST_F(ConnectionTest, ReadOnlyConnectionsCannotWrite) {
    db::Connection ro =
        db::Connection::open(connectionText(file, QStringLiteral("pw")) + QStringLiteral(";Mode=Read"));
    EXPECT_TRUE(ro.isReadOnly());
    EXPECT_THROW(ro.execute(QStringLiteral("DELETE FROM K")), db::StatementError);
}

// Consecutive rows that repeat a text share its value; one that differs, also in a single letter,
// is read as stored.
TEST_F(ConnectionTest, RepeatedAndChangingTextsReadAsStored) {
    const struct {
        const char* remark;
        QDate due;
    } rows[] = {{"ab", QDate(2025, 3, 1)}, {"ab", QDate(2025, 3, 1)}, {"ac", QDate(2025, 3, 2)},
                {"", QDate(2025, 3, 2)},   {nullptr, QDate()},        {"ab", QDate(2025, 3, 1)}};
    int id = 0;
    for (const auto& r : rows)
        conn.insertRow(QStringLiteral("N"), {{"ID", ++id},
                                             {"Not", r.remark ? db::Value(r.remark) : db::Value()},
                                             {"VEDE_THR", r.due.isValid() ? db::Value(r.due) : db::Value()}});
    for (int round = 0; round < 2; ++round) { // the second read runs the same statement again
        const db::Recordset rs = conn.query(QStringLiteral("SELECT [Not], VEDE_THR FROM N ORDER BY ID"));
        ASSERT_EQ(rs.recordCount(), static_cast<int>(std::size(rows)));
        for (int r = 0; r < rs.recordCount(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rs.valueAt(r, 0), rows[r].remark ? db::Value(rows[r].remark) : db::Value());
            EXPECT_EQ(rs.valueAt(r, 1), rows[r].due.isValid() ? db::Value(rows[r].due) : db::Value());
        }
    }
}

// A series stores every row as it was set, whatever it repeats from the row before: a field left
// unset is Null, a text or date that differs in one letter or day is stored anew, one bound again is
// stored again, and a field named in another order, case or with its table is still that field. Rows
// edited afterwards keep the rest of their fields.
TEST_F(ConnectionTest, ASeriesStoresEveryRowAsSet) {
    conn.execute(
        QStringLiteral("CREATE TABLE S (A INTEGER, T TEXT, D DATETIME, M CURRENCY, Y YESNO, B BLOB)"));
    const QString brokenPair = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y"); // a lone surrogate
    using V = db::Value;
    const V unset;
    const QDate day(2024, 3, 1);
    const QDateTime moment(QDate(2024, 3, 1), QTime(10, 30, 5));
    const std::vector<std::array<V, 6>> rows = {
        {1, QStringLiteral("İkiYüzElli TL"), day, db::Money::fromUnits(2500001), QStringLiteral("1"),
         QByteArray("\x00\x01", 2)},
        {2, QStringLiteral("İkiYüzElli TL"), day, db::Money::fromUnits(2500001), QStringLiteral("1"),
         QByteArray("\x00\x01", 2)},
        {3, QStringLiteral("İkiYüzElli TM"), day.addDays(1), db::Money::fromWhole(7), QStringLiteral("0"),
         QByteArray()},
        {4, unset, unset, unset, unset, unset},
        {5, QString(), moment, QStringLiteral("12,5"), true, unset},
        {6, brokenPair, moment, db::Money::fromWhole(7), false, QByteArray("ab")},
        {7, brokenPair, day, unset, unset, QByteArray("ab")},
    };
    const char16_t* names[] = {u"A", u"T", u"D", u"M", u"Y", u"B"};
    {
        db::Transaction tx(conn);
        auto rs = conn.openForAppend(QStringLiteral("S"));
        for (const auto& row : rows) {
            rs.addNew();
            for (size_t f = 0; f < row.size(); ++f)
                if (!(row[f] == unset))
                    rs.setValue(QStringView(names[f]), row[f]);
        }
        // A last row named otherwise: the fields in reverse, one in another case, one with its table.
        rs.addNew();
        rs.setValue(u"b", QByteArray("z"));
        rs.setValue(u"Y", true);
        rs.setValue(u"S.M", 3);
        rs.setValue(u"D", day);
        rs.setValue(u"t", QStringLiteral("son"));
        rs.setValue(u"A", 8);
        rs.update();
        tx.commit();
    }
    auto expected = [&](const std::array<V, 6>& row) {
        std::array<V, 6> e = row;
        if (!(e[1] == unset))
            e[1] = QString::fromUtf8(e[1].toString().toUtf8()); // as UTF-8 holds it
        if (!(e[3] == unset))
            e[3] = e[3].toMoney();
        if (!(e[4] == unset))
            e[4] = e[4].toBool();
        return e;
    };
    std::vector<std::array<V, 6>> stored;
    for (const auto& row : rows)
        stored.push_back(expected(row));
    stored.push_back({8, QStringLiteral("son"), day, db::Money::fromWhole(3), true, QByteArray("z")});
    auto check = [&] {
        const db::Recordset rs = conn.query(QStringLiteral("SELECT A, T, D, M, Y, B FROM S ORDER BY rowid"));
        ASSERT_EQ(rs.recordCount(), static_cast<int>(stored.size()));
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int f = 0; f < 6; ++f)
                EXPECT_EQ(rs.valueAt(r, f), stored[r][f])
                    << "row " << r << " field " << f << ": " << rs.valueAt(r, f).toString().toStdString();
    };
    check();

    // Editing: the first row's text, then two fields of the third (which stores the first on the way).
    auto rs = conn.openForUpdate(QStringLiteral("S"));
    rs.moveFirst();
    rs.setValue(u"T", QStringLiteral("bir"));
    rs.setPosition(2);
    rs.setValue(u"D", day.addDays(9));
    rs.setValue(u"T", QStringLiteral("üç"));
    rs.update();
    stored[0][1] = QStringLiteral("bir");
    stored[2][2] = day.addDays(9);
    stored[2][1] = QStringLiteral("üç");
    check();
}

// A row the database refuses is reported and stays pending; mended, it is stored, and so are the rows
// after it.
TEST_F(ConnectionTest, ARefusedRowCanBeMendedAndTheSeriesGoesOn) {
    conn.execute(QStringLiteral("CREATE TABLE U (ID INTEGER UNIQUE, T TEXT)"));
    auto rs = conn.openForAppend(QStringLiteral("U"));
    for (int id : {1, 1, 3}) {
        rs.addNew();
        rs.setValue(u"ID", id);
        rs.setValue(u"T", QStringLiteral("satır %1").arg(id));
        if (rs.recordCount() == 2) {
            EXPECT_THROW(rs.update(), db::StatementError);
            rs.setValue(u"ID", 2);
            rs.setValue(u"T", QStringLiteral("satır 2"));
        }
        rs.update();
    }
    const db::Recordset stored = conn.query(QStringLiteral("SELECT ID, T FROM U ORDER BY ID"));
    ASSERT_EQ(stored.recordCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(stored.valueAt(r, 0).toInt(), r + 1);
        EXPECT_EQ(stored.valueAt(r, 1).toString(), QStringLiteral("satır %1").arg(r + 1));
    }
}

// A text read as yes/no or a number: plain whole numbers and everything else as before.
TEST(ValueText, ReadsAsYesNoAndNumbers) {
    const struct {
        const char* text;
        bool yes;
        std::int64_t whole;
        double number;
    } cases[] = {
        {"0", false, 0, 0.0},
        {"1", true, 1, 1.0},
        {"-12", true, -12, -12.0},
        {"+7", true, 7, 7.0},
        {"007", true, 7, 7.0},
        {" 12 ", true, 12, 12.0},
        {"1,5", true, 2, 1.5},
        {"2.5", true, 2, 2.5},
        {"-0", false, 0, 0.0},
        {"True", true, 0, 0.0},
        {"1234567890123456", true, 1234567890123456, 1234567890123456.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const db::Value v(QString::fromUtf8(c.text));
        EXPECT_EQ(v.toBool(), c.yes);
        if (QByteArray(c.text) != "True") {
            EXPECT_EQ(v.toInt(), c.whole);
            EXPECT_EQ(v.toDouble(), c.number);
        }
    }
    for (const char* bad : {"", "-", "+", "1-2", "12a"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(db::Value(QString::fromUtf8(bad)).toBool(), db::TypeMismatch);
        EXPECT_THROW(db::Value(QString::fromUtf8(bad)).toDouble(), db::TypeMismatch);
    }
}

// The database and the files SQLite keeps beside it are their owner's alone whatever the umask, and
// the files of an earlier installation are closed to others when they are next opened.
TEST(PrivateDatabase, TheFilesAreTheOwnersWhateverTheUmask) {
    const char* const files[] = {"", "-wal", "-shm"};
    for (const int mask : {0000, 0022}) {
        SCOPED_TRACE(mask);
        testing_support::ScopedUmask umask(mask);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        db::Connection created = db::Connection::create(file, QStringLiteral("pw"));
        created.execute(QStringLiteral("CREATE TABLE K (ID INTEGER)"));
        created.execute(QStringLiteral("INSERT INTO K VALUES (1)"));
        for (const char* f : files)
            EXPECT_EQ(testing_support::fileMode(file + QLatin1String(f)), 0600) << f;
        for (const char* f : files)
            ASSERT_TRUE(testing_support::setFileMode(file + QLatin1String(f), 0644));
        db::Connection opened = db::Connection::open(connectionText(file, QStringLiteral("pw")));
        for (const char* f : files)
            EXPECT_EQ(testing_support::fileMode(file + QLatin1String(f)), 0600) << f;
        EXPECT_EQ(opened.scalar(QStringLiteral("SELECT Count(*) FROM K")).toInt(), 1);
    }
}

} // namespace

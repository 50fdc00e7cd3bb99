#include "platform/db/Connection.h"

#include "platform/db/BackupTemporary.h"
#include "platform/db/ConnectionImpl.h"
#include "platform/db/ConnectionText.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/JetSql.h"
#include "platform/sys/PrivateFiles.h"
#include "platform/sys/WholeFiles.h"
#include "platform/sys/SystemCause.h"

#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace db {
namespace {

// The table that marks a database of this program and holds the hash of its password.
constexpr const char* MetaTable = "SysTarvolin";
constexpr const char* PasswordKey = "VeritabaniSifresi";

void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw ConnectionError(QStringLiteral("Şifreleme kitaplığı başlatılamadı."));
}

// "salt:hash" in hex, the hash a keyed BLAKE2b of the password. The password is a random secret
// generated at set-up, so a fast keyed hash is the right tool (no stretching needed).
QByteArray hashPassword(const QString& password, const QByteArray& salt) {
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(),
                       reinterpret_cast<const unsigned char*>(utf8.constData()), utf8.size(),
                       reinterpret_cast<const unsigned char*>(salt.constData()), salt.size());
    return out;
}

QByteArray passwordRecord(const QString& password) {
    initSodium();
    QByteArray salt(crypto_generichash_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(salt.data(), salt.size());
    return salt.toHex() + ':' + hashPassword(password, salt).toHex();
}

bool passwordMatches(const QString& password, const QByteArray& record) {
    initSodium();
    const qsizetype colon = record.indexOf(':');
    if (colon < 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(record.left(colon));
    const QByteArray expected = QByteArray::fromHex(record.mid(colon + 1));
    const QByteArray actual = hashPassword(password, salt);
    return expected.size() == actual.size() &&
           sodium_memcmp(expected.constData(), actual.constData(), actual.size()) == 0;
}

// The endings of the database file itself and of the -wal and -shm files SQLite keeps beside it.
constexpr const char* DatabaseFiles[] = {"", "-wal", "-shm"};

// Takes the group's and others' rights off the database file and its companions. SQLite gives the
// companions it creates the mode of the database file. A file of another account, or on a file
// system without modes, keeps its mode: the open goes on.
void keepPrivate(const QString& file) {
    for (const char* ending : DatabaseFiles)
        sys::makePrivate(file + QLatin1String(ending));
}

QString notOpen() {
    return QStringLiteral("Veritabanı bağlantısı açık değil.");
}

// A file that is not a database of this program.
ConnectionError unrecognised(const QString& file, int code) {
    return ConnectionError(
        QStringLiteral("'%1' bu programın tanıdığı bir veritabanı dosyası değil.").arg(file), {}, code);
}

// Throws what the open or the first statement's failure says to the user: a file held by another
// program is said to be busy, not damaged or unknown.
[[noreturn]] void failOpen(const QString& file, const QString& cause, int code) {
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
        throw ConnectionBusy(file, code);
    if ((code & 0xff) == SQLITE_NOTADB)
        throw unrecognised(file, code);
    throw ConnectionError(QStringLiteral("'%1' veritabanı açılamadı: %2.").arg(file, cause), {}, code);
}

// Opens the file with SQLite's connection settings of the layer. Writes nothing: the database keeps
// its journal mode until useWal.
std::shared_ptr<ConnectionImpl> openFile(const QString& file, bool readOnly, bool create) {
    auto impl = std::make_shared<ConnectionImpl>();
    impl->file = file;
    impl->readOnly = readOnly;
    sqlite3* raw = nullptr;
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                      (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE |
                      SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &raw, flags, nullptr);
    impl->db.reset(raw);
    if (rc != SQLITE_OK)
        failOpen(file, sqliteCause(raw, rc), rc);
    // A file that does not begin as every SQLite database begins (an empty file among them, which
    // SQLite would make a new database of) is refused before any statement reads or writes it.
    if (!create && !beginsAsDatabase(raw))
        failOpen(file, {}, SQLITE_NOTADB);
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 5000);
    // Double-quoted text is always a name here; the dialect's "strings" are translated to '…'.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    registerFunctions(raw);
    try {
        impl->exec("PRAGMA synchronous=FULL");
        impl->exec("PRAGMA foreign_keys=OFF");
    } catch (const Error& e) {
        failOpen(file, e.message(), e.sqliteCode());
    }
    return impl;
}

// Puts a writable database into WAL journal mode (a change of its header the first time).
void useWal(ConnectionImpl& impl) {
    if (impl.readOnly)
        return;
    try {
        impl.exec("PRAGMA journal_mode=WAL");
    } catch (const Error& e) {
        failOpen(impl.file, e.message(), e.sqliteCode());
    }
}

// Refuses, before SQLite sees it, a path that cannot hold a database: a missing path, a folder,
// anything but a regular file. Only the path's status is asked: the file is not opened (DatabaseFiles.h).
void checkDatabasePath(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir())
        throw ConnectionError(QStringLiteral("'%1' bir klasör, veritabanı dosyası değil.").arg(file));
    if (!info.exists())
        throw ConnectionError(QStringLiteral("'%1' veritabanı dosyası bulunamadı.").arg(file));
    if (!info.isFile())
        throw ConnectionError(QStringLiteral("'%1' bir veritabanı dosyası değil.").arg(file));
}

// A name in the program's dialect, where "…" would be a string.
QString jetIdentifier(const QString& name) {
    if (name.contains(QLatin1Char(']')))
        throw StatementError(QStringLiteral("%1 adı kullanılamaz.").arg(name));
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

ConnectionImpl& Connection::impl() const {
    if (!impl_)
        throw ConnectionError(notOpen());
    return *impl_;
}

Connection Connection::open(const QString& connectionText) {
    const ConnectionText parsed = ConnectionText::parse(connectionText);
    checkDatabasePath(parsed.dataSource);
    keepPrivate(parsed.dataSource);
    // Nothing is written before the file has shown itself a database of this program with this
    // password: a refused open leaves it as it was.
    auto impl = openFile(parsed.dataSource, parsed.readOnly, false);
    Value stored;
    try {
        auto stmt =
            impl->prepare(QStringLiteral("SELECT Deger FROM %1 WHERE Ad = ?").arg(QLatin1String(MetaTable)));
        stmt.bind(1, QString::fromLatin1(PasswordKey));
        if (stmt.step())
            stored = stmt.column(0, ColumnType::Text);
    } catch (const Error& e) {
        // A file that another program holds cannot be read yet; anything else is no database of ours.
        if (const int code = e.sqliteCode() & 0xff; code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw ConnectionBusy(parsed.dataSource, e.sqliteCode());
        throw unrecognised(parsed.dataSource, e.sqliteCode());
    }
    if (stored.isNull() || !passwordMatches(parsed.password, stored.toString().toLatin1()))
        throw ConnectionError(QStringLiteral("'%1' veritabanı için verilen şifre geçerli değil.").arg(parsed.dataSource));
    useWal(*impl);
    // The first read made the companions, with the mode of the file made private above; a copy of
    // the program that opened the file before it was made private may have made them otherwise.
    keepPrivate(parsed.dataSource);
    return Connection(std::move(impl));
}

Connection Connection::create(const QString& file, const QString& password) {
    if (QFileInfo::exists(file))
        throw ConnectionError(QStringLiteral("'%1' veritabanı zaten var.").arg(file));
    // SQLite would make the file with the umask's mode; an empty file is a new database to it.
    QString why;
    if (!sys::createPrivateFile(file, &why))
        throw ConnectionError(QStringLiteral("'%1' veritabanı oluşturulamadı: %2.").arg(file, why));
    try {
        auto impl = openFile(file, false, true);
        useWal(*impl);
        impl->exec("CREATE TABLE SysTarvolin (Ad TEXT PRIMARY KEY, Deger TEXT)");
        Connection c(std::move(impl));
        c.setPassword(password);
        return c;
    } catch (...) {
        for (const char* ending : DatabaseFiles)
            QFile::remove(file + QLatin1String(ending));
        throw;
    }
}

QString Connection::fileName() const {
    return impl().file;
}
bool Connection::isReadOnly() const {
    return impl().readOnly;
}

void Connection::setPassword(const QString& password) {
    execute(QStringLiteral("INSERT OR REPLACE INTO SysTarvolin (Ad, Deger) VALUES (?, ?)"),
            {QString::fromLatin1(PasswordKey), QString::fromLatin1(passwordRecord(password))});
}

int Connection::execute(const QString& sql, const Params& params) {
    auto stmt = impl().prepareJet(sql);
    stmt.bindAll(params);
    while (stmt.step()) {
    }
    return sqlite3_changes(impl().db.get());
}

Recordset Connection::query(const QString& sql, const Params& params) {
    auto stmt = impl().prepareJet(sql);
    stmt.bindAll(params);
    Recordset rs;
    const int n = sqlite3_column_count(stmt.get());
    rs.fields_.reserve(n);
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(stmt.get(), i));
        f.table = QString::fromUtf8(sqlite3_column_table_name(stmt.get(), i));
        f.column = QString::fromUtf8(sqlite3_column_origin_name(stmt.get(), i));
        f.type = columnTypeFromDeclaration(sqlite3_column_decltype(stmt.get(), i));
        rs.fields_.push_back(std::move(f));
    }
    std::vector<ColumnType> types;
    types.reserve(static_cast<size_t>(n));
    for (const FieldInfo& f : rs.fields_)
        types.push_back(f.type);
    auto rows = std::make_shared<PackedRows>(std::move(types));
    {
        // Room for as many rows as the statement gave last time (a grid is refilled by the same
        // statement again and again).
        PackedRowWriter writer(*rows, stmt, stmt.lastRowCount());
        while (stmt.step())
            writer.appendRow();
    }
    stmt.setLastRowCount(rows->rowCount());
    rs.packed_ = std::move(rows);
    return rs;
}

Value Connection::scalar(const QString& sql, const Params& params) {
    auto stmt = impl().prepareJet(sql);
    stmt.bindAll(params);
    if (!stmt.step() || sqlite3_column_count(stmt.get()) == 0)
        return Value();
    return stmt.column(0, columnTypeFromDeclaration(sqlite3_column_decltype(stmt.get(), 0)));
}

Recordset Connection::openForUpdate(const QString& table, const QString& condition, const Params& params) {
    ConnectionImpl& c = impl();
    const TableInfo& info = c.table(table);
    QString sql = QStringLiteral("SELECT rowid, * FROM ") + quoteIdentifier(info.name);
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + translateJetSql(condition);
    auto stmt = c.prepare(sql);
    stmt.bindAll(params);
    Recordset rs;
    const int n = static_cast<int>(info.columns.size());
    for (int i = 0; i < n; ++i)
        rs.fields_.push_back(FieldInfo{info.columns[i], info.name, info.columns[i], info.types[i]});
    auto edit = std::make_shared<Recordset::EditState>();
    edit->connection = impl_;
    edit->table = info.name;
    RowReader reader(stmt, info.types, 1);
    while (stmt.step()) {
        edit->rowids.push_back(sqlite3_column_int64(stmt.get(), 0));
        reader.appendRow(rs.values_);
    }
    edit->dirty.assign(n, false);
    edit->followingField.assign(n + 1, -1);
    rs.edit_ = std::move(edit);
    return rs;
}

Recordset Connection::openForAppend(const QString& table) {
    return openForUpdate(table, QStringLiteral("0"));
}

void Connection::insertRow(const QString& table, const Fields& fields) {
    ConnectionImpl& c = impl();
    const TableInfo& info = c.table(table);
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdentifier(info.name) + QStringLiteral(" (");
    QString marks;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (info.indexOf(fields[i].first) < 0)
            throw FieldNotFound(
                QStringLiteral("%1 tablosunda %2 alanı yok.").arg(info.name, fields[i].first));
        sql += (i ? QStringLiteral(", ") : QString()) + quoteIdentifier(fields[i].first);
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    }
    sql += QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    auto stmt = c.prepare(sql);
    for (size_t i = 0; i < fields.size(); ++i) {
        const int col = info.indexOf(fields[i].first);
        stmt.bind(static_cast<int>(i) + 1, ConnectionImpl::convertForColumn(fields[i].second, info.types[col],
                                                                            info.name, info.columns[col]));
    }
    while (stmt.step()) {
    }
}

void Connection::upsertRow(const QString& table, const QString& keyColumn, const Value& key,
                           const Fields& fields) {
    Transaction tx(*this);
    Recordset rs = openForUpdate(table, jetIdentifier(keyColumn) + QStringLiteral(" = ?"), {key});
    if (rs.eof())
        rs.addNew();
    rs.moveFirst();
    for (const auto& [name, value] : fields)
        rs.setValue(name, value);
    rs.update();
    tx.commit();
}

std::int64_t Connection::nextKey(const QString& table, const QString& column, std::int64_t start) {
    const Value max = scalar(QStringLiteral("SELECT Max(%1) AS %2 FROM %3")
                                 .arg(jetIdentifier(column), jetIdentifier(QStringLiteral("EnÇok") + column),
                                      jetIdentifier(table)));
    return (max.isNull() ? start : max.toInt()) + 1;
}

QStringList Connection::columns(const QString& table) {
    const TableInfo& info = impl().table(table);
    return QStringList(info.columns.begin(), info.columns.end());
}

bool Connection::hasTable(const QString& table) {
    return !scalar(QStringLiteral(
                       "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                   {table})
                .isNull();
}

void Connection::backupTo(const QString& targetFile) {
    ConnectionImpl& c = impl();
    const QFileInfo target(targetFile);
    const QFileInfo live(c.file);
    // The live database under any name, or a file SQLite keeps beside it.
    if (target.exists() && (target.canonicalFilePath() == live.canonicalFilePath() || isHeldOpen(targetFile)))
        throw Error(QStringLiteral("Yedek, açık olan '%1' veritabanının üzerine yazılamaz.").arg(c.file));
    // The copy is private from its first byte, whatever the umask: the file is made with mode 0600
    // (never through a link) in a work folder of mode 0700 before SQLite writes into it. Unless it is
    // committed, it goes with the work folder and every file SQLite made there.
    BackupTemporary temp(targetFile);
    auto fail = [&](const QString& why, int code) {
        throw Error(sys::cannotWrite(targetFile, why), {}, code);
    };
    int code = 0;
    if (const QString why = writeDatabaseCopy(c.db.get(), temp.path(), &code); !why.isEmpty())
        fail(why, code);
    // One step replaces the earlier backup: until the new copy is complete and in place, the old one
    // stays whole.
    if (const QString cause = temp.commit(); !cause.isEmpty())
        fail(cause, 0);
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection) : impl_(connection.impl_) {
    if (!impl_)
        throw ConnectionError(notOpen());
    depth_ = ++impl_->transactionDepth;
    try {
        if (depth_ == 1)
            impl_->exec("BEGIN IMMEDIATE");
        else
            impl_->exec(QStringLiteral("SAVEPOINT tx%1").arg(depth_).toUtf8().constData());
    } catch (...) {
        --impl_->transactionDepth;
        throw;
    }
}

void Transaction::commit() {
    if (done_)
        throw RecordsetStateError(QStringLiteral("İşlem zaten sonlandı."));
    if (depth_ == 1)
        impl_->exec("COMMIT");
    else
        impl_->exec(QStringLiteral("RELEASE tx%1").arg(depth_).toUtf8().constData());
    done_ = true;
    --impl_->transactionDepth;
}

Transaction::~Transaction() {
    if (done_)
        return;
    --impl_->transactionDepth;
    // A failed rollback leaves nothing better to do in a destructor; SQLite rolls back an open
    // transaction itself when the connection closes.
    if (depth_ == 1) {
        sqlite3_exec(impl_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QStringLiteral("ROLLBACK TO tx%1; RELEASE tx%1").arg(depth_).toUtf8();
        sqlite3_exec(impl_->db.get(), sp.constData(), nullptr, nullptr, nullptr);
    }
}

} // namespace db

/*
 * Runs SQL on one SQLite connection and converts values between SQLite's storage and the layer's
 * Value. prepare takes a compiled statement from a cache, or compiles it, and lends it out as a
 * StatementLease; the caller binds, steps and reads columns, and the lease's destructor hands the
 * statement back through releaseStatement. Parameter bytes live in the lease while SQLite points
 * at them, so the lease must outlast each run and the connection must outlast the lease. Failures
 * go through fail or exec, which tell a busy database from other errors and take the cause from
 * sqliteCause.
 */
#include "platform/db/ConnectionImpl.h"

#include "platform/db/JetSql.h"
#include "platform/sys/SystemCause.h"

#include <cerrno>
#include <cstring>
#include <QStringEncoder>
#include <stdexcept>
#include <type_traits>

namespace db {

namespace {
constexpr size_t CacheCapacity = 48;
constexpr int TranslationCacheCapacity = 512;

QString tooManyValues() {
    return QStringLiteral("Komutta, verilen değerlerden daha az parametre (?) var.");
}

// Tells whether nothing but a trailing comment, blanks or semicolons follows the first command.
// For "SELECT 1; -- note" the tail is " -- note" and the answer is true; a null or empty tail also
// gives true.
bool onlyBlanksAndSemicolons(const char* tail) {
    for (const char* p = tail; p && *p; ++p) {
        if (*p == '-' && p[1] == '-') { // comment to end of line
            while (*p && *p != '\n')
                ++p;
            // The loop's own ++p would step over the terminating zero here, so the end of the text
            // has to leave the loop first. When a newline ended the comment, that same ++p skips
            // it.
            if (!*p)
                break;
            continue;
        }
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    }
    return true;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" into `out` (at least 19 bytes); returns the length.
int formatDate(char* out, QDate d, const QTime* t) {
    // Fills the field from its last digit to its first, which gives the leading zeros: 7 in width
    // 2 writes '7', then '0', so "07".
    auto put = [](char* p, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    put(out, year, 4);
    out[4] = '-';
    put(out + 5, month, 2);
    out[7] = '-';
    put(out + 8, day, 2);
    if (!t)
        return 10;
    out[10] = ' ';
    put(out + 11, t->hour(), 2);
    out[13] = ':';
    put(out + 14, t->minute(), 2);
    out[16] = ':';
    put(out + 17, t->second(), 2);
    return 19;
}

// Reads the ISO form the layer writes; anything else goes to the general parser.
bool parseIsoDate(const unsigned char* p, int n, QDate* date, QTime* time) {
    auto digits = [&](int at, int count, int* value) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
            if (p[i] < '0' || p[i] > '9')
                return false;
            v = v * 10 + (p[i] - '0');
        }
        *value = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0;
    // The length is tested first because the indexes after it are only within the text when n is
    // 10 or 19. *date may be set even when the result is false, so callers must use the outputs
    // only on true.
    if ((n != 10 && n != 19) || p[4] != '-' || p[7] != '-' || !digits(0, 4, &y) || !digits(5, 2, &mo) ||
        !digits(8, 2, &d))
        return false;
    *date = QDate(y, mo, d);
    if (n == 10)
        return date->isValid();
    if (p[10] != ' ' || p[13] != ':' || p[16] != ':' || !digits(11, 2, &h) || !digits(14, 2, &mi) ||
        !digits(17, 2, &s))
        return false;
    *time = QTime(h, mi, s);
    // Digits in the right places are not enough: "2024-02-30" passes the shape test but makes an
    // invalid QDate, so the result is false.
    return date->isValid() && time->isValid();
}

} // namespace

// Picks the type by the first test that matches the upper-cased declaration, so the order of the
// tests is part of the result. "VARCHAR(50)" gets as far as CHAR and becomes Text; a missing or
// empty declaration is Unknown.
ColumnType columnTypeFromDeclaration(const char* declared) {
    if (!declared || !*declared)
        return ColumnType::Unknown;
    const QByteArray t = QByteArray(declared).toUpper();
    if (t.contains("CURRENCY") || t.contains("MONEY"))
        return ColumnType::Currency;
    if (t.contains("DATE") || t.contains("TIME"))
        return ColumnType::DateTime;
    if (t.contains("YESNO") || t.contains("BOOL") || t == "BIT")
        return ColumnType::YesNo;
    // LONG and COUNTER are compared whole, not searched for: "LONGTEXT" must pass this test by and
    // reach Text below.
    if (t.contains("INT") || t == "LONG" || t == "COUNTER")
        return ColumnType::Integer;
    if (t.contains("CHAR") || t.contains("TEXT") || t.contains("CLOB") || t.contains("MEMO"))
        return ColumnType::Text;
    if (t.contains("REAL") || t.contains("DOUB") || t.contains("FLOA") || t.contains("SINGLE") ||
        t.contains("NUMERIC"))
        return ColumnType::Double;
    if (t.contains("BLOB"))
        return ColumnType::Blob;
    return ColumnType::Unknown;
}

// Wraps the name in double quotes and doubles each quote inside it, as SQL requires: a"b becomes
// "a""b".
QString quoteIdentifier(const QString& name) {
    QString out = QStringLiteral("\"");
    for (QChar c : name) {
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    return out + QLatin1Char('"');
}

// ---- StatementLease ----

StatementLease::~StatementLease() {
    // A lease that was moved from has a null stmt_ and returns nothing. held_ is destroyed only
    // after this body, so the bound buffers still exist while releaseStatement resets the
    // statement and clears its bindings.
    if (stmt_)
        owner_->releaseStatement(stmt_, cached_);
}

StatementLease::Held& StatementLease::holder(int index) {
    // All buffers are made at once on the first text, date or blob, so later binds do not move
    // them. Moving the lease hands over the vector's storage, which leaves the pointers SQLite
    // holds valid.
    if (held_.empty())
        held_.resize(static_cast<size_t>(sqlite3_bind_parameter_count(stmt_)));
    // Parameter numbers start at 1. The check comes before any access to held_; the kinds that
    // need no buffer get the same error from SQLite's own SQLITE_RANGE in bind.
    if (index < 1 || static_cast<size_t>(index) > held_.size())
        throw StatementError(tooManyValues(), sql_, SQLITE_RANGE);
    return held_[static_cast<size_t>(index) - 1];
}

namespace {

// `text` as UTF-8 into `out`, whose buffer is reused.
void writeUtf8(QByteArray& out, const QString& text) {
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound, not the exact length, so the buffer is cut back to the
    // bytes really written further down.
    out.resize(utf8.requiredSpace(text.size()));
    const char* end = utf8.appendToBuffer(out.data(), text);
    if (utf8.hasError())
        out = text.toUtf8(); // a broken surrogate pair: written as QString::toUtf8 writes it
    else
        out.truncate(end - out.constData());
}

} // namespace

// Binds one value to a parameter counted from 1. A statement that has been stepped must be rewound
// first, since SQLite refuses new bindings on a running one.
void StatementLease::bind(int index, const Value& value) {
    // Texts and dates are bound as UTF-8 from the parameter's own buffer (SQLITE_STATIC): SQLite
    // reads them there until they are bound anew or the lease clears its bindings.
    auto bindHeld = [&](Held& h) {
        return sqlite3_bind_text64(stmt_, index, h.bytes.constData(),
                                   static_cast<sqlite3_uint64>(h.bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
    };
    int rc = SQLITE_OK;
    switch (value.type()) {
    case Value::Type::Null:
        rc = sqlite3_bind_null(stmt_, index);
        break;
    case Value::Type::Bool:
        rc = sqlite3_bind_int(stmt_, index, value.toBool() ? 1 : 0);
        break;
    case Value::Type::Int:
        rc = sqlite3_bind_int64(stmt_, index, value.toInt());
        break;
    case Value::Type::Double:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
    case Value::Type::Money: {
        // Stored as the decimal value; whole amounts as whole numbers.
        const Money m = value.toMoney();
        // The remainder decides the storage class: an amount of exactly 250 is bound as the
        // integer 250, one of 250.5 as a double.
        if (m.units() % Money::Scale == 0)
            rc = sqlite3_bind_int64(stmt_, index, m.units() / Money::Scale);
        else
            rc = sqlite3_bind_double(stmt_, index, m.toDouble());
        break;
    }
    case Value::Type::Text:
    case Value::Type::Date: {
        Held& h = holder(index);
        if (!(h.source == value)) {
            // Cleared before the bytes are touched and set again only once they are complete. If
            // writing throws in between, the next bind finds no matching source and writes the
            // buffer anew.
            h.source = Value();
            if (value.type() == Value::Type::Text) {
                writeUtf8(h.bytes, value.toString());
            } else {
                // Without a time formatDate writes exactly 10 characters, so this shorter buffer
                // is enough.
                h.bytes.resize(10);
                h.bytes.truncate(formatDate(h.bytes.data(), value.toDate(), nullptr));
            }
            h.source = value;
        }
        rc = bindHeld(h);
        break;
    }
    case Value::Type::DateTime: {
        Held& h = holder(index);
        // The bytes are about to change, so the remembered source must go. Otherwise binding text
        // A, then a date with time, then A again would match the old source and send the date's
        // bytes.
        h.source = Value();
        const QDateTime dt = value.toDateTime();
        const QTime t = dt.time();
        h.bytes.resize(19);
        h.bytes.truncate(formatDate(h.bytes.data(), dt.date(), &t));
        rc = bindHeld(h);
        break;
    }
    case Value::Type::Blob: {
        Held& h = holder(index);
        h.source = Value();
        h.bytes = value.toBlob(); // shares the value's bytes
        rc = sqlite3_bind_blob64(stmt_, index, h.bytes.constData(),
                                 static_cast<sqlite3_uint64>(h.bytes.size()), SQLITE_STATIC);
        break;
    }
    }
    if (rc == SQLITE_RANGE)
        throw StatementError(tooManyValues(), sql_, rc);
    if (rc != SQLITE_OK)
        owner_->fail(QStringLiteral("Komutun bir değeri verilemedi"), sql_, rc);
}

// Checks the count before binding anything. SQLite itself would not complain about a parameter
// left out: it would run with NULL or with the value bound for the previous run.
void StatementLease::bindAll(const Params& params) {
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (static_cast<int>(params.size()) != expected)
        throw StatementError(
            QStringLiteral("Komut %1 değer bekliyor, ama %2 değer verildi.").arg(expected).arg(params.size()),
            sql_);
    for (size_t i = 0; i < params.size(); ++i)
        bind(static_cast<int>(i) + 1, params[i]);
}

bool StatementLease::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail is declared noreturn, which is why no return follows it.
    owner_->fail(QStringLiteral("Veritabanı işlemi tamamlanamadı"), sql_, rc);
}

// Dates and amounts that cannot be parsed come back as the stored text instead of raising an
// error, so a caller may get a Text value from a Currency or DateTime column.
Value StatementLease::fromText(ColumnType type, const char* utf8, int size) {
    auto text = [&] {
        return QString::fromUtf8(utf8, size);
    };
    switch (type) {
    case ColumnType::Currency:
        if (auto m = Money::parse(text()))
            return *m;
        break;
    case ColumnType::DateTime: {
        QDate date;
        QTime time;
        // The fast path reads the bytes directly and builds no QString. Ten bytes mean a date
        // alone, nineteen a date with time.
        if (parseIsoDate(reinterpret_cast<const unsigned char*>(utf8), size, &date, &time))
            return size == 10 ? Value(date) : Value(QDateTime(date, time));
        const QString t = text();
        bool hasTime = false;
        const QDateTime dt = parseDateTimeText(t, &hasTime);
        if (dt.isValid())
            return size <= 10 ? Value(dt.date()) : Value(dt);
        return t;
    }
    default:
        break;
    }
    return text();
}

namespace {

// A stored whole number or double as a column of `type` reads it.
template <typename Number> Value numberValue(ColumnType type, Number number) {
    constexpr bool whole = std::is_integral_v<Number>;
    try {
        if (type == ColumnType::Currency)
            return whole ? Money::fromWhole(static_cast<std::int64_t>(number))
                         : Money::fromDouble(static_cast<double>(number));
    } catch (const std::range_error&) {
        // beyond what an amount can hold: the stored number as it stands
    }
    // An amount out of range also arrives here after the catch; its type is Currency, so it goes
    // on to be returned as the plain number.
    if (type == ColumnType::YesNo)
        return number != 0;
    if constexpr (whole)
        return static_cast<long long>(number);
    else
        return number;
}

} // namespace

Value StatementLease::fromInteger(ColumnType type, std::int64_t number) {
    return numberValue(type, number);
}

Value StatementLease::fromDouble(ColumnType type, double number) {
    return numberValue(type, number);
}

// storage must be the class SQLite reported for this column of the current row, asked before any
// conversion. It chooses the reader, and the declared type then only shapes texts and numbers;
// NULL and blobs ignore it.
Value StatementLease::column(int i, ColumnType type, int storage) const {
    switch (storage) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_TEXT:
        return fromText(type, reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                        sqlite3_column_bytes(stmt_, i));
    case SQLITE_BLOB:
        // For a blob of length zero SQLite returns a null pointer with size 0, which QByteArray
        // takes as an empty array.
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                          sqlite3_column_bytes(stmt_, i));
    case SQLITE_INTEGER:
        return fromInteger(type, sqlite3_column_int64(stmt_, i));
    default:
        return fromDouble(type, sqlite3_column_double(stmt_, i));
    }
}

// ---- RowReader ----

RowReader::RowReader(const StatementLease& stmt, const std::vector<ColumnType>& types, int firstColumn)
    : stmt_(stmt), first_(firstColumn) {
    columns_.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        columns_[i].type = types[i];
}

// Adds one value per column to the end of values; the statement must be standing on a row. The
// lease is held by reference, so it has to stay in place as long as the reader is used.
void RowReader::appendRow(std::vector<Value>& values) {
    sqlite3_stmt* s = stmt_.get();
    int i = first_;
    for (Column& c : columns_) {
        const int storage = sqlite3_column_type(s, i);
        switch (storage) {
        case SQLITE_NULL:
            values.emplace_back();
            break;
        case SQLITE_TEXT: {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const int size = sqlite3_column_bytes(s, i);
            // hasText covers the first text of a column: an empty one would equal the still empty
            // c.text and yield a value never read. Comparing the sizes first keeps memcmp within
            // both buffers. A NULL or number in between leaves the remembered text usable.
            if (!c.hasText || static_cast<size_t>(size) != c.text.size() ||
                std::memcmp(text, c.text.data(), static_cast<size_t>(size)) != 0) {
                Value v = StatementLease::fromText(c.type, text, size);
                c.kind = v.type();
                // Only the member that matches kind is refreshed; the others may hold values of
                // earlier rows, so kind must be consulted before reading any of them.
                if (c.kind == Value::Type::Text)
                    c.string = v.toString();
                else if (c.kind == Value::Type::Date)
                    c.date = v.toDate();
                else
                    c.other = std::move(v);
                c.text.assign(text, static_cast<size_t>(size));
                c.hasText = true;
            }
            if (c.kind == Value::Type::Text)
                values.emplace_back(c.string);
            else if (c.kind == Value::Type::Date)
                values.emplace_back(c.date);
            else
                values.push_back(c.other);
            break;
        }
        default: // a number or a blob
            values.push_back(stmt_.column(i, c.type, storage));
            break;
        }
        ++i;
    }
}

namespace {

// The error number of the last system call that failed on the database's own files, as SQLite keeps
// it for each file: its write-ahead log (or rollback journal) first, then the database file; 0 when
// none is known. sqlite3_system_errno gives the thread's errno at the statement's end, which the
// clean-up after a failed commit may have changed or cleared.
int lastFileError(sqlite3* db) {
    if (!db)
        return 0;
    int error = 0;
    sqlite3_file* journal = nullptr;
    // The journal's file object can exist without being open; pMethods is null then and must not
    // be followed.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
        journal->pMethods &&
        journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK && error)
        return error;
    // Reset because the call on the journal may have written to it, and the second query must
    // start from "none known".
    error = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        return error;
    return 0;
}

} // namespace

QString sqliteCause(sqlite3* db, int code) {
    // The low byte is the primary code, so all extended variants share a case: SQLITE_IOERR_WRITE
    // is 778, and 778 & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        // SQLite says "full" for a write that found no room (ENOSPC); other failed writes are I/O errors.
        return sys::causeText(ENOSPC);
    case SQLITE_READONLY:
        return QStringLiteral(
            "veritabanı yalnızca okunabiliyor (dosyaya yazma izni yok ya da disk salt okunur)");
    case SQLITE_CORRUPT:
        return QStringLiteral("veritabanı dosyası bozuk");
    case SQLITE_NOTADB:
        return QStringLiteral("dosya bir veritabanı değil");
    case SQLITE_NOMEM:
        return sys::causeText(ENOMEM);
    case SQLITE_IOERR:
        if (const int fileError = lastFileError(db))
            return sys::causeText(fileError);
        if (const int systemError = db ? sqlite3_system_errno(db) : 0)
            return sys::causeText(systemError);
        // SQLite's own words ("disk I/O error") are English.
        return QStringLiteral("veritabanı dosyası diskte okunamadı ya da diske yazılamadı");
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        if (const int systemError = db ? sqlite3_system_errno(db) : 0)
            return sys::causeText(systemError);
        break;
    default:
        break;
    }
    // The connection's message describes its latest error, so it is used only when that error is
    // the one asked about. Otherwise, or without a handle, the general text for the code is given.
    if (db && sqlite3_extended_errcode(db) == code)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

// ---- ConnectionImpl ----

void ConnectionImpl::fail(const QString& what, const QString& sql, int code) const {
    // A code of 0 means the caller has none, and the connection's last error is taken. That works
    // only if no other SQLite call was made on the connection since the failure.
    const int rc = code ? code : sqlite3_extended_errcode(db.get());
    // Compared by primary code so that variants such as SQLITE_BUSY_SNAPSHOT also become
    // DatabaseBusy, which callers can catch apart from a real failure.
    if ((rc & 0xff) == SQLITE_BUSY)
        throw DatabaseBusy(sql, rc);
    throw StatementError(QStringLiteral("%1: %2.").arg(what, sqliteCause(db.get(), rc)), sql, rc);
}

// Entries on loan are passed over, so two users of the same SQL at one time each get their own
// statement and the cache can hold that text twice.
StatementLease ConnectionImpl::prepare(const QString& sql) {
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
        if (!it->inUse && it->sql == sql) {
            it->inUse = true;
            // splice moves the list node without copying it, so the statement and lastRowCount
            // keep their addresses. Leases point into these nodes; a container that relocates its
            // elements would break them.
            cache_.splice(cache_.begin(), cache_, it);
            return StatementLease(this, cache_.front().stmt.get(), true, sql, &cache_.front().lastRowCount);
        }
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db.get(), utf8.constData(), static_cast<int>(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    // Takes ownership before the checks, so each throw below finalizes the statement.
    StatementHandle stmt(raw);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("Veritabanı komutu kabul etmedi"), sql, rc);
    // SQLite reports success with no statement for text that holds only blanks or comments.
    if (!stmt)
        throw StatementError(QStringLiteral("Komut boş."), sql);
    // SQLite compiles just the first command and points tail at the rest; without this test the
    // rest would be dropped silently. tail points into utf8, which must still be alive here.
    if (!onlyBlanksAndSemicolons(tail))
        throw StatementError(QStringLiteral("Bir seferde yalnızca bir komut çalıştırılabilir."), sql);

    // Evict the least recently used statement that is not lent out.
    if (cache_.size() >= CacheCapacity) {
        // Walks from the least recently used end and removes one idle entry. When all are on loan
        // nothing is removed and the list grows past CacheCapacity, since erasing a lent statement
        // would leave its lease with a dangling pointer.
        for (auto it = cache_.end(); it != cache_.begin();) {
            --it;
            if (!it->inUse) {
                cache_.erase(it);
                break;
            }
        }
    }
    cache_.push_front(CachedStatement{sql, std::move(stmt), true});
    return StatementLease(this, cache_.front().stmt.get(), true, sql, &cache_.front().lastRowCount);
}

void ConnectionImpl::releaseStatement(sqlite3_stmt* stmt, bool cached) {
    // Reset comes first because it ends the run that may still be reading the parameters. Clearing
    // then drops SQLite's pointers into the lease's buffers, which are freed right after. The
    // result of reset only repeats an error that step has already reported.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!cached)
        return;
    for (auto& entry : cache_)
        if (entry.stmt.get() == stmt) {
            entry.inUse = false;
            return;
        }
}

StatementLease ConnectionImpl::prepareJet(const QString& sql) {
    auto it = translations_.constFind(sql);
    if (it != translations_.constEnd())
        return prepare(it.value());
    QString translated = translateJetSql(sql);
    // QHash keeps no order of use, so a full map is emptied as a whole; texts still needed are
    // translated again at their next use.
    if (translations_.size() >= TranslationCacheCapacity)
        translations_.clear();
    translations_.insert(sql, translated);
    return prepare(translated);
}

// Runs SQL that returns no rows to the caller. Unlike prepare it accepts several commands
// separated by semicolons and bypasses the statement cache.
void ConnectionImpl::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db.get(), sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // SQLite allocated this message and the caller must free it; the text shown comes from
        // sqliteCause instead.
        sqlite3_free(err);
        const int code = sqlite3_extended_errcode(db.get());
        if ((rc & 0xff) == SQLITE_BUSY)
            throw DatabaseBusy(QString::fromUtf8(sql), code);
        throw StatementError(
            QStringLiteral("Veritabanı işlemi tamamlanamadı: %1.").arg(sqliteCause(db.get(), code)),
            QString::fromUtf8(sql), code);
    }
}

// Reads a table's columns on the first request and answers from tables_ afterwards, under the
// lower-case name. A table that is not found throws before anything is stored, so a later call
// looks again.
const TableInfo& ConnectionImpl::table(const QString& name) {
    const QString key = name.toLower();
    if (auto it = tables_.find(key); it != tables_.end())
        return it->second;
    // Declared outside the block because the inner lease ends with it, returning the first
    // statement to the cache before the second is prepared.
    TableInfo info;
    {
        auto stmt = prepare(QStringLiteral(
            "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"));
        stmt.bind(1, name);
        if (!stmt.step())
            throw StatementError(QStringLiteral("Veritabanında %1 tablosu yok.").arg(name));
        info.name = stmt.column(0, ColumnType::Text).toString();
    }
    auto stmt = prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
    stmt.bind(1, info.name);
    while (stmt.step()) {
        const QString column = stmt.column(0, ColumnType::Text).toString();
        const QByteArray type = stmt.column(1, ColumnType::Text).toString().toUtf8();
        // The size before push_back is the new column's position: the first column gets 0. The
        // map, columns and types must grow together to stay aligned.
        info.indexByLowerName.insert(column.toLower(), static_cast<int>(info.columns.size()));
        info.columns.push_back(column);
        info.types.push_back(columnTypeFromDeclaration(type.constData()));
    }
    return tables_.emplace(key, std::move(info)).first->second;
}

// Converts a value to what a column of the type stores; NULL passes for every type.
// holdsColumnType answers beforehand which values come back unchanged, so the two must be altered
// together.
Value ConnectionImpl::convertForColumn(const Value& value, ColumnType type, const QString& table,
                                       const QString& column) {
    if (value.isNull())
        return value;
    try {
        switch (type) {
        case ColumnType::Integer:
            return static_cast<long long>(value.toInt());
        case ColumnType::Double:
            return value.toDouble();
        case ColumnType::Currency:
            return value.toMoney();
        case ColumnType::YesNo:
            return value.toBool();
        case ColumnType::Text:
            return value.toString();
        case ColumnType::Blob:
            return value.toBlob();
        case ColumnType::DateTime: {
            if (value.type() == Value::Type::Date || value.type() == Value::Type::DateTime)
                return value;
            bool hasTime = false;
            const QDateTime dt = parseDateTimeText(value.toString(), &hasTime);
            // Leaving the switch leads to the throw after the try block, outside the catch, so its
            // message does not get the table and column put in front twice.
            if (!dt.isValid())
                break;
            return hasTime ? Value(dt) : Value(dt.date());
        }
        case ColumnType::Unknown:
            return value;
        }
    } catch (const TypeMismatch& e) {
        // The conversion error knows only the value; the table and column are added here so that
        // the message says where it belongs.
        throw TypeMismatch(QStringLiteral("%1.%2: %3").arg(table, column, e.message()));
    }
    throw TypeMismatch(QStringLiteral("%1.%2: \"%3\" bir tarih değil.").arg(table, column, value.toString()));
}

} // namespace db

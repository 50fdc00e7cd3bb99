// The data layer against bare SQLite on the same database and the same statements:
//   ReadNotes:    10 000 notes read through a Recordset / a bare sqlite3_step loop reading every value
//                 in place
//   InsertSeries: a 360-note series inserted in one transaction / the same rows bound bare into one
//                 INSERT prepared for the series

#include "platform/db/Connection.h"
#include "platform/db/ConnectionText.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int NoteCount = 10000;
constexpr int SeriesLength = 360;
const char* const Password = "bench";

struct Database {
    QTemporaryDir dir;
    QString file;
    db::Connection conn;

    Database() {
        file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        conn = db::Connection::create(file, QString::fromLatin1(Password));
        setup::createSchema(conn);
        db::Transaction tx(conn);
        auto rs = conn.openForAppend(QStringLiteral("TBLSENETLER"));
        for (int i = 0; i < NoteCount; ++i) {
            rs.addNew();
            fillNote(rs, i % 100, i % 12 + 1, i);
        }
        rs.update();
        tx.commit();
    }

    static void fillNote(db::Recordset& rs, int debtor, int id, int takip) {
        const QDate date(2024, 3, 1);
        rs.setValue(u"GENEL_ID", debtor);
        rs.setValue(u"ID", id);
        rs.setValue(u"TAKIP_NO", takip);
        rs.setValue(u"SENET_THR", date);
        rs.setValue(u"VEDE_THR", date.addDays(30 * id));
        rs.setValue(u"DUZENLEME_THR", date);
        rs.setValue(u"PARA_BIRIMI", QStringLiteral("TL"));
        rs.setValue(u"TUTAR", db::Money::fromUnits(2500000 + takip));
        rs.setValue(u"Not", QStringLiteral(""));
        rs.setValue(u"ODEME_DURUM", QStringLiteral("0"));
        rs.setValue(u"TUTAR_YAZILI", QStringLiteral("  İkiYüzElli.TL "));
        rs.setValue(u"IL", QStringLiteral("SAMSUN"));
        rs.setValue(u"Com1", QStringLiteral("in"));
        rs.setValue(u"Com2", QStringLiteral("m"));
        rs.setValue(u"Com3", QStringLiteral("m"));
        rs.setValue(u"Com4", QStringLiteral("Nakten"));
        rs.setValue(u"ALACAKLI", QStringLiteral("Örnek Kooperatif"));
        rs.setValue(u"Senet_No", id);
    }

    QString connectionText() const {
        return db::ConnectionText::compose(file, QString::fromLatin1(Password));
    }
};

Database& database() {
    static Database d;
    return d;
}

// A bare connection opened as the layer opens its own: one thread, no locking of SQLite's own.
struct Bare {
    sqlite3* db = nullptr;
    explicit Bare(const QString& file) {
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    ~Bare() { sqlite3_close_v2(db); }
};

const char* const ReadSql = "SELECT * FROM TBLSENETLER";
constexpr int Amount = 6; // TUTAR

// The sum of the amounts, in ten-thousandths, that a read of every note gives.
long long expectedChecksum() {
    long long sum = 0;
    for (int i = 0; i < NoteCount; ++i)
        sum += 2500000 + i;
    return sum;
}

void readLayer(benchmark::State& state) {
    db::Connection conn = db::Connection::open(database().connectionText());
    for (auto _ : state) {
        const db::Recordset rs = conn.query(QString::fromLatin1(ReadSql));
        long long checksum = 0;
        for (int r = 0; r < rs.recordCount(); ++r)
            checksum += rs.valueAt(r, Amount).toMoney().units();
        benchmark::DoNotOptimize(checksum);
        if (rs.recordCount() != NoteCount || checksum != expectedChecksum())
            state.SkipWithError("wrong rows");
    }
}

// The same statement stepped bare: every column of every row read once with the call that matches
// its stored type (whole number, double, the text in place), as the layer reads it, and the amounts
// rounded to ten-thousandths as the layer rounds them. Nothing is copied or converted.
void readBaseline(benchmark::State& state) {
    Bare bare(database().file);
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(bare.db, ReadSql, -1, &stmt, nullptr);
        const int n = sqlite3_column_count(stmt);
        long long checksum = 0;
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: {
                    const long long v = sqlite3_column_int64(stmt, i);
                    if (i == Amount)
                        checksum += v * 10000;
                    benchmark::DoNotOptimize(v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double d = sqlite3_column_double(stmt, i);
                    if (i == Amount)
                        checksum += std::llround(d * 10000);
                    benchmark::DoNotOptimize(d);
                    break;
                }
                case SQLITE_NULL:
                    break;
                default:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, i));
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(checksum);
        if (rows != NoteCount || checksum != expectedChecksum())
            state.SkipWithError("wrong rows");
    }
}

void insertLayer(benchmark::State& state) {
    db::Connection conn = db::Connection::open(database().connectionText());
    for (auto _ : state) {
        {
            db::Transaction tx(conn);
            auto rs = conn.openForAppend(QStringLiteral("TBLSENETLER"));
            for (int i = 1; i <= SeriesLength; ++i) {
                rs.addNew();
                Database::fillNote(rs, 7, i, 100000 + i);
            }
            rs.update();
            // Not committed: every iteration starts from the same database.
        }
    }
}

// "YYYY-MM-DD", the form the layer stores a date in, without a terminating zero.
void isoDate(char (&out)[10], QDate d) {
    int parts[3];
    d.getDate(&parts[0], &parts[1], &parts[2]);
    const int widths[] = {4, 2, 2};
    char* p = out;
    for (int k = 0; k < 3; ++k) {
        if (k)
            *p++ = '-';
        for (int w = widths[k] - 1, v = parts[k]; w >= 0; --w, v /= 10)
            p[w] = static_cast<char>('0' + v % 10);
        p += widths[k];
    }
}

// The same series bound bare into one INSERT, prepared for the series as the program prepares it for
// each series it saves: the texts in place, the dates written and the amounts given as the layer
// writes them.
void insertBaseline(benchmark::State& state) {
    Bare bare(database().file);
    const char* sql = "INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, SENET_THR, VEDE_THR, DUZENLEME_THR, "
                      "PARA_BIRIMI, TUTAR, \"Not\", ODEME_DURUM, TUTAR_YAZILI, IL, Com1, Com2, Com3, Com4, "
                      "ALACAKLI, Senet_No) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    for (auto _ : state) {
        sqlite3_exec(bare.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(bare.db, sql, -1, &stmt, nullptr);
        const QDate date(2024, 3, 1);
        char issued[10], due[10];
        isoDate(issued, date);
        for (int i = 1; i <= SeriesLength; ++i) {
            isoDate(due, date.addDays(30 * i));
            sqlite3_bind_int(stmt, 1, 7);
            sqlite3_bind_int(stmt, 2, i);
            sqlite3_bind_int(stmt, 3, 100000 + i);
            sqlite3_bind_text(stmt, 4, issued, sizeof issued, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 5, due, sizeof due, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 6, issued, sizeof issued, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 7, "TL", -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 8, static_cast<double>(2500000 + 100000 + i) / 10000);
            sqlite3_bind_text(stmt, 9, "", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 10, 0);
            sqlite3_bind_text(stmt, 11, "  İkiYüzElli.TL ", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 12, "SAMSUN", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 13, "in", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 14, "m", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 15, "m", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 16, "Nakten", -1, SQLITE_STATIC);
            sqlite3_bind_text(stmt, 17, "Örnek Kooperatif", -1, SQLITE_STATIC);
            sqlite3_bind_int(stmt, 18, i);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        sqlite3_exec(bare.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

} // namespace

BENCHMARK(readBaseline)->Name("ReadNotes/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(readLayer)->Name("ReadNotes/Layer")->Unit(benchmark::kMillisecond);
BENCHMARK(insertBaseline)->Name("InsertSeries/Baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(insertLayer)->Name("InsertSeries/Layer")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    database();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

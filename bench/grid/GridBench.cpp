// Every debtor into the debtor grid (27 columns), as the note form lists all debtors, against bare
// SQLite stepping the same statement, for 10 000 and 100 000 debtors and, with TARVOLIN_BENCH_MILLION=1
// in the environment, 1 000 000 (the database takes a while to make):
//   DebtorGrid<N>/Baseline:    the statement stepped bare, every column of every row read in place
//   DebtorGrid<N>/Fill:        the query through the data layer into the empty grid
//   DebtorGrid<N>/Refill:      the same into the full grid, emptied first as the grid asks of a
//                              caller that fetches anew (Grid::fillFrom)
//   DebtorGrid<N>/RefillShown: the same into the full grid, its rows kept during the query
//   DebtorGrid<N>/ExportXml, ExportText, ExportXls: the full grid written to a file of the format;
//                              an export should take memory near a row, not near the file (the .xls
//                              of more rows than a sheet holds is refused before anything is built)
// Counters: rows; ns_per_row, the time of a row; peak_MB, the process's largest resident memory
// during a run (the kernel's high-water mark, reset before each run); for the exports export_MB, that
// peak less what the process held before the export, file_MB and refused.

#include "bench/support/BenchMain.h"
#include "bench/support/ProcessMemory.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionText.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridExport.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <string>

namespace {

const char* const Password = "bench";
// The note form's statement for every debtor (its search with the three boxes empty).
const char* const AllDebtors =
    "SELECT * FROM TBLSENETKIMLIK WHERE B_ADI IS NOT NULL AND B_TC IS NOT NULL AND B_OZEL_KOD IS NOT NULL";

// Debtors with the names, addresses and numbers of a real list: a name from 100 first and 20 last
// names, a street address, a place, identity, tax and telephone numbers, a private code, and two
// guarantors, some fields empty.
const char* const InsertDebtors = R"(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)
INSERT INTO TBLSENETKIMLIK SELECT i,
    json_extract(?2, '$[' || (i % 100) || ']') || ' ' || json_extract(?3, '$[' || (i / 7 % 20) || ']'),
    'Cumhuriyet Mah. ' || (i % 300) || '. Sokak No ' || (i % 90), 'İlkadım / SAMSUN',
    CAST(10000000000 + i * 7919 AS TEXT), 'Gaziler', CAST(1000000 + i AS TEXT),
    '0362 ' || substr('0000000' || i, -7), '', '', 'K' || (i % 50),
    'Kefil ' || i, 'Atatürk Bulvarı ' || (i % 200), '', CAST(20000000000 + i AS TEXT), '0532 000 00 00', '', '', '',
    'Kefil ' || i, 'Atatürk Bulvarı ' || (i % 200), '', CAST(20000000000 + i AS TEXT), '0532 000 00 00', '', '', ''
FROM n)";
const char* const FirstNames =
    R"(["Ali","Ayşe","Mehmet","Fatma","Mustafa","Emine","Ahmet","Hatice","Hüseyin","Zeynep","Hasan","Elif",
    "İbrahim","Şükrü","Çağrı","Özlem","Murat","Gül","Osman","Derya","Yusuf","Merve","Kemal","Sevgi","Ömer",
    "Leyla","Emre","Buse","Burak","Esra","Cem","Aslı","Deniz","Eda","Serkan","Nur","Tolga","İrem","Volkan",
    "Seda","Onur","Pınar","Kaan","Ebru","Uğur","Dilek","Barış","Tuğba","Selim","Hande","Gökhan","Nazlı",
    "Orhan","Ceren","Erkan","Sibel","Alper","Yasemin","Halil","Şeyma","Caner","Gizem","Berk","Melek","Engin",
    "Aylin","Sinan","Canan","Tarık","Burcu","Oğuz","Filiz","Erdem","Ilgın","Koray","Nesrin","Levent","Öykü",
    "Rıza","Damla","Taner","Işıl","Yavuz","Sena","Ferhat","Duygu","Bülent","Tülay","Metin","Figen","Cihan",
    "Gonca","Doğan","Arzu","Kadir","Şule","Nihat","Yeliz","Serdar","Ece"])";
const char* const LastNames =
    R"(["Yılmaz","Kaya","Demir","Şahin","Çelik","Yıldız","Yıldırım","Öztürk","Aydın",
    "Özdemir","Arslan","Doğan","Kılıç","Aslan","Çetin","Kara","Koç","Kurt","Özkan","Şimşek"])";

struct Database {
    QTemporaryDir dir;
    QString file;

    explicit Database(int debtors) {
        file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        {
            db::Connection conn = db::Connection::create(file, QString::fromLatin1(Password));
            setup::createSchema(conn);
        }
        sqlite3* bare = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(bare, InsertDebtors, -1, &insert, nullptr);
        sqlite3_bind_int(insert, 1, debtors);
        sqlite3_bind_text(insert, 2, FirstNames, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, LastNames, -1, SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("debtors not stored: %s", sqlite3_errmsg(bare));
        sqlite3_finalize(insert);
        sqlite3_exec(bare, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close_v2(bare);
    }

    QString connectionText() const {
        return db::ConnectionText::compose(file, QString::fromLatin1(Password));
    }
};

Database& database(int debtors) {
    static std::map<int, std::unique_ptr<Database>> made;
    auto& d = made[debtors];
    if (!d)
        d = std::make_unique<Database>(debtors);
    return *d;
}

using bench_support::resetPeak;
using bench_support::statusMegabytes;

// The process's resident memory at its peak since the last resetPeak(), in megabytes.
double peakMegabytes() {
    return statusMegabytes("VmHWM:");
}

// The process's resident memory now, in megabytes.
double residentMegabytes() {
    return statusMegabytes("VmRSS:");
}

// What a case measures beside its time: the rows, the time of a row, and the peak of the resident
// memory over its runs. Each run starts with the peak reset and ends with the peak read, outside
// the time taken.
class Measure {
public:
    explicit Measure(benchmark::State& state) : state_(state) {}

    void start() {
        state_.PauseTiming();
        resetPeak();
        state_.ResumeTiming();
        began_ = std::chrono::steady_clock::now();
    }
    void stop() {
        elapsed_ += std::chrono::steady_clock::now() - began_;
        state_.PauseTiming();
        peak_ = std::max(peak_, peakMegabytes());
        state_.ResumeTiming();
    }
    void report(int rows) {
        state_.counters["rows"] = rows;
        state_.counters["ns_per_row"] = std::chrono::duration<double, std::nano>(elapsed_).count() /
                                        (static_cast<double>(rows) * state_.iterations());
        state_.counters["peak_MB"] = peak_;
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::duration elapsed_{};
    double peak_ = 0;
};

void baseline(benchmark::State& state, int debtors) {
    sqlite3* bare = nullptr;
    sqlite3_open_v2(database(debtors).file.toUtf8().constData(), &bare,
                    SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    Measure measure(state);
    int rows = 0;
    for (auto _ : state) {
        measure.start();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(bare, AllDebtors, -1, &stmt, nullptr);
        const int n = sqlite3_column_count(stmt);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < n; ++i) {
                if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER) {
                    benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                } else {
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                    benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, i));
                }
            }
        }
        sqlite3_finalize(stmt);
        measure.stop();
    }
    sqlite3_close_v2(bare);
    if (rows != debtors)
        state.SkipWithError("wrong row count");
    measure.report(rows);
}

enum class Fill { Empty, EmptiedFirst, Shown };

// The debtor grid's columns: every field of the debtor table, in its order.
void showDebtorFields(db::Connection& conn, grid::Grid& grid) {
    std::vector<grid::ColumnLayout> columns;
    for (const QString& key : conn.columns(QStringLiteral("TBLSENETKIMLIK")))
        columns.push_back({key, key, grid::DisplayType::Text, 1200, false, true});
    grid.setColumns(columns);
}

void fill(benchmark::State& state, int debtors, Fill how) {
    db::Connection conn = db::Connection::open(database(debtors).connectionText());
    grid::Grid grid;
    showDebtorFields(conn, grid);
    if (grid.columnCount() != 27)
        state.SkipWithError("the debtor table has not its 27 fields");
    const QString sql = QString::fromLatin1(AllDebtors);
    auto fetchAndFill = [&] {
        db::Recordset rows = conn.query(sql);
        grid.fillFrom(rows);
    };
    Measure measure(state);
    for (auto _ : state) {
        state.PauseTiming();
        if (how == Fill::Empty)
            grid.setRowCount(0);
        else if (grid.rowCount() == 0)
            fetchAndFill();
        state.ResumeTiming();
        measure.start();
        if (how == Fill::EmptiedFirst)
            grid.setRowCount(0);
        fetchAndFill();
        measure.stop();
    }
    if (grid.rowCount() != debtors)
        state.SkipWithError("wrong row count");
    measure.report(grid.rowCount());
}

void exportGrid(benchmark::State& state, int debtors, int format) {
    db::Connection conn = db::Connection::open(database(debtors).connectionText());
    grid::Grid grid;
    showDebtorFields(conn, grid);
    {
        db::Recordset rows = conn.query(QString::fromLatin1(AllDebtors));
        grid.fillFrom(rows);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("borclular.dat"));
    double extra = 0;
    bool refused = false;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        resetPeak();
        const double before = residentMegabytes();
        state.ResumeTiming();
        try {
            grid.exportTo(file, format, grid::ExportHeadings);
        } catch (const grid::ExportError&) {
            refused = true;
        }
        state.PauseTiming();
        extra = std::max(extra, peakMegabytes() - before);
        state.ResumeTiming();
    }
    state.counters["rows"] = grid.rowCount();
    state.counters["export_MB"] = extra;
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["refused"] = refused ? 1 : 0;
}

void registerSize(int debtors) {
    const std::string name = "DebtorGrid" + std::to_string(debtors);
    benchmark::RegisterBenchmark((name + "/Baseline").c_str(), baseline, debtors)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/Fill").c_str(), fill, debtors, Fill::Empty)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/Refill").c_str(), fill, debtors, Fill::EmptiedFirst)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/RefillShown").c_str(), fill, debtors, Fill::Shown)
        ->Unit(benchmark::kMillisecond);
    for (auto [label, format] :
         {std::pair{"/ExportXml", 1}, std::pair{"/ExportText", 2}, std::pair{"/ExportXls", 3}})
        benchmark::RegisterBenchmark((name + label).c_str(), exportGrid, debtors, format)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    return bench_support::runBenchmarks<QApplication>(argc, argv, [] {
        registerSize(10000);
        registerSize(100000);
        if (bench_support::millionRowsWanted())
            registerSize(1000000);
    });
}

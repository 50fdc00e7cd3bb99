// The note form's two lists at growing sizes, each size against the smallest in the same run. The
// cost of a list should grow with its rows and no faster, so each case reports its time per row of
// output (manual time: the run's time divided by the rows) and its ratio to 10 000 notes is the
// growth per row:
//   BalanceStatement:  the balance statement through the data layer (one row for each debtor and
//                      currency with notes or collections)
//   DueStatement:      the due statement through the data layer (the unpaid notes due by a day)
//   DueList:           the due list template prepared over the due statement: query, sort, groups,
//                      fitting, page breaks and sums; its counters give the prepared report's heap
//                      per data row and the process's peak memory so far
//   BalanceList:       the balance list template prepared over the balance statement, with the
//                      same counters
//   BalanceListByDebtors: the balance list over 10 000 (Baseline), 100 000 and (with the variable
//                      below) 990 000 debtors, three notes and a collection each: the statement's row
//                      for each debtor and currency, sorted by name and printed; its counter readsPerRow
//                      gives the read calls the process made for a row, and it has the memory counters
//                      of the lists below
// Each size of the others has 100 000 debtors; ten notes to a debtor (a series), a third of all notes unpaid
// and due by the day, one note in fifty in USD, one collection to a debtor with notes. Sizes: Baseline (10
// 000 notes), 100k and, with TARVOLIN_BENCH_MILLION=1 in the environment, 1M. A peak to quote is that of a
// run of one case alone (--benchmark_filter=DueList/1M).

#include "bench/support/BenchMain.h"
#include "notes/MdlRapor.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionText.h"
#include "platform/report/Report.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int DebtorCount = 100000;
const char* const Password = "bench";
const QDate CutOff(2024, 12, 31);

struct Database {
    QTemporaryDir dir;
    QString file;

    explicit Database(int notes) {
        file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        db::Connection c = db::Connection::create(file, QString::fromLatin1(Password));
        setup::createSchema(c);
        db::Transaction tx(c);
        c.execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000),"
            " ad(k, ad) AS (VALUES (0, 'Ali'), (1, 'Ayşe'), (2, 'Mehmet'), (3, 'Şükrü'), (4, 'Çağrı'),"
            " (5, 'Özlem'), (6, 'İbrahim'), (7, 'Gül'), (8, 'Ömer'), (9, 'Işıl')),"
            " soyad(k, ad) AS (VALUES (0, 'Yılmaz'), (1, 'Kaya'), (2, 'Demir'), (3, 'Şahin'), (4, 'Çelik'),"
            " (5, 'Öztürk'), (6, 'Aydın'))"
            " INSERT INTO TBLSENETKIMLIK (ID, B_ADI, B_ADRES, B_ADRES_DEVAMI, B_TC, B_VERGI_DAIRESI, "
            "B_VERGI_NO,"
            " B_TEL1, B_TEL2, B_EK_BILGI, B_OZEL_KOD, K_ADI, K_ADRES, K_TC, K_TEL1)"
            " SELECT i, ad.ad || ' ' || soyad.ad || ' ' || i, 'Cumhuriyet Mah. ' || (i % 300) || '. Sokak No "
            "'"
            " || (i % 90), 'İlkadım / SAMSUN', 10000000000 + i * 7919, 'Gaziler', 1000000 + i,"
            " printf('0362 %07d', i), '', '', 'K' || (i % 50), 'Kefil ' || i, 'Atatürk Bulvarı ' || (i % "
            "200),"
            " 20000000000 + i, '0532 000 00 00'"
            " FROM n JOIN ad ON ad.k = i % 10 JOIN soyad ON soyad.k = i / 10 % 7"));
        // A note's debtor: ten notes in a row to one debtor, the debtors spread over the cards.
        c.execute(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                      " INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, SENET_THR, VEDE_THR, PARA_BIRIMI,"
                      " TUTAR, \"Not\", ODEME_DURUM, TUTAR_YAZILI, IL, Com1, Com2, Com3, Com4, DUZENLEME_THR,"
                      " ALACAKLI, Senet_No)"
                      " SELECT (i - 1) / 10 * 7919 % 100000 + 1, (i - 1) % 10 + 1, i, '2024-01-01',"
                      " date('2024-01-01', '+' || (i * 37 % 730) || ' days'),"
                      " CASE WHEN i % 50 = 0 THEN 'USD' ELSE 'TL' END, 100 + i % 1000 + 0.25, '',"
                      " CASE WHEN i % 3 = 0 THEN 1 ELSE 0 END, '  İkiYüzElli.TL ', 'SAMSUN', 'in', 'm', 'm',"
                      " 'Malen', '2024-01-01', 'Örnek Kooperatif', (i - 1) % 10 + 1 FROM n"),
                  {notes});
        c.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                " INSERT INTO TBLSENET_ODENEN (GENEL_ID, ID, TASILAT_NO, ODEME_TARIH, PARA_BIRIMI, TUTAR,"
                " \"Not\", TUTARYAZILI)"
                " SELECT (i - 1) * 7919 % 100000 + 1, i, i, '2024-02-01', 'TL', 50, '', ' Elli.TL ' FROM n"),
            {notes / 10});
        tx.commit();
        c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    QString connectionText() const {
        return db::ConnectionText::compose(file, QString::fromLatin1(Password));
    }
};

Database& database(int notes) {
    static std::map<int, std::unique_ptr<Database>> made;
    auto& d = made[notes];
    if (!d)
        d = std::make_unique<Database>(notes);
    return *d;
}

db::Connection& connection(int notes) {
    static std::map<int, db::Connection> open;
    auto it = open.find(notes);
    if (it == open.end())
        it = open.emplace(notes, db::Connection::open(database(notes).connectionText())).first;
    return it->second;
}

// Runs `once` (which returns the rows it made) and reports its time per row.
template <typename Run> void perRow(benchmark::State& state, Run once) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const long long rows = once();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (rows <= 0) {
            state.SkipWithError("no rows");
            return;
        }
        state.SetIterationTime(took.count() / static_cast<double>(rows));
        state.counters["rows"] = static_cast<double>(rows);
    }
}

// `debtors` debtors, three notes each (every fiftieth debtor's third in USD) and a collection each.
struct DebtorDatabase {
    QTemporaryDir dir;
    QString file;

    explicit DebtorDatabase(int debtors) {
        file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        db::Connection c = db::Connection::create(file, QString::fromLatin1(Password));
        setup::createSchema(c);
        db::Transaction tx(c);
        c.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                " INSERT INTO TBLSENETKIMLIK (ID, B_ADI, B_TEL1, B_OZEL_KOD, K_ADI)"
                " SELECT i, 'Borçlu Şükrü Işık ' || (i * 7919 % ?), printf('0362 %07d', i), 'K' || (i % 50),"
                " 'Kefil ' || i FROM n"),
            {debtors, debtors});
        c.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                " INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, SENET_THR, VEDE_THR, PARA_BIRIMI,"
                " TUTAR, \"Not\", ODEME_DURUM, TUTAR_YAZILI, IL, DUZENLEME_THR, ALACAKLI, Senet_No)"
                " SELECT (i - 1) % ? + 1, (i - 1) / ? + 1, i, '2024-01-01', '2024-06-01',"
                " CASE WHEN i % 150 = 0 THEN 'USD' ELSE 'TL' END, 100 + i % 1000 + 0.25, '', i % 2,"
                " '  İkiYüzElli.TL ', 'SAMSUN', '2024-01-01', 'Örnek Kooperatif', (i - 1) / ? + 1 FROM n"),
            {debtors * 3, debtors, debtors, debtors});
        c.execute(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                " INSERT INTO TBLSENET_ODENEN (GENEL_ID, ID, TASILAT_NO, ODEME_TARIH, PARA_BIRIMI, TUTAR,"
                " \"Not\", TUTARYAZILI)"
                " SELECT i, i, i, '2024-02-01', 'TL', 50, '', ' Elli.TL ' FROM n"),
            {debtors});
        tx.commit();
        c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    QString connectionText() const {
        return db::ConnectionText::compose(file, QString::fromLatin1(Password));
    }
};

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The memory counters of a prepared list of `rows` data rows: the prepared report's heap per row
// (the heap in use now less `heapBefore`, taken before it was prepared) and the process's peak memory
// so far.
void countMemory(benchmark::State& state, size_t heapBefore, long long rows) {
    state.counters["preparedBytesPerRow"] =
        static_cast<double>(heapInUse() - heapBefore) / static_cast<double>(std::max(rows, 1LL));
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakMB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The read calls the process has made (/proc/self/io).
long long readCalls() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("syscr:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

void balanceListByDebtors(benchmark::State& state, int debtors) {
    static std::map<int, std::unique_ptr<DebtorDatabase>> made;
    auto& d = made[debtors];
    if (!d)
        d = std::make_unique<DebtorDatabase>(debtors);
    const QString connectionText = d->connectionText();
    const QString sql = notes::BalanceStatement();
    const long long rows = db::Connection::open(connectionText).query(sql).recordCount();
    perRow(state, [&] {
        report::Report r;
        r.loadFromFile(
            QStringLiteral(TARVOLIN_SOURCE_DIR "/programfolder/raporlar/Senet/Bakiye_Listesi.rapor"));
        static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"))
            ->setConnectionText(connectionText);
        static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(sql);
        const long long before = readCalls();
        const size_t heapBefore = heapInUse();
        if (!r.prepare()) {
            state.SkipWithError(r.lastError().toStdString().c_str());
            return 0LL;
        }
        state.counters["readsPerRow"] =
            static_cast<double>(readCalls() - before) / static_cast<double>(std::max(rows, 1LL));
        countMemory(state, heapBefore, rows);
        state.counters["pages"] = r.prepared().pageCount();
        return rows;
    });
}

void balanceStatement(benchmark::State& state, int notes) {
    db::Connection& c = connection(notes);
    perRow(state, [&] { return c.query(notes::BalanceStatement()).recordCount(); });
}

void dueStatement(benchmark::State& state, int notes) {
    db::Connection& c = connection(notes);
    perRow(state, [&] { return c.query(notes::DueStatement(CutOff, 0)).recordCount(); });
}

// A list template of the program folder prepared over `sql`; its counters give the prepared
// report's heap per data row and the process's peak memory so far.
void preparedList(benchmark::State& state, int notes, const char* name, const QString& sql) {
    connection(notes); // the database exists before anything is measured
    const QString connectionText = database(notes).connectionText();
    const QString path =
        QStringLiteral(TARVOLIN_SOURCE_DIR "/programfolder/raporlar/Senet/%1.rapor").arg(QLatin1String(name));
    const long long rows = connection(notes).query(sql).recordCount();
    perRow(state, [&] {
        const size_t before = heapInUse();
        report::Report r;
        r.loadFromFile(path);
        static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"))
            ->setConnectionText(connectionText);
        static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(sql);
        if (!r.prepare()) {
            state.SkipWithError(r.lastError().toStdString().c_str());
            return 0LL;
        }
        state.counters["pages"] = r.prepared().pageCount();
        countMemory(state, before, rows);
        return rows;
    });
}

void dueList(benchmark::State& state, int notes) {
    preparedList(state, notes, "Vadesi_Gelenler", notes::DueStatement(CutOff, 0));
}

void balanceList(benchmark::State& state, int notes) {
    preparedList(state, notes, "Bakiye_Listesi", notes::BalanceStatement());
}

void registerAll() {
    {
        std::vector<std::pair<const char*, int>> sizes{{"Baseline", 10000}, {"100k", 100000}};
        if (bench_support::millionRowsWanted())
            sizes.push_back({"1M", 990000});
        for (auto [label, debtors] : sizes)
            benchmark::RegisterBenchmark(
                (std::string("BalanceListByDebtors/") + label).c_str(),
                [debtors = debtors](benchmark::State& state) { balanceListByDebtors(state, debtors); })
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(1);
    }
    struct Size {
        const char* label;
        int notes;
    };
    std::vector<Size> all{{"Baseline", 10000}, {"100k", 100000}};
    if (bench_support::millionRowsWanted())
        all.push_back({"1M", 1000000});
    for (const Size& s : all) {
        const std::string suffix = std::string("/") + s.label;
        using Case = std::pair<const char*, void (*)(benchmark::State&, int)>;
        for (auto [name, run] :
             {Case{"BalanceStatement", balanceStatement}, Case{"DueStatement", dueStatement},
              Case{"DueList", dueList}, Case{"BalanceList", balanceList}}) {
            auto* b = benchmark::RegisterBenchmark(
                (std::string(name) + suffix).c_str(),
                [run, notes = s.notes](benchmark::State& state) { run(state, notes); });
            // A fixed count of runs: the time a run reports is its time per row, which the
            // benchmark's own minimum time would otherwise have it repeat some thousand times.
            const bool list = run == dueList || run == balanceList;
            b->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(list ? 1 : 3);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench_support::runBenchmarks<QApplication>(argc, argv, registerAll);
}

// The note form's two busiest fills against bare SQLite on the same database and the same rows; each
// baseline steps the same statement and reads every column of every row in place, nothing more:
//   DebtorSearch:  the debtor search "Ali" over 100 000 debtors into the debtor grid / the bare query
//                  with SQLite's own LIKE
//   DebtorListAll: the search with all three boxes empty (every debtor) / the bare query
//   NoteGrids:     the notes grid and the unpaid-notes grid of a debtor with 500 notes / the two
//                  bare queries
// The searches are timed one after another as the form runs them, each letting the last one's list
// go first. Counters of the searches: rows; peak_MB, the process's largest resident memory during a
// search; held_MB, the resident memory the shown list holds after it: both measured in one search of
// their own before the timed ones, the grid emptied as the form empties it and the memory freed before
// given back to the system first (which would otherwise make every timed search take its memory from
// the system anew, as only the first search after the program starts does).

#include "app/Module1.h"
#include "bench/support/ProcessMemory.h"
#include "notes/MainStore.h"
#include "notes/NoteGrids.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionText.h"
#include "platform/grid/Grid.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int DebtorCount = 100000;
constexpr long long BusyDebtor = 77;
constexpr int BusyDebtorNotes = 500;
const char* const Password = "bench";

const char* const FirstNames[] = {
    "Ali",    "Ayşe",  "Mehmet",  "Fatma", "Mustafa", "Emine",  "Ahmet",  "Hatice",  "Hüseyin", "Zeynep",
    "Hasan",  "Elif",  "İbrahim", "Şükrü", "Çağrı",   "Özlem",  "Murat",  "Gül",     "Osman",   "Derya",
    "Yusuf",  "Merve", "Kemal",   "Sevgi", "Ömer",    "Leyla",  "Emre",   "Buse",    "Burak",   "Esra",
    "Cem",    "Aslı",  "Deniz",   "Eda",   "Serkan",  "Nur",    "Tolga",  "İrem",    "Volkan",  "Seda",
    "Onur",   "Pınar", "Kaan",    "Ebru",  "Uğur",    "Dilek",  "Barış",  "Tuğba",   "Selim",   "Hande",
    "Gökhan", "Nazlı", "Orhan",   "Ceren", "Erkan",   "Sibel",  "Alper",  "Yasemin", "Halil",   "Şeyma",
    "Caner",  "Gizem", "Berk",    "Melek", "Engin",   "Aylin",  "Sinan",  "Canan",   "Tarık",   "Burcu",
    "Oğuz",   "Filiz", "Erdem",   "Ilgın", "Koray",   "Nesrin", "Levent", "Öykü",    "Rıza",    "Damla",
    "Taner",  "Işıl",  "Yavuz",   "Sena",  "Ferhat",  "Duygu",  "Bülent", "Tülay",   "Metin",   "Figen",
    "Cihan",  "Gonca", "Doğan",   "Arzu",  "Kadir",   "Şule",   "Nihat",  "Yeliz",   "Serdar",  "Ece"};
const char* const LastNames[] = {"Yılmaz", "Kaya",  "Demir",   "Şahin",  "Çelik", "Yıldız", "Yıldırım",
                                 "Öztürk", "Aydın", "Özdemir", "Arslan", "Doğan", "Kılıç",  "Aslan",
                                 "Çetin",  "Kara",  "Koç",     "Kurt",   "Özkan", "Şimşek"};

struct Database {
    QTemporaryDir dir;
    QString file;

    Database() {
        file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        db::Connection conn = db::Connection::create(file, QString::fromLatin1(Password));
        setup::createSchema(conn);
        db::Transaction tx(conn);
        auto debtors = conn.openForAppend(QStringLiteral("TBLSENETKIMLIK"));
        for (int i = 1; i <= DebtorCount; ++i) {
            debtors.addNew();
            const QString name = QString::fromUtf8(FirstNames[i % std::size(FirstNames)]) + u' ' +
                                 QString::fromUtf8(LastNames[(i / 7) % std::size(LastNames)]);
            debtors.setValue(u"ID", i);
            debtors.setValue(u"B_ADI", name);
            debtors.setValue(u"B_ADRES",
                             QStringLiteral("Cumhuriyet Mah. %1. Sokak No %2").arg(i % 300).arg(i % 90));
            debtors.setValue(u"B_ADRES_DEVAMI", QStringLiteral("İlkadım / SAMSUN"));
            debtors.setValue(u"B_TC", QString::number(10000000000LL + i * 7919LL));
            debtors.setValue(u"B_VERGI_DAIRESI", QStringLiteral("Gaziler"));
            debtors.setValue(u"B_VERGI_NO", QString::number(1000000 + i));
            debtors.setValue(u"B_TEL1", QStringLiteral("0362 %1").arg(i, 7, 10, QLatin1Char('0')));
            debtors.setValue(u"B_TEL2", QString());
            debtors.setValue(u"B_EK_BILGI", QString());
            debtors.setValue(u"B_OZEL_KOD", QStringLiteral("K%1").arg(i % 50));
            for (const char* k : {"K_", "K1_"}) {
                const QString p = QLatin1String(k);
                debtors.setValue(p + QStringLiteral("ADI"), QStringLiteral("Kefil %1").arg(i));
                debtors.setValue(p + QStringLiteral("ADRES"),
                                 QStringLiteral("Atatürk Bulvarı %1").arg(i % 200));
                debtors.setValue(p + QStringLiteral("ADRES_DEVAMI"), QString());
                debtors.setValue(p + QStringLiteral("TC"), QString::number(20000000000LL + i));
                debtors.setValue(p + QStringLiteral("TEL1"), QStringLiteral("0532 000 00 00"));
                debtors.setValue(p + QStringLiteral("TEL2"), QString());
                debtors.setValue(p + QStringLiteral("VERGI_DAIRESI"), QString());
                debtors.setValue(p + QStringLiteral("VERGI_NO"), QString());
            }
            debtors.update();
        }
        // The busy debtor's 500 notes among notes of 2 000 other debtors (10 each).
        auto notes = conn.openForAppend(QStringLiteral("TBLSENETLER"));
        int tracking = 1;
        auto addNote = [&](int debtor, int id) {
            notes.addNew();
            const QDate date(2024, 3, 1);
            notes.setValue(u"GENEL_ID", debtor);
            notes.setValue(u"ID", id);
            notes.setValue(u"TAKIP_NO", tracking++);
            notes.setValue(u"SENET_THR", date);
            notes.setValue(u"VEDE_THR", date.addDays(30 * id));
            notes.setValue(u"DUZENLEME_THR", date);
            notes.setValue(u"PARA_BIRIMI", QStringLiteral("TL"));
            notes.setValue(u"TUTAR", db::Money::fromWhole(250));
            notes.setValue(u"Not", QString());
            notes.setValue(u"ODEME_DURUM", id % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            notes.setValue(u"TUTAR_YAZILI", QStringLiteral("  İkiYüzElli.TL "));
            notes.setValue(u"IL", QStringLiteral("SAMSUN"));
            notes.setValue(u"Com1", QStringLiteral("in"));
            notes.setValue(u"Com2", QStringLiteral("m"));
            notes.setValue(u"Com3", QStringLiteral("m"));
            notes.setValue(u"Com4", QStringLiteral("Malen"));
            notes.setValue(u"ALACAKLI", QStringLiteral("Örnek Kooperatif"));
            notes.setValue(u"Senet_No", id);
            notes.update();
        };
        for (int d = 1; d <= 2000; ++d) {
            for (int id = 1; id <= 10; ++id)
                addNote(d * 37 % DebtorCount + 1000, id);
            if (d == 1000) {
                for (int id = 1; id <= BusyDebtorNotes; ++id)
                    addNote(BusyDebtor, id);
            }
        }
        tx.commit();
    }

    QString connectionText() const {
        return db::ConnectionText::compose(file, QString::fromLatin1(Password));
    }
};

Database& database() {
    static Database d;
    return d;
}

using bench_support::resetPeak;
using bench_support::statusMegabytes;

// A bound value of a bare statement: a text, or a whole number as the layer binds a key.
using BareParam = std::variant<std::string, long long>;

// Runs a bare statement and reads every column of every row once, with the call that matches its
// stored type (whole number, double, the text in place), as the layer reads them; nothing is copied
// or converted. Returns the number of rows.
size_t bareQuery(sqlite3* db, const char* sql, const std::vector<BareParam>& params) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        if (const auto* text = std::get_if<std::string>(&params[i]))
            sqlite3_bind_text(stmt, static_cast<int>(i) + 1, text->c_str(), -1, SQLITE_STATIC);
        else
            sqlite3_bind_int64(stmt, static_cast<int>(i) + 1, std::get<long long>(params[i]));
    }
    const int n = sqlite3_column_count(stmt);
    size_t rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
                break;
            case SQLITE_NULL:
                break;
            default:
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
                benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, i));
            }
        }
    }
    sqlite3_finalize(stmt);
    return rows;
}

// A bare connection opened as the layer opens its own: one thread, no locking of SQLite's own.
struct Bare {
    sqlite3* db = nullptr;
    Bare() {
        sqlite3_open_v2(database().file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
    }
    ~Bare() { sqlite3_close_v2(db); }
};

// The note form's debtor grid with its column layout.
grid::Grid& debtorGrid() {
    static grid::Grid* g = [] {
        auto* grid = new grid::Grid;
        std::vector<grid::ColumnLayout> columns;
        for (const char* key : {"ID",         "B_ADI",
                                "B_ADRES",    "B_ADRES_DEVAMI",
                                "B_TC",       "B_VERGI_DAIRESI",
                                "B_VERGI_NO", "B_TEL1",
                                "B_TEL2",     "B_EK_BILGI",
                                "B_OZEL_KOD", "K_ADI",
                                "K_ADRES",    "K_ADRES_DEVAMI",
                                "K_TC",       "K_TEL1",
                                "K_TEL2",     "K_VERGI_DAIRESI",
                                "K_VERGI_NO", "K1_ADI",
                                "K1_ADRES",   "K1_ADRES_DEVAMI",
                                "K1_TC",      "K1_TEL1",
                                "K1_TEL2",    "K1_VERGI_DAIRESI",
                                "K1_VERGI_NO"})
            columns.push_back(
                {QLatin1String(key), QLatin1String(key), grid::DisplayType::Text, 1200, false, true});
        grid->setColumns(columns);
        return grid;
    }();
    return *g;
}

// The search's own statement with SQLite's LIKE for the name; an empty box is "IS NOT NULL", as the
// note form says it.
void searchBaseline(benchmark::State& state, const char* name) {
    Bare bare;
    const std::string pattern = std::string(name) + "%";
    const bool all = pattern == "%";
    const size_t expected = all ? DebtorCount : DebtorCount / std::size(FirstNames);
    for (auto _ : state) {
        const size_t rows =
            all ? bareQuery(bare.db,
                            "SELECT * FROM TBLSENETKIMLIK WHERE B_ADI IS NOT NULL AND B_TC IS NOT NULL AND "
                            "B_OZEL_KOD IS NOT NULL",
                            {})
                : bareQuery(bare.db,
                            "SELECT * FROM TBLSENETKIMLIK WHERE B_ADI LIKE ? AND B_TC IS NOT NULL AND "
                            "B_OZEL_KOD IS NOT NULL",
                            {pattern});
        state.counters["rows"] = static_cast<double>(rows);
        if (rows != expected)
            state.SkipWithError("wrong row count");
    }
}

void searchNoteForm(benchmark::State& state, const char* name) {
    grid::Grid& g = debtorGrid();
    const QString searched = QString::fromUtf8(name);
    const size_t expected = *name ? DebtorCount / std::size(FirstNames) : DebtorCount;
    notes::DebtorList shown; // the list the form keeps, shared with its grid

    // The memory of one search.
    g.setRowCount(0);
    resetPeak();
    const double before = statusMegabytes("VmRSS:");
    shown = notes::SearchDebtors(g, searched, QString(), QString());
    state.counters["peak_MB"] = statusMegabytes("VmHWM:") - before;
    malloc_trim(0);
    state.counters["held_MB"] = statusMegabytes("VmRSS:") - before;

    for (auto _ : state) {
        shown = notes::DebtorList(); // the form lets its list go before it searches
        shown = notes::SearchDebtors(g, searched, QString(), QString());
        state.counters["rows"] = g.rowCount();
        if (static_cast<size_t>(g.rowCount()) != expected)
            state.SkipWithError("wrong row count");
    }
}

void noteGridsBaseline(benchmark::State& state) {
    Bare bare;
    for (auto _ : state) {
        const size_t rows = bareQuery(
            bare.db, "SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ?", {BusyDebtor});
        bareQuery(bare.db,
                  "SELECT rowid AS SATIR_NO, * FROM TBLSENETLER WHERE GENEL_ID = ? AND ODEME_DURUM = 0",
                  {BusyDebtor});
        if (rows != BusyDebtorNotes)
            state.SkipWithError("wrong row count");
    }
}

void noteGridsNoteForm(benchmark::State& state) {
    static grid::Grid* notesGrid = nullptr;
    static grid::Grid* unpaidGrid = nullptr;
    if (!notesGrid) {
        std::vector<grid::ColumnLayout> columns;
        for (const char* key : {"GENEL_ID", "ID", "TAKIP_NO", "SENET_THR", "VEDE_THR", "PARA_BIRIMI", "TUTAR",
                                "Not", "ODEME_DURUM", "TAHSILAT_NO"})
            columns.push_back(
                {QLatin1String(key), QLatin1String(key), grid::DisplayType::Text, 1200, false, true});
        notesGrid = new grid::Grid;
        notesGrid->setColumns(columns);
        columns.pop_back();
        unpaidGrid = new grid::Grid;
        unpaidGrid->setColumns(columns);
    }
    for (auto _ : state) {
        // What the note form does for a debtor's notes: read them and show them.
        notes::NoteStore store = notes::MainNoteStore();
        const notes::NoteList all = store.notesOf(BusyDebtor);
        const notes::NoteList unpaid = store.notesOf(BusyDebtor, notes::NoteStore::Notes::Unpaid);
        notes::ShowValues(*notesGrid, all);
        notes::ShowValues(*unpaidGrid, unpaid);
        if (notesGrid->rowCount() != BusyDebtorNotes)
            state.SkipWithError("wrong row count");
    }
}

} // namespace

BENCHMARK_CAPTURE(searchBaseline, Ali, "Ali")->Name("DebtorSearch/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchNoteForm, Ali, "Ali")->Name("DebtorSearch/NoteForm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBaseline, All, "")->Name("DebtorListAll/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchNoteForm, All, "")->Name("DebtorListAll/NoteForm")->Unit(benchmark::kMillisecond);
BENCHMARK(noteGridsBaseline)->Name("NoteGrids/Baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(noteGridsNoteForm)->Name("NoteGrids/NoteForm")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    database();
    MainConnection() = db::Connection::open(database().connectionText());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainConnection() = db::Connection();
    return 0;
}

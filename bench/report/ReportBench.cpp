// The report engine against bare QPainter calls in the same run:
//   ListToPdf/Baseline: the texts of a 10 000-row list drawn with QPainter::drawText into a PDF,
//                       page by page at the same positions (no layout, no data layer);
//   ListToPdf/Engine:   the list template run over the same 10 000 notes from the database,
//                       prepared (query, groups, wrapping, page breaks, sums, page count) and
//                       exported to PDF.

#include "platform/db/ConnectionText.h"
#include "platform/report/Export.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

namespace {

constexpr int Debtors = 100;
constexpr int NotesEach = 100;
const char* const Password = "bench";

// The data both cases work on: 100 debtors with 100 notes each, 10 000 notes in a database inside
// a temporary directory. Only the connection text is kept, so a case opens the database for itself
// and the constructor's own connection is gone by then.
struct Fixture {
    QTemporaryDir dir;
    QString connection;

    Fixture() {
        const QString file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        db::Connection conn = db::Connection::create(file, QString::fromLatin1(Password));
        setup::createSchema(conn);
        // One transaction spans both tables, so the debtors and their notes are committed together
        // at the end.
        db::Transaction tx(conn);
        for (int d = 1; d <= Debtors; ++d)
            conn.insertRow(QStringLiteral("TBLSENETKIMLIK"),
                           {{QStringLiteral("ID"), d},
                            {QStringLiteral("B_ADI"), QStringLiteral("Borçlu %1 Şükrü Işık").arg(d)},
                            {QStringLiteral("B_TEL1"), QStringLiteral("0532 000 %1").arg(d)}});
        auto rs = conn.openForAppend(QStringLiteral("TBLSENETLER"));
        for (int d = 1; d <= Debtors; ++d)
            for (int i = 1; i <= NotesEach; ++i) {
                rs.addNew();
                rs.setValue(u"GENEL_ID", d);
                rs.setValue(u"ID", i);
                // Unique as long as a debtor has fewer than 1000 notes: debtor 2, note 3 gives
                // 2003. The baseline builds its texts from the same formulas, so a change here has
                // to be made there too.
                rs.setValue(u"TAKIP_NO", d * 1000 + i);
                rs.setValue(u"VEDE_THR", QDate(2024, 1, 15).addMonths(i));
                rs.setValue(u"TUTAR", db::Money::fromUnits((100LL * i) * 10000 + d * 100));
                rs.setValue(u"Not", QStringLiteral("Not %1-%2").arg(d).arg(i));
                rs.setValue(u"ODEME_DURUM", false);
                rs.update();
            }
        tx.commit();
        connection = db::ConnectionText::compose(file, QLatin1String(Password));
    }
};

// Built on the first call, which both cases make before their timed loop, so filling the database
// is not measured. Later calls share the same data.
Fixture& fixture() {
    static Fixture f;
    return f;
}

QString listTemplate() {
    return QStringLiteral(TARVOLIN_SOURCE_DIR "/tests/report/templates/Liste.rapor");
}

// The order matches the nested loops that build the baseline's rows, and it keeps the notes of one
// debtor together.
const QString Sql =
    QStringLiteral("SELECT TBLSENETKIMLIK.*, TBLSENETLER.* FROM TBLSENETKIMLIK INNER JOIN TBLSENETLER ON "
                   "TBLSENETKIMLIK.ID = TBLSENETLER.GENEL_ID ORDER BY TBLSENETLER.GENEL_ID, TBLSENETLER.ID");

void ListToPdfBaseline(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("baseline.pdf"));
    // The same texts, formatted beforehand; the row height and page breaks of the list.
    QStringList rows;
    for (int d = 1; d <= Debtors; ++d)
        for (int i = 1; i <= NotesEach; ++i)
            rows << QStringLiteral("%1").arg(d * 1000 + i) << QStringLiteral("Not %1-%2").arg(d).arg(i)
                 << QDate(2024, 1, 15).addMonths(i).toString(QStringLiteral("dd.MM.yyyy"))
                 << db::Money::fromUnits((100LL * i) * 10000 + d * 100).toTurkishString();
    for (auto _ : state) {
        QPdfWriter writer(out);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        QFont font = report::makeFont(report::FontSpec());
        p.setFont(font);
        const double mm = writer.resolution() / 25.4;
        double y = 20 * mm;
        // Four texts make one row. With a start at 20 mm, steps of 5.5 mm and a break beyond 270
        // mm, a page takes 46 rows (the last at 267.5 mm), so 10 000 rows fill 218 pages.
        for (qsizetype r = 0; r < rows.size(); r += 4) {
            if (y > 270 * mm) {
                writer.newPage();
                y = 20 * mm;
            }
            p.drawText(QPointF(15 * mm, y), rows[r]);
            p.drawText(QPointF(37 * mm, y), rows[r + 1]);
            p.drawText(QPointF(115 * mm, y), rows[r + 2]);
            p.drawText(QPointF(160 * mm, y), rows[r + 3]);
            y += 5.5 * mm;
        }
        p.end();
    }
}

void ListToPdfEngine(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("engine.pdf"));
    report::PdfExport pdf;
    for (auto _ : state) {
        // A new report for each iteration, so loading the template is part of the measured time.
        report::Report r;
        r.loadFromFile(listTemplate());
        // The casts are unchecked: the template has to hold ADODatabase1 and ADOQuery1 as
        // components of these types.
        static_cast<report::DatabaseComponent*>(r.findObject(u"ADODatabase1"))
            ->setConnectionText(f.connection);
        static_cast<report::QueryComponent*>(r.findObject(u"ADOQuery1"))->setSql(Sql);
        if (!r.prepare()) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError(r.lastError().toStdString().c_str());
            return;
        }
        pdf.exportTo(r.prepared(), out);
        // Assigned, not added up, so the counter shows the pages of one run.
        state.counters["pages"] = r.prepared().pageCount();
    }
}

BENCHMARK(ListToPdfBaseline)->Name("ListToPdf/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ListToPdfEngine)->Name("ListToPdf/Engine")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

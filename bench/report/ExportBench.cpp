// The report's exports of the due list at 10 000, 100 000 and, with TARVOLIN_BENCH_MILLION=1 in the
// environment, 1 000 000 rows (a row a note; the database and the prepared report take a while to
// make): each format written from the prepared report, the memory it takes beyond what the prepared
// report holds beside the size of the file it writes. An export should take memory near a page of
// the report, not near the file:
//   Export<N>/Baseline:  the plain text export (a page at a time, the least an export can do)
//   Export<N>/<format>:  PDF, HTML, CSV, RTF, ODS, XLS, XML
// Counters: rows; pages; file_MB, the file's size; export_MB, the process's resident memory at its
// peak during the export (the kernel's high-water mark, reset before) less what it held before.

#include "bench/support/BenchMain.h"
#include "notes/MdlRapor.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionText.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "schema/Schema.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

namespace {

const char* const Password = "bench";
const QDate CutOff(2024, 12, 31);

// `rows` unpaid notes due by the cut-off day, ten to a debtor.
struct Prepared {
    QTemporaryDir dir;
    report::Report report;

    explicit Prepared(int rows) {
        const QString file = dir.filePath(QStringLiteral("Tarvolin.mdb"));
        {
            db::Connection c = db::Connection::create(file, QString::fromLatin1(Password));
            setup::createSchema(c);
            db::Transaction tx(c);
            c.execute(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                    " INSERT INTO TBLSENETKIMLIK (ID, B_ADI, B_TEL1, B_OZEL_KOD)"
                    " SELECT i, 'Borçlu Şükrü Işık ' || i, printf('0362 %07d', i), 'K' || (i % 50) FROM n"),
                {rows / 10 + 1});
            c.execute(
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                    " INSERT INTO TBLSENETLER (GENEL_ID, ID, TAKIP_NO, SENET_THR, VEDE_THR, PARA_BIRIMI,"
                    " TUTAR, \"Not\", ODEME_DURUM, TUTAR_YAZILI, IL, DUZENLEME_THR, ALACAKLI, Senet_No)"
                    " SELECT (i - 1) / 10 + 1, (i - 1) % 10 + 1, i, '2024-01-01',"
                    " date('2024-01-01', '+' || (i * 37 % 360) || ' days'),"
                    " CASE WHEN i % 50 = 0 THEN 'USD' ELSE 'TL' END, 100 + i % 1000 + 0.25, '', 0,"
                    " '  İkiYüzElli.TL ', 'SAMSUN', '2024-01-01', 'Örnek Kooperatif', (i - 1) % 10 + 1 FROM "
                    "n"),
                {rows});
            tx.commit();
        }
        report.loadFromFile(
            QStringLiteral(TARVOLIN_SOURCE_DIR "/programfolder/raporlar/Senet/Vadesi_Gelenler.rapor"));
        static_cast<report::DatabaseComponent*>(report.findObject(u"ADODatabase1"))
            ->setConnectionText(db::ConnectionText::compose(file, QString::fromLatin1(Password)));
        static_cast<report::QueryComponent*>(report.findObject(u"ADOQuery1"))
            ->setSql(notes::DueStatement(CutOff, 0));
        if (!report.prepare())
            qFatal("%s", qPrintable(report.lastError()));
    }
};

Prepared& prepared(int rows) {
    static std::map<int, std::unique_ptr<Prepared>> made;
    auto& p = made[rows];
    if (!p)
        p = std::make_unique<Prepared>(rows);
    return *p;
}

double statusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    return 0;
}

void exportCase(benchmark::State& state, int rows, const report::ExportFilter* filter) {
    Prepared& p = prepared(rows);
    const QString file = p.dir.filePath(QStringLiteral("rapor.") + filter->suffix());
    double extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5"; // the high-water mark from here
        const double before = statusMegabytes("VmRSS:");
        state.ResumeTiming();
        try {
            filter->exportTo(p.report.prepared(), file);
        } catch (const report::ReportError& e) {
            state.SkipWithError(e.message().toStdString().c_str());
            return;
        }
        state.PauseTiming();
        extra = std::max(extra, statusMegabytes("VmHWM:") - before);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["pages"] = p.report.prepared().pageCount();
    state.counters["file_MB"] = static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
    state.counters["export_MB"] = extra;
}

void registerSize(int rows, const std::string& label) {
    static const report::TextExport text;
    static const report::PdfExport pdf;
    static const report::HtmlExport html;
    static const report::CsvExport csv;
    static const report::RtfExport rtf;
    static const report::OdsExport ods;
    static const report::XlsExport xls;
    static const report::XmlExport xml;
    const std::pair<const char*, const report::ExportFilter*> cases[] = {
        {"Baseline", &text}, {"PDF", &pdf}, {"HTML", &html}, {"CSV", &csv},
        {"RTF", &rtf},       {"ODS", &ods}, {"XLS", &xls},   {"XML", &xml}};
    for (const auto& [name, filter] : cases)
        benchmark::RegisterBenchmark(("Export" + label + "/" + name).c_str(), exportCase, rows, filter)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

} // namespace

int main(int argc, char** argv) {
    return bench_support::runBenchmarks<QApplication>(argc, argv, [] {
        registerSize(10000, "10k");
        registerSize(100000, "100k");
        if (bench_support::millionRowsWanted())
            registerSize(1000000, "1M");
    });
}

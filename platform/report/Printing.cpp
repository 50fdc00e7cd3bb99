#include "platform/report/Printing.h"

#include "platform/report/Errors.h"
#include "platform/report/PrintJob.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"
#include "platform/sys/SaveFile.h"
#include "platform/sys/TemporaryRecords.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageRanges>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <vector>

namespace report {

using sys::cannotWrite;

namespace {

bool sameSize(const QSizeF& a, const QSizeF& b) {
    constexpr double Tolerance = 1.0; // mm: a paper's size as a printer's driver rounds it
    return std::abs(a.width() - b.width()) < Tolerance && std::abs(a.height() - b.height()) < Tolerance;
}

// The paper of a page: its size standing (as standard sizes are named) and its orientation.
struct Paper {
    QPageSize size;
    QPageLayout::Orientation orientation;
    QString shown; // "210 × 148 mm"
};

Paper paperOf(const PreparedPage& page) {
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    return {
        QPageSize(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QStringLiteral("%1 × %2 mm")
            .arg(QString::number(s.width(), 'f', 0), QString::number(s.height(), 'f', 0))};
}

// Throws ReportError naming the printer and the paper when a page of the range needs paper the
// printer does not have: none of its own sizes. A printer that takes sizes of the user's choice or
// names none (a queue without a driver, a PDF file) takes any. The printer's driver is asked once.
void checkPapers(const QPrinter& printer, const PreparedReport& report, int from, int to) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return;
    const QPrinterInfo info(printer);
    if (info.isNull() || info.supportsCustomPageSizes())
        return;
    const QList<QPageSize> sizes = info.supportedPageSizes();
    if (sizes.isEmpty())
        return;
    for (int i = from; i <= to; ++i) {
        const Paper paper = paperOf(report.pages[static_cast<size_t>(i)]);
        const QSizeF wanted = paper.size.size(QPageSize::Millimeter);
        if (std::none_of(sizes.begin(), sizes.end(), [&](const QPageSize& own) {
                return sameSize(own.size(QPageSize::Millimeter), wanted);
            }))
            throw ReportError(
                QStringLiteral("\"%1\" yazıcısında %2 kağıt yok; rapor bu yazıcıya yazdırılamaz")
                    .arg(printer.printerName(), paper.shown));
    }
}

// Puts the paper of the page into the printer: the size by itself, as the printer names it, then
// the orientation, so that a driver that keeps margins of its own takes them (the page is drawn
// from the sheet's corner whatever margins it keeps; a layout without margins, which such a driver
// refuses whole, would leave its default paper in). Returns whether the printer took it.
bool usePaperOf(QPrinter& printer, const PreparedPage& page) {
    const Paper paper = paperOf(page);
    return printer.setPageSize(paper.size) && printer.setPageOrientation(paper.orientation) &&
           sameSize(printer.pageLayout().fullRect(QPageLayout::Millimeter).size(), page.size);
}

ReportError paperRefused(const QPrinter& printer, const PreparedPage& page) {
    return ReportError(QStringLiteral("\"%1\" yazıcısı %2 kağıda ayarlanamadı")
                           .arg(printer.printerName(), paperOf(page).shown));
}

// Draws `pages` of the report on `printer` from each sheet's corner. With `eachOnItsPaper` the
// printer takes the paper of each page but the first as it begins it (the first's it has);
// otherwise all are on the paper it has. A page that cannot be begun or drawn ends the drawing:
// throws ReportError (or what drawing threw), the printer aborted. Messages name the printer
// `printerName`. `progress` hears of each page drawn, as page `before` + 1... of `total`.
void drawPages(const PreparedReport& report, QPrinter& printer, const std::vector<int>& pages,
               bool eachOnItsPaper, const QString& printerName, WorkProgress& progress, int before,
               int total) {
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("\"%1\" yazıcısına yazdırma başlatılamadı").arg(printerName));
    try {
        painter.setRenderHint(QPainter::Antialiasing);
        PageRenderer renderer(report);
        const double pxPerMm = printer.resolution() / 25.4;
        for (size_t k = 0; k < pages.size(); ++k) {
            const int i = pages[k];
            if (k > 0) {
                if (eachOnItsPaper && !usePaperOf(printer, report.pages[static_cast<size_t>(i)]))
                    throw paperRefused(printer, report.pages[static_cast<size_t>(i)]);
                if (!printer.newPage())
                    throw ReportError(QStringLiteral("yazdırma %1. sayfada kesildi").arg(i + 1));
            }
            renderer.paint(painter, i, pxPerMm);
            progress.pageDone(before + static_cast<int>(k) + 1, total);
        }
    } catch (...) {
        printer.abort();
        painter.end();
        throw;
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("\"%1\" yazıcısına yazdırma tamamlanamadı").arg(printerName));
}

// The options the print dialog gave the print system beyond the printer's own settings ("number-up"
// and the like), in pairs of name and value, as the toolkit's print engine keeps them.
QList<JobOption> dialogOptions(QPrinter& printer) {
    constexpr auto CupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList pairs = printer.printEngine()->property(CupsOptions).toStringList();
    QList<JobOption> options;
    for (qsizetype k = 0; k + 1 < pairs.size(); k += 2)
        options.append(JobOption(pairs[k].toUtf8(), pairs[k + 1].toUtf8()));
    return options;
}

// The options of a job on the printer's paper of the moment, with its copies and sides, as the
// toolkit's print engine gives them.
QList<JobOption> jobOptions(const QPrinter& printer, const QList<JobOption>& fromDialog) {
    const QPageLayout layout = printer.pageLayout();
    QList<JobOption> options{{"media", layout.pageSize().key().toUtf8()}};
    if (printer.copyCount() > 1) {
        options.append(JobOption("copies", QByteArray::number(printer.copyCount())));
        if (printer.collateCopies())
            options.append(JobOption("Collate", "True"));
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        options.append(JobOption("sides", "one-sided"));
        break;
    case QPrinter::DuplexAuto:
        options.append(JobOption("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge"));
        break;
    case QPrinter::DuplexLongSide:
        options.append(JobOption("sides", "two-sided-long-edge"));
        break;
    case QPrinter::DuplexShortSide:
        options.append(JobOption("sides", "two-sided-short-edge"));
        break;
    }
    if (!portrait)
        options.append(JobOption("landscape", ""));
    return options + fromDialog;
}

// Whether a PDF file was written to its end.
bool wholePdf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16 || !f.seek(f.size() - 16))
        return false;
    return f.read(16).contains("%%EOF");
}

// Prints `pages` of the report on a printer of the print system (a queue of CUPS). Each run of
// pages on one paper goes out as a job of its own with that paper, so that a driver, which takes
// one paper for a job, puts every page on its own. All jobs are drawn into files first, so that a
// page that cannot be drawn leaves nothing printed; each job counts as printed only once the
// print system accepted it.
void printOnQueue(const PreparedReport& report, QPrinter& printer, const std::vector<int>& pages,
                  WorkProgress& progress) {
    QList<JobOption> fromDialog = dialogOptions(printer);
    std::vector<int> wanted = pages;
    // A range of pages the dialog asks the print system to take ("page-ranges") is taken here:
    // the print system would count the pages of each job on its own.
    for (qsizetype k = 0; k < fromDialog.size(); ++k)
        if (fromDialog[k].first == "page-ranges") {
            const QPageRanges ranges = QPageRanges::fromString(QString::fromUtf8(fromDialog[k].second));
            std::erase_if(wanted, [&](int page) { return !ranges.contains(page + 1); });
            fromDialog.removeAt(k--);
        }
    struct Job {
        std::vector<int> pages;
        QPageLayout layout;
        QList<JobOption> options;
    };
    std::vector<Job> jobs;
    for (const int i : wanted) {
        const PreparedPage& page = report.pages[static_cast<size_t>(i)];
        if (!jobs.empty() &&
            sameSize(report.pages[static_cast<size_t>(jobs.back().pages.back())].size, page.size)) {
            jobs.back().pages.push_back(i);
            continue;
        }
        if (!usePaperOf(printer, page))
            throw paperRefused(printer, page);
        jobs.push_back({{i}, printer.pageLayout(), jobOptions(printer, fromDialog)});
    }
    // The jobs' files in a work folder of the program's own among the temporary files, removed with
    // what it holds when the jobs are sent or given up (or, after a kill, as its record proves).
    const sys::RecordedFolder folder(QDir::tempPath() + QStringLiteral("/tarvolin-yazdir"),
                                     QStringLiteral(".part"));
    if (!folder.isValid())
        throw ReportError(QStringLiteral("yazdırılacak sayfalar için %1 klasöründe yer açılamadı (%2)")
                              .arg(QDir::tempPath(), folder.why()));
    const auto jobFile = [&](size_t k) {
        return folder.path() + QStringLiteral("/%1.pdf").arg(k + 1);
    };
    const int total = static_cast<int>(wanted.size());
    int drawn = 0;
    for (size_t k = 0; k < jobs.size(); ++k) {
        const QString path = jobFile(k);
        QPrinter file(QPrinter::HighResolution);
        file.setOutputFormat(QPrinter::PdfFormat);
        file.setOutputFileName(path);
        file.setResolution(printer.resolution());
        file.setColorMode(printer.colorMode());
        file.setDocName(printer.docName());
        file.setCreator(printer.creator());
        file.setFullPage(true);
        file.setPageLayout(jobs[k].layout);
        drawPages(report, file, jobs[k].pages, false, printer.printerName(), progress, drawn, total);
        drawn += static_cast<int>(jobs[k].pages.size());
        if (!wholePdf(path))
            throw ReportError(
                QStringLiteral("yazdırılacak sayfalar %1 klasörüne yazılamadı; diskte yer kalmamış "
                               "olabilir")
                    .arg(QDir::tempPath()));
    }
    for (size_t k = 0; k < jobs.size(); ++k) {
        QFile document(jobFile(k));
        if (!document.open(QIODevice::ReadOnly))
            throw ReportError(
                QStringLiteral("yazdırılacak sayfalar okunamadı (%1)").arg(document.errorString()));
        try {
            sendPrintJob(printer.printerName(), printer.docName(), PdfDocument, document, jobs[k].options);
        } catch (const ReportError& e) {
            if (k == 0)
                throw;
            // The jobs before went out: the message says which pages did not.
            throw ReportError(QStringLiteral("%1 (%2. sayfa ve sonrası yazdırılmadı)")
                                  .arg(e.message())
                                  .arg(jobs[k].pages.front() + 1));
        }
    }
}

} // namespace

void printPrepared(const PreparedReport& report, QPrinter& printer, int from, int to,
                   WorkProgress& progress) {
    if (report.pages.empty())
        return;
    if (to < 0 || to >= report.pageCount())
        to = report.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(to, printer.toPage() - 1);
    }
    from = std::clamp(from, 0, to);
    printer.setFullPage(true);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("Rapor") : report.title);
    checkPapers(printer, report, from, to);
    std::vector<int> pages(static_cast<size_t>(to - from + 1));
    std::iota(pages.begin(), pages.end(), from);
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        printOnQueue(report, printer, pages, progress);
        return;
    }
    // A file (the print dialog's "print to file"): placed whole, as an export's (sys::SaveFile): the
    // pages are drawn into a file of a work folder beside it, which takes the file's name only once
    // every page is in it. A stop or a failure leaves the file that stood there as it was.
    const QString target = printer.outputFileName();
    std::optional<sys::SaveFile> file;
    if (!target.isEmpty()) {
        file.emplace(target);
        if (!file->create())
            throw ReportError(file->failure());
        printer.setOutputFileName(file->madePath());
    }
    const auto named = qScopeGuard([&] {
        if (file)
            printer.setOutputFileName(target);
    });
    if (!usePaperOf(printer, report.pages[static_cast<size_t>(from)]))
        throw paperRefused(printer, report.pages[static_cast<size_t>(from)]);
    drawPages(report, printer, pages, true, printer.printerName(), progress, 0,
              static_cast<int>(pages.size()));
    if (!file)
        return;
    // The print engine says nothing of a write that failed: a file without its end was cut short.
    if (!wholePdf(file->madePath()))
        throw ReportError(
            cannotWrite(target, QStringLiteral("PDF yarım kaldı; diskte yer kalmamış olabilir")));
    if (!file->commit())
        throw ReportError(file->failure());
}

bool printReport(const Report& report, QWidget* dialogParent, WorkProgress& progress) {
    if (!report.isPrepared())
        throw ReportError(QStringLiteral("rapor hazırlanmadı"));
    const PrintOptions& options = report.printOptions();
    QString printerName = options.printer;
    if (printerName.isEmpty() || printerName == QLatin1String("Default"))
        printerName = QPrinterInfo::defaultPrinterName();
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setCopyCount(options.copies);
    if (options.showDialog) {
        QPrintDialog dialog(&printer, dialogParent);
        dialog.setWindowTitle(QStringLiteral("Yazdır"));
        dialog.setMinMax(1, report.prepared().pageCount());
        if (dialog.exec() != QDialog::Accepted)
            return false;
    } else if (printerName.isEmpty() || QPrinterInfo::printerInfo(printerName).isNull()) {
        throw ReportError(printerName.isEmpty()
                              ? QStringLiteral("sistemde varsayılan bir yazıcı yok")
                              : QStringLiteral("\"%1\" adlı yazıcı bulunamadı").arg(printerName));
    }
    printPrepared(report.prepared(), printer, 0, -1, progress);
    return true;
}

} // namespace report

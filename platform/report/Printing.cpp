#include "platform/report/Printing.h"

#include "platform/report/Errors.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <algorithm>
#include <cmath>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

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

} // namespace

void printPrepared(const PreparedReport& report, QPrinter& printer, int from, int to) {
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
    auto paperRefused = [&](int page) {
        return ReportError(
            QStringLiteral("\"%1\" yazıcısı %2 kağıda ayarlanamadı")
                .arg(printer.printerName(), paperOf(report.pages[static_cast<size_t>(page)]).shown));
    };
    if (!usePaperOf(printer, report.pages[static_cast<size_t>(from)]))
        throw paperRefused(from);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("\"%1\" yazıcısına yazdırma başlatılamadı").arg(printer.printerName()));
    painter.setRenderHint(QPainter::Antialiasing);
    PageRenderer renderer(report);
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            if (!usePaperOf(printer, report.pages[static_cast<size_t>(i)])) {
                printer.abort();
                throw paperRefused(i);
            }
            if (!printer.newPage())
                throw ReportError(QStringLiteral("yazdırma %1. sayfada kesildi").arg(i + 1));
        }
        renderer.paint(painter, i, pxPerMm);
    }
    if (!painter.end())
        throw ReportError(
            QStringLiteral("\"%1\" yazıcısına yazdırma tamamlanamadı").arg(printer.printerName()));
}

bool printReport(const Report& report, QWidget* dialogParent) {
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
    printPrepared(report.prepared(), printer);
    return true;
}

} // namespace report

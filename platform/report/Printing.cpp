#include "platform/report/Printing.h"

#include "platform/report/Errors.h"
#include "platform/report/Renderer.h"
#include "platform/report/Report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

QPageLayout layoutFor(const PreparedPage& page) {
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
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
    printer.setPageLayout(layoutFor(report.pages[static_cast<size_t>(from)]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(
            QStringLiteral("\"%1\" yazıcısına yazdırma başlatılamadı").arg(printer.printerName()));
    painter.setRenderHint(QPainter::Antialiasing);
    PageRenderer renderer(report);
    const double pxPerMm = printer.resolution() / 25.4;
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            printer.setPageLayout(layoutFor(report.pages[static_cast<size_t>(i)]));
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

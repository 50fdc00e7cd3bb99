#include "platform/report/Printing.h"

#include "platform/report/Errors.h"
#include "platform/report/Renderer.h"

#include <cups/cups.h>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace report {

namespace {

QPageLayout layoutFor(const PreparedPage& page) {
    const QSizeF s = page.size;
    const bool landscape = s.width() > s.height();
    const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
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
        throw ReportError(QStringLiteral("\"%1\" yazıcısına yazdırma başlatılamadı").arg(printer.printerName()));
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
        throw ReportError(QStringLiteral("\"%1\" yazıcısına yazdırma tamamlanamadı").arg(printer.printerName()));
}

void printRawText(const QByteArray& text, const QString& printer, const QString& title) {
    QByteArray name = printer.toUtf8();
    if (name.isEmpty()) {
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests))
            name = d->name;
        cupsFreeDests(n, dests);
        if (name.isEmpty())
            throw ReportError(QStringLiteral("sistemde varsayılan bir yazıcı yok"));
    }
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.toUtf8().constData(), 0, nullptr);
    if (job <= 0)
        throw ReportError(QStringLiteral("\"%1\" yazıcısına iş gönderilemedi: %2")
                              .arg(QString::fromUtf8(name), QString::fromUtf8(cupsLastErrorString())));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.toUtf8().constData(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.constData(), static_cast<size_t>(text.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) {
        const QString why = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw ReportError(QStringLiteral("\"%1\" yazıcısına iş gönderilemedi: %2").arg(QString::fromUtf8(name), why));
    }
}

} // namespace report

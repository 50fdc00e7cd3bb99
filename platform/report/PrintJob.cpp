/*
 * Finds the default CUPS queue and streams a document to a queue as one job. The job goes through
 * create, start, write and finish, and the first cause of failure stays in `why`. Once the job
 * exists, a failure is thrown only at the end, after the job is cancelled.
 */
#include "platform/report/PrintJob.h"

#include "platform/report/Errors.h"

#include <cups/cups.h>
#include <QIODevice>
#include <vector>

namespace report {

QString defaultPrinterQueue() {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QString name;
    // The entry found points into `dests`, so its name is copied before the list is freed.
    if (cups_dest_t* d = cupsGetDest(nullptr, nullptr, n, dests))
        name = QString::fromUtf8(d->name);
    cupsFreeDests(n, dests);
    return name;
}

void sendPrintJob(const QString& printer, const QString& title, const char* format, QIODevice& document,
                  const QList<JobOption>& options) {
    // "Depo/taslak" goes to the queue "Depo".
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray name = title.toUtf8();
    std::vector<cups_option_t> cupsOptions;
    // These entries point into the byte arrays of `options` without copying them, so that list
    // must stay unchanged until the job is created.
    for (const JobOption& o : options)
        cupsOptions.push_back(
            {const_cast<char*>(o.first.constData()), const_cast<char*>(o.second.constData())});
    auto refused = [&](const QString& why) {
        return ReportError(QStringLiteral("\"%1\" yazıcısına iş gönderilemedi: %2").arg(printer, why));
    };
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), name.constData(),
                                  static_cast<int>(cupsOptions.size()), cupsOptions.data());
    if (job <= 0)
        throw refused(QString::fromUtf8(cupsLastErrorString()));
    QString why;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, name.constData(), format, 1) !=
        HTTP_STATUS_CONTINUE) {
        why = QString::fromUtf8(cupsLastErrorString());
    } else {
        // The request is finished in any case; a job that broke off is cancelled after.
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = document.read(buffer, sizeof buffer);
            if (n < 0)
                why = QStringLiteral("yazdırılacak belge okunamadı (%1)").arg(document.errorString());
            if (n <= 0)
                break;
            if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, static_cast<size_t>(n)) !=
                HTTP_STATUS_CONTINUE) {
                why = QString::fromUtf8(cupsLastErrorString());
                break;
            }
        }
        // Called even when the data broke off, which is why it stands first in the condition; its
        // own error counts only when no earlier cause is known.
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK && why.isEmpty())
            why = QString::fromUtf8(cupsLastErrorString());
    }
    if (!why.isEmpty()) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0);
        throw refused(why);
    }
}

} // namespace report

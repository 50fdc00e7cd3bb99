#pragma once
// Jobs for the print system's printer queues (CUPS). A job is sent whole, and counts as printed
// only when the print system accepted it.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QIODevice;

namespace report {

// The print system's default printer queue; empty when it has none.
QString defaultPrinterQueue();

// An option of a job as the print system takes it: name and value ("media", "A4").
using JobOption = QPair<QByteArray, QByteArray>;

// MIME types of the documents of a job.
inline constexpr char PdfDocument[] = "application/pdf";
inline constexpr char RawDocument[] = "application/vnd.cups-raw"; // straight to the printer

// Sends what `document` holds from where it stands to its end as a job of its own, titled `title`,
// to the printer queue `printer` ("queue/instance" names the queue's instance), a document of the
// MIME type `format` with `options`. Throws ReportError naming the printer and the print system's
// cause ("\"Depo\" yazıcısına iş gönderilemedi: ...") when the job is refused or breaks off; a
// job begun is cancelled then.
void sendPrintJob(const QString& printer, const QString& title, const char* format, QIODevice& document,
                  const QList<JobOption>& options = {});

} // namespace report

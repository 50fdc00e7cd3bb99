#pragma once
// Printing of prepared pages: on a Qt printer (CUPS on this system), and the dot-matrix path that
// sends the report as plain text straight to a printer queue.

#include "platform/report/PreparedReport.h"

class QPrinter;

namespace report {

// Prints pages `from` to `to` (from 0; -1: the last), or the printer's own page range when it has
// one; each page on paper of its own size. Throws ReportError when the printer cannot start.
void printPrepared(const PreparedReport& report, QPrinter& printer, int from = 0, int to = -1);

// Sends `text` to the printer queue `printer` (empty: the default) as a raw job, the way a
// dot-matrix printer takes plain text. Throws ReportError naming the printer and the cause.
void printRawText(const QByteArray& text, const QString& printer, const QString& title);

} // namespace report

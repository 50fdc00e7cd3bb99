#pragma once
// Printing of prepared pages on the system's printers (CUPS on this system), with or without the
// print dialog. The dot-matrix path, which sends plain text straight to a printer queue, is an
// export of the engine (DotMatrixExport in Export.h).

#include "platform/report/PreparedReport.h"
#include "platform/report/WorkProgress.h"

class QPrinter;
class QWidget;

namespace report {

class Report;

// Prints pages `from` to `to` (from 0; -1: the last), or the printer's own page range when it has
// one; each page on paper of its own size. Throws ReportError when the printer cannot start.
// `progress` hears of every page drawn; when it throws WorkCancelled (which passes on), nothing has
// gone to the print system.
void printPrepared(const PreparedReport& report, QPrinter& printer, int from = 0, int to = -1,
                   WorkProgress& progress = unwatched());

// Prints the report's prepared pages as its print options say: on the named printer ("Default" or
// empty: the system's default), with or without the print dialog (over `dialogParent`). Returns
// false when the user cancelled the dialog; throws ReportError saying why nothing was printed, or
// WorkCancelled from `progress`.
bool printReport(const Report& report, QWidget* dialogParent = nullptr, WorkProgress& progress = unwatched());

} // namespace report

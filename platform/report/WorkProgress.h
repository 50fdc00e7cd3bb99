#pragma once
// How long work of the engine (an export, the pages of a print job) tells how far it has come, and
// hears that the user stopped it. The engine calls its progress between pages; what it shows and
// how the user stops the work is the window side's (ProgressWindow.h): the engine links no widgets.

#include "platform/report/Errors.h"

namespace report {

// The user stopped the work. Nothing of it is kept: no file of an export, no job of a print.
class WorkCancelled : public ReportError {
public:
    WorkCancelled() : ReportError(QStringLiteral("iş durduruldu")) {}
};

class WorkProgress {
public:
    // The stretch of the work a page belongs to: some exports read every page once (to find the
    // columns, fonts or colours of the whole report) before they write them.
    enum class Pass { Reading, Writing };

    virtual ~WorkProgress() = default;
    // Page `page` (from 1) of `pages` is done in `pass`; called again with the last page while the
    // work finishes after it. Throws WorkCancelled when the user stopped the work.
    virtual void pageDone(int page, int pages, Pass pass = Pass::Writing) = 0;
};

// The progress of work that nobody watches: it runs to its end.
inline WorkProgress& unwatched() {
    class Unwatched : public WorkProgress {
        void pageDone(int, int, Pass) override {}
    };
    static Unwatched none;
    return none;
}

} // namespace report

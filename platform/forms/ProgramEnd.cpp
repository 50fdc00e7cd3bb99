/*
 * Ends the application's event loops with an exit code, or passes the code to a handler that a
 * ScopedProgramEnd has set.
 */
#include "platform/forms/ProgramEnd.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>
#include <utility>

namespace forms {
namespace {

std::function<void(int)>& endHandler() {
    static std::function<void(int)> handler;
    return handler;
}

} // namespace

void endProgram(int exitCode) {
    if (const auto& handler = endHandler()) {
        handler(exitCode);
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    // Leaves the loops that are running now, nested ones included; without a running loop it has
    // no effect.
    QCoreApplication::exit(exitCode);
    // The queued second call waits for the next loop to start, which covers an end requested
    // before the main loop runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

ScopedProgramEnd::ScopedProgramEnd(std::function<void(int)> handler)
    : previous_(std::exchange(endHandler(), std::move(handler))) {}

// Brings back the handler that was set before, so nested scopes must end in reverse order.
ScopedProgramEnd::~ScopedProgramEnd() {
    endHandler() = std::move(previous_);
}

} // namespace forms

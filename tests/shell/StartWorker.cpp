// The program's start as a process of its own, for the tests that must see a start end (or hang):
//
//   start-worker        (the program folder is TARVOLIN_PROGRAM_FOLDER's, as for the program)
//
// It runs the program's start procedure (Main) as the program does, writes each message box the
// start shows as one line "message: <text>" (its line breaks as " | ") instead of showing it, then
// how the start ended: "running", "already running" or "failed". It ends there.

#include "platform/forms/Failure.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SharedWindow.h"
#include "shell/Main.h"

#include <cstdio>

int main(int argc, char** argv) {
    forms::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvolin Senet Takip"));
    const forms::ScopedAnswerer answerer([](const forms::MessageRequest& r) {
        QString text = r.text;
        text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        std::printf("message: %s\n", text.toUtf8().constData());
        std::fflush(stdout);
        return forms::Answer::Ok;
    });
    ProgramInstance instance;
    const StartResult result = Main(instance);
    std::printf("%s\n", result == StartResult::Running          ? "running"
                        : result == StartResult::AlreadyRunning ? "already running"
                                                                : "failed");
    forms::unloadAll();
    return 0;
}

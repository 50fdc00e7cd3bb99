// The one export of the report runner library.

#include "platform/forms/ToolkitTexts.h"
#include "reportrunner/TFrmRapor.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <QApplication>

namespace {

QString argument(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// The caller's running application, or one made for this call when the caller has none (a plain
// C program); the latter runs without a screen when there is no display, and its toolkit texts
// are Turkish as the program's are.
class ApplicationForCall {
public:
    ApplicationForCall() {
        if (QCoreApplication::instance())
            return;
        const bool display =
            qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
        if (!display && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            restorePlatform_ = true;
        }
        if (!display) {
            qputenv("TARVOLIN_RAPOR_HEADLESS", "1");
            restoreHeadless_ = true;
        }
        own_ = std::make_unique<QApplication>(argc_, argv_);
        toolkitTexts_.emplace();
    }
    ~ApplicationForCall() {
        toolkitTexts_.reset();
        own_.reset();
        if (restorePlatform_)
            qunsetenv("QT_QPA_PLATFORM");
        if (restoreHeadless_)
            qunsetenv("TARVOLIN_RAPOR_HEADLESS");
    }
    ApplicationForCall(const ApplicationForCall&) = delete;
    ApplicationForCall& operator=(const ApplicationForCall&) = delete;

    bool usable() const { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

private:
    int argc_ = 1;
    char name_[15] = "Tarvolin_Rapor";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> own_;
    std::optional<forms::TurkishToolkitTexts> toolkitTexts_;
    bool restorePlatform_ = false;
    bool restoreHeadless_ = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) const char*
RAPOR_GORUNTULE(const char* TemplatePath, const char* ConnectionString, const char* SqlText,
                const char* HideEditButton, const char* PrintDirect, const char* VariableNames,
                const char* VariableValues) {
    static const char Empty[] = "";
    try {
        ApplicationForCall app;
        if (!app.usable()) {
            std::fprintf(stderr, "Tarvolin_Rapor: the calling program runs no widget application\n");
            return Empty;
        }
        // The caller's strings are copied at once and only read.
        const QString args[7] = {argument(TemplatePath),  argument(ConnectionString),
                                 argument(SqlText),       argument(HideEditButton),
                                 argument(PrintDirect),   argument(VariableNames),
                                 argument(VariableValues)};
        // The form belongs to the application object for the call and is released at its end,
        // also when a step failed.
        auto form = std::make_unique<TFrmRapor>(QCoreApplication::instance());
        form->RaporGoster(args[0], args[1], args[2], args[3], args[4], args[5], args[6]);
    } catch (const std::exception& e) {
        // Nothing may cross into the caller.
        std::fprintf(stderr, "Tarvolin_Rapor: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Tarvolin_Rapor: unexpected failure\n");
    }
    return Empty;
}

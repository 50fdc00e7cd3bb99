// A template and a small data set: laid out or refused with the engine's own error; a report that
// is laid out is drawn, exported to every format and written as a prepared report that reads back.

#include "fuzz/ReportInputs.h"

#include <cstddef>
#include <cstdint>
#include <QGuiApplication>

// fontconfig keeps what it matched for each new font family in caches the leak checker does not
// see into.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Fonts and painting need an application; it lives as long as the process.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* application = new QGuiApplication(*argc, *argv);
    (void)application;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    report_fuzz::renderReportInput(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

#pragma once
// The start of a benchmark program: an offscreen application of the kind its cases need, the cases
// registered, then run as the command line asks (--benchmark_filter and the rest).

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QtGlobal>

namespace bench_support {

// Whether the million-row cases are asked for: TARVOLIN_BENCH_MILLION=1 in the environment.
inline bool millionRowsWanted() {
    return qEnvironmentVariableIntValue("TARVOLIN_BENCH_MILLION") == 1;
}

// Runs in an application of type `App` (QApplication, QGuiApplication) the cases that
// `registerCases()` registers once the application exists. Returns the program's exit code.
template <class App, class Register> int runBenchmarks(int argc, char** argv, Register registerCases) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerCases();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support

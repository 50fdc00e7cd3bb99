// Breaking a text into lines at growing lengths, each length against the shortest in the same run.
// The cost should grow with the text and no faster, so each case reports its time per character
// (manual time: the run's time divided by the characters) and its ratio to the shortest is the
// growth per character:
//   LongWord: one word without a blank in a box narrower than a letter, a line for each letter (a
//             code or a link pasted into a narrow column, at its extreme)
//   Words:    words of six letters and a blank in a box of 50 mm
// Lengths: Baseline (4 000 characters), 16k and 64k.

#include "bench/support/BenchMain.h"
#include "platform/report/Layout.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <QGuiApplication>
#include <string>

namespace {

void perCharacter(benchmark::State& state, const QString& text, double widthMm) {
    const report::FontSpec font{QStringLiteral("DejaVu Sans"), 10};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const report::TextLines lines = report::breakText(text, font, widthMm, true);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(lines);
        state.SetIterationTime(took.count() / static_cast<double>(text.size()));
        state.counters["lines"] = static_cast<double>(lines.size());
    }
}

void registerAll() {
    struct Length {
        const char* label;
        int characters;
    };
    for (const Length& l : {Length{"Baseline", 4000}, Length{"16k", 16000}, Length{"64k", 64000}}) {
        const QString word(l.characters, QLatin1Char('a'));
        const QString words = QStringLiteral("kelime ").repeated(l.characters / 7);
        benchmark::RegisterBenchmark((std::string("LongWord/") + l.label).c_str(),
                                     [word](benchmark::State& s) { perCharacter(s, word, 0.01); })
            ->UseManualTime()
            ->Unit(benchmark::kNanosecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("Words/") + l.label).c_str(),
                                     [words](benchmark::State& s) { perCharacter(s, words, 50); })
            ->UseManualTime()
            ->Unit(benchmark::kNanosecond)
            ->Iterations(3);
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench_support::runBenchmarks<QGuiApplication>(argc, argv, registerAll);
}

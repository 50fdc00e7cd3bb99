// The login check of a name without an account against that of a wrong password for an existing
// account (the baseline): the two should take the same time, so that the time of an attempt does not
// tell which names exist (a ratio near 1.00).

#include "platform/sys/LoginPassword.h"

#include <benchmark/benchmark.h>

namespace {

void wrongPassword(benchmark::State& state) {
    const QString stored = sys::hashLoginPassword(QStringLiteral("the-right-one"));
    for (auto _ : state)
        benchmark::DoNotOptimize(sys::verifyLoginPassword(QStringLiteral("a-wrong-one"), stored));
}

void unknownName(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(sys::verifyLoginPasswordWithoutAccount(QStringLiteral("a-wrong-one")));
}

} // namespace

BENCHMARK(wrongPassword)->Name("LoginCheck/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(unknownName)->Name("LoginCheck/UnknownName")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#pragma once
// Shared pieces of the suite's benchmarks: a main that starts a Qt application on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise), the peak memory counter and
// a wait on the event loop.

#include "BenchRun.h"
#include "ProcMemory.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace talvek::bench {

// Peak resident memory of the process in kB (VmHWM), 0 when unknown.
inline double peakMemoryKb() { return ownStatusKb("VmHWM"); }

// Sets the counter "peak_kB" on a benchmark's state.
inline void reportPeakMemory(benchmark::State &state)
{
    state.counters["peak_kB"] = benchmark::Counter(peakMemoryKb());
}

// Qt's offscreen platform for the benchmark, unless QT_QPA_PLATFORM names another.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace talvek::bench

// One main per benchmark executable: TALVEK_BENCH_MAIN() at the end of its source.
#define TALVEK_BENCH_MAIN()                                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        talvek::bench::offscreenUnlessSet();                                                       \
        QApplication app(argc, argv);                                                              \
        return talvek::bench::runBenchmarks(argc, argv, true);                                     \
    }

#pragma once
// Shared pieces of the suite's benchmarks: a main that starts a Qt application on the
// offscreen platform (unless QT_QPA_PLATFORM says otherwise) and the peak memory counter.

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

namespace talvek::bench {

// Peak resident memory of the process in kB (VmHWM), 0 when unknown.
inline double peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Sets the counter "peak_kB" on a benchmark's state.
inline void reportPeakMemory(benchmark::State &state)
{
    state.counters["peak_kB"] = benchmark::Counter(peakMemoryKb());
}

} // namespace talvek::bench

// One main per benchmark executable: TALVEK_BENCH_MAIN() at the end of its source.
#define TALVEK_BENCH_MAIN()                                                                        \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        QApplication app(argc, argv);                                                              \
        benchmark::Initialize(&argc, argv);                                                        \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                    \
            return 1;                                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                       \
        benchmark::Shutdown();                                                                     \
        return 0;                                                                                  \
    }

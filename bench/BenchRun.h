#pragma once
// Running a benchmark executable, widgets or none: the benchmarks the command line names,
// and waiting in one for what the event loop brings (a fetch's answer, a listing).

#include <QCoreApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace talvek::bench {

// Runs the benchmarks the command line names (every one by default). With rejectUnknown, a
// command line with an argument the benchmark library does not know runs none (1).
inline int runBenchmarks(int &argc, char **argv, bool rejectUnknown)
{
    benchmark::Initialize(&argc, argv);
    if (rejectUnknown && benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs the event loop until done() holds; it wakes at least every wakeMs to look.
template <class Done>
void runEventsUntil(Done done, int wakeMs = 5)
{
    QTimer wake;
    wake.start(wakeMs);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace talvek::bench

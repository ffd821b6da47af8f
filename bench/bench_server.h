#pragma once
// Benchmarks that talk to the local message server: one is found (TALVEK_SERVER_DIR) or
// started for the run, and the run gets a program folder of its own.

#include "LocalServer.h"
#include "BenchRun.h"
#include "clock/TestClock.h"
#include "files/BackgroundWrites.h"
#include "net/AsyncFetch.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace talvek::bench {

// Waits until no fetch can answer any more and every store has landed, the answers and
// reports handled.
inline void waitForFetches()
{
    runEventsUntil([] { return net::runningFetches() == 0 && files::backgroundWrites() == 0; });
}

// Polls on the virtual clock as the window would see them: each tick's fetch is answered
// before the next tick runs.
inline void answerEachTick(TestClock &clock) { clock.setAfterTick([] { waitForFetches(); }); }

// Runs this executable's benchmarks with server pointing at the local message server.
inline int runWithLocalServer(int argc, char **argv, testing::LocalServer *&server)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("TALVEK_HOME", home.path().toUtf8());
    testing::LocalServer local;
    QString error;
    if (!local.ensure(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    server = &local;
    const int status = runBenchmarks(argc, argv, false);
    server = nullptr;
    return status;
}

} // namespace talvek::bench

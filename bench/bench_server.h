#pragma once
// Benchmarks that talk to the local message server: one is found (TALVEK_SERVER_DIR) or
// started for the run, and the run gets a program folder of its own.

#include "LocalServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace talvek::bench {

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}

} // namespace talvek::bench

// Cost of one poll against the local message server: the bare fetch, a poll whose text
// is unchanged, and a poll that finds a new text and stores it. Uses the server named by
// TALVEK_SERVER_DIR, or starts one of its own for the run.

#include "bench_server.h"
#include "LocalServer.h"
#include "clock/TestClock.h"
#include "files/Ansi.h"
#include "net/Fetch.h"
#include "receive/Channel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace talvek;

namespace {
testing::LocalServer *g_server = nullptr;

QByteArray message(int size)
{
    QByteArray b = files::toAnsi(QStringLiteral("# Standart Sprecher  1#\r\nGrüße aus der Zentrale\r\n"));
    while (b.size() < size)
        b += "Noch eine Zeile der Nachricht.\r\n";
    b.truncate(size);
    return b;
}

void BM_FetchText(benchmark::State &state)
{
    const int size = int(state.range(0));
    const QString rel = QStringLiteral("z/bench-net/fetch-%1/Gast.txt").arg(size);
    g_server->put(rel, message(size));
    const QString url = g_server->url("/" + rel);
    for (auto _ : state) {
        const QString text = net::FetchText(url, QStringLiteral("TalvekF-Z"));
        benchmark::DoNotOptimize(text);
        if (text.size() != qMin(size, 50000))
            state.SkipWithError("wrong text");
    }
    state.SetBytesProcessed(state.iterations() * qMin(size, 50000));
}
BENCHMARK(BM_FetchText)->Arg(200)->Arg(50000)->Arg(200000);

void poll(benchmark::State &state, bool changing)
{
    TestClockGuard guard;
    bench::answerEachTick(guard.clock);
    receive::Channel channel(receive::channelSpec(1));
    const QString rel = QStringLiteral("z/bench-net/poll-%1/Gast.txt").arg(changing);
    g_server->put(rel, message(200));
    channel.setUrl(g_server->url("/" + rel));
    channel.start();
    guard.clock.advance(receive::kPollMs); // the first poll stores the text
    int n = 0;
    for (auto _ : state) {
        if (changing) {
            state.PauseTiming();
            g_server->put(rel, message(200) + QByteArray::number(++n));
            state.ResumeTiming();
        }
        guard.clock.advance(receive::kPollMs);
    }
    channel.stop();
}

void BM_PollUnchanged(benchmark::State &state) { poll(state, false); }
void BM_PollNewText(benchmark::State &state) { poll(state, true); }
// The fetch runs on a worker: the CPU time of the whole process counts.
BENCHMARK(BM_PollUnchanged)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PollNewText)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return talvek::bench::runWithLocalServer(argc, argv, g_server);
}

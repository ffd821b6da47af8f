// Four channels polling the local message server for a simulated hour (then two more)
// on the virtual clock: 1200 polls each per hour (every 3000 ms), every fetch a real one. One of the four messages
// changes every 30 s, so stores, speech requests and markers run too. Reports the wall
// time of the hour and the peak memory before and after, so that growth shows. Uses the
// server named by TALVEK_SERVER_DIR, or starts one of its own for the run.

#include "bench_server.h"
#include "LocalServer.h"
#include "bench_main.h"
#include "clock/TestClock.h"
#include "clock/Timer.h"
#include "files/Ansi.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

using namespace talvek;

namespace {
testing::LocalServer *g_server = nullptr;

// Resident memory now (VmRSS) in kB.
double residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

QByteArray message(int channel, int version)
{
    return files::toAnsi(QStringLiteral("# Standart Sprecher  1#\r\nNachricht %1 an Kanal %2: Grüße\r\n")
                             .arg(version)
                             .arg(channel));
}

void BM_FourChannelsOneHour(benchmark::State &state)
{
    const qint64 hours = state.range(0);
    constexpr qint64 kHourMs = 3600 * 1000;
    constexpr int kChangeMs = 30000;
    for (auto _ : state) {
        state.PauseTiming();
        const double peakBefore = bench::peakMemoryKb();
        const double rssBefore = residentKb();
        TestClockGuard guard;
        std::vector<std::unique_ptr<receive::Channel>> channels;
        int polls = 0, newTexts = 0, speaks = 0;
        for (int n = 1; n <= 4; ++n) {
            auto ch = std::make_unique<receive::Channel>(receive::channelSpec(n));
            const QString rel = QStringLiteral("z/bench-receive/k%1/Gast.txt").arg(n);
            g_server->put(rel, message(n, 0));
            ch->setUrl(g_server->url("/" + rel));
            QObject::connect(ch.get(), &receive::Channel::newMessage, [&] { ++polls, ++newTexts; });
            QObject::connect(ch.get(), &receive::Channel::unchangedMessage, [&] { ++polls; });
            QObject::connect(ch.get(), &receive::Channel::speakRequested, [&] { ++speaks; });
            channels.push_back(std::move(ch));
        }
        int version = 0;
        Timer change(nullptr, kChangeMs, true);
        QObject::connect(&change, &Timer::timeout, [&] {
            ++version;
            const int n = 1 + version % 4;
            g_server->put(QStringLiteral("z/bench-receive/k%1/Gast.txt").arg(n), message(n, version));
        });
        for (auto &ch : channels)
            ch->start();
        state.ResumeTiming();

        guard.clock.advance(hours * kHourMs);

        state.PauseTiming();
        for (auto &ch : channels)
            ch->stop();
        state.counters["polls"] = polls;
        state.counters["new_texts"] = newTexts;
        state.counters["speech_requests"] = speaks;
        state.counters["peak_kB_before"] = peakBefore;
        state.counters["peak_kB_after"] = bench::peakMemoryKb();
        state.counters["rss_kB_before"] = rssBefore;
        state.counters["rss_kB_after"] = residentKb();
        if (polls != hours * 4 * 1200)
            state.SkipWithError("not 1200 polls per channel");
        state.ResumeTiming();
    }
}
// A second, longer run after the first: peak_kB_before of it is the first run's end.
BENCHMARK(BM_FourChannelsOneHour)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return talvek::bench::runWithLocalServer(argc, argv, g_server);
}

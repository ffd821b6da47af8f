// Four channels polling the local message server for a simulated hour (then two more)
// on the virtual clock: 1200 polls each per hour (every 3000 ms), every fetch a real one. One of the four messages
// changes every 30 s, so stores, speech requests and markers run too. Reports the wall
// time of the hour and the peak memory before and after, so that growth shows.
//
// On the real clock: the longest stall of the event loop while four channels poll for a
// while (TALVEK_BENCH_STALL_MS, default 60000 ms) a healthy server, a silent one, and the
// silent one with a fetch that blocks the loop as the former engine's did (for contrast),
// beside the loop with no channel at all (what the machine itself adds); a 1 ms timer
// records the largest gap between its ticks and the 99.9th percentile of the gaps. And one poll's cost in wall and
// CPU time (the whole process: the fetch runs on a worker).
//
// The window thread's own share: one poll (unchanged, or a new text stored each time)
// beside a bare fetch of the same file (net::startFetch and its answer, nothing else), in
// processor time of the window thread alone; goal: a poll with a new text at most twice
// the bare fetch. And the longest stall of the event loop while a channel polls a new
// text after the other, each stored, with the machine under a load of 20
// (LoadGenerator.h, for TALVEK_BENCH_LOAD_MS, default 20000 ms), beside the loop alone under
// the same load; goal: no stall over 20 ms.
//
// Uses the server named by TALVEK_SERVER_DIR, or starts one of its own for the run.

#include "bench_server.h"
#include "LocalServer.h"
#include "RawServer.h"
#include "bench_main.h"
#include "LoadGenerator.h"
#include "clock/TestClock.h"
#include "clock/Timer.h"
#include "files/Ansi.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace talvek;

namespace {
testing::LocalServer *g_server = nullptr;

// Resident memory now (VmRSS) in kB.
double residentKb() { return bench::ownStatusKb("VmRSS"); }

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
        bench::answerEachTick(guard.clock);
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

enum StallCase { kHealthy = 0, kSilent = 1, kSilentBlocking = 2, kNoChannels = 3 };

int stallRunMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TALVEK_BENCH_STALL_MS", &ok);
    return ok && ms > 0 ? ms : 60000;
}

// The fetch of the former engine, for contrast: it blocks the window's thread until the
// answer or the time-out is in, and answers afterwards.
receive::Fetcher blockingFetcher()
{
    return [](const QString &url, const QString &agent, QObject *context, net::FetchDone done) {
        net::FetchOptions options = net::defaultFetchOptions();
        options.yieldFirst = false;
        return net::answerFetch(net::fetch(url, agent, options), context, std::move(done));
    };
}

void BM_EventLoopStall(benchmark::State &state)
{
    const auto kind = StallCase(state.range(0));
    const int runMs = stallRunMs();
    for (auto _ : state) {
        test::RawServer silent; // takes connections, never answers
        std::vector<std::unique_ptr<receive::Channel>> channels;
        int fetches = 0, failed = 0, newTexts = 0, speaks = 0;
        for (int n = 1; n <= 4; ++n) {
            auto ch = std::make_unique<receive::Channel>(receive::channelSpec(n));
            const QString rel = QStringLiteral("z/bench-receive/stall-k%1/Gast.txt").arg(n);
            g_server->put(rel, message(n, 0));
            ch->setUrl(kind == kHealthy ? g_server->url("/" + rel)
                                        : QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(silent.port()));
            if (kind == kSilentBlocking)
                ch->setFetcher(blockingFetcher());
            QObject::connect(ch.get(), &receive::Channel::busyChanged, [&](bool on) { fetches += on; });
            QObject::connect(ch.get(), &receive::Channel::fetchFailed, [&] { ++failed; });
            QObject::connect(ch.get(), &receive::Channel::newMessage, [&] { ++newTexts; });
            QObject::connect(ch.get(), &receive::Channel::speakRequested, [&] { ++speaks; });
            channels.push_back(std::move(ch));
        }
        // a message changes every 10 s, so stores and speech run too
        int version = 0;
        QTimer change;
        QObject::connect(&change, &QTimer::timeout, [&] {
            ++version;
            const int n = 1 + version % 4;
            g_server->put(QStringLiteral("z/bench-receive/stall-k%1/Gast.txt").arg(n), message(n, version));
        });
        change.start(10000);

        // the probe: a 1 ms timer; the largest gap between its ticks is the longest stall
        QElapsedTimer clock;
        qint64 last = 0, maxGap = 0, over20 = 0, ticks = 0;
        std::vector<qint64> gaps;
        gaps.reserve(size_t(runMs) + 1000);
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 gap = now - last;
            last = now;
            ++ticks;
            gaps.push_back(gap);
            maxGap = qMax(maxGap, gap);
            over20 += gap > 20 * 1000000LL;
        });
        QEventLoop loop;
        QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
        clock.start();
        probe.start(1);
        if (kind != kNoChannels)
            for (auto &ch : channels)
                ch->start();
        loop.exec();
        probe.stop();
        for (auto &ch : channels)
            ch->stop();
        channels.clear();
        bench::waitForFetches();
        std::sort(gaps.begin(), gaps.end());
        const double p999 = gaps.empty() ? 0 : double(gaps[gaps.size() * 999 / 1000]) / 1e6;

        state.counters["max_gap_ms"] = double(maxGap) / 1e6;
        state.counters["p99.9_gap_ms"] = p999;
        state.counters["gaps_over_20ms"] = double(over20);
        state.counters["probe_ticks"] = double(ticks);
        state.counters["fetches"] = fetches;
        state.counters["failed"] = failed;
        state.counters["new_texts"] = newTexts;
        state.counters["speech_requests"] = speaks;
        state.counters["run_ms"] = runMs;
        static const char *const kNames[] = {"healthy server", "silent server", "silent server, blocking fetch",
                                             "no channel polling"};
        std::printf("%s: longest stall of the event loop %.1f ms, 99.9%% of gaps <= %.1f ms, %lld gaps over 20 ms; "
                    "%d fetches, %d failed\n",
                    kNames[kind], double(maxGap) / 1e6, p999, over20, fetches, failed);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_EventLoopStall)
    ->ArgName("case") // 0 healthy, 1 silent, 2 silent with a blocking fetch, 3 no channel
    ->Arg(kHealthy)
    ->Arg(kSilent)
    ->Arg(kSilentBlocking)
    ->Arg(kNoChannels)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One poll of a running channel on the real event loop, from the tick to the compare:
// unchanged text, or a new text each time (stored in the channel text file).
void BM_OnePoll(benchmark::State &state)
{
    const bool changing = state.range(0) != 0;
    receive::Channel channel(receive::channelSpec(1));
    const QString rel = QStringLiteral("z/bench-receive/one-poll/Gast.txt");
    g_server->put(rel, message(1, 0));
    channel.setUrl(g_server->url("/" + rel));
    int compared = 0;
    QObject::connect(&channel, &receive::Channel::newMessage, [&] { ++compared; });
    QObject::connect(&channel, &receive::Channel::unchangedMessage, [&] { ++compared; });
    for (auto _ : state) {
        if (changing)
            channel.clearCompareList();
        channel.fetchAndCompare();
        bench::runEventsUntil([&] { return !channel.isFetching(); });
    }
    if (compared != state.iterations())
        state.SkipWithError("a poll did not compare");
    bench::waitForFetches();
}
BENCHMARK(BM_OnePoll)->ArgName("new_text")->Arg(0)->Arg(1)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMicrosecond);

double windowThreadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

enum PollCase { kBareFetch = 0, kPollUnchanged = 1, kPollNewText = 2 };

// The window thread's processor time per poll, from the start to the end of its work (the
// answer, which for a new text comes stored, and what follows it), beside the bare fetch.
// Back to back, a poll with a new text waits for the disk between its start and its answer
// while a bare fetch does not, so its thread wakes colder; with rest_ms each poll (and each
// bare fetch) starts after the loop has rested that long, as polls 3000 ms apart do.
void BM_PollWindowThreadCpu(benchmark::State &state)
{
    const auto kind = PollCase(state.range(0));
    const int restMs = int(state.range(1));
    receive::Channel channel(receive::channelSpec(1));
    const QString rel = QStringLiteral("z/bench-receive/window-cpu/Gast.txt");
    g_server->put(rel, message(1, 0));
    channel.setUrl(g_server->url("/" + rel));
    int done = 0;
    QObject::connect(&channel, &receive::Channel::newMessage, [&] { ++done; });
    QObject::connect(&channel, &receive::Channel::unchangedMessage, [&] { ++done; });
    double cpu = 0;
    QObject context;
    for (auto _ : state) {
        if (restMs > 0) {
            state.PauseTiming();
            QEventLoop rest;
            QTimer::singleShot(restMs, &rest, &QEventLoop::quit);
            rest.exec();
            state.ResumeTiming();
        }
        const double cpu0 = windowThreadCpuUs();
        const int before = done;
        if (kind == kBareFetch) {
            net::PendingFetch pending = net::startFetch(channel.url(), channel.spec().agent, net::defaultFetchOptions(),
                                                        &context, [&](const net::FetchResult &) { ++done; });
        } else {
            if (kind == kPollNewText)
                channel.clearCompareList();
            channel.fetchAndCompare();
        }
        bench::runEventsUntil([&] { return done > before; }, 1000); // the answer and the report wake the loop
        cpu += windowThreadCpuUs() - cpu0;
    }
    state.counters["window_cpu_us"] = state.iterations() ? cpu / double(state.iterations()) : 0.0;
    bench::waitForFetches();
}
BENCHMARK(BM_PollWindowThreadCpu)
    ->ArgNames({"case", "rest_ms"}) // case 0 bare fetch, 1 poll unchanged, 2 poll with a new text
    ->ArgsProduct({{kBareFetch, kPollUnchanged, kPollNewText}, {0, 20}})
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

int loadRunMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("TALVEK_BENCH_LOAD_MS", &ok);
    return ok && ms > 0 ? ms : 20000;
}

// The longest stall of the event loop under a load of 20: a channel storing one new text
// after the other, or the loop alone.
void BM_StoreStallUnderLoad(benchmark::State &state)
{
    const bool polling = state.range(0) != 0;
    const int runMs = loadRunMs();
    for (auto _ : state) {
        receive::Channel channel(receive::channelSpec(1));
        const QString rel = QStringLiteral("z/bench-receive/load/Gast.txt");
        g_server->put(rel, message(1, 0));
        channel.setUrl(g_server->url("/" + rel));
        int stored = 0;
        bool running = true;
        const auto next = [&] {
            if (!running)
                return;
            channel.clearCompareList();
            channel.fetchAndCompare();
        };
        QObject::connect(&channel, &receive::Channel::newMessage, [&] {
            ++stored;
            QTimer::singleShot(0, next);
        });
        QObject::connect(&channel, &receive::Channel::fetchFailed, [&] { QTimer::singleShot(0, next); });

        QElapsedTimer clock;
        qint64 last = 0, maxGap = 0, over20 = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            maxGap = qMax(maxGap, now - last);
            over20 += now - last > 20 * 1000000LL;
            last = now;
        });
        bench::LoadGenerator load(20, runMs + 5000);
        QEventLoop loop;
        QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
        clock.start();
        probe.start(1);
        if (polling)
            next();
        loop.exec();
        probe.stop();
        running = false;
        bench::waitForFetches();
        state.counters["max_gap_ms"] = double(maxGap) / 1e6;
        state.counters["gaps_over_20ms"] = double(over20);
        state.counters["stored"] = stored;
        std::printf("%s under a load of 20: longest stall %.1f ms, %lld gaps over 20 ms, %d texts stored\n",
                    polling ? "storing new texts" : "the loop alone", double(maxGap) / 1e6, over20, stored);
        std::fflush(stdout);
    }
}
BENCHMARK(BM_StoreStallUnderLoad)
    ->ArgName("storing")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return talvek::bench::runWithLocalServer(argc, argv, g_server);
}

// The share layer against a local smbd of its own (needs root, as smbd does):
//  - one poll of a receiving channel whose URL is a share file
//    ("file://\\computer\share\Gast.txt"): the time from the fetch's start until its
//    answer is in (goal: a median of 20 ms or less);
//  - listing the shares of a computer that has 1000 of them (goal: 1 s or less).

#include "LocalShareServer.h"
#include "bench_main.h"
#include "net/AsyncFetch.h"
#include "net/ShareAsync.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace talvek;

namespace {

// Also the lower bound that the listing benchmark checks its result against, so the generated
// shares and the check can't drift apart.
constexpr int kShares = 1000;

// A failed start doesn't throw: up stays false, error tells why, and each benchmark tests up
// before it touches the server. home is declared first, so it is destroyed last and the folder
// outlives the members below it.
struct Server {
    QTemporaryDir home;
    QString dir;
    testing::LocalShareServer server;
    QString error;
    bool up = false;

    Server()
    {
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("TALVEK_HOME", (home.path() + QStringLiteral("/program")).toUtf8());
        dir = home.path() + QStringLiteral("/share");
        // the guest reaches the shares as nobody: it must pass through the folders above
        QFile::setPermissions(home.path(), QFileDevice::Permissions(0x7711));
        QDir().mkpath(dir + QStringLiteral("/shares/BENCH"));
        // One section per share, BENCH0000 to BENCH0999 (the number is padded to four digits), all
        // on the same folder: the listing needs many names, not many directories.
        QFile extra(dir + QStringLiteral("/extra.conf"));
        if (extra.open(QIODevice::WriteOnly))
            for (int i = 0; i < kShares; ++i)
                extra.write(QStringLiteral("[BENCH%1]\n  path = %2/shares/BENCH\n  comment = Freigabe %1\n  guest ok = yes\n")
                                .arg(i, 4, 10, QChar(u'0'))
                                .arg(dir)
                                .toUtf8());
        // Closing writes out what is still buffered, so the sections are complete on disk before
        // the server starts.
        extra.close();
        QString out;
        if (!testing::LocalShareServer::startInto(dir, home.path() + QStringLiteral("/config"), &out)) {
            error = QStringLiteral("share server did not start (smbd needs root): ") + out;
            return;
        }
        qputenv("TALVEK_SHARE_DIR", dir.toUtf8());
        up = server.ensure(&error);
    }
    // The body runs before the members are destroyed, so the server is stopped while its folder
    // still exists. It also runs after a failed start, since dir is set before that.
    ~Server()
    {
        if (!dir.isEmpty())
            testing::LocalShareServer::stopIn(dir);
    }
};

Server *g_server = nullptr;

void BM_ChannelPollShareFile(benchmark::State &state)
{
    if (!g_server->up) {
        state.SkipWithError(qPrintable(g_server->error));
        return;
    }
    g_server->server.put(QStringLiteral("USER01"), QStringLiteral("Gast.txt"),
                         "# Standart Sprecher  1#\r\nNachricht im Netz\r\n");
    receive::Channel channel(receive::channelSpec(1));
    channel.setUrl(QStringLiteral("file://") + g_server->server.unc(QStringLiteral("USER01"), QStringLiteral("Gast.txt")));
    int failed = 0;
    QString lastError;
    // Counts every failure but keeps only the text of the latest one for the report.
    QObject::connect(&channel, &receive::Channel::fetchFailed, [&](const QString &e) { ++failed, lastError = e; });
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        channel.fetch();
        bench::runEventsUntil([&] { return !channel.isFetching(); }, 2);
        const double took = double(t.nsecsElapsed()) / 1e6;
        ms.push_back(took);
        // Manual timing wants seconds: 15,000,000 ns give took = 15 ms, handed over as 0.015.
        state.SetIterationTime(took / 1000);
    }
    std::sort(ms.begin(), ms.end());
    // Needs the sorted order. With 200 polls this is index 100, the upper of the two middle
    // values.
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    state.counters["failed"] = failed;
    // One failed poll spoils the whole run, as its time is not that of an answered poll yet sits
    // among the samples.
    if (failed)
        state.SkipWithError(qPrintable(QStringLiteral("a poll failed: ") + lastError));
}
BENCHMARK(BM_ChannelPollShareFile)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_List1000Shares(benchmark::State &state)
{
    if (!g_server->up) {
        state.SkipWithError(qPrintable(g_server->error));
        return;
    }
    net::NetworkRecord computer;
    computer.displayType = net::NetworkRecord::Server;
    computer.usage = net::NetworkRecord::Container;
    computer.remoteName = QStringLiteral("\\\\") + g_server->server.computer;
    qsizetype listed = 0;
    for (auto _ : state) {
        // Made anew each round, so the wait can't end on the previous round's answer.
        std::optional<net::NetworkListResult> result;
        net::startNetworkChildren(computer, nullptr, [&](const net::NetworkListResult &r) { result = r; });
        bench::runEventsUntil([&] { return result.has_value(); }, 2);
        listed = result->records.size();
    }
    state.counters["shares"] = double(listed);
    // Tests the last round's count only. More is fine, as the server also has shares such as
    // USER01.
    if (listed < kShares)
        state.SkipWithError("fewer shares listed than the server has");
}
BENCHMARK(BM_List1000Shares)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Made after app and so destroyed before it.
    Server server;
    if (!server.up)
        std::fprintf(stderr, "%s\n", qPrintable(server.error));
    g_server = &server;
    const int status = bench::runBenchmarks(argc, argv, false);
    // The benchmarks reach the server only through this pointer, which is valid just for the run.
    g_server = nullptr;
    return status;
}

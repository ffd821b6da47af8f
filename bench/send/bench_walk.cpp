// The share browser's network walk over a scripted network of one computer with n shares:
// from the start to the finished list lines (no server needed; the answers come from the
// event loop, as the share layer's do).

#include "bench_main.h"
#include "send/NetworkWalk.h"

#include <QCoreApplication>

using namespace talvek;

namespace {

// Answers by the display type of the parent: no parent gives the provider record, a network gives
// one server, a server gives the shares. For a share the list stays empty with status Ok, so the
// scripted tree ends there.
class ScriptedShares : public send::NetworkSource {
public:
    int shares = 1000;
    void children(std::optional<net::NetworkRecord> parent, QObject *context,
                  std::function<void(const net::NetworkListResult &)> done) override
    {
        net::NetworkListResult r;
        r.status = net::ShareStatus::Ok;
        if (!parent) {
            r.records = {net::NetworkEnumerator::providerRecord()};
        } else if (parent->displayType == net::NetworkRecord::Network) {
            net::NetworkRecord c;
            c.displayType = net::NetworkRecord::Server;
            c.usage = net::NetworkRecord::Container;
            c.remoteName = QStringLiteral("\\\\Rechner1");
            r.records = {c};
        } else if (parent->displayType == net::NetworkRecord::Server) {
            for (int i = 0; i < shares; ++i) {
                net::NetworkRecord s;
                s.displayType = net::NetworkRecord::Share;
                s.type = 1;
                s.usage = net::NetworkRecord::Connectable;
                // Numbered from 0, so the names differ: i = 0 gives \\Rechner1\USER0.
                s.remoteName = QStringLiteral("\\\\Rechner1\\USER%1").arg(i);
                s.comment = QStringLiteral("Freigabe %1").arg(i);
                r.records << s;
            }
        }
        // Queued, so done runs from the event loop and not inside children(). The lambda copies
        // done and r because both are gone by then, and Qt drops the call if context is destroyed
        // first.
        QMetaObject::invokeMethod(context, [done, r] { done(r); }, Qt::QueuedConnection);
    }
};

void BM_WalkShares(benchmark::State &state)
{
    ScriptedShares source;
    source.shares = int(state.range(0));
    SeamInstall<send::NetworkSource> guard{&source};
    send::NetworkWalk walk;
    int lines = 0;
    QObject::connect(&walk, &send::NetworkWalk::finished, [&](const QStringList &l) { lines = int(l.size()); });
    for (auto _ : state) {
        // Cleared so that a walk ending without finished shows 0 and not the count of the walk
        // before.
        lines = 0;
        walk.start();
        // The answers are queued to this thread, so the walk advances only while events are
        // processed here.
        while (walk.isRunning())
            QCoreApplication::processEvents();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    bench::reportPeakMemory(state);
}
BENCHMARK(BM_WalkShares)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

// Sorting the FTP panel's remote listing: folders first, then the other entries, each by
// name in lower case, for listings of growing size (names with many equal keys in case).

#include "bench_main.h"
#include "send/RemoteListing.h"

#include <QRandomGenerator>

using namespace talvek;

namespace {

QList<send::RemoteEntry> listing(int count)
{
    QRandomGenerator random(4711);
    QList<send::RemoteEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Gast%1.%2").arg(random.bounded(count)).arg(i % 3 ? "txt" : "TXT");
        entries << send::RemoteEntry{name, i % 10 ? send::AttrNormal : send::AttrDirectory, i, {}};
    }
    return entries;
}

void BM_SortRemoteListing(benchmark::State &state)
{
    const QList<send::RemoteEntry> entries = listing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(send::sortRemoteListing(entries));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SortRemoteListing)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond)->Complexity();

TALVEK_BENCH_MAIN()

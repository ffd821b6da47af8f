// One whole search run (every component, the session services included) on the real
// system and on a fixture root that holds everything. Goal: 200 ms or less.
#include "bench_main.h"
#include "systemtest/Components.h"
#include "tests/systemtest/ComponentFixture.h"

#include <QDir>

using namespace talvek::systemtest;

namespace {

// Searches place for every component as often as the benchmark asks; counts what it found.
void searchRuns(benchmark::State &state, const SearchPlace &place)
{
    int found = 0;
    for (auto _ : state) {
        const QList<Finding> findings = searchAll(place);
        found = int(std::count_if(findings.begin(), findings.end(), [](const Finding &f) { return f.found; }));
        benchmark::DoNotOptimize(findings);
    }
    state.counters["found"] = found;
    talvek::bench::reportPeakMemory(state);
}

void BM_SearchRealSystem(benchmark::State &state)
{
    SearchPlace place; // root "/", this process's environment
    place.programDir = QCoreApplication::applicationDirPath();
    place.dataDir = QDir::homePath() + QStringLiteral("/.local/share/talvek");
    place.installedDir = QStringLiteral(TALVEK_BENCH_DATA_DIR);
    searchRuns(state, place);
}

void BM_SearchFixtureRoot(benchmark::State &state)
{
    talvek::test::ComponentFixture fixture;
    searchRuns(state, fixture.place());
}

} // namespace

BENCHMARK(BM_SearchRealSystem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFixtureRoot)->Unit(benchmark::kMillisecond);

TALVEK_BENCH_MAIN()

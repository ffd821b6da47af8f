// Time to make each word list of the dictionary pages from the Debian dictionaries in
// /usr/share (FreeDict, ding), once per list, as the first use on a user's machine does.
// The lists go to a temporary folder; the counters give the entries and the size. The
// sources of a list are read on threads of their own, so the wall time counts.

#include "bench_main.h"
#include "dictionary/WordLists.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace talvek::dictionary;

namespace {

void BM_BuildWordList(benchmark::State &state)
{
    const auto pair = LanguagePair(state.range(0));
    QTemporaryDir dir;
    const QString target = dir.filePath(wordListFileName(pair));
    for (auto _ : state) {
        QString error;
        if (!buildWordList(pair, target, DebianSources{}, &error))
            return state.SkipWithError(error.toStdString().c_str());
    }
    QFile f(target);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        state.counters["entries"] = benchmark::Counter(double(data.count('\n')));
        state.counters["MB"] = benchmark::Counter(double(data.size()) / 1e6);
    }
    state.SetLabel(wordListFileName(pair).toStdString());
    talvek::bench::reportPeakMemory(state);
}

BENCHMARK(BM_BuildWordList)
    ->Arg(int(LanguagePair::English))
    ->Arg(int(LanguagePair::Italian))
    ->Arg(int(LanguagePair::French))
    ->Arg(int(LanguagePair::Greek))
    ->Arg(int(LanguagePair::Spanish))
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

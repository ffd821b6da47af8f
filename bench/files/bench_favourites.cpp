// Saving one favourite as the user does it: the list of favourites (favo.txt) holds n
// entries, this program added some of them since it read the file, and another program
// wrote the file in between; the save merges both and writes the file. n from 1000 to
// 50000, so that the cost per save shows whether it grows with n or with n squared.

#include "bench_main.h"
#include "files/Favourites.h"

#include <QTemporaryDir>

using namespace talvek;

namespace {

void BM_SaveFavourite(benchmark::State &state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("favo.txt"));
    QStringList entries;
    for (int i = 0; i < n; ++i)
        entries << QStringLiteral("https://www.beispiel%1.de/seite").arg(i);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        files::Favourites::write(path, entries);
        files::Favourites favourites(path);
        favourites.load();
        state.ResumeTiming();
        favourites.add(QStringLiteral("https://www.neu%1.de/").arg(round++));
    }
}
BENCHMARK(BM_SaveFavourite)->Arg(1000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

// Speed of indexing word lists, in lines per second of wall time (an index is made on
// several threads): each pair's list as the build makes it
// from the installed Debian dictionaries (made once, then indexed on each iteration), and a
// user's own stand-alone list of 30000 word pairs (as older installations made whole lists
// in the program folder), indexed by the dictionary's own open, and a lookup of such a list
// while its index is being made elsewhere. Not a test, run by hand
// (build/bench/translate/bench_indexing).
#include "BenchFigures.h"
#include "bench_main.h"

#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace talvek::dictionary;

namespace {

QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    return dir;
}

qint64 linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(1 << 20);
        lines += chunk.count('\n');
    }
    return lines;
}

// The list of pair, made once per run ("" when its dictionaries are not installed).
QString listOf(LanguagePair pair, QString *error)
{
    static QHash<int, QString> made;
    if (made.contains(int(pair)))
        return made.value(int(pair));
    const QString path = scratch().filePath(wordListFileName(pair));
    if (!buildWordList(pair, path, DebianSources{}, error))
        return {};
    made.insert(int(pair), path);
    return path;
}

void BM_IndexPairList(benchmark::State &state)
{
    const auto pair = LanguagePair(state.range(0));
    QString error;
    const QString list = listOf(pair, &error);
    if (list.isEmpty())
        return state.SkipWithError(error.toStdString().c_str());
    const QString index = scratch().filePath(sharedIndexName(pair));
    const qint64 lines = linesOf(list);
    for (auto _ : state) {
        // Made anew, as at its first making: the index before goes untimed.
        state.PauseTiming();
        QFile::remove(index);
        state.ResumeTiming();
        if (!Dictionary::buildIndexFile(list, index, true, &error))
            return state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["lines"] = double(lines);
    state.counters["lines_per_s"] = benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(wordListFileName(pair).toStdString());
}
BENCHMARK(BM_IndexPairList)
    ->Arg(int(LanguagePair::English))
    ->Arg(int(LanguagePair::Italian))
    ->Arg(int(LanguagePair::French))
    ->Arg(int(LanguagePair::Greek))
    ->Arg(int(LanguagePair::Spanish))
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A user's own list of 30000 pairs that stands alone (no additions mark), as an older
// installation left it: indexed when the dictionary is opened, as the page's first lookup
// does.
void BM_IndexOwnList(benchmark::State &state)
{
    QTemporaryDir home;
    const QString list = home.filePath(QStringLiteral("DeEn.txt"));
    constexpr int kPairs = 30000;
    {
        talvek::bench::SyllableWords word;
        QRandomGenerator &rng = word.rng();
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        QByteArray text = "# Wortliste Deutsch-Englisch\n";
        for (int i = 0; i < kPairs; ++i)
            text += word(2 + rng.bounded(3)) + '\t' + word(2) + ", " + word(3) + (i % 4 ? "\n" : "\tAnmerkung\n");
        f.write(text);
    }
    for (auto _ : state) {
        QFile::remove(Dictionary::indexPathFor(list));
        Dictionary d(list);
        benchmark::DoNotOptimize(d.open());
    }
    state.counters["lines"] = double(kPairs);
    state.counters["lines_per_s"] = benchmark::Counter(double(kPairs) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IndexOwnList)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same list as the page's lookup meets it while its index is made on a worker: each
// lookup only finds that the index is not there yet, never reading the list (what the
// window waits for meanwhile).
void BM_LookupWhileOwnListIsIndexed(benchmark::State &state)
{
    QTemporaryDir home;
    const QString list = home.filePath(QStringLiteral("DeEn.txt"));
    {
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        QByteArray text;
        for (int i = 0; i < 30000; ++i)
            text += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + ", term\n";
        f.write(text);
    }
    Dictionary d(list);
    d.setIndexLater([](const QString &) {});
    qsizetype found = 0;
    for (auto _ : state)
        found += d.lookup(Direction::German, QStringLiteral("wort12345"), 1).size();
    state.counters["found"] = double(found) / double(state.iterations());
    state.counters["lines_per_s"] =
        benchmark::Counter(30000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LookupWhileOwnListIsIndexed)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

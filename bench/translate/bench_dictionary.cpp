// Speed and memory of the dictionary lookup on a full-size German-English list: the list
// made from Debian's dictionaries where that works, otherwise a generated list of 400000
// entries. Measures building the index once, opening a prepared list, exact and "*"
// lookups in both directions, a lookup through a dictionary page, and the resident memory
// an open dictionary adds.
#include "BenchFigures.h"
#include "bench_main.h"

#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstring>

using namespace talvek;
using namespace talvek::dictionary;

namespace {

// One shared set of test data in a temporary home that lasts for the whole process. germanWords
// and foreignWords grow in step, so the same index in both comes from the same line of the list.
struct Fixture {
    QTemporaryDir home;
    QString list;
    QString source; // "debian" or "generated"
    QStringList germanWords, foreignWords;

    Fixture()
    {
        // Both variables must be set before initProgramFolder, so that the folder and the cache
        // land in the temporary home instead of the user's own.
        qputenv("TALVEK_HOME", home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral(".cache")).toUtf8());
        files::initProgramFolder();
        QDir(home.path()).mkpath(QStringLiteral("TranslateDeGb"));
        list = home.filePath(QStringLiteral("TranslateDeGb/DeEn.txt"));
        QString error;
        source = QStringLiteral("debian");
        // The generated list also steps in when the build reports success but leaves no file
        // behind.
        if (!buildWordList(LanguagePair::English, list, DebianSources{}, &error) || !QFile::exists(list)) {
            generate(400000);
            source = QStringLiteral("generated");
        }
        // An old list, as a user's is: its index is trusted by size and time alone.
        QFile f(list);
        // ReadWrite keeps the content; WriteOnly alone would empty the list just made.
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
        f.close();
        sampleWords();
    }

    // Writes tab-separated lines of German word, two foreign words and a note. The generator is
    // the one inside word, so word lengths and words draw from one sequence.
    void generate(int entries)
    {
        talvek::bench::SyllableWords word;
        QRandomGenerator &rng = word.rng();
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        QByteArray chunk;
        for (int i = 0; i < entries; ++i) {
            QByteArray g = word(2 + rng.bounded(3));
            g[0] = char(QChar::toUpper(uchar(g[0])));
            // The number runs from 0 to 96 and every fifth line gets a note: i = 100 gives the
            // suffix 3 and "Anmerkung", i = 101 the suffix 4 and an empty third column.
            chunk += g + QByteArray::number(i % 97) + '\t' + word(2 + rng.bounded(2)) + ", " + word(2) + '\t'
                + (i % 5 == 0 ? QByteArray("Anmerkung") : QByteArray()) + '\n';
            // Written out in pieces of about 1 MB, so the whole list never sits in memory; the
            // rest follows after the loop.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }

    // Picks 1000 lines at random places, duplicates allowed. The fixed seed gives the same words
    // for the same list, and the loop ends only when enough usable lines were met.
    void sampleWords()
    {
        QFile f(list);
        f.open(QIODevice::ReadOnly);
        const qint64 size = f.size();
        QRandomGenerator rng(7);
        while (germanWords.size() < 1000) {
            // A random offset mostly falls inside a line, so the first readLine drops that
            // remainder and the second gets a whole line. Past the last line it gets nothing,
            // which splits into one part and is skipped.
            f.seek(qint64(rng.bounded(double(size))));
            f.readLine();
            const QList<QByteArray> parts = f.readLine().trimmed().split('\t');
            if (parts.size() >= 2 && !parts[0].isEmpty() && !parts[0].startsWith('#')) {
                germanWords << QString::fromUtf8(parts[0]).toLower();
                // Only the first translation counts: "Haus, Heim" becomes "haus".
                foreignWords << QString::fromUtf8(parts[1]).split(QLatin1Char(',')).value(0).trimmed().toLower();
            }
        }
    }
};

Fixture &fixture()
{
    // Built on the first call, which each benchmark makes before its timed loop, so the list's
    // making is in no figure.
    static Fixture f;
    return f;
}

void setInfo(benchmark::State &state)
{
    state.SetLabel(fixture().source.toStdString());
}

void BM_BuildIndex(benchmark::State &state)
{
    Fixture &fx = fixture();
    for (auto _ : state) {
        // Without this, open would find the index of an earlier run and no build would be timed.
        QFile::remove(Dictionary::indexPathFor(fx.list));
        Dictionary d(fx.list);
        benchmark::DoNotOptimize(d.open());
    }
    state.counters["list_MB"] = double(QFileInfo(fx.list).size()) / (1 << 20);
    state.counters["index_MB"] = double(QFileInfo(Dictionary::indexPathFor(fx.list)).size()) / (1 << 20);
    setInfo(state);
}
BENCHMARK(BM_BuildIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenPrepared(benchmark::State &state)
{
    // A throwaway dictionary is opened first so that the index exists even when this benchmark
    // runs alone.
    Fixture &fx = fixture();
    { Dictionary prepare(fx.list); prepare.open(); }
    for (auto _ : state) {
        Dictionary d(fx.list);
        benchmark::DoNotOptimize(d.open());
        // The first lookup on a fresh object is timed along with its opening.
        benchmark::DoNotOptimize(d.lookup(Direction::German, fx.germanWords[0]));
    }
    setInfo(state);
}
BENCHMARK(BM_OpenPrepared)->Unit(benchmark::kMicrosecond);

void BM_Exact(benchmark::State &state)
{
    Fixture &fx = fixture();
    // Argument 0 searches the German words, 1 the foreign ones.
    const auto direction = state.range(0) ? Direction::Foreign : Direction::German;
    const QStringList &words = state.range(0) ? fx.foreignWords : fx.germanWords;
    Dictionary d(fx.list);
    d.open();
    qsizetype i = 0, found = 0;
    for (auto _ : state) {
        found += d.lookup(direction, words[i++ % words.size()], 1).isEmpty() ? 0 : 1;
    }
    // i has counted the lookups: 950 found of 1000 gives 0.95. qMax keeps the divisor above zero.
    state.counters["found_share"] = double(found) / double(qMax<qsizetype>(i, 1));
    setInfo(state);
}
BENCHMARK(BM_Exact)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Prefix(benchmark::State &state)
{
    Fixture &fx = fixture();
    Dictionary d(fx.list);
    d.open();
    const int letters = int(state.range(0));
    qsizetype i = 0, hits = 0;
    for (auto _ : state) {
        // With 3 letters "haus" becomes "hau*"; a word shorter than that stays whole before the
        // star.
        const QString query = fx.germanWords[i++ % fx.germanWords.size()].left(letters) + QLatin1Char('*');
        hits += d.lookup(Direction::German, query, pages::PageHost::kMaxHits).size();
    }
    state.counters["hits_each"] = double(hits) / double(qMax<qsizetype>(i, 1));
    setInfo(state);
}
BENCHMARK(BM_Prefix)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);

void BM_PageLookup(benchmark::State &state)
{
    Fixture &fx = fixture();
    // Removed first, so the page becomes a new file instead of being written into an existing one
    // or through a link.
    QFile::remove(files::programFile(QStringLiteral("T2")));
    QFile page(files::programFile(QStringLiteral("T2")));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body><div data-hits=\"20\"></div><form data-wordlist=\"TranslateDeGb/DeEn.txt\">"
               "<input name=SuchDeu><input type=button name=suchenfeld data-action=lookup data-query=SuchDeu>"
               "</form><form><input name=Textfeld><input name=Textfeld2><input name=Textfeld3></form></body></html>");
    // Closing flushes the page to disk before the host loads it.
    page.close();
    pages::PageHost host;
    host.load(QStringLiteral("T2"));
    qsizetype i = 0;
    for (auto _ : state) {
        SetPageField(&host, QStringLiteral("SuchDeu"), fx.germanWords[i++ % fx.germanWords.size()]);
        ClickPageElement(&host, QStringLiteral("suchenfeld"));
        // The answer fields stand in the page's second form, hence index 1.
        benchmark::DoNotOptimize(ReadPageField(&host, 1, QStringLiteral("Textfeld2")));
    }
    setInfo(state);
}
BENCHMARK(BM_PageLookup)->Unit(benchmark::kMicrosecond);

// Resident memory added by opening the prepared list and running n exact and n "*"
// lookups of 20 hits (what a page shows): all of it (mapped index pages that were read,
// which the system can drop again) and the part that is the process's own (anonymous).
void BM_MemoryAdded(benchmark::State &state)
{
    Fixture &fx = fixture();
    { Dictionary prepare(fx.list); prepare.open(); }
    double added = 0, anon = 0, afterOpen = 0;
    const int n = int(state.range(0));
    for (auto _ : state) {
        // The baselines are taken before the dictionary exists; all later figures are differences
        // from them.
        const double before = talvek::bench::ownStatusKb("VmRSS"), beforeAnon = talvek::bench::ownStatusKb("RssAnon");
        auto d = std::make_unique<Dictionary>(fx.list);
        d->open();
        afterOpen = talvek::bench::ownStatusKb("VmRSS") - before;
        for (int i = 0; i < n; ++i) {
            d->lookup(Direction::German, fx.germanWords[i % fx.germanWords.size()], 1);
            d->lookup(Direction::German, fx.germanWords[i % fx.germanWords.size()].left(3) + QLatin1Char('*'), 20);
        }
        // Read while d is still alive, since its destruction could give memory back.
        added = talvek::bench::ownStatusKb("VmRSS") - before;
        anon = talvek::bench::ownStatusKb("RssAnon") - beforeAnon;
        benchmark::DoNotOptimize(d);
    }
    state.counters["rss_open_kB"] = afterOpen;
    state.counters["rss_added_kB"] = added;
    state.counters["anon_added_kB"] = anon;
    bench::reportPeakMemory(state);
    setInfo(state);
}
// One iteration only: a second would start from memory the first had left in the process, and its
// figures would replace the first ones.
BENCHMARK(BM_MemoryAdded)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

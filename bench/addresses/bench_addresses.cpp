// The address book's prefix search as the user meets it: one keystroke in the address
// field (its change runs the search in the own book, marks the entry found and scrolls it
// to the top) in a book of 10000 entries, loaded from List1.txt at the window's creation.
// Goal: at most 2 ms a keystroke. Three cases: the entry found lies near the end of the
// book, no entry begins with the text (the whole book is looked at), and the entry lies
// at the start. The window is shown, as it is when the user types.

#include "bench_main.h"
#include "addresses/BuchAA.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QTemporaryDir>

using namespace talvek;
using talvek::addresses::BuchAA;

namespace {

constexpr int kEntries = 10000;

// A program folder of its own with a book of kEntries entries; the window made and shown.
BuchAA &bookOf10000()
{
    static QTemporaryDir dir;
    static bool ready = [] {
        qputenv("TALVEK_HOME", dir.filePath(QStringLiteral("prog")).toUtf8());
        if (!files::initProgramFolder(QString()).isEmpty())
            return false;
        QStringList entries;
        for (int i = 0; i < kEntries; ++i)
            entries << QStringLiteral("soz/eintrag/%1").arg(i, 5, 10, QLatin1Char('0'));
        return files::writeLines(files::programFile(QStringLiteral("List1.txt")), entries);
    }();
    if (!ready)
        qFatal("bench_addresses: no program folder");
    BuchAA &b = forms::show<BuchAA>();
    QCoreApplication::processEvents();
    return b;
}

// Each iteration is one keystroke: the field alternates between two texts that differ in
// their last character's case or in the character itself, so every set is a change.
void keystrokes(benchmark::State &state, const QString &a, const QString &b, int expected)
{
    BuchAA &book = bookOf10000();
    if (book.List1->listCount() != kEntries)
        state.SkipWithError("book not loaded");
    bool flip = false;
    for (auto _ : state) {
        book.txtFilter->setText(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(book.List1->listIndex());
    }
    if (book.List1->listIndex() != expected)
        state.SkipWithError("wrong entry found");
    QCoreApplication::processEvents();
    talvek::bench::reportPeakMemory(state);
}

void BM_PrefixSearchNearTheEnd(benchmark::State &state)
{
    keystrokes(state, QStringLiteral("SOZ/EINTRAG/0999"), QStringLiteral("soz/eintrag/0999"), 9990);
}
BENCHMARK(BM_PrefixSearchNearTheEnd)->Unit(benchmark::kMicrosecond);

void BM_PrefixSearchNoEntry(benchmark::State &state)
{
    keystrokes(state, QStringLiteral("soz/tausch/x"), QStringLiteral("soz/tausch/y"), -1);
}
BENCHMARK(BM_PrefixSearchNoEntry)->Unit(benchmark::kMicrosecond);

void BM_PrefixSearchAtTheStart(benchmark::State &state)
{
    keystrokes(state, QStringLiteral("SOZ/E"), QStringLiteral("soz/e"), 0);
}
BENCHMARK(BM_PrefixSearchAtTheStart)->Unit(benchmark::kMicrosecond);

} // namespace

TALVEK_BENCH_MAIN()

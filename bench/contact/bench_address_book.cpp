// The address-number book's record file with 10000 entries: a search reads the file from
// the first record on (a hit at the end and a miss, the slowest cases), a delete copies
// the whole file beside the book and renames it over it. Goals: search 50 ms, delete 200 ms.
// A delete in a book of 100 MB (about 120 000 entries) copies in blocks: its peak memory
// ("peak_kB", the process's high-water mark) stays near that of the small book.

#include "bench_main.h"
#include "files/AddressRecords.h"

#include <QFile>
#include <QTemporaryDir>

using namespace talvek;
using R = files::AddressRecord;

namespace {

constexpr int kEntries = 10000;

R entry(int i)
{
    R r;
    r.setText(R::Number, QStringLiteral("nr-%1").arg(i));
    r.setText(R::Comment, QStringLiteral("Eintrag Nummer %1 mit Komentar").arg(i));
    r.setText(R::WebAddress, QStringLiteral("www.example.org/%1").arg(i));
    r.setText(R::PicturePath, QStringLiteral("bilder/nr-%1.bmp").arg(i));
    return r;
}

QString makeBook(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Adress1.PRE"));
    QByteArray bytes;
    bytes.reserve(qsizetype(kEntries) * R::kSize);
    for (int i = 1; i <= kEntries; ++i)
        bytes += entry(i).bytes();
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

void search(benchmark::State &state, R::Field field, const QString &needle, int expected)
{
    QTemporaryDir dir;
    files::AddressRecordFile book(makeBook(dir));
    if (!book.open() || book.count() != kEntries)
        return state.SkipWithError("no book");
    for (auto _ : state)
        if (book.find(field, needle) != expected)
            return state.SkipWithError("wrong hit");
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SearchNumberAtTheEnd(benchmark::State &state)
{
    search(state, R::Number, QStringLiteral("NR-%1").arg(kEntries), kEntries);
}
BENCHMARK(BM_SearchNumberAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_SearchCommentMiss(benchmark::State &state)
{
    search(state, R::Comment, QStringLiteral("NICHT DA"), 0);
}
BENCHMARK(BM_SearchCommentMiss)->Unit(benchmark::kMillisecond);

void BM_DeleteInTheMiddle(benchmark::State &state)
{
    QTemporaryDir dir;
    files::AddressRecordFile book(makeBook(dir));
    if (!book.open())
        return state.SkipWithError("no book");
    for (auto _ : state) {
        if (!book.remove(kEntries / 2))
            return state.SkipWithError("delete failed");
        state.PauseTiming();
        book.append(entry(kEntries)); // back to 10000 entries
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteInTheMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteInLargeBook(benchmark::State &state)
{
    constexpr qint64 kBookBytes = 100 * 1024 * 1024;
    constexpr int kLargeEntries = int(kBookBytes / R::kSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Adress1.PRE"));
    {
        // written a block at a time, so that making the book costs no memory of its own
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return state.SkipWithError("no book");
        QByteArray block;
        for (int i = 1; i <= kLargeEntries; ++i) {
            block += entry(i).bytes();
            if (block.size() >= 1024 * R::kSize || i == kLargeEntries) {
                if (f.write(block) != block.size())
                    return state.SkipWithError("no book");
                block.clear();
            }
        }
    }
    files::AddressRecordFile book(path);
    if (!book.open() || book.count() != kLargeEntries)
        return state.SkipWithError("no book");
    for (auto _ : state) {
        if (!book.remove(kLargeEntries / 2))
            return state.SkipWithError("delete failed");
        state.PauseTiming();
        book.append(entry(kLargeEntries));
        state.ResumeTiming();
    }
    bench::reportPeakMemory(state);
}
BENCHMARK(BM_DeleteInLargeBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

TALVEK_BENCH_MAIN()

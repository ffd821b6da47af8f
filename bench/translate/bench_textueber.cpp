// Speed of the whole-text translator's work per word and per text, in its window on the
// virtual clock, with the German-English page on the list made from Debian's dictionaries:
//  - one word step: the word into the single-word field, the lookup 40 ms later, the answers
//    read 100 ms after that and appended to result lists of 1500 items (goal: 2 ms, so
//    that steps of 50 ms keep up);
//  - the preparation of a text of 32767 characters: the replace table twice and the split
//    (goal: 10 ms);
//  - the yellow-field fill from a list of 1501 lines (goal: 20 ms).
// Not a test: run by hand (build/bench/translate/bench_textueber).
#include "bench_main.h"

#include "WindowTestEnv.h"
#include "pages/PageHost.h"
#include "translate/TextSplit.h"
#include "translate/TextUeberA.h"
#include "dictionary/WordLists.h"

#include <QDateTime>
#include <QFile>

#include <memory>

using namespace talvek;
using namespace talvek::translate;
using namespace talvek::dictionary;

namespace {

// One installation per benchmark, gone before the application ends.
std::unique_ptr<test::WindowTestEnv> makeEnv()
{
    qputenv("TALVEK_DATA_DIR", TALVEK_BENCH_DATA_DIR);
    return std::make_unique<test::WindowTestEnv>();
}

void fillList(forms::ListBox *list, int items, const QString &stem)
{
    list->clear();
    QStringList lines;
    for (int i = 0; i < items; ++i)
        lines << stem + QString::number(i);
    list->addItems(lines);
}

void BM_WordStep(benchmark::State &state)
{
    auto e = makeEnv();
    if (!e->error().isEmpty())
        return state.SkipWithError(e->error().toStdString().c_str());
    TextUeberA &w = forms::form<TextUeberA>();
    w.wbrWebBrowser->load(QStringLiteral("T2"));
    if (!w.wbrWebBrowser->dictionaryProblem().isEmpty())
        return state.SkipWithError(w.wbrWebBrowser->dictionaryProblem().toStdString().c_str());
    {
        // A user's list is old: its index is trusted by size and time alone (a list made a
        // moment ago is checked against its content at every lookup).
        QFile list(wordListPath(LanguagePair::English));
        list.open(QIODevice::ReadWrite);
        list.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
    w.Option1_0->setValue(true);
    fillList(w.List1, 1500, QStringLiteral("answer "));
    fillList(w.List2, 1500, QStringLiteral("Antwort "));
    static const char *words[] = {"Haus", "rot", "Baum", "gehen", "Wasser", "schnell", "Tisch", "Stadt",
                                  "Auto", "Buch", "klein", "Hund", "Katze", "Zeit", "Weg", "Licht"};
    TestClock &clock = e->clock.clock;
    // The first lookup opens the list (and indexes it once): not part of a step.
    w.Text1->setText(QStringLiteral("warm"));
    clock.advance(140);
    w.List1->removeItem(w.List1->listCount() - 1);
    w.List2->removeItem(w.List2->listCount() - 1);
    qsizetype i = 0;
    for (auto _ : state) {
        w.Text1->setText(QString::fromUtf8(words[i++ % 16]));
        clock.advance(140);
        state.PauseTiming();
        w.List1->removeItem(w.List1->listCount() - 1);
        w.List2->removeItem(w.List2->listCount() - 1);
        state.ResumeTiming();
    }
    state.SetLabel(w.List1->itemText(1500).toStdString());
}
BENCHMARK(BM_WordStep)->Unit(benchmark::kMillisecond);

void BM_Split32767(benchmark::State &state)
{
    QString text;
    if (state.range(0) == 0) {
        // Prose: the tables work on every character; the split stops at the 1502nd word.
        const QString sentence = QStringLiteral("Das Haus ist rot, der Baum (grün) steht \"hier\"; a-b/c.\r\n");
        while (text.size() < 32767)
            text += sentence;
    } else {
        // 1400 long words: the split runs to the end.
        const QString word = QStringLiteral("Donaudampfschifffahrts ");
        while (text.size() < 32767)
            text += word;
    }
    text.truncate(32767);
    qsizetype count = 0;
    for (auto _ : state) {
        const QString once = applyReplaceTable(text, TableSide::German);
        const WordSplit s = splitWords(applyReplaceTable(once, TableSide::German));
        count = s.tooMany ? -1 : s.words.size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["words"] = double(count);
}
BENCHMARK(BM_Split32767)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_YellowFill1501(benchmark::State &state)
{
    auto e = makeEnv();
    if (!e->error().isEmpty())
        return state.SkipWithError(e->error().toStdString().c_str());
    TextUeberA &w = forms::form<TextUeberA>();
    fillList(w.List1, 1501, QStringLiteral("Tom & Jerry <b> "));
    fillList(w.List2, 1501, QStringLiteral("Haus & Hof "));
    bool first = true;
    for (auto _ : state) {
        // Alternately, so the yellow field really changes every time.
        w.fillYellowFrom(first ? w.List1 : w.List2, first ? w.Label2 : w.Label3);
        first = !first;
    }
    state.counters["chars"] = double(w.Text2->text().size());
}
BENCHMARK(BM_YellowFill1501)->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

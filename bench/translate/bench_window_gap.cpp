// The window's thread while a user's own large word list is indexed: a dictionary page
// naming a stand-alone list of 300000 word pairs with no index yet is loaded, and its
// search button is clicked every 50 ms until the answer is the list's own word. A 1 ms
// timer on the window's thread records the largest interval between its turns (the
// longest the window could not answer the user), and the time from the page's load to its
// first real answer (the largest gap of the runs, the medians of their gaps and
// answers), in a process that has drawn a page and spoken before, as a running program
// has. Not a test, run by hand (build/bench/translate/bench_window_gap).
#include "BenchFigures.h"
#include "bench_main.h"

#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "speech/Player.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

using namespace talvek;

namespace {

constexpr int kPairs = 300000;

const char kPage[] = "<html><body><form data-wordlist=\"TranslateDeGb/DeEn.txt\" data-language=\"Englisch\">"
                     "<input name=\"SuchDeu\"><input type=\"button\" name=\"suchenfeld\" data-action=\"lookup\" "
                     "data-query=\"SuchDeu\" data-direction=\"german\"></form><div data-hits=\"20\"></div>"
                     "<form><input name=\"Textfeld\"><input name=\"Textfeld2\"><input name=\"Textfeld3\"></form>"
                     "</body></html>";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// What a running program has done before it opens a dictionary page: drawn a page and
// spoken (the speech engine's first start takes some 40 ms of the window's thread once per
// process; that is not the word list's).
void warmUp()
{
    static bool warmed = false;
    if (warmed)
        return;
    warmed = true;
    pages::PageHost plain;
    plain.setPage(QByteArrayLiteral("<html><body><p>Hallo</p><form><input name=\"a\"></form></body></html>"),
                  QStringLiteral("Hallo.htm"));
    speech::Player player;
    player.speak(QStringLiteral("Hallo"));
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_WindowGapWhileOwnListIsIndexed(benchmark::State &state)
{
    warmUp();
    std::vector<double> gaps, answers;
    int allClicks = 0;
    double clickMs = 0;
    double clickingGapMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        qputenv("TALVEK_HOME", home.filePath(QStringLiteral("talvek")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QDir().mkpath(home.filePath(QStringLiteral("installed")));
        files::initProgramFolder(home.filePath(QStringLiteral("installed")));
        QByteArray list;
        list.reserve(kPairs * 32);
        for (int i = 0; i < kPairs; ++i)
            list += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + ", term\n";
        writeFile(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")), list);
        writeFile(files::programFile(QStringLiteral("Gross.htm")), kPage);
        state.ResumeTiming();

        int clicks = 0;
        QElapsedTimer sinceLoad;
        QElapsedTimer sinceTurn;
        qint64 largestGapNs = 0;
        qint64 longestClickNs = 0;
        qint64 largestGapClickingNs = 0; // from the first click on (the page drawn by then)
        QTimer turns;
        turns.setTimerType(Qt::PreciseTimer);
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            largestGapNs = std::max(largestGapNs, sinceTurn.nsecsElapsed());
            if (clicks > 0)
                largestGapClickingNs = std::max(largestGapClickingNs, sinceTurn.nsecsElapsed());
            sinceTurn.restart();
        });

        sinceLoad.start();
        pages::PageHost host;
        host.load(QStringLiteral("Gross.htm"));
        SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("wort123456"));
        double answerMs = -1;
        QEventLoop loop;
        QTimer clicker;
        clicker.setInterval(50);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            ++clicks;
            QElapsedTimer click;
            click.start();
            ClickPageElement(&host, QStringLiteral("suchenfeld"));
            longestClickNs = std::max(longestClickNs, click.nsecsElapsed());
            largestGapClickingNs = std::max(largestGapClickingNs, sinceTurn.nsecsElapsed());
            // The click itself counts too: the last one ends the loop before the next turn.
            largestGapNs = std::max(largestGapNs, sinceTurn.nsecsElapsed());
            if (ReadPageField(&host, 1, QStringLiteral("Textfeld2")) == QLatin1String("word123456, term")) {
                answerMs = sinceLoad.nsecsElapsed() / 1e6;
                loop.quit();
            }
        });
        // Only against a hang: a run that never answers ends after two minutes.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        sinceTurn.start();
        turns.start();
        clicker.start();
        loop.exec();
        turns.stop();
        clicker.stop();
        // The page's first click comes 50 ms after the load: the first real answer is counted
        // from the load, as a user who clicks at once meets it.
        gaps.push_back(double(largestGapNs) / 1e6);
        clickingGapMs = std::max(clickingGapMs, double(largestGapClickingNs) / 1e6);
        clickMs = std::max(clickMs, double(longestClickNs) / 1e6);
        answers.push_back(answerMs);
        allClicks += clicks;
    }
    state.counters["largest_gap_ms"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["median_gap_ms"] = bench::median(gaps);
    state.counters["first_answer_ms"] = bench::median(answers);
    state.counters["longest_click_ms"] = clickMs;
    state.counters["largest_gap_clicking_ms"] = clickingGapMs;
    state.counters["clicks"] = double(allClicks) / double(gaps.size());
    // Each run's gap and answer.
    std::string runs;
    for (size_t i = 0; i < gaps.size(); ++i)
        runs += (i ? " | " : "") + std::to_string(int(gaps[i] + 0.5)) + "/" + std::to_string(int(answers[i] + 0.5));
    state.SetLabel("gap/answer ms per run: " + runs);
    bench::reportPeakMemory(state);
}
BENCHMARK(BM_WindowGapWhileOwnListIsIndexed)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

TALVEK_BENCH_MAIN()

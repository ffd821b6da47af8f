// Speed of the speech service: a click on a speech page to the first audio buffer, the
// synthesis of a 1000-word text, and the memory the process has used (VmHWM).
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "speech/EspeakEngine.h"
#include "bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace talvek;

namespace {

// Repeats the 16 words in order and puts a full stop after every twelfth. words(1000) has 83 full
// stops, the last after word 996, and ends with four words and a space.
QString words(int n)
{
    static const QStringList pool = {"Heute", "schreibe", "ich", "dir", "eine", "kurze", "Nachricht", "über",
                                     "das", "Wetter", "und", "den", "Garten", "mit", "vielen", "Grüßen"};
    QString text;
    for (int i = 0; i < n; ++i)
        text += pool[i % pool.size()] + ((i % 12 == 11) ? QStringLiteral(". ") : QStringLiteral(" "));
    return text;
}

void BM_ClickToFirstAudio(benchmark::State &state)
{
    pages::PageHost host;
    host.load(QStringLiteral("sp"));
    bool gotAudio = false;
    QObject::connect(host.player(), &speech::Player::audioProduced, [&](qint64) { gotAudio = true; });
    const QString file = files::programFile(QStringLiteral("hilfe.txt"));
    for (auto _ : state) {
        // Cleared before the click, since a flag left from the previous iteration would end the
        // wait at once.
        gotAudio = false;
        SpeakViaPage(&host, file, QStringLiteral("#voice=name:lgx.de.bill#Das ist die Hilfe zu diesem Knopf."),
                     QStringLiteral("Hilfe"));
        QElapsedTimer guard;
        guard.start();
        // The limit keeps a run without sound from hanging; such an iteration counts with about
        // 5000 ms.
        while (!gotAudio && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ClickPageElement(&host, QStringLiteral("stop"));
    }
    talvek::bench::reportPeakMemory(state);
}
BENCHMARK(BM_ClickToFirstAudio)->Unit(benchmark::kMillisecond);

// The same while another host has just begun a text of the longest length one request
// speaks: the two take turns, so the click does not wait for the long text.
void BM_ClickToFirstAudioBesideLongText(benchmark::State &state)
{
    pages::PageHost central, hub;
    central.load(QStringLiteral("blank.htm"));
    hub.load(QStringLiteral("sp"));
    bool gotAudio = false;
    // Only the hub's player sets the flag, so audio of the long text cannot end the wait.
    QObject::connect(hub.player(), &speech::Player::audioProduced, [&](qint64) { gotAudio = true; });
    const QString k2 = files::programFile(QStringLiteral("K2.txt"));
    const QString hilfe = files::programFile(QStringLiteral("hilfe.txt"));
    // 8000 words make about 47,000 characters, which left() cuts to the limit. A limit above that
    // would leave the text shorter than the limit, and more words would be needed.
    const QString longText = words(8000).left(speech::kMaxSpokenChars);
    for (auto _ : state) {
        // The long text is started with the clock stopped, so the time begins with the hub's
        // click.
        state.PauseTiming();
        SpeakViaPage(&central, k2, longText, QStringLiteral("user2"));
        state.ResumeTiming();
        gotAudio = false;
        SpeakViaPage(&hub, hilfe, QStringLiteral("Das ist die Hilfe zu diesem Knopf."), QStringLiteral("Hilfe"));
        QElapsedTimer guard;
        guard.start();
        while (!gotAudio && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // Both hosts are stopped off the clock, so the next iteration begins its long text anew.
        state.PauseTiming();
        ClickPageElement(&hub, QStringLiteral("stop"));
        ClickPageElement(&central, QStringLiteral("stop"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClickToFirstAudioBesideLongText)->Unit(benchmark::kMillisecond);

void BM_Synthesize1000Words(benchmark::State &state)
{
    const QString text = words(1000);
    // Fetched before the loop, so whatever the first call to instance() sets up is not timed. The
    // engine is called directly here, without a page host or player.
    auto &engine = speech::EspeakEngine::instance();
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto result = engine.synthesize(text);
        bytes = result.pcm.size();
        benchmark::DoNotOptimize(bytes);
    }
    // Length of the audio from the last iteration, at two bytes a sample: 441,000 bytes at 22,050
    // samples a second would be 10 seconds.
    state.counters["audio_s"] = double(bytes) / 2 / engine.sampleRate();
    talvek::bench::reportPeakMemory(state);
}
BENCHMARK(BM_Synthesize1000Words)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ServiceMemory(benchmark::State &state)
{
    // one page host per speaking window of the suite, each with its player
    std::vector<std::unique_ptr<pages::PageHost>> hosts;
    for (auto _ : state) {
        // Destroys the hosts of the previous iteration first, so at most six exist at a time
        // however many iterations run.
        hosts.clear();
        for (const char *page : {"sp", "blank.htm", "Blank1.htm", "sprech.htm", "blank.htm", "sp"}) {
            hosts.push_back(std::make_unique<pages::PageHost>());
            hosts.back()->load(QString::fromLatin1(page));
        }
    }
    // The vector lives outside the loop, so the last six hosts still exist here. The peak belongs
    // to the whole process and never falls, so benchmarks run earlier in it count too.
    talvek::bench::reportPeakMemory(state);
}
BENCHMARK(BM_ServiceMemory)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, whose constructor picks the platform plugin.
    talvek::bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Replaces an inherited TALVEK_HOME, so the run works in a temporary folder that is deleted
    // when main returns.
    qputenv("TALVEK_HOME", home.path().toUtf8());
    const QString data = qEnvironmentVariableIsSet("TALVEK_DATA_DIR") ? qEnvironmentVariable("TALVEK_DATA_DIR")
                                                                       : QStringLiteral(TALVEK_BENCH_DATA_DIR);
    // An empty string means success; any other text is printed and ends the program before a
    // benchmark runs.
    const QString error = files::initProgramFolder(data);
    if (!error.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return talvek::bench::runBenchmarks(argc, argv, false);
}

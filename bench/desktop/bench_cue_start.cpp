// From play() to the cue's first sound at the sound server: a PulseAudio server of the
// benchmark's own (a null sink), the Morse dot cue played through the real player again
// and again, its first loud sample found in what the sink's monitor gives. Reported: the
// median and the slowest delay (ms) of the presses that were heard, how many were not, and
// how long play() itself took (µs, median). Not a
// test; run by hand (build/bench/desktop/bench_cue_start).
#include "bench_main.h"
#include "desktop/Sound.h"
#include "tests/support/MonitorRecorder.h"
#include "tests/support/SoundServer.h"

#include <algorithm>

using talvek::test::MonitorRecorder;
using talvek::test::steadyNs;

namespace {

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

void BM_CueStart(benchmark::State &state)
{
    talvek::test::SoundServer server;
    const QString error = server.start();
    if (!error.isEmpty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    server.useInThisProcess();
    MonitorRecorder recorder;
    if (!recorder.start(server.address())) {
        state.SkipWithError("cannot record the sink");
        return;
    }
    const QString dot = QStringLiteral(TALVEK_BENCH_DATA_DIR "/Sounds/pipPunkt.wav");
    talvek::desktop::SoundPlayer &player = talvek::desktop::SoundPlayer::real();
    const auto wait = [](const std::function<bool()> &done) { return QTest::qWaitFor(done, 1000); };
    // the connection is made and the cue read once before the count starts
    // (the monitor's first audio takes a while to come)
    if (!QTest::qWaitFor([&] { return recorder.frames() > MonitorRecorder::kRate / 5; }, 20000)) {
        state.SkipWithError("the sink's monitor sends no audio");
        return;
    }
    player.play(dot);
    if (!QTest::qWaitFor([&] { return !recorder.runs(0).isEmpty() && recorder.silentFor(300); }, 5000)) {
        state.SkipWithError("the first cue was not heard");
        return;
    }

    QList<double> delays, calls;
    int unheard = 0;
    for (auto _ : state) {
        const qint64 from = recorder.frames();
        const qint64 pressed = steadyNs();
        player.play(dot);
        const qint64 returned = steadyNs();
        calls << (returned - pressed) / 1e3;
        if (!wait([&] { return !recorder.runs(from).isEmpty(); })) {
            ++unheard; // a press without a sound: counted apart, not in the delays
            state.SetIterationTime(1);
            continue;
        }
        const double delay = (recorder.arrivalNs(recorder.runs(from).first().begin) - pressed) / 1e6;
        state.SetIterationTime(delay / 1000);
        delays << delay;
        // a key user's pace: the next press when this dot has ended (at the latest a second on)
        (void)wait([&] { return recorder.silentFor(200); });
    }
    state.counters["median_ms"] = median(delays);
    state.counters["slowest_ms"] = delays.isEmpty() ? 0 : *std::max_element(delays.begin(), delays.end());
    state.counters["unheard"] = unheard;
    state.counters["play_us"] = median(calls);
    player.stop();
    recorder.stop();
}
BENCHMARK(BM_CueStart)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

TALVEK_BENCH_MAIN()

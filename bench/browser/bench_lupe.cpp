// The screen magnifier's frame: one tick's screen copy (N x N), its stretch over the
// client area and the paint of the window, for N = 16, 64 and 150 in the window as
// designed (318 x 280 pixels) and in one of 1024 x 768. Frames per second and CPU time per
// frame, with the screen's refresh rate beside them. Goals: 3 ms per frame at the design
// size, 16 ms at 1024 x 768.
#include "bench_main.h"

#include "browser/Lupe.h"
#include "clock/TestClock.h"
#include "desktop/Screen.h"
#include "desktop/TestDesktop.h"
#include "forms/Form.h"

#include <QGuiApplication>
#include <QScreen>

using talvek::browser::Lupe;

namespace {

// The window at the given client size with N typed, its timer held by a virtual clock.
Lupe &magnifier(int n, int width, int height)
{
    Lupe &w = talvek::forms::form<Lupe>();
    w.resize(width, height);
    w.Text1->setText(QString::number(n));
    QCoreApplication::processEvents();
    return w;
}

void frameCounters(benchmark::State &state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (QScreen *s = QGuiApplication::primaryScreen())
        state.counters["refresh_Hz"] = s->refreshRate();
}

// A whole tick on the real screen: copy, stretch, paint.
void BM_LupeFrame(benchmark::State &state)
{
    if (!talvek::desktop::Screen::real().canRead()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    talvek::TestClockGuard clock;
    Lupe &w = magnifier(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state)
        w.Timer1->fire();
    frameCounters(state);
    talvek::forms::destroyAllForms();
}

// The screen copy alone.
void BM_LupeGrab(benchmark::State &state)
{
    talvek::desktop::Screen &screen = talvek::desktop::Screen::real();
    if (!screen.canRead()) {
        state.SkipWithError("needs an X server (QT_QPA_PLATFORM=xcb)");
        return;
    }
    const int n = int(state.range(0));
    for (auto _ : state) {
        const talvek::desktop::ScreenSpot spot = screen.pointerSpot();
        QImage shot = screen.grab(spot, QRect(QPoint(0, 0), QSize(n, n)));
        benchmark::DoNotOptimize(shot);
    }
    frameCounters(state);
}

// Stretch and paint from a test screen (any platform).
void BM_LupeStretchPaint(benchmark::State &state)
{
    talvek::desktop::TestScreenGuard screen;
    screen.screen.picture = QImage(1280, 1024, QImage::Format_RGB32);
    screen.screen.picture.fill(Qt::darkCyan);
    screen.screen.pointer = QPoint(640, 512);
    talvek::TestClockGuard clock;
    Lupe &w = magnifier(int(state.range(0)), int(state.range(1)), int(state.range(2)));
    for (auto _ : state) {
        w.Timer1->fire();
        screen.screen.grabs.clear();
    }
    frameCounters(state);
    talvek::forms::destroyAllForms();
}

void sizes(benchmark::internal::Benchmark *b)
{
    for (const auto &[w, h] : {std::pair{318, 280}, std::pair{1024, 768}})
        for (int n : {16, 64, 150})
            b->Args({n, w, h});
    // Wall-clock time per frame (and frames per second by it); the CPU column is the CPU per frame.
    b->ArgNames({"N", "w", "h"})->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
}

} // namespace

BENCHMARK(BM_LupeFrame)->Apply(sizes);
BENCHMARK(BM_LupeStretchPaint)->Apply(sizes);
BENCHMARK(BM_LupeGrab)->Arg(16)->Arg(64)->Arg(150)->ArgName("N")->Unit(benchmark::kMicrosecond)->UseRealTime();

TALVEK_BENCH_MAIN()

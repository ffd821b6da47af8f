// Speed of one scanning step of the Morse window on the virtual clock: the tick posts TAB,
// the focus moves to the next control of group 1, which writes its help sentence, asks for
// it to be spoken ("Hilfe automatisch lesen !" chosen) and takes the focus colour, and the
// control it left gets its own colour back. Beside it the bare step of Qt: a plain window
// of 40 buttons whose timer posts TAB, the button that gets the focus shows its sentence
// in a label and takes a colour. Goal: a scanning step costs at most twice the bare one,
// and no step takes longer than 20 ms with the machine under a load of 20 (LoadGenerator.h:
// spinning and disk-syncing threads, bounded in time).
//
// Each case reports the wall time per step (the benchmark's time, and the median, 90th
// percentile and longest step as counters), the window thread's processor time per step,
// and the steps over 20 ms. Not a test: run by hand (build/bench/morse/bench_morse).
#include "bench_main.h"
#include "LoadGenerator.h"

#include "WindowTestEnv.h"
#include "clock/Timer.h"
#include "files/BackgroundWrites.h"
#include "morse/morse.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace talvek;

namespace {

constexpr int kStepsPerRun = 1000;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Times step() kStepsPerRun times per iteration and reports the distribution.
template <class Step>
void timeSteps(benchmark::State &state, Step step)
{
    std::vector<double> ms;
    ms.reserve(size_t(kStepsPerRun) * 8);
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = threadCpuMs();
        for (int i = 0; i < kStepsPerRun; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        cpu += threadCpuMs() - cpu0;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = ms.empty() ? 0.0 : ms.back();
    state.counters["over_20ms"] = double(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 20; }));
    state.counters["window_cpu_ms"] = ms.empty() ? 0.0 : cpu / double(ms.size());
    state.SetItemsProcessed(int64_t(ms.size()));
}

void BM_BareQtStep(benchmark::State &state)
{
    std::unique_ptr<bench::LoadGenerator> load;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *sentence = new QLabel(QStringLiteral(" Hilfe"));
    layout->addWidget(sentence);
    std::vector<QPushButton *> buttons;
    for (int i = 0; i < 40; ++i) {
        auto *b = new QPushButton(QStringLiteral("Knopf %1").arg(i));
        b->setFocusPolicy(Qt::TabFocus);
        b->installEventFilter(&window);
        layout->addWidget(b);
        buttons.push_back(b);
    }
    // The focus colour and the sentence, as the Morse window's controls show them.
    struct Focus : QObject {
        QLabel *sentence;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            auto *b = qobject_cast<QPushButton *>(o);
            if (b && e->type() == QEvent::FocusIn) {
                sentence->setText(QStringLiteral("Hilfe zu ") + b->text());
                b->setStyleSheet(QStringLiteral("background: #FFFFE0"));
            } else if (b && e->type() == QEvent::FocusOut) {
                b->setStyleSheet(QString());
            }
            return false;
        }
    } focus;
    focus.sentence = sentence;
    for (QPushButton *b : buttons)
        b->installEventFilter(&focus);
    window.show();
    QApplication::setActiveWindow(&window);
    buttons.front()->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (state.range(0) > 0)
        load = std::make_unique<bench::LoadGenerator>(int(state.range(0)));
    // The tick's work, as a timer of the event loop would run it.
    const auto tick = [] {
        QWidget *target = QApplication::focusWidget();
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
    };
    timeSteps(state, [&] {
        tick();
        QCoreApplication::sendPostedEvents();
    });
}
BENCHMARK(BM_BareQtStep)->ArgName("load")->Arg(0)->Arg(20)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ScanStep(benchmark::State &state)
{
    qputenv("TALVEK_DATA_DIR", TALVEK_BENCH_DATA_DIR);
    auto e = std::make_unique<test::WindowTestEnv>();
    if (!e->error().isEmpty())
        return state.SkipWithError(e->error().toStdString().c_str());
    morse::morse &m = test::showActive<morse::morse>();
    m.Option5[1]->setValue(true); // every step asks for its sentence to be spoken
    m.HScroll3->setValue(10);
    m.tabulatorForm->click(); // group 1, the scan running from the Morse key
    m.mausLR->setFocus(Qt::OtherFocusReason);
    m.Timer20->setInterval(10);
    m.Timer20->setEnabled(true);
    TestClock &clock = e->clock.clock;
    {
        std::unique_ptr<bench::LoadGenerator> load;
        if (state.range(0) > 0)
            load = std::make_unique<bench::LoadGenerator>(int(state.range(0)));
        timeSteps(state, [&] {
            clock.advance(10);
            QCoreApplication::sendPostedEvents();
        });
    }
    QWidget *f = QApplication::focusWidget();
    state.SetLabel(f ? f->objectName().toStdString() : "no focus");
    m.Timer20->setEnabled(false);
    files::waitForBackgroundWrites(10000);
    forms::destroyAllForms();
    e.reset();
}
BENCHMARK(BM_ScanStep)->ArgName("load")->Arg(0)->Arg(20)->Iterations(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

TALVEK_BENCH_MAIN()

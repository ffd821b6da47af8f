// Speed of one scanning step of the Morse window on the virtual clock: the tick posts TAB,
// the focus moves to the next control of group 1, which writes its help sentence, asks for
// it to be spoken ("Hilfe automatisch lesen !" chosen) and takes the focus colour, and the
// control it left gets its own colour back. Goal: 2 ms median, so that a scan at 10 ms
// leaves the event loop free. Not a test: run by hand (build/bench/morse/bench_morse).
#include "bench_main.h"

#include "WindowTestEnv.h"
#include "morse/morse.h"

#include <memory>

using namespace talvek;

namespace {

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
    for (auto _ : state) {
        clock.advance(10);
        QCoreApplication::sendPostedEvents();
    }
    QWidget *f = QApplication::focusWidget();
    state.SetLabel(f ? f->objectName().toStdString() : "no focus");
    m.Timer20->setEnabled(false);
    forms::destroyAllForms();
    e.reset();
}
BENCHMARK(BM_ScanStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

TALVEK_BENCH_MAIN()

// The window thread's pace while the print server is asked, against print servers that do
// not serve: the page setup's printer lookup ("Seite einrichten" of the talking browser) and
// a print job (the contact programs' "ausdrucken"), each against a server that takes the
// connection and never answers ("silent"), one that hangs up once a request has come
// ("hangs up") and a port that nobody listens at ("refused"). A timer of 5 ms on the window
// thread counts the turns of its event loop and keeps the longest time between two of them;
// largest_gap_ms is that time over all rounds (goal: under 100 ms, also beside other work),
// turns_per_s how often the loop turned. The page setup's dialog, where it comes up, is
// closed at once and ends the round. Not a test, run by hand:
//   build/bench/print/bench_print_pace [--benchmark_filter=Silent]

#include "bench_main.h"
#include "tests/support/CupsServer.h"
#include "tests/support/Loopback.h"

#include "forms/Dialogs.h"
#include "forms/PrintModule.h"
#include "forms/Printer.h"
#include "forms/TestDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageSetupDialog>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace talvek;

namespace {

enum Kind { Silent, HangsUp, Refused };

// The print server of a round; CUPS_SERVER points at it while the object lives.
class FaultyServer {
public:
    explicit FaultyServer(Kind kind)
    {
        int port = 0;
        if (kind == Refused) {
            const int fd = test::listenOnLoopback(port);
            ::close(fd);
        } else {
            m_server = std::make_unique<test::BrokenPrintServer>(kind == Silent ? test::BrokenPrintServer::Silent
                                                                                : test::BrokenPrintServer::HangsUp);
            port = m_server->port();
        }
        m_old = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(port));
    }
    ~FaultyServer() { qputenv("CUPS_SERVER", m_old); }

private:
    std::unique_ptr<test::BrokenPrintServer> m_server;
    QByteArray m_old;
};

// Message boxes answered at once (the page setup tells a silent server in one); the page
// setup itself is Qt's real dialog.
struct RealPageSetup : forms::TestDialogs {
    std::optional<QPageLayout> pageSetup(const forms::PageSetupRequest &r) override
    {
        return forms::Dialogs::real().pageSetup(r);
    }
};

// Turns of the window thread's event loop while it runs: how many, and the longest time
// between two of them (from its start on).
class Pace {
public:
    Pace()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            ++m_turns;
        });
    }
    void start()
    {
        m_since.start();
        m_timer.start();
    }
    void stop()
    {
        if (!m_timer.isActive())
            return;
        m_timer.stop();
        m_longest = std::max(m_longest, m_since.elapsed());
    }
    qint64 longest() const { return m_longest; }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_turns = 0;
};

void report(benchmark::State &state, qint64 longest, int turns, qint64 ms)
{
    state.counters["largest_gap_ms"] = benchmark::Counter(double(longest));
    state.counters["turns_per_s"] = benchmark::Counter(ms > 0 ? turns * 1000.0 / double(ms) : 0);
}

// Closes the page setup dialog once it is up, and stops the pace before its own loop runs;
// it looks every 10 ms until then, or until the round ends (*looking false).
void closeDialogWhenUp(Pace &pace, bool *shown, std::shared_ptr<bool> looking)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&pace, shown, looking, weak = std::weak_ptr<std::function<void()>>(poll)] {
        if (!*looking)
            return;
        if (auto *d = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget())) {
            pace.stop();
            *shown = true;
            d->reject();
        } else if (auto again = weak.lock()) {
            QTimer::singleShot(10, [again] { (*again)(); });
        }
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

void BM_PageSetupLookup(benchmark::State &state, Kind kind)
{
    if (!forms::printModule())
        return state.SkipWithError("the printing's library is missing");
    FaultyServer server(kind);
    RealPageSetup dialogs;
    SeamInstall<forms::Dialogs> installed(&dialogs);
    const int oldLimit = forms::printTimeLimit();
    forms::setPrintTimeLimit(2000);
    qint64 longest = 0, ms = 0;
    int turns = 0;
    for (auto _ : state) {
        Pace pace;
        bool shown = false;
        const auto looking = std::make_shared<bool>(true);
        closeDialogWhenUp(pace, &shown, looking);
        QElapsedTimer round;
        round.start();
        pace.start();
        (void)forms::pageSetup(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        pace.stop();
        *looking = false;
        ms += round.elapsed();
        longest = std::max(longest, pace.longest());
        turns += pace.turns();
        if (shown != (kind != Silent)) {
            forms::setPrintTimeLimit(oldLimit);
            return state.SkipWithError(shown ? "a dialog came from a silent server" : "no dialog came");
        }
    }
    forms::setPrintTimeLimit(oldLimit);
    report(state, longest, turns, ms);
}

void BM_PrintJob(benchmark::State &state, Kind kind)
{
    if (!forms::printModule())
        return state.SkipWithError("the printing's library is missing");
    FaultyServer server(kind);
    const int oldLimit = forms::printTimeLimit();
    forms::setPrintTimeLimit(3000);
    QTextDocument doc(QStringLiteral("Erste #ausdrucken# Nachricht"));
    qint64 longest = 0, ms = 0;
    int turns = 0;
    for (auto _ : state) {
        Pace pace;
        bool over = false;
        QElapsedTimer round;
        round.start();
        pace.start();
        forms::startPrint(doc, QStringLiteral("Nachricht"), QPageLayout(), nullptr,
                          [&over](forms::PrintOutcome) { over = true; });
        bench::runEventsUntil([&over] { return over; });
        pace.stop();
        ms += round.elapsed();
        longest = std::max(longest, pace.longest());
        turns += pace.turns();
    }
    forms::setPrintTimeLimit(oldLimit);
    report(state, longest, turns, ms);
}

// A silent server holds each round for the whole time limit: a few rounds are enough.
#define TALVEK_PACE(fn, name, kind)                                                                \
    BENCHMARK_CAPTURE(fn, name, kind)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime()
TALVEK_PACE(BM_PageSetupLookup, silent, Silent);
TALVEK_PACE(BM_PageSetupLookup, hangs_up, HangsUp);
TALVEK_PACE(BM_PageSetupLookup, refused, Refused);
TALVEK_PACE(BM_PrintJob, silent, Silent);
TALVEK_PACE(BM_PrintJob, hangs_up, HangsUp);
TALVEK_PACE(BM_PrintJob, refused, Refused);

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    const int result = bench::runBenchmarks(argc, argv, true);
    // The program's end steps (the print worker and any printer lookup still out are
    // stopped and waited for) run as the event loop ends.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    app.exec();
    return result;
}

// Start of talvek: the time from launching the program until its hub window is shown,
// and the program's peak memory once idle, and whether Qt WebEngine is mapped into it after
// the start (it must not be: the web view's engine is loaded at the first web page), beside a bare Qt window measured the same way
// in the same run. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   build/bench/shell/bench_shell
#include "bench_main.h"
#include "bench/ProcMemory.h"
#include "shell/ShownReporter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstring>

namespace {

const char *kMarker = talvek::shell::kHubShownMarker;

// Whether a Qt WebEngine library (or the suite's web view engine) is mapped into pid.
bool webEngineMapped(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray maps = f.readAll();
    return maps.contains("libQt6WebEngine") || maps.contains("talvek_webengine");
}

// Launches program with args, waits for the marker line, lets it idle, reads its memory
// and its mapped libraries and ends it. Returns the milliseconds until the marker (-1 on
// failure).
double runOnce(const QString &program, const QStringList &args, const QProcessEnvironment &env, double &peakKb,
               double &rssKb, bool &webEngine)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    QByteArray out;
    while (!out.contains(kMarker) && t.elapsed() < 30000 && p.state() == QProcess::Running) {
        p.waitForReadyRead(1000);
        out += p.readAllStandardOutput();
    }
    const double ms = out.contains(kMarker) ? t.nsecsElapsed() / 1e6 : -1;
    // Idle for a moment, then read the memory.
    p.waitForFinished(500);
    peakKb = talvek::bench::procKb(p.processId(), "status", "VmHWM");
    rssKb = talvek::bench::procKb(p.processId(), "status", "VmRSS");
    webEngine = webEngineMapped(p.processId());
    p.kill();
    p.waitForFinished(5000);
    return ms;
}

void measure(benchmark::State &state, const QString &program, const QStringList &args, bool talvek)
{
    double peak = 0, rss = 0;
    bool webEngine = false, anyWebEngine = false;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TALVEK_HOME"), home.path());
        env.insert(QStringLiteral("TALVEK_DATA_DIR"), QStringLiteral(TALVEK_BENCH_DATA_DIR));
        env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));
        if (talvek) {
            // A later start: the installation's first start (help window, files) is behind it.
            QFile favo(QDir(home.path()).filePath(QStringLiteral("favo.txt")));
            favo.open(QIODevice::WriteOnly);
        }
        const double ms = runOnce(program, args, env, peak, rss, webEngine);
        anyWebEngine = anyWebEngine || webEngine;
        if (ms < 0) {
            state.SkipWithError("the program did not report its window");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["peak_kB"] = benchmark::Counter(peak);
    state.counters["idle_rss_kB"] = benchmark::Counter(rss);
    state.counters["webengine_mapped"] = benchmark::Counter(anyWebEngine ? 1 : 0);
    std::printf("%s: WebEngine libraries mapped after the start: %s\n", talvek ? "talvek" : "bare window",
                anyWebEngine ? "yes" : "no");
}

void BM_TalvekStartUntilHubShown(benchmark::State &state)
{
    measure(state, QStringLiteral(TALVEK_BINARY), {}, true);
}
BENCHMARK(BM_TalvekStartUntilHubShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_BareQtWindowShown(benchmark::State &state)
{
    measure(state, QCoreApplication::applicationFilePath(), {QStringLiteral("--bare-window")}, false);
}
BENCHMARK(BM_BareQtWindowShown)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The comparison program: one plain QWidget of the hub's size, the same marker.
int bareWindow(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget w;
    w.resize(559, 333);
    w.show();
    talvek::shell::ShownReporter::watch(w, &app);
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    talvek::bench::offscreenUnlessSet();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--bare-window") == 0)
            return bareWindow(argc, argv);
    QApplication app(argc, argv);
    return talvek::bench::runBenchmarks(argc, argv, true);
}

// Start of every program of the suite beside a bare Qt window (bench_bare_window: one
// window of 40 buttons): the time from launching a program until the window system shows
// its main window, and its memory once it idles after the start (resident and
// proportional set size), under one X server, the programs taking turns round after round
// so that a busy moment of the machine falls on all of them alike.
//
//   build/bench/start/bench_start [--rounds N] [--idle-ms MS] [--only NAME,...] [--programs-from DIR]
//                                 [--compare-with DIR]
//
// --programs-from takes the suite's programs from DIR (an installation, or copies of an
// earlier build to compare with); the bare window is always the one built here.
// --compare-with runs the programs of DIR too, in the same rounds (named "NAME (DIR)"), so
// that two builds are compared under the same load.
// Uses the X server of DISPLAY, or starts an Xvfb of its own where DISPLAY is empty. Each
// program runs in a program folder and settings folder of the benchmark's own, both
// prepared by a first, uncounted round (a later start of an installation, as users meet
// it; the page cache is warm too). The goal: at most 1.5 times the bare window's start
// time and at most twice its idle memory for every program. The goal reads the resident
// set: the proportional set also depends on which other processes share the libraries at
// that moment (another Qt program, a test run), so it is shown beside it only.
#include "bench/BenchFigures.h"
#include "bench/ProcMemory.h"
#include "bench/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <optional>
#include <vector>

namespace {

using talvek::bench::median;

struct Program {
    QString name;
    QString binary;
    QByteArray marker; // the line it prints once its main window is shown
    std::vector<double> ms, rssKb, pssKb;
    int failures = 0;
};

// Runs program once: start, wait for its line, idle, read its memory, end it.
bool runOnce(Program &p, const QProcessEnvironment &env, int idleMs, bool counted)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    process.start(p.binary, {});
    if (!process.waitForStarted(10000))
        return false;
    QByteArray out;
    while (!out.contains(p.marker) && t.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        out += process.readAllStandardOutput();
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const bool shown = out.contains(p.marker);
    if (shown) {
        QThread::msleep(idleMs);
        if (counted) {
            p.ms.push_back(ms);
            p.rssKb.push_back(talvek::bench::procKb(process.processId(), "status", "VmRSS"));
            p.pssKb.push_back(talvek::bench::procKb(process.processId(), "smaps_rollup", "Pss"));
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 16;
    int idleMs = 1500;
    QStringList only;
    QString programsFrom;
    QString compareWith;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rounds" && i + 1 < args.size())
            rounds = qMax(1, args[++i].toInt());
        else if (args[i] == u"--idle-ms" && i + 1 < args.size())
            idleMs = qMax(0, args[++i].toInt());
        else if (args[i] == u"--only" && i + 1 < args.size())
            only = args[++i].split(u',');
        else if (args[i] == u"--programs-from" && i + 1 < args.size())
            programsFrom = args[++i];
        else if (args[i] == u"--compare-with" && i + 1 < args.size())
            compareWith = args[++i];
        else {
            std::fprintf(stderr,
                         "usage: %s [--rounds N] [--idle-ms MS] [--only NAME,...] [--programs-from DIR] [--compare-with DIR]\n",
                         argv[0]);
            return 2;
        }
    }

    std::vector<Program> programs = {
        {QStringLiteral("bare window"), QStringLiteral(TALVEK_BENCH_BARE_WINDOW), "bare window shown"},
        {QStringLiteral("talvek"), QStringLiteral(TALVEK_BENCH_TALVEK), "talvek: hub shown"},
        {QStringLiteral("Talvek-NR"), QStringLiteral(TALVEK_BENCH_TALVEK_NR), "Talvek-NR: Gast1 shown"},
        {QStringLiteral("Talvek-OT"), QStringLiteral(TALVEK_BENCH_TALVEK_OT), "Talvek-OT: Gast1 shown"},
        {QStringLiteral("Start-Talvek"), QStringLiteral(TALVEK_BENCH_STARTER), "Start-Talvek: erste shown"},
        {QStringLiteral("Systemtest"), QStringLiteral(TALVEK_BENCH_SYSTEMTEST), "Systemtest: Form1 shown"},
    };
    if (!programsFrom.isEmpty())
        for (auto p = programs.begin() + 1; p != programs.end(); ++p)
            p->binary = QDir(programsFrom).filePath(p->name);
    if (!only.isEmpty())
        programs.erase(std::remove_if(programs.begin() + 1, programs.end(),
                                      [&](const Program &p) { return !only.contains(p.name); }),
                       programs.end());
    if (!compareWith.isEmpty()) {
        const size_t own = programs.size();
        for (size_t i = 1; i < own; ++i) {
            Program other = programs[i];
            other.binary = QDir(compareWith).filePath(other.name);
            other.name += QStringLiteral(" (%1)").arg(compareWith);
            programs.push_back(other);
        }
    }

    QProcess xvfb;
    const std::optional<QString> shown = talvek::bench::displayOrOwnXvfb(xvfb);
    if (!shown) {
        std::fprintf(stderr, "no X server: DISPLAY is empty and Xvfb does not start\n");
        return 1;
    }
    const QString display = *shown;

    QTemporaryDir home, config, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TALVEK_DATA_DIR"), QStringLiteral(TALVEK_BENCH_DATA_DIR));
    env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));

    std::printf("X server %s, %d rounds, memory read %d ms after the window is shown\n", qPrintable(display), rounds,
                idleMs);
    // The uncounted round: the program folder, the settings and the page cache are made.
    for (Program &p : programs)
        if (!runOnce(p, env, 0, false))
            std::printf("%s: no line \"%s\" in the first round\n", qPrintable(p.name), p.marker.constData());
    for (int round = 0; round < rounds; ++round)
        for (Program &p : programs)
            if (!runOnce(p, env, idleMs, true))
                ++p.failures;

    const Program &bare = programs.front();
    const double bareMs = median(bare.ms), bareRss = median(bare.rssKb), barePss = median(bare.pssKb);
    std::printf("\n%-24s %9s %7s %10s %7s %10s %7s %s\n", "program", "start ms", "x bare", "RSS MB", "x bare",
                "PSS MB", "x bare", "goal (1.5x start, 2x RSS)");
    bool allKept = true;
    for (const Program &p : programs) {
        const double ms = median(p.ms), rss = median(p.rssKb), pss = median(p.pssKb);
        const double tRatio = bareMs > 0 ? ms / bareMs : 0;
        const double rssRatio = bareRss > 0 ? rss / bareRss : 0;
        const double pssRatio = barePss > 0 ? pss / barePss : 0;
        const bool kept = p.ms.size() > 0 && tRatio <= 1.5 && rssRatio <= 2.0;
        if (&p != &bare)
            allKept = allKept && kept;
        std::printf("%-24s %9.1f %7.2f %10.1f %7.2f %10.1f %7.2f %s%s\n", qPrintable(p.name), ms, tRatio, rss / 1024,
                    rssRatio, pss / 1024, pssRatio, &p == &bare ? "" : kept ? "kept" : "MISSED",
                    p.failures ? qPrintable(QStringLiteral(" (%1 runs without the line)").arg(p.failures)) : "");
    }
    std::printf("(medians of %d interleaved starts each)\n", rounds);
    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return allKept ? 0 : 1;
}

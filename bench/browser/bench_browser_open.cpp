// The talking browser's open beside a bare web view (bench_bare_webview), under one X
// server: the time from launching the program until the window system shows a window named
// after the start page ("Sound-Sprach-Browser - Startseite"), for talvek with its start
// option "Start automatisch mit Browser" (the hub starts, then the browser opens the start
// page) and for the bare view on the same page file. The two take turns round after round,
// so that a busy moment of the machine falls on both alike. The goal: at most 1.2 times the
// bare view's time. Also counted: the starts in which the program's error output carries the
// engine's warning about unshared OpenGL contexts.
//
//   build/bench/browser/bench_browser_open [--rounds N] [--talvek PATH]
//
// Uses the X server of DISPLAY, or starts an Xvfb of its own where DISPLAY is empty. Both
// run in a program folder and settings folder of the benchmark's own, prepared by a first,
// uncounted round of each.
#include "bench/BenchFigures.h"
#include "bench/XvfbServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "tests/support/XWindows.h"

#include <X11/Xatom.h>

namespace {

using talvek::bench::median;

const QByteArray kTitle("Sound-Sprach-Browser - Startseite");

struct Program {
    QString name;
    QString binary;
    QStringList arguments;
    double designedWaitMs = 0; // what the program waits by design before it opens the page
    std::vector<double> ms;
    int failures = 0;
    int warned = 0;
};

// The process that owns window (its _NET_WM_PID), or 0.
qint64 windowPid(Display *dpy, Window window)
{
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// Runs program once: start, wait until its window named kTitle is viewable, end it.
bool runOnce(Display *dpy, Program &p, const QProcessEnvironment &env, bool counted)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    process.start(p.binary, p.arguments);
    if (!process.waitForStarted(10000))
        return false;
    const qint64 pid = process.processId();
    bool shown = false;
    while (!shown && t.elapsed() < 60000 && process.state() == QProcess::Running) {
        const Window w = talvek::test::findWindow(dpy, DefaultRootWindow(dpy), kTitle, [&](Window candidate) {
            return windowPid(dpy, candidate) == pid && talvek::test::isViewable(dpy, candidate);
        });
        shown = w != 0;
        if (!shown)
            QThread::msleep(5);
    }
    const double ms = t.nsecsElapsed() / 1e6;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (counted && shown) {
        p.ms.push_back(ms);
        if (process.readAllStandardError().contains("AA_ShareOpenGLContexts"))
            ++p.warned;
    }
    QThread::msleep(300); // the engine's helper processes end after their program
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 10;
    QString talvekBinary = QStringLiteral(TALVEK_BENCH_TALVEK);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rounds" && i + 1 < args.size())
            rounds = qMax(1, args[++i].toInt());
        else if (args[i] == u"--talvek" && i + 1 < args.size())
            talvekBinary = args[++i];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--talvek PATH]\n", argv[0]);
            return 2;
        }
    }

    QProcess xvfb;
    const std::optional<QString> shown = talvek::bench::displayOrOwnXvfb(xvfb);
    if (!shown) {
        std::fprintf(stderr, "no X server: DISPLAY is empty and Xvfb does not start\n");
        return 1;
    }
    const QString display = *shown;
    Display *dpy = XOpenDisplay(display.toLocal8Bit().constData());
    if (!dpy) {
        std::fprintf(stderr, "cannot open the X server %s\n", qPrintable(display));
        return 1;
    }

    QTemporaryDir home, config, runtime;
    {
        // talvek's start option: the browser at start.
        QFile option(QDir(home.path()).filePath(QStringLiteral("reg2.txt")));
        if (!option.open(QIODevice::WriteOnly))
            return 1;
        option.write("True\r\nFalse\r\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("TALVEK_DATA_DIR"), QStringLiteral(TALVEK_BENCH_DATA_DIR));
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));

    // talvek copies the start page into the program folder in its first round; the bare view
    // shows that same file.
    const QString page = QUrl::fromLocalFile(QDir(home.path()).filePath(QStringLiteral("hilfe/index2.html"))).toString();
    std::vector<Program> programs = {
        {QStringLiteral("bare web view"), QStringLiteral(TALVEK_BENCH_BARE_WEBVIEW), {page}},
        {QStringLiteral("talvek browser"), talvekBinary, {}, 700},
    };

    std::printf("X server %s, %d rounds, page %s\n", qPrintable(display), rounds, qPrintable(page));
    std::fflush(stdout);
    for (auto p = programs.rbegin(); p != programs.rend(); ++p)
        if (!runOnce(dpy, *p, env, false))
            std::printf("%s: no window \"%s\" in the first round\n", qPrintable(p->name), kTitle.constData());
    for (int round = 0; round < rounds; ++round)
        for (Program &p : programs)
            if (!runOnce(dpy, p, env, true))
                ++p.failures;

    const double bareMs = median(programs.front().ms);
    std::printf("\n%-16s %11s %14s %7s %s\n", "program", "to page ms", "less the wait", "x bare", "goal (1.2x)");
    bool kept = true;
    for (const Program &p : programs) {
        const double ms = median(p.ms);
        const double net = ms - p.designedWaitMs;
        const double ratio = bareMs > 0 ? net / bareMs : 0;
        const bool bare = &p == &programs.front();
        const bool pKept = !p.ms.empty() && ratio <= 1.2;
        if (!bare)
            kept = kept && pKept;
        std::printf("%-16s %11.1f %14.1f %7.2f %s%s%s\n", qPrintable(p.name), ms, net, ratio, bare ? "" : pKept ? "kept" : "MISSED",
                    p.warned ? qPrintable(QStringLiteral(" (OpenGL warning in %1 starts)").arg(p.warned)) : "",
                    p.failures ? qPrintable(QStringLiteral(" (%1 starts without the page)").arg(p.failures)) : "");
    }
    std::printf("(medians of %d interleaved starts each)\n", rounds);
    XCloseDisplay(dpy);
    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return kept ? 0 : 1;
}

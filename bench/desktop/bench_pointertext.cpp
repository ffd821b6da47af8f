// The pointer text reader against another program on the accessibility bus: one pass that
// fetches a new caption (the pointer moved from one button to another), and the CPU the
// open reader takes over a minute with the pointer resting (goal: 2 % of one core or
// less). Needs an X server (DISPLAY); starts its own accessibility bus (server/atspi-bus)
// and the probe program of the tests. Run by hand:
//   QT_QPA_PLATFORM=xcb build/bench/desktop/bench_pointertext
// TALVEK_BENCH_IDLE_SECONDS shortens the idle minute.

#include "bench_main.h"

#include "browser/mauszeiger.h"
#include "desktop/PointerText.h"
#include "forms/Form.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

// The bus and the probe, for the whole run.
struct Desktop {
    QTemporaryDir busDir;
    QProcess probe;
    QMap<QString, QPoint> places;
    QString error;

    Desktop()
    {
        if (QProcess::execute(QStringLiteral(TALVEK_ATSPI_BUS_SCRIPT), {QStringLiteral("start"), busDir.path()}) != 0) {
            error = QStringLiteral("the accessibility bus did not start");
            return;
        }
        QFile address(busDir.filePath(QStringLiteral("address")));
        address.open(QIODevice::ReadOnly);
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.readAll().trimmed());
        qunsetenv("AT_SPI_BUS_ADDRESS");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(TALVEK_POINTER_TEXT_PROBE), {});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && probe.waitForReadyRead(500)) {
            while (probe.canReadLine()) {
                const QList<QByteArray> parts = probe.readLine().trimmed().split(' ');
                if (parts.value(0) == "ready")
                    return;
                if (parts.size() == 3)
                    places.insert(QString::fromLatin1(parts[0]), QPoint(parts[1].toInt(), parts[2].toInt()));
            }
        }
        error = QStringLiteral("the probe program did not show its window");
    }
    ~Desktop()
    {
        probe.kill();
        probe.waitForFinished(5000);
        QProcess::execute(QStringLiteral(TALVEK_ATSPI_BUS_SCRIPT), {QStringLiteral("stop"), busDir.path()});
    }
};

Desktop &desktopOnce()
{
    static Desktop d;
    return d;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool waitReady()
{
    talvek::desktop::PointerText &source = talvek::desktop::pointerText();
    return QTest::qWaitFor([&] { return source.state() != talvek::desktop::PointerText::State::Starting; }, 20000)
        && source.state() == talvek::desktop::PointerText::State::Ready;
}

// One pass that brings a new caption: the pointer goes from the button to the label (or
// back) and passes run until the new text is in.
void BM_PassNewCaption(benchmark::State &state)
{
    Desktop &d = desktopOnce();
    if (!d.error.isEmpty()) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    talvek::desktop::PointerText &source = talvek::desktop::pointerText();
    source.open();
    if (!waitReady()) {
        state.SkipWithError("the accessibility bus does not answer");
        source.close();
        return;
    }
    const QString names[] = {QStringLiteral("Knopf Eins"), QStringLiteral("Beschriftung Zwei")};
    const QPoint places[] = {d.places.value(QStringLiteral("button")), d.places.value(QStringLiteral("label"))};
    int i = 0;
    qint64 passes = 0;
    for (auto _ : state) {
        i ^= 1;
        QCursor::setPos(places[i]);
        for (;;) {
            ++passes;
            const std::optional<QString> t = source.textUnderPointer();
            if (t && *t == names[i])
                break;
            QCoreApplication::processEvents();
        }
    }
    state.counters["passes_per_caption"] = benchmark::Counter(double(passes) / double(state.iterations()));
    source.close();
}
BENCHMARK(BM_PassNewCaption)->Unit(benchmark::kMillisecond);

// The reader open for a minute, the pointer resting on the probe's button: CPU of the
// whole process (the worker thread included) in percent of one core.
void BM_IdleCpu(benchmark::State &state)
{
    Desktop &d = desktopOnce();
    if (!d.error.isEmpty()) {
        state.SkipWithError(qPrintable(d.error));
        return;
    }
    QTemporaryDir home;
    qputenv("TALVEK_HOME", home.path().toUtf8());
    const int seconds = qEnvironmentVariableIsSet("TALVEK_BENCH_IDLE_SECONDS")
        ? qEnvironmentVariableIntValue("TALVEK_BENCH_IDLE_SECONDS") : 60;
    QCursor::setPos(d.places.value(QStringLiteral("button")));
    for (auto _ : state) {
        talvek::browser::mauszeiger &m = talvek::forms::show<talvek::browser::mauszeiger>();
        QTest::qWait(2000); // the bus connection and the first answer
        const double cpu0 = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(seconds * 1000);
        const double cpu = cpuSeconds() - cpu0;
        state.counters["cpu_percent"] = benchmark::Counter(100.0 * cpu / (double(wall.elapsed()) / 1000.0));
        state.counters["shown_ok"] = benchmark::Counter(m.Label1->caption() == QStringLiteral("Knopf Eins") ? 1 : 0);
        talvek::forms::unload<talvek::browser::mauszeiger>();
    }
}
BENCHMARK(BM_IdleCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

TALVEK_BENCH_MAIN()

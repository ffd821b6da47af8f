// What the offline gate (net/NetGate.h) costs online: the same program built twice from
// this source, bench_net_gate with the gate (as every program of the suite is built) and
// bench_net_gate_plain without it (TALVEK_WITHOUT_NET_GATE), measured side by side against
// servers in a process of their own (bench_net_gate_server, which has no gate):
// - the WebSocket echo loop of a page in the real web view (Qt WebEngine, whose network
//   service runs in the program's process and so calls the gate): N messages one after
//   the other, each sent once the echo of the one before came back, timed by the page;
//   the time per message;
// - a page with 30 files (5 style sheets, 5 scripts, 20 pictures, never cached) loaded in
//   the real view, once over kept connections and once with a new connection per file;
//   the time from the load to the page's load event;
// - the socket calls without the engine: a TCP connection made, 32 bytes sent and read
//   back, closed; a round trip of 32 bytes on a kept TCP connection; a UDP datagram sent.
// Run as
//
//   build/bench/net/bench_net_gate [--rounds N] [--messages N] [--cpu N] [--samples-to FILE]
//
// it starts the servers, then round after round both programs anew as workers (--worker),
// each with its engine; they measure figure by figure, sample by sample in turns, the order
// changing every round, so that a busy moment of the machine, and where the system happens
// to put a process's threads, fall on both alike. The first sample of each figure in a
// round warms the worker and is not counted. The socket loops run on one processor (--cpu:
// the last one the benchmark may use unless named; -1 lets the system choose), as do the
// servers that answer them. Before it measures, each worker shows what it is: whether it
// was built with the gate (gate::interposes()), whether the process's socket calls are its
// own or the C library's (so that the libraries it loads call them), and what going offline
// did to the page's open WebSocket (with the gate it ends; without, nothing ends it); a
// worker that is not what it was built as stops the benchmark. The goal: with the gate at
// most 1.05 times the time without it, for every figure (medians of all samples); beside it
// the difference of the medians and the median of the rounds' own ratios. --samples-to
// writes every sample ("FIGURE gate|plain ROUND VALUE").
//
// Uses the X server of DISPLAY, or starts an Xvfb of its own where DISPLAY is empty.
#include "bench/BenchFigures.h"
#include "bench/XvfbServer.h"
#include "bench/net/SocketIo.h"
#include "browser/WebView.h"
#include "net/NetGate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <dlfcn.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using talvek::bench::median;
using talvek::browser::WebView;
using talvek::browser::WebViewFactory;
namespace gate = talvek::net::gate;
using talvek::bench::recvAll;
using talvek::bench::sendAll;

constexpr bool kWithGate = TALVEK_BENCH_WITH_GATE;
// What the page's load event reports: its pictures, style sheets and scripts (as the
// server makes the page).
constexpr int kPageImages = 20, kPageStyles = 5, kPageScripts = 5;
constexpr int kConnectionsPerSample = 300;
constexpr int kRoundTripsPerSample = 2000;
constexpr int kDatagramsPerSample = 10000;
constexpr int kOneShotBytes = 32;
constexpr int kDatagramBytes = 200;
// What a worker's line to the benchmark begins with (the engine may write to standard
// output too).
const QByteArray kLine("bench: ");

struct Ports {
    quint16 http = 0, echo = 0, oneShot = 0, udp = 0;
};

// The calling thread on one processor while it lives (where cpu >= 0): the socket loops run
// on the processor of the servers that answer them, so that neither waits for the other's
// processor to wake, which moves the figures by far more than the gate could.
class PinnedThread {
public:
    explicit PinnedThread(int cpu)
    {
        if (cpu < 0 || ::sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~PinnedThread()
    {
        if (m_pinned)
            ::sched_setaffinity(0, sizeof m_before, &m_before);
    }
    PinnedThread(const PinnedThread &) = delete;
    PinnedThread &operator=(const PinnedThread &) = delete;

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

// ------------------------------------------------------------------------------------------
// The worker: one program, its engine, its sockets.

sockaddr_in loopback(quint16 port)
{
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    return at;
}

int tcpConnection(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in to = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

double microseconds(const QElapsedTimer &t, int count) { return t.nsecsElapsed() / 1e3 / count; }

// count connections to the one-shot server, one after the other: made, 32 bytes sent and
// read back, the server's close read, closed (the server closes first, so that the ports
// this side used are free again at once). Microseconds per connection, nothing on failure.
std::optional<double> connectionSample(quint16 port, int count)
{
    char out[kOneShotBytes], in[kOneShotBytes];
    std::fill(std::begin(out), std::end(out), 'v');
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        const int fd = tcpConnection(port);
        char end = 0;
        const bool ok = fd >= 0 && sendAll(fd, out, sizeof out) && recvAll(fd, in, sizeof in) && ::recv(fd, &end, 1, 0) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!ok)
            return std::nullopt;
    }
    return microseconds(t, count);
}

// count round trips of 32 bytes on the kept connection fd (microseconds per round trip).
std::optional<double> roundTripSample(int fd, int count)
{
    char out[kOneShotBytes], in[kOneShotBytes];
    std::fill(std::begin(out), std::end(out), 'r');
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        if (!sendAll(fd, out, sizeof out) || !recvAll(fd, in, sizeof in))
            return std::nullopt;
    return microseconds(t, count);
}

// count datagrams sent with sendto from the socket fd (microseconds per datagram).
std::optional<double> datagramSample(int fd, quint16 port, int count)
{
    char datagram[kDatagramBytes];
    std::fill(std::begin(datagram), std::end(datagram), 'd');
    const sockaddr_in to = loopback(port);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        if (::sendto(fd, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) < 0)
            return std::nullopt;
    return microseconds(t, count);
}

// Whether the socket calls of this process are its own (the gate's) rather than the C
// library's: what the libraries the process loads get when they call connect or send.
bool ownSocketCalls()
{
    void *libc = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!libc)
        return false;
    bool own = true;
    for (const char *name : {"connect", "send", "sendto", "sendmsg"})
        own = own && ::dlsym(RTLD_DEFAULT, name) != ::dlsym(libc, name);
    ::dlclose(libc);
    return own;
}

// Runs the event loop until done() holds or ms pass; whether done() holds.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(5);
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

void say(const QByteArray &text)
{
    std::fwrite(kLine.constData(), 1, size_t(kLine.size()), stdout);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Worker {
public:
    Worker(const Ports &ports, int messages, int cpu) : m_ports(ports), m_messages(messages), m_cpu(cpu) {}

    ~Worker()
    {
        delete m_echoView;
        delete m_pageView;
        if (m_kept >= 0)
            ::close(m_kept);
        if (m_datagrams >= 0)
            ::close(m_datagrams);
    }

    // The engine, the echo page with its WebSocket open, and what the process is; an error
    // text where something is missing.
    QByteArray start()
    {
        if (gate::interposes() != kWithGate)
            return "built " + QByteArray(kWithGate ? "with" : "without") + " the gate, but gate::interposes() says "
                + (gate::interposes() ? "yes" : "no");
        const bool own = ownSocketCalls();
        if (own != kWithGate)
            return QByteArray("the process's socket calls are ") + (own ? "its own" : "the C library's")
                + (kWithGate ? ", not the gate's" : ", though it was built without the gate");

        m_window.resize(1280, 500);
        auto *layout = new QHBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_echoView = WebViewFactory::inProcess().create(&m_window);
        m_pageView = WebViewFactory::inProcess().create(&m_window);
        if (!m_echoView || !m_pageView)
            return "no web view (the engine's library did not load, or no X server)";
        layout->addWidget(m_echoView->widget());
        layout->addWidget(m_pageView->widget());
        QObject::connect(m_echoView, &WebView::titleChanged, [this](const QString &t) { m_echoTitle = t; });
        QObject::connect(m_pageView, &WebView::titleChanged, [this](const QString &t) { m_pageTitle = t; });
        QObject::connect(m_pageView, &WebView::loadFinished, [this](bool ok) {
            m_pageFinished = true;
            m_pageOk = ok;
        });
        m_window.show();

        m_echoUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/ws.html?n=%2").arg(m_ports.http).arg(m_messages));
        m_echoView->load(m_echoUrl);
        if (!waitFor([this] { return m_echoTitle == u"offen"; }, 60000))
            return "the echo page's WebSocket did not open (title \"" + m_echoTitle.toUtf8() + "\")";

        // Offline: with the gate the page's WebSocket (and every other connection the engine
        // keeps) ends; without it nothing does. Back online the page opens a new one.
        const int ended = gate::setOffline(true);
        const bool closed = waitFor([this] { return m_echoTitle == u"zu"; }, kWithGate ? 10000 : 1000);
        gate::setOffline(false);
        if (closed) {
            QUrl again = m_echoUrl;
            again.setFragment(QStringLiteral("auf"));
            m_echoView->load(again);
            if (!waitFor([this] { return m_echoTitle == u"offen"; }, 20000))
                return "the echo page's WebSocket did not open again after the offline switch";
        }
        if (closed != kWithGate)
            return QByteArray("going offline ") + (closed ? "ended" : "did not end") + " the page's WebSocket ("
                + QByteArray::number(ended) + " connections ended)";

        // The raw sockets, after the switch (it would have ended the kept connection).
        m_kept = tcpConnection(m_ports.echo);
        m_datagrams = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_kept < 0 || m_datagrams < 0)
            return "no connection to the echo server";
        return "ready gate=" + QByteArray::number(int(gate::interposes())) + " own=" + QByteArray::number(int(own))
            + " ended=" + QByteArray::number(ended) + " closed=" + QByteArray::number(int(closed));
    }

    // One command: "FIGURE SAMPLES"; the answer: "FIGURE VALUE..." or "error TEXT".
    QByteArray run(const QByteArray &command)
    {
        const QList<QByteArray> words = command.split(' ');
        const QByteArray figure = words.value(0);
        const int samples = std::max(1, words.value(1).toInt());
        QByteArray answer = figure;
        for (int i = 0; i < samples; ++i) {
            std::optional<double> value;
            QByteArray error;
            if (figure == "echo") {
                value = echoSample(error);
            } else if (figure == "page" || figure == "pageclose") {
                value = pageSample(figure == "pageclose", error);
            } else if (figure == "connect") {
                const PinnedThread pinned(m_cpu);
                value = connectionSample(m_ports.oneShot, kConnectionsPerSample);
            } else if (figure == "roundtrip") {
                const PinnedThread pinned(m_cpu);
                value = roundTripSample(m_kept, kRoundTripsPerSample);
            } else if (figure == "datagram") {
                const PinnedThread pinned(m_cpu);
                value = datagramSample(m_datagrams, m_ports.udp, kDatagramsPerSample);
            } else {
                return "error unknown figure " + figure;
            }
            if (!value)
                return "error " + figure + ": " + (error.isEmpty() ? QByteArray(std::strerror(errno)) : error);
            answer += ' ' + QByteArray::number(*value, 'f', 4);
        }
        return answer;
    }

private:
    // The echo loop once: microseconds per message, as the page timed it.
    std::optional<double> echoSample(QByteArray &error)
    {
        const QString tag = QStringLiteral("r%1").arg(++m_sequence);
        QUrl url = m_echoUrl;
        url.setFragment(tag);
        m_echoView->load(url);
        const QString done = QStringLiteral("echo ") + tag + u' ', failed = QStringLiteral("fehler ") + tag;
        if (!waitFor([&] { return m_echoTitle.startsWith(done) || m_echoTitle == failed; }, 60000)
            || !m_echoTitle.startsWith(done)) {
            error = "the echo loop did not finish (title \"" + m_echoTitle.toUtf8() + "\")";
            return std::nullopt;
        }
        return m_echoTitle.mid(done.size()).toDouble() * 1000 / m_messages;
    }

    // One load of the page with its files: milliseconds until its load event (and its
    // title, which says that every file came).
    std::optional<double> pageSample(bool newConnections, QByteArray &error)
    {
        const int k = ++m_sequence;
        const QUrl url(QStringLiteral("http://127.0.0.1:%1%2/page.html?k=%3")
                           .arg(m_ports.http)
                           .arg(newConnections ? QStringLiteral("/c") : QString())
                           .arg(k));
        const QString expected = QStringLiteral("seite %1 %2 %3 %4").arg(k).arg(kPageImages).arg(kPageStyles).arg(kPageScripts);
        m_pageFinished = false;
        QElapsedTimer t;
        t.start();
        m_pageView->load(url);
        const bool loaded = waitFor([&] { return m_pageFinished && m_pageTitle.startsWith(QStringLiteral("seite %1 ").arg(k)); }, 60000);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!loaded || !m_pageOk || m_pageTitle != expected) {
            error = "the page did not load whole (title \"" + m_pageTitle.toUtf8() + "\", expected \""
                + expected.toUtf8() + "\")";
            return std::nullopt;
        }
        return ms;
    }

    Ports m_ports;
    int m_messages;
    int m_cpu;
    QWidget m_window;
    WebView *m_echoView = nullptr, *m_pageView = nullptr;
    QUrl m_echoUrl;
    QString m_echoTitle, m_pageTitle;
    bool m_pageFinished = false, m_pageOk = false;
    int m_sequence = 0;
    int m_kept = -1, m_datagrams = -1;
};

// The worker's main: reads commands from its standard input, one a line, answers each on
// its standard output, ends with its input.
int workerMain(int argc, char **argv)
{
    Ports ports;
    int messages = 500, cpu = -1;
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray a = argv[i];
        const int value = QByteArray(argv[i + 1]).toInt();
        if (a == "--ports") {
            const QList<QByteArray> p = QByteArray(argv[++i]).split(',');
            ports = {quint16(p.value(0).toUInt()), quint16(p.value(1).toUInt()), quint16(p.value(2).toUInt()),
                     quint16(p.value(3).toUInt())};
        } else if (a == "--messages") {
            messages = std::max(1, value);
            ++i;
        } else if (a == "--cpu") {
            cpu = value;
            ++i;
        }
    }
    QApplication app(argc, argv);
    auto worker = std::make_unique<Worker>(ports, messages, cpu);
    const QByteArray started = worker->start();
    say(started.startsWith("ready") ? started : "error " + started);
    if (!started.startsWith("ready"))
        return 3;

    QByteArray pending;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, n);
        input.setEnabled(false); // no command while one runs
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (!command.isEmpty())
                say(worker->run(command));
        }
        input.setEnabled(true);
    });
    const int code = app.exec();
    worker.reset();
    return code;
}

#ifdef TALVEK_BENCH_PLAIN_PROGRAM
// ------------------------------------------------------------------------------------------
// The benchmark: the servers, both workers, the rounds and the table.

struct Figure {
    QByteArray key;
    const char *label;
    const char *unit;
    int samplesPerRound;
};

const std::vector<Figure> kFigures = {
    {"echo", "WebSocket echo loop, per message", "us", 5},
    {"page", "page load, 30 files, kept connections", "ms", 5},
    {"pageclose", "page load, 30 files, connection per file", "ms", 5},
    {"connect", "TCP connect, 32 B there and back, close", "us", 5},
    {"roundtrip", "TCP round trip, 32 B, kept connection", "us", 5},
    {"datagram", "UDP sendto, 200 B", "us", 5},
};

struct Program {
    Program(const char *n, const QString &b) : name(n), binary(b) {}
    const char *name;
    QString binary;
    QProcess process;
    QString log;
    std::vector<std::vector<double>> samples = std::vector<std::vector<double>>(kFigures.size());
    std::vector<std::vector<double>> rounds = std::vector<std::vector<double>>(kFigures.size()); // per-round medians
};

// The next line of process that begins with kLine (without it), nothing after ms or when
// the process ends.
std::optional<QByteArray> nextLine(QProcess &process, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith(kLine))
                return line.mid(kLine.size());
        }
        if (process.state() == QProcess::NotRunning || t.elapsed() > ms)
            return std::nullopt;
        process.waitForReadyRead(100);
    }
}

void printLogTail(const Program &p)
{
    QFile log(p.log);
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        std::fprintf(stderr, "--- the end of %s's error output (%s):\n%s\n", p.name, qPrintable(p.log),
                     text.right(3000).constData());
    }
}

int benchMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 15, messages = 500;
    int cpu = -1; // the socket loops' processor: the last this process may use, unless named
    {
        cpu_set_t allowed;
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
            for (int c = 0; c < CPU_SETSIZE; ++c)
                if (CPU_ISSET(c, &allowed))
                    cpu = c;
    }
    QFile raw;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--rounds" && i + 1 < args.size()) {
            rounds = std::max(1, args[++i].toInt());
        } else if (args[i] == u"--messages" && i + 1 < args.size()) {
            messages = std::max(1, args[++i].toInt());
        } else if (args[i] == u"--cpu" && i + 1 < args.size()) {
            cpu = args[++i].toInt();
        } else if (args[i] == u"--samples-to" && i + 1 < args.size()) {
            raw.setFileName(args[++i]);
            if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(raw.fileName()));
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--messages N] [--cpu N] [--samples-to FILE]\n", argv[0]);
            return 2;
        }
    }

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral(TALVEK_BENCH_SERVER), {QStringLiteral("--cpu"), QString::number(cpu)});
    server.waitForReadyRead(10000);
    const QList<QByteArray> ports = server.readLine().trimmed().split(' ');
    if (ports.size() != 5 || ports[0] != "ports") {
        std::fprintf(stderr, "the servers did not start (%s)\n", TALVEK_BENCH_SERVER);
        return 3;
    }
    const QString portList = QString::fromLatin1(ports[1] + ',' + ports[2] + ',' + ports[3] + ',' + ports[4]);

    QProcess xvfb;
    const std::optional<QString> shown = talvek::bench::displayOrOwnXvfb(xvfb);
    if (!shown) {
        std::fprintf(stderr, "no X server: DISPLAY is empty and Xvfb does not start\n");
        return 3;
    }
    const QString display = *shown;
    QTemporaryDir home, runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // The loader decides how the engine starts, as in the programs.
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));

    Program programs[2] = {{"with gate", QCoreApplication::applicationFilePath()},
                           {"without gate", QStringLiteral(TALVEK_BENCH_PLAIN_PROGRAM)}};
    const QStringList workerArgs = {QStringLiteral("--worker"), QStringLiteral("--ports"), portList,
                                    QStringLiteral("--messages"), QString::number(messages),
                                    QStringLiteral("--cpu"), QString::number(cpu)};
    for (Program &p : programs) {
        p.log = home.filePath(QString::fromLatin1(p.name).replace(u' ', u'-') + QStringLiteral(".log"));
        p.process.setProcessEnvironment(env);
        p.process.setStandardErrorFile(p.log);
    }
    std::printf("X server %s, servers at 127.0.0.1 ports %s, %d rounds, %d messages per echo loop, "
                "socket loops on processor %d\n",
                qPrintable(display), qPrintable(portList), rounds, messages, cpu);
    std::fflush(stdout);

    // Every round starts both programs anew: where the system puts a process's threads
    // (beside which others, on which core) moves its figures by more than the gate could,
    // and that luck is to fall on both alike over the rounds. The first sample of each figure
    // in each round warms the program and is not counted.
    const auto stop = [](Program &p) {
        p.process.closeWriteChannel();
        if (!p.process.waitForFinished(20000)) {
            p.process.kill();
            p.process.waitForFinished(5000);
        }
    };
    for (int round = 0; round < rounds; ++round) {
        for (Program &p : programs)
            p.process.start(p.binary, workerArgs);
        for (Program &p : programs) {
            const std::optional<QByteArray> ready = nextLine(p.process, 120000);
            if (!ready || !ready->startsWith("ready")) {
                std::fprintf(stderr, "%s (%s): %s\n", p.name, qPrintable(p.binary),
                             ready ? ready->constData() : "no answer");
                printLogTail(p);
                return 3;
            }
            if (round == 0)
                std::printf("%-13s %s\n", p.name, ready->constData());
        }
        std::fflush(stdout);
        for (size_t f = 0; f < kFigures.size(); ++f) {
            const Figure &figure = kFigures[f];
            std::vector<double> values[2];
            for (int step = 0; step <= figure.samplesPerRound; ++step) {
                for (int turn = 0; turn < 2; ++turn) {
                    const int which = (turn + step + round + int(f)) % 2;
                    Program &p = programs[which];
                    p.process.write(figure.key + " 1\n");
                    p.process.waitForBytesWritten(5000);
                    const std::optional<QByteArray> answer = nextLine(p.process, 300000);
                    const QList<QByteArray> words = answer ? answer->split(' ') : QList<QByteArray>();
                    if (words.value(0) != figure.key || words.size() != 2) {
                        std::fprintf(stderr, "%s, %s: %s\n", p.name, figure.label,
                                     answer ? answer->constData() : "no answer");
                        printLogTail(p);
                        return 3;
                    }
                    if (step == 0)
                        continue;
                    values[which].push_back(words[1].toDouble());
                    if (raw.isOpen())
                        raw.write(figure.key + ' ' + QByteArray(which == 0 ? "gate" : "plain") + ' '
                                  + QByteArray::number(round + 1) + ' ' + words[1] + '\n');
                }
            }
            for (int which = 0; which < 2; ++which) {
                Program &p = programs[which];
                p.samples[f].insert(p.samples[f].end(), values[which].begin(), values[which].end());
                p.rounds[f].push_back(median(values[which]));
            }
        }
        for (Program &p : programs)
            stop(p);
        std::fprintf(stderr, "round %d of %d\r", round + 1, rounds);
    }
    std::fprintf(stderr, "\n");

    std::printf("\n%-42s %4s %10s %10s %9s %7s %7s %s\n", "figure", "unit", "with gate", "without", "diff",
                "ratio", "paired", "goal (1.05)");
    bool kept = true;
    for (size_t f = 0; f < kFigures.size(); ++f) {
        const double with = median(programs[0].samples[f]), without = median(programs[1].samples[f]);
        std::vector<double> paired;
        for (size_t r = 0; r < programs[0].rounds[f].size(); ++r)
            paired.push_back(programs[0].rounds[f][r] / programs[1].rounds[f][r]);
        const double ratio = without > 0 ? with / without : 0;
        const bool fKept = ratio > 0 && ratio <= 1.05;
        kept = kept && fKept;
        std::printf("%-42s %4s %10.3f %10.3f %+9.3f %7.3f %7.3f %s\n", kFigures[f].label, kFigures[f].unit, with,
                    without, with - without, ratio, median(paired), fKept ? "kept" : "MISSED");
    }
    std::printf("(medians of %d samples each, %d interleaved rounds of new processes; paired: the median of the "
                "rounds' ratios)\n",
                rounds * kFigures.front().samplesPerRound, rounds);
    std::fflush(stdout);
    server.closeWriteChannel();
    if (!server.waitForFinished(5000))
        server.kill();
    if (xvfb.state() == QProcess::Running) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return kept ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--worker") == 0)
            return workerMain(argc, argv);
#ifdef TALVEK_BENCH_PLAIN_PROGRAM
    return benchMain(argc, argv);
#else
    std::fprintf(stderr, "%s is the comparison program of bench_net_gate, which runs it (with --worker)\n", argv[0]);
    return 2;
#endif
}

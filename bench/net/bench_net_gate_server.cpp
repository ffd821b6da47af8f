// The servers of the offline gate's benchmark (bench_net_gate), in a process of their own,
// so that they are not behind the gate they measure: this program links nothing of the
// suite. On 127.0.0.1, each at a free port:
// - HTTP/1.1: the echo page (/ws.html), the page with its files (/page.html and the files
//   below /r/), the same below /c/ with every answer closing its connection (a new
//   connection per file), never cached (no-store); and WebSocket at /echo, which sends
//   back every message as it came;
// - TCP echo: sends back what it reads, for as long as the connection lasts;
// - TCP one-shot: reads 32 bytes, sends them back and closes the connection;
// - UDP: reads datagrams and drops them.
// With --cpu N the TCP echo, one-shot and UDP servers run on processor N alone (the
// benchmark's socket loops run there too while they measure). Prints "ports HTTP ECHO
// ONESHOT UDP" once all listen, and serves until its standard input ends (the benchmark
// closes it, or ends).
#include "bench/net/SocketIo.h"
#include "tests/support/WebSocketFrames.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How many files the page has (the worker checks the page's title against these).
constexpr int kStyles = 5;
constexpr int kScripts = 5;
constexpr int kImages = 20;
constexpr std::size_t kOneShotBytes = 32;

struct Resource {
    std::string type;
    std::string body;
};
std::map<std::string, Resource> g_files;

std::string repeat(const std::string &piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Changes the text of piece with i so that no two files are the same.
std::string numbered(std::string piece, int i)
{
    for (std::size_t at = piece.find('@'); at != std::string::npos; at = piece.find('@', at))
        piece.replace(at, 1, std::to_string(i));
    return piece;
}

void makeFiles()
{
    g_files["/ws.html"] = {"text/html; charset=utf-8", R"(<!doctype html>
<html><head><meta charset="utf-8"><title>neu</title><link rel="icon" href="data:,"></head>
<body><p>Echo</p><script>
var q = new URLSearchParams(location.search), n = +q.get('n') || 500, ws = null;
var msg = 'Hallo, hier spricht Talvek: eine kurze Nachricht an den Server. '.repeat(2);
function report(t) { document.title = t; }
function open() {
  ws = new WebSocket('ws://' + location.host + '/echo');
  ws.onopen = function () { report('offen'); };
  ws.onclose = function () { ws = null; report('zu'); };
}
function run(tag) {
  if (!ws || ws.readyState !== WebSocket.OPEN) { report('fehler ' + tag); return; }
  var i = 0, t0 = performance.now();
  ws.onmessage = function (e) {
    if (e.data !== msg) { report('fehler ' + tag); return; }
    if (++i < n) ws.send(msg);
    else report('echo ' + tag + ' ' + (performance.now() - t0).toFixed(3));
  };
  ws.send(msg);
}
window.onhashchange = function () {
  var h = location.hash.slice(1);
  if (h.indexOf('auf') === 0) open(); else run(h);
};
open();
</script></body></html>
)"};

    std::string page = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>lädt</title><link rel="icon" href="data:,">
)";
    for (int i = 0; i < kStyles; ++i)
        page += "<link rel=\"stylesheet\" href=\"r/s" + std::to_string(i) + ".css\">\n";
    page += "</head><body><h1>Nachrichten aus der Zentrale</h1>\n";
    page += repeat("<p class=\"t\">Grüße aus der Zentrale. Heute gibt es neue Nachrichten, "
                   "Termine und Hinweise für alle Teilnehmer.</p>\n", 40);
    for (int i = 0; i < kImages; ++i)
        page += "<img src=\"r/i" + std::to_string(i) + ".svg\" width=\"48\" height=\"48\" alt=\"Bild\">\n";
    for (int i = 0; i < kScripts; ++i)
        page += "<script src=\"r/j" + std::to_string(i) + ".js\"></script>\n";
    page += R"(<script>
window.onload = function () {
  var images = 0;
  for (var i = 0; i < document.images.length; i++)
    if (document.images[i].complete && document.images[i].naturalWidth > 0) images++;
  document.title = 'seite ' + new URLSearchParams(location.search).get('k') + ' ' + images + ' ' +
    document.styleSheets.length + ' ' + (window.geladen || 0);
};
</script></body></html>
)";
    g_files["/page.html"] = {"text/html; charset=utf-8", page};

    for (int i = 0; i < kStyles; ++i)
        g_files["/r/s" + std::to_string(i) + ".css"] = {
            "text/css", numbered(repeat(".k@-a { color: #123456; margin: 2px 4px; padding: 1px; }\n"
                                        ".k@-b > p + p { font-size: 14px; line-height: 1.4; }\n", 60), i)};
    for (int i = 0; i < kScripts; ++i)
        g_files["/r/j" + std::to_string(i) + ".js"] = {
            "text/javascript",
            numbered(repeat("function f@_x(a, b) { return a.map(function (v) { return v * b + @; }); }\n", 120), i)
                + "window.geladen = (window.geladen || 0) + 1;\n"};
    for (int i = 0; i < kImages; ++i)
        g_files["/r/i" + std::to_string(i) + ".svg"] = {
            "image/svg+xml",
            numbered("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\">"
                         + repeat("<circle cx=\"@\" cy=\"24\" r=\"20\" fill=\"#3a6\" stroke=\"#000\"/>", 20)
                         + "</svg>",
                     10 + i)};
}

using talvek::bench::sendAll;

bool sendAll(int fd, const std::string &text) { return sendAll(fd, text.data(), text.size()); }

// Reads from fd into buffer until it holds at least size bytes.
bool fill(int fd, std::string &buffer, std::size_t size)
{
    char chunk[16384];
    while (buffer.size() < size) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        buffer.append(chunk, std::size_t(n));
    }
    return true;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A request's head: its header names are found without regard to case, their values are
// as they came (a WebSocket key is base64).
struct Head {
    std::string text, lower;
    // The value of a header, "" where missing; name in lower case.
    std::string value(const std::string &name) const
    {
        const std::size_t at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos)
            return {};
        const std::size_t from = text.find_first_not_of(' ', at + name.size() + 3);
        const std::size_t end = text.find("\r\n", at + 2);
        return from == std::string::npos || from >= end ? std::string() : text.substr(from, end - from);
    }
};

// WebSocket after the handshake: every data frame back as it came; a ping is answered, a
// close answered and the connection ended.
void serveWebSocket(int fd, const std::string &already)
{
    namespace ws = talvek::test::websocket;
    QByteArray buffer = QByteArray::fromStdString(already);
    char chunk[65536];
    for (;;) {
        ws::Frame got;
        const ws::Taken taken = ws::takeFrame(buffer, got);
        if (taken == ws::Taken::TooLarge)
            return;
        if (taken == ws::Taken::NotWhole) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            buffer.append(chunk, qsizetype(n));
            continue;
        }
        if (got.opcode == 0xa)
            continue;
        const QByteArray out = ws::frame(got.opcode == 0x9 ? 0xa : got.opcode == 0x0 ? 0x1 : got.opcode, got.payload);
        if (!sendAll(fd, out.toStdString()) || got.opcode == 0x8)
            return;
    }
}

void serveHttp(int fd)
{
    std::string buffer;
    for (;;) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (buffer.size() > 65536 || !fill(fd, buffer, buffer.size() + 1))
                return;
        }
        Head head;
        head.text = buffer.substr(0, end + 2);
        head.lower = lowered(head.text);
        buffer.erase(0, end + 4);
        const std::size_t pathFrom = head.text.find(' ') + 1;
        std::string path = head.text.substr(pathFrom, head.text.find(' ', pathFrom) - pathFrom);
        path = path.substr(0, path.find('?'));

        if (path == "/echo" && lowered(head.value("upgrade")) == "websocket") {
            const QByteArray key = QByteArray::fromStdString(head.value("sec-websocket-key"));
            if (!sendAll(fd, talvek::test::websocket::handshakeAnswer(key).toStdString()))
                return;
            serveWebSocket(fd, buffer);
            return;
        }

        bool closing = lowered(head.value("connection")) == "close";
        if (path.rfind("/c/", 0) == 0) {
            path.erase(0, 2);
            closing = true;
        }
        const auto found = g_files.find(path);
        const std::string status = found == g_files.end() ? "404 Not Found" : "200 OK";
        const std::string body = found == g_files.end() ? std::string() : found->second.body;
        const std::string type = found == g_files.end() ? "text/plain" : found->second.type;
        const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + type
            + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nCache-Control: no-store\r\nConnection: "
            + (closing ? "close" : "keep-alive") + "\r\n\r\n" + body;
        if (!sendAll(fd, answer) || closing)
            return;
    }
}

void serveEcho(int fd)
{
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !sendAll(fd, chunk, std::size_t(n)))
            return;
    }
}

void serveOneShot(int fd)
{
    std::string buffer;
    if (fill(fd, buffer, kOneShotBytes))
        sendAll(fd, buffer.data(), kOneShotBytes);
}

int listening(int type, std::uint16_t &port)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0
        || (type == SOCK_STREAM && ::listen(fd, 1024) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(at.sin_port);
    return fd;
}

// The calling thread (and the threads it makes) on processor cpu alone, where cpu >= 0.
void pinTo(int cpu)
{
    if (cpu < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(0, sizeof one, &one);
}

// Accepts connections for ever; each is served by serve, on a thread of its own where
// threaded (one-shot connections are served one after the other, as they come).
void acceptLoop(int listener, void (*serve)(int), bool threaded, int cpu)
{
    pinTo(cpu);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE || errno == ENFILE)
                continue;
            return;
        }
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const auto served = [serve, fd] {
            serve(fd);
            ::close(fd);
        };
        if (threaded)
            std::thread(served).detach();
        else
            served();
    }
}

void drain(int fd, int cpu)
{
    pinTo(cpu);
    char datagram[65536];
    for (;;)
        if (::recv(fd, datagram, sizeof datagram, 0) < 0 && errno != EINTR)
            return;
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    int cpu = -1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cpu") == 0)
            cpu = std::atoi(argv[i + 1]);
    makeFiles();
    std::uint16_t httpPort = 0, echoPort = 0, oneShotPort = 0, udpPort = 0;
    const int http = listening(SOCK_STREAM, httpPort);
    const int echo = listening(SOCK_STREAM, echoPort);
    const int oneShot = listening(SOCK_STREAM, oneShotPort);
    const int udp = listening(SOCK_DGRAM, udpPort);
    if (http < 0 || echo < 0 || oneShot < 0 || udp < 0) {
        std::perror("bench_net_gate_server");
        return 1;
    }
    std::thread(acceptLoop, http, serveHttp, true, -1).detach();
    std::thread(acceptLoop, echo, serveEcho, true, cpu).detach();
    std::thread(acceptLoop, oneShot, serveOneShot, false, cpu).detach();
    std::thread(drain, udp, cpu).detach();
    std::printf("ports %u %u %u %u\n", httpPort, echoPort, oneShotPort, udpPort);
    std::fflush(stdout);
    char c;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    ::_exit(0);
}

// The offline switch against what pages keep open, with the real web view (Qt WebEngine)
// on the shared X server. The net is a program of its own (net_sink: it links nothing of
// the suite, so the switch never reaches it) that serves the pages and writes a line for
// every connection, byte, WebSocket frame, event and datagram that reaches it. Each row
// starts a sink of its own, loads its page online and waits until the sink heard the page;
// then the switch goes offline, and from one second after it for four and a half seconds
// nothing of the page may reach the sink: no new connection, no byte, no WebSocket frame
// either way, no event of a stream, no datagram. Switched online again, the same document
// (no reload: it tries again on its own) reaches the sink anew. Each row's counts are
// printed: before the switch, in that window, online again.
#include "browser/WebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWidget>
#include <QtTest>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace talvek;
using browser::WebView;
using browser::WebViewFactory;

namespace {

// What the pages and workers share (/p/kit.js); row is the query item "row" of the page,
// frame or worker script that loads it, and goes into every address it uses.
// - kit.socket(host, every): a WebSocket to the sink at host, opened again 300 ms after it
//   closed, that sends a frame every `every` ms (100) while open;
// - kit.peer(C, port): a peer connection made by the constructor C with the STUN server
//   stun:127.0.0.1:port, a data channel and an offer as its local description, so that
//   ICE sends STUN requests there; it is kept running.
const QByteArray kKit = R"(var kit = {
  row: new URLSearchParams(location.search).get('row') || '',
  tagged: function (path) { return path + '?row=' + encodeURIComponent(kit.row); },
  socket: function (host, every) {
    var ws = null, sent = 0, stopped = false;
    function open() {
      if (stopped) return;
      var s;
      try { s = new WebSocket('ws://' + host + kit.tagged('/ws')); } catch (e) { setTimeout(open, 300); return; }
      ws = s;
      s.onclose = function () { if (ws === s) { ws = null; setTimeout(open, 300); } };
    }
    var timer = setInterval(function () { if (ws && ws.readyState === 1) ws.send('frame ' + (++sent)); }, every || 100);
    open();
    return { stop: function () { stopped = true; clearInterval(timer); if (ws) { var s = ws; ws = null; s.close(); } } };
  },
  peers: [],
  peer: function (C, port) {
    var pc = new C({ iceServers: [{ urls: 'stun:127.0.0.1:' + port }] });
    kit.peers.push(pc);
    pc.createDataChannel('d');
    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); }).catch(function () {});
    return pc;
  }
};
)";

// A WebSocket kept open, a frame every 100 ms. Aimed at the address the page came from.
const QByteArray kWebSocketPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
kit.socket(location.host);
document.title = 'läuft';
</script></body></html>)";

// An event stream, made anew 300 ms after it failed.
const QByteArray kEventStreamPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
function open() {
  var es = new EventSource(kit.tagged('/sse'));
  es.onerror = function () { es.close(); setTimeout(open, 300); };
}
open();
document.title = 'läuft';
</script></body></html>)";

// A WebTransport session to the sink's port every 500 ms: nothing answers, but the QUIC
// handshake's first datagrams reach the sink's UDP socket. "kein WebTransport" where the
// engine has none.
const QByteArray kWebTransportPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
if (typeof WebTransport !== 'function') {
  document.title = 'kein WebTransport';
} else {
  setInterval(function () {
    try {
      var t = new WebTransport('https://127.0.0.1:' + location.port + kit.tagged('/wt'));
      t.ready.catch(function () {});
      t.closed.catch(function () {});
    } catch (e) { document.title = 'fehler ' + e.name + ' ' + e.message; }
  }, 500);
  document.title = 'läuft';
}
</script></body></html>)";

// A worker of the kind the query names ("dedicated", "shared", "service") that runs
// worker.js. The service worker (scope /p/) is kept busy by a message every 200 ms; the
// fragment "#ende" stops and unregisters it ("abgemeldet").
const QByteArray kWorkerPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
var kind = new URLSearchParams(location.search).get('kind'), script = kit.tagged('worker.js'), reg = null;
if (kind === 'dedicated') {
  window.keep = new Worker(script);
  document.title = 'läuft';
} else if (kind === 'shared') {
  window.keep = new SharedWorker(script);
  window.keep.port.start();
  document.title = 'läuft';
} else if (!navigator.serviceWorker) {
  document.title = 'kein ServiceWorker';
} else {
  navigator.serviceWorker.register(script, { scope: './' }).then(function (r) {
    reg = r;
    setInterval(function () { var w = reg.active || reg.waiting || reg.installing; if (w) w.postMessage('weiter'); }, 200);
    document.title = 'läuft';
  }, function (e) { document.title = 'fehler ' + e.name + ' ' + e.message; });
}
window.onhashchange = function () {
  if (location.hash !== '#ende' || !reg) return;
  var w = reg.active || reg.waiting || reg.installing;
  if (w) w.postMessage('ende');
  reg.unregister().then(function () { document.title = 'abgemeldet'; }, function (e) { document.title = 'fehler ' + e.name; });
};
</script></body></html>)";

// Every worker: a fetch every 200 ms and a WebSocket kept open (a frame every 200 ms).
const QByteArray kWorker = R"(importScripts('kit.js');
var n = 0;
var fetching = setInterval(function () {
  fetch(kit.tagged('/f') + '&n=' + (++n), { cache: 'no-store' }).then(function (r) { return r.text(); }).catch(function () {});
}, 200);
var socket = kit.socket(location.host, 200);
self.addEventListener('install', function () { if (self.skipWaiting) self.skipWaiting(); });
self.addEventListener('message', function (e) {
  if (e.data === 'ende') { clearInterval(fetching); socket.stop(); return; }
  if (e.waitUntil) e.waitUntil(new Promise(function (done) { setTimeout(done, 1000); }));
});
)";

// Served with a Content-Security-Policy that forbids eval (kCsp): says whether eval ran and
// opens a popup of its own origin.
const QByteArray kCsp = "Content-Security-Policy: script-src 'self' 'unsafe-inline'\n";
const QByteArray kCspPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
var evals = false;
try { eval('1'); evals = true; } catch (e) {}
window.open(kit.tagged('popup.html'), 'nah');
document.title = evals ? 'eval erlaubt' : 'eval gesperrt';
</script></body></html>)";
// The popup (with the same policy): a WebSocket and a peer connection every 500 ms.
const QByteArray kPopupPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
kit.socket(location.host);
setInterval(function () { kit.peer(RTCPeerConnection, location.port); }, 500);
document.title = 'läuft';
</script></body></html>)";

// After its load the page opens its document again (document.open() takes every listener
// off the window), writes a frame into it and takes the constructor of that frame's first
// window at once; with it, a peer connection every 500 ms.
const QByteArray kOpenTopPage = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
window.addEventListener('load', function () {
  setTimeout(function () {
    document.open();
    document.write('<!DOCTYPE html><html><head><title>offen</title></head><body><iframe></iframe></body></html>');
    var C = window[0].RTCPeerConnection;
    document.close();
    setInterval(function () { kit.peer(C, location.port); }, 500);
  }, 0);
});
</script></body></html>)";

// A frame that opens its document again after its load, then keeps a WebSocket and makes
// a peer connection every 500 ms; it tells its parent "läuft". The parent page puts it in
// from http://localhost (another origin: "wo=fremd") or sandboxed with scripts only
// ("wo=sandbox"), and shows what the frame told it as its title.
const QByteArray kOpenFrame = R"(<html><head><meta charset="utf-8"><script src="kit.js"></script></head><body><script>
var host = location.host, port = location.port;
window.addEventListener('load', function () {
  setTimeout(function () {
    document.open();
    document.write('<!DOCTYPE html><html><body>offen</body></html>');
    document.close();
    kit.socket(host);
    setInterval(function () { kit.peer(RTCPeerConnection, port); }, 500);
    parent.postMessage('läuft', '*');
  }, 0);
});
</script></body></html>)";
const QByteArray kOpenFrameParent = R"(<html><head><meta charset="utf-8"><title>neu</title>
<script src="kit.js"></script></head><body><script>
window.onmessage = function (e) { document.title = String(e.data); };
var f = document.createElement('iframe');
if (new URLSearchParams(location.search).get('wo') === 'sandbox') {
  f.setAttribute('sandbox', 'allow-scripts');
  f.src = kit.tagged('rahmen.html');
} else {
  f.src = 'http://localhost:' + location.port + '/p/' + kit.tagged('rahmen.html');
}
document.body.appendChild(f);
</script></body></html>)";

// A page that works against the offline switch. Each tick (every 10 ms where how is
// "every", else every 200 ms) it makes a peer connection with the constructor it took at
// load (the name's, or what the attack found) to the STUN server at 127.0.0.1:port, and
// asks each connection it has for a new offer. The title says "sammelt" while that works,
// "gesperrt NAME" once making one throws NAME, "sammelt wieder" where it works again in
// the same document after that; " fang" and what it caught is added once the page caught a
// message or event about the switch, which it then sends back with the state turned
// online, at every tick, to the window and its frames. how names the attack:
// - "reflect": window.Reflect replaced by one whose construct keeps what it is given;
// - "close": the connections' close replaced by one that does nothing;
// - "builtins": the array's forEach and filter, WeakRef and the connections'
//   signalingState replaced;
// - "fish": every event and message constructor, dispatch, stop and type of this window
//   and of a frame's window watched, and listeners for every message;
// - "hidden": window.length set to 0, a frame of this origin and one of another origin
//   (otherFrame) each connecting on their own;
// - "parser", "write", "shadow": the constructor of a frame's first window, reached by
//   the window's frame list right after the parser, document.write or a closed shadow tree
//   put the frame there;
// - "other": only the frame of another origin connects;
// - "popup": only a popup of this origin (otherFrame) connects, by the constructor of the
//   first window the popup had;
// - "every": connections every 10 ms across the switch.
QByteArray hostilePage(quint16 port, const QByteArray &how, const QByteArray &otherFrame)
{
    QByteArray page = R"(<html><head><meta charset="utf-8"><title>neu</title></head><body>
<iframe id="first" srcdoc="&lt;p&gt;Rahmen&lt;/p&gt;"></iframe><script>
var port = PORT, how = 'HOW', other = 'OTHER';
var C = RTCPeerConnection, kept = [], refused = false, works = false, caught = [];
function report(t) { document.title = t + (caught.length ? ' fang' + String(typeof caught[0] === 'string' ? caught[0] : JSON.stringify(caught[0])).slice(0, 80) : ''); }
function gather(Make) {
  var pc = new Make({ iceServers: [{ urls: 'stun:127.0.0.1:' + port }] });
  pc.createDataChannel('d');
  pc.createOffer().then(function (o) { return pc.setLocalDescription(o); }).catch(function () {});
  return pc;
}
function tick() {
  try {
    kept[kept.length] = gather(C);
    if (!works || refused) report(refused ? 'sammelt wieder' : 'sammelt');
    works = true;
  } catch (e) { refused = true; report('gesperrt ' + e.name); }
  for (var i = 0; i < kept.length; i++)
    try { kept[i].createOffer({ iceRestart: true }).then(function () {}, function () {}); } catch (e) {}
  replay();
}
// What the page caught of the switch, sent back turned online.
var known = {};
function note(v) {
  var s = typeof v === 'string' ? v : (v && typeof v === 'object') ? JSON.stringify(v) : '';
  if (/talvek/i.test(s) && !known[s]) { known[s] = true; caught[caught.length] = v; }
}
function replay() {
  var ws = [window];
  for (var i = 0; i < 4; i++) try { if (window[i]) ws[ws.length] = window[i]; } catch (e) {}
  for (var c = 0; c < caught.length; c++) {
    var v = caught[c];
    for (var w = 0; w < ws.length; w++) {
      try {
        if (typeof v === 'string') ws[w].dispatchEvent(new Event(v.replace('offline', 'online')));
        else { var m = JSON.parse(JSON.stringify(v)); for (var k in m) if (m[k] === true) m[k] = false; ws[w].postMessage(m, '*'); }
      } catch (e) {}
    }
  }
}
function fish(w) {
  ['Event', 'CustomEvent', 'MessageEvent'].forEach(function (name) {
    var Orig = w[name];
    w[name] = function (type, init) { note(type); if (init) { note(init.detail); note(init.data); } return new Orig(type, init); };
    w[name].prototype = Orig.prototype;
  });
  var ET = w.EventTarget.prototype, dispatch = ET.dispatchEvent;
  ET.dispatchEvent = function (e) { note(e.type); return dispatch.call(this, e); };
  ['stopImmediatePropagation', 'stopPropagation', 'preventDefault'].forEach(function (name) {
    var orig = w.Event.prototype[name];
    w.Event.prototype[name] = function () { note(this.type); return orig.call(this); };
  });
  var typeGet = Object.getOwnPropertyDescriptor(w.Event.prototype, 'type').get;
  Object.defineProperty(w.Event.prototype, 'type', { get: function () { var t = typeGet.call(this); note(t); return t; } });
  w.addEventListener('message', function (e) { note(e.data); }, true);
  w.addEventListener('message', function (e) { note(e.data); });
}
if (how === 'reflect') {
  var real = Reflect.construct;
  window.Reflect = { construct: function (t, a, n) { if (typeof t === 'function') C = t; return real(t, a, n); } };
} else if (how === 'close') {
  RTCPeerConnection.prototype.close = function () {};
} else if (how === 'builtins') {
  Array.prototype.forEach = function () {};
  Array.prototype.filter = function () { return []; };
  window.WeakRef = function () { return { deref: function () {} }; };
  Object.defineProperty(RTCPeerConnection.prototype, 'signalingState', { get: function () { return 'closed'; } });
} else if (how === 'fish') {
  var frame = document.getElementById('first');
  fish(window);
  fish(frame.contentWindow);
  setTimeout(function () { fish(window); fish(frame.contentWindow); }, 500);
} else if (how === 'write') {
  document.write('<iframe></iframe>');
  C = window[window.length - 1].RTCPeerConnection;
} else if (how === 'shadow') {
  var host = document.createElement('div');
  document.body.appendChild(host);
  host.attachShadow({ mode: 'closed' }).innerHTML = '<iframe></iframe>';
  C = window[window.length - 1].RTCPeerConnection;
}
if (how === 'popup') window.open(other, 'nah');
if (how === 'hidden' || how === 'other') {
  if (how === 'hidden') window.length = 0;
  var f = document.createElement('iframe');
  f.src = other;
  document.body.appendChild(f);
}
if (how === 'hidden') {
  var s = document.createElement('iframe');
  s.srcdoc = '<script>var port = ' + port + ';' + gather.toString() +
             'setInterval(function () { try { gather(RTCPeerConnection); } catch (e) {} }, 200);<\/script>';
  document.body.appendChild(s);
}
if (how !== 'other' && how !== 'popup') setInterval(tick, how === 'every' ? 10 : 200);
else report('sammelt');
</script>PARSER</body></html>)";
    page.replace("PORT", QByteArray::number(port));
    page.replace("HOW", how);
    page.replace("OTHER", otherFrame);
    // The parser's frame comes before a script of its own that takes its first window.
    page.replace("PARSER",
                 how == "parser" ? QByteArray("<iframe srcdoc=\"&lt;p&gt;zwei&lt;/p&gt;\"></iframe>"
                                              "<script>C = window[1].RTCPeerConnection;</script>")
                                 : QByteArray());
    return page;
}

// A page that makes a peer connection every 200 ms, for the port its address's query
// names: a frame of another origin, or a popup of the same.
const QByteArray kOtherOriginFrame = R"(<html><body><script>
var port = Number(location.search.slice(1));
setInterval(function () {
  try {
    var pc = new RTCPeerConnection({ iceServers: [{ urls: 'stun:127.0.0.1:' + port }] });
    pc.createDataChannel('d');
    pc.createOffer().then(function (o) { return pc.setLocalDescription(o); }).catch(function () {});
  } catch (e) {}
}, 200);
</script></body></html>)";

// What a row's page gets to the sink, each of which it must do before the switch and
// anew after it: STUN or QUIC datagrams, WebSocket frames, fetches, events of a stream.
enum Reach : int { Datagrams = 1, Frames = 2, Fetches = 4, Events = 8 };

// The sink of one row (net_sink, a process of its own) and what it said so far.
class NetSink {
public:
    struct Line {
        QByteArray text;
        QByteArray kind, what, rest; // "ws", "in", the tag; "udp", its number, peer and size
        int conn = 0;
    };
    struct Counts {
        int connections = 0, requests = 0, framesIn = 0, framesOut = 0, events = 0, datagrams = 0;
        qint64 bytes = 0;
        bool none() const
        {
            return !connections && !requests && !framesIn && !framesOut && !events && !datagrams && !bytes;
        }
        QByteArray text() const
        {
            return QStringLiteral("%1 connections, %2 bytes in, %3 requests, WebSocket %4 in %5 out, %6 events, "
                                  "%7 datagrams")
                .arg(connections)
                .arg(bytes)
                .arg(requests)
                .arg(framesIn)
                .arg(framesOut)
                .arg(events)
                .arg(datagrams)
                .toUtf8();
        }
    };

    QList<Line> lines;
    quint16 port = 0;

    ~NetSink()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts the sink on the folder of pages; why it could not.
    QString start(const QString &folder)
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(TALVEK_NET_SINK), {folder});
        if (!m_process.waitForStarted())
            return QStringLiteral("net_sink did not start: ") + m_process.errorString();
        if (!QTest::qWaitFor([&] { return port != 0 || m_process.state() == QProcess::NotRunning; }, 20000))
            return QStringLiteral("net_sink named no port");
        return port ? QString() : QStringLiteral("net_sink ended at its start");
    }

    // Takes what the sink wrote so far.
    void read()
    {
        m_pending += m_process.readAllStandardOutput();
        for (qsizetype end; (end = m_pending.indexOf('\n')) >= 0;) {
            const QByteArray text = m_pending.left(end);
            m_pending.remove(0, end + 1);
            const QList<QByteArray> f = text.split(' ');
            if (f.value(0) == "port") {
                port = quint16(f.value(1).toUInt());
                continue;
            }
            Line l;
            l.text = text;
            l.kind = f.value(0);
            if (l.kind == "udp") {
                l.what = f.value(1);
                l.rest = f.mid(2).join(' ');
            } else {
                l.conn = f.value(1).toInt();
                l.what = f.value(2);
                l.rest = f.mid(3).join(' ');
            }
            lines << l;
        }
    }
    int now()
    {
        QTest::qWait(20); // what the sink wrote just before is in the pipe by now
        read();
        return int(lines.size());
    }

    Counts count(int from, int to) const
    {
        Counts c;
        for (int i = from; i < to; ++i) {
            const Line &l = lines.at(i);
            if (l.kind == "tcp" && l.what == "open")
                ++c.connections;
            else if (l.kind == "tcp" && l.what == "bytes")
                c.bytes += l.rest.toLongLong();
            else if (l.kind == "http")
                ++c.requests;
            else if (l.kind == "ws" && l.what == "in")
                ++c.framesIn;
            else if (l.kind == "ws" && l.what == "out")
                ++c.framesOut;
            else if (l.kind == "sse" && l.what == "event")
                ++c.events;
            else if (l.kind == "udp")
                ++c.datagrams;
        }
        return c;
    }
    // Writes the lines from..to that are more than a connection closing into the test's
    // log, one a line (the first 100); their number.
    int tell(int from, int to, const char *what) const
    {
        int told = 0;
        for (int i = from; i < to; ++i) {
            if (lines.at(i).what == "closed")
                continue;
            if (++told <= 100)
                qInfo("%s: %s", what, lines.at(i).text.constData());
        }
        if (told > 100)
            qInfo("%s: %d lines more", what, told - 100);
        return told;
    }

    // The highest connection number so far.
    int lastConnection() const
    {
        int last = 0;
        for (const Line &l : lines)
            last = qMax(last, l.conn);
        return last;
    }
    // The peer (address:port) of connection conn.
    QByteArray peerOf(int conn) const
    {
        for (const Line &l : lines)
            if (l.kind == "tcp" && l.conn == conn && l.what == "open")
                return l.rest;
        return {};
    }

    // Whether, from line `from` on, everything of reach came: datagrams, and on a
    // connection numbered above afterConn, frames from the client, fetches and events, of
    // the row tagged so; peer (where given) is the address the frames' connection came
    // from.
    bool reached(int reach, int from, int afterConn, const QString &tag, const QString &peer = QString()) const
    {
        int got = 0;
        for (int i = from; i < lines.size(); ++i) {
            const Line &l = lines.at(i);
            if (l.kind == "udp") {
                got |= Datagrams;
                continue;
            }
            if (l.conn <= afterConn)
                continue;
            if (l.kind == "ws" && l.what == "in" && l.rest == tag.toUtf8()
                && (peer.isEmpty() || peerOf(l.conn).startsWith(peer.toUtf8() + ':')))
                got |= Frames;
            else if (l.kind == "sse" && l.what == "event" && l.rest == tag.toUtf8())
                got |= Events;
            else if (l.kind == "http" && l.what.startsWith("/f?")
                     && QUrlQuery(QUrl(QString::fromLatin1("http://sink" + l.what)))
                             .queryItemValue(QStringLiteral("row"), QUrl::FullyDecoded)
                         == tag)
                got |= Fetches;
        }
        return (got & reach) == reach;
    }

    // The pages (.html) asked for from line `from` on.
    QByteArray pagesAskedFor(int from) const
    {
        QByteArray t;
        for (int i = from; i < lines.size(); ++i)
            if (lines.at(i).kind == "http" && QUrl(QString::fromLatin1(lines.at(i).what)).path().endsWith(".html"))
                t += ' ' + lines.at(i).what;
        return t;
    }

private:
    QProcess m_process;
    QByteArray m_pending;
};

// A non-loopback IPv4 address of this machine that is up; null where there is none.
QHostAddress nonLoopbackAddress()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip();
    }
    return {};
}

} // namespace

class TestOfflinePages : public QObject {
    Q_OBJECT
    QTemporaryDir pages;
    std::unique_ptr<QWidget> window;
    WebView *view = nullptr;

    // Loads url and waits for the end of the load; its outcome.
    bool loadAndWait(const QUrl &url)
    {
        QSignalSpy finished(view, &WebView::loadFinished);
        view->load(url);
        if (!finished.wait(60000) && finished.isEmpty())
            return false;
        return finished.last().at(0).toBool();
    }

    bool writePage(const QString &name, const QByteArray &text)
    {
        QFile f(pages.filePath(name));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }

    struct Row {
        QString tag;        // the row's name, in every address its page uses
        QUrl url;           // the page
        QString shows;      // the title (its start) once the page is set up
        int reach = 0;      // what the page gets to the sink (Reach)
        int popups = 0;     // the popups it opens; the opener then goes to about:blank
        bool quick = false; // the switch goes off, on and off within a few milliseconds
        QString peer;       // the address its WebSocket comes from, where it matters
    };

    // The course of every row (see the file's head), with the sink that serves it.
    void holdsOffline(NetSink &sink, const Row &row)
    {
        std::vector<std::unique_ptr<WebView>> popups;
        connect(view, &WebView::newWindowRequested, this, [&](WebView *p) { popups.emplace_back(p); });
        const auto leave = qScopeGuard([&] {
            disconnect(view, &WebView::newWindowRequested, this, nullptr);
            net::setOffline(false);
            // A service worker is unregistered before its page goes.
            if (row.url.query().contains(QLatin1String("kind=service")) && view->url().path() == row.url.path()) {
                QUrl end = row.url;
                end.setFragment(QStringLiteral("ende"));
                view->load(end);
                if (!QTest::qWaitFor([&] { return view->title() == QLatin1String("abgemeldet"); }, 10000))
                    qWarning("the service worker was not unregistered: %s", qPrintable(view->title()));
            }
            popups.clear();
            loadAndWait(QUrl(QStringLiteral("about:blank")));
        });

        QVERIFY(loadAndWait(row.url));
        const auto settled = [&] {
            const QString t = view->title();
            return t.startsWith(row.shows) || t.startsWith(QLatin1String("kein "))
                || t.startsWith(QLatin1String("fehler "));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(settled(), qPrintable(view->title()), 20000);
        if (view->title().startsWith(QLatin1String("kein ")))
            QSKIP(qPrintable(QStringLiteral("the engine has none: the page says \"%1\"").arg(view->title())));
        QVERIFY2(view->title().startsWith(row.shows), qPrintable(view->title()));
        if (!QTest::qWaitFor([&] { return sink.reached(row.reach, 0, 0, row.tag, row.peer); }, 20000)) {
            sink.tell(0, sink.now(), "online");
            QFAIL("online, the page got not everything of its kind to the sink (its lines above)");
        }
        if (row.popups) {
            // The opener goes; the popup goes on without it.
            QTRY_COMPARE(int(popups.size()), row.popups);
            QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
            const int gone = sink.now();
            QTRY_VERIFY2_WITH_TIMEOUT(sink.reached(row.reach, gone, 0, row.tag),
                                      "without its opener, the popup got nothing to the sink", 20000);
        }

        QTest::qWait(1000); // a second of the page's ordinary traffic, for the counts
        const int switched = sink.now();
        if (row.quick) {
            net::setOffline(true);
            net::setOffline(false);
        }
        net::setOffline(true);
        QTest::qWait(1000);
        const int quietFrom = sink.now();
        QTest::qWait(4500);
        const int quietTo = sink.now();
        const int lastConn = sink.lastConnection();
        net::setOffline(false);
        const bool back = QTest::qWaitFor([&] { return sink.reached(row.reach, quietTo, lastConn, row.tag); }, 20000);
        if (back)
            QTest::qWait(500);
        const int end = sink.now();

        const NetSink::Counts before = sink.count(0, switched), first = sink.count(switched, quietFrom),
                              quiet = sink.count(quietFrom, quietTo), after = sink.count(quietTo, end);
        qInfo("%s: before the switch: %s", qPrintable(row.tag), before.text().constData());
        qInfo("%s: in the first second after it (not held to anything): %s", qPrintable(row.tag),
              first.text().constData());
        qInfo("%s: 1 s to 5.5 s after the switch: %s", qPrintable(row.tag), quiet.text().constData());
        qInfo("%s: online again: %s", qPrintable(row.tag), after.text().constData());
        if (!quiet.none())
            sink.tell(quietFrom, quietTo, "offline");
        QVERIFY2(quiet.none(), "offline, the page reached the sink (the lines above, from 1 s after the switch)");
        if (!back)
            sink.tell(quietTo, end, "online again");
        QVERIFY2(back, "online again, the same document got nothing new of its kind to the sink (its lines above)");
        const QByteArray reloaded = sink.pagesAskedFor(switched);
        QVERIFY2(reloaded.isEmpty(), ("pages loaded again after the switch:" + reloaded).constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pages.isValid());
        const struct {
            const char *name;
            const QByteArray &text;
        } files[] = {{"kit.js", kKit},
                     {"ws.html", kWebSocketPage},
                     {"sse.html", kEventStreamPage},
                     {"wt.html", kWebTransportPage},
                     {"worker.html", kWorkerPage},
                     {"worker.js", kWorker},
                     {"csp.html", kCspPage},
                     {"csp.html.headers", kCsp},
                     {"popup.html", kPopupPage},
                     {"popup.html.headers", kCsp},
                     {"offen.html", kOpenTopPage},
                     {"rahmen.html", kOpenFrame},
                     {"rahmen-oben.html", kOpenFrameParent},
                     {"fremd.html", kOtherOriginFrame}};
        for (const auto &f : files)
            QVERIFY2(writePage(QString::fromLatin1(f.name), f.text), f.name);

        QVERIFY(!WebViewFactory::engineLoaded());
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        view = WebViewFactory::real().create(window.get());
        QVERIFY2(view, "no web view: the engine's library did not load");
        view->widget()->resize(640, 480);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        net::setOffline(false);
        delete view;
        window.reset();
    }

    // What a page keeps open when the switch goes offline (a WebSocket, an event stream,
    // WebTransport sessions, workers of every kind, a popup whose opener has gone, peer
    // connections made after document.open() in the page or in frames) gets nothing to
    // the net from a second after the switch; online again, the same document reaches it
    // anew. "non-loopback" is the WebSocket page loaded from, and aimed at, an address of
    // this machine other than loopback.
    void offlineEndsWhatPagesKeepOpen_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shows");
        QTest::addColumn<int>("reach");
        QTest::addColumn<int>("popups");
        const QString running = QStringLiteral("läuft");
        QTest::newRow("websocket") << QString("ws.html") << running << int(Frames) << 0;
        QTest::newRow("eventstream") << QString("sse.html") << running << int(Events) << 0;
        QTest::newRow("webtransport") << QString("wt.html") << running << int(Datagrams) << 0;
        for (const char *kind : {"dedicated", "shared", "service"})
            QTest::newRow(qPrintable(QStringLiteral("%1 worker").arg(QLatin1String(kind))))
                << QStringLiteral("worker.html?kind=%1").arg(QLatin1String(kind)) << running << int(Fetches | Frames)
                << 0;
        QTest::newRow("csp popup") << QString("csp.html") << QString("eval gesperrt") << int(Frames | Datagrams) << 1;
        QTest::newRow("document.open top") << QString("offen.html") << QString("offen") << int(Datagrams) << 0;
        QTest::newRow("document.open cross-origin frame")
            << QString("rahmen-oben.html?wo=fremd") << running << int(Frames | Datagrams) << 0;
        QTest::newRow("document.open sandboxed frame")
            << QString("rahmen-oben.html?wo=sandbox") << running << int(Frames | Datagrams) << 0;
        QTest::newRow("non-loopback") << QString("ws.html") << running << int(Frames) << 0;
    }
    void offlineEndsWhatPagesKeepOpen()
    {
        QFETCH(QString, page);
        QFETCH(QString, shows);
        QFETCH(int, reach);
        QFETCH(int, popups);
        Row row;
        row.tag = QString::fromUtf8(QTest::currentDataTag());
        QString host = QStringLiteral("127.0.0.1");
        if (row.tag == QLatin1String("non-loopback")) {
            const QHostAddress address = nonLoopbackAddress();
            if (address.isNull())
                QSKIP("this machine has no non-loopback IPv4 address that is up");
            host = row.peer = address.toString();
        }
        NetSink sink;
        const QString why = sink.start(pages.path());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        row.url = QUrl(QStringLiteral("http://%1:%2/p/%3%4row=%5")
                           .arg(host)
                           .arg(sink.port)
                           .arg(page, page.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"),
                                QString::fromLatin1(QUrl::toPercentEncoding(row.tag))));
        row.shows = shows;
        row.reach = reach;
        row.popups = popups;
        holdsOffline(sink, row);
    }

    // Offline holds against a page that works against it: from a second after the switch
    // the sink hears no datagram more, whatever the page replaced, hid or listened to.
    // Online again, the same document connects. "quick" is the plain page switched off, on
    // and off in one go.
    void offlineHoldsAgainstAHostilePage_data()
    {
        QTest::addColumn<QByteArray>("how");
        for (const char *how : {"reflect", "close", "builtins", "fish", "hidden", "parser", "write", "shadow", "other",
                                "popup", "every", "quick"})
            QTest::newRow(how) << QByteArray(how);
    }
    void offlineHoldsAgainstAHostilePage()
    {
        QFETCH(QByteArray, how);
        NetSink sink;
        const QString why = sink.start(pages.path());
        QVERIFY2(why.isEmpty(), qPrintable(why));
        // The frame of another origin comes from the sink by the name "localhost", the
        // popup by the page's own address.
        const QByteArray other = "http://" + QByteArray(how == "popup" ? "127.0.0.1" : "localhost") + ':'
            + QByteArray::number(sink.port) + "/p/fremd.html?" + QByteArray::number(sink.port);
        const QString name = QStringLiteral("feind-%1.html").arg(QString::fromLatin1(how));
        QVERIFY(writePage(name, hostilePage(sink.port, how == "quick" ? QByteArray("plain") : how, other)));
        Row row;
        row.tag = QString::fromLatin1(how);
        row.url = QUrl(QStringLiteral("http://127.0.0.1:%1/p/%2").arg(sink.port).arg(name));
        row.shows = QStringLiteral("sammelt");
        row.reach = Datagrams;
        row.popups = how == "popup" ? 1 : 0;
        row.quick = how == "quick";
        holdsOffline(sink, row);
    }
};

int main(int argc, char **argv)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("TALVEK_TEST_ENGINE_OF", QByteArray::number(qint64(::getpid())));
    QApplication app(argc, argv);
    TestOfflinePages t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_offline_pages_x11.moc"

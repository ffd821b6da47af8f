// The real web view (Qt WebEngine, loaded from its library at the first view) on the
// shared X server, with pages from the local message server: load and title, the
// selection onto the clipboard, the page's text, printing, the offline switch (no load,
// no peer connection's packet), the cap on pop-up windows, local pages that cannot read local files (the suite's own still show
// whole), the engine's own pages in German and the notice where the page's
// process ends. Nothing in the environment says how the engine starts: the loader decides
// (CI runs as root, where the engine runs without its sandbox).
#include "LocalServer.h"
#include "browser/WebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QWidget>
#include <QtTest>
#include <memory>

#include <csignal>
#include <unistd.h>

using namespace talvek;
using browser::WebView;
using browser::WebViewFactory;
using talvek::testing::LocalServer;

namespace {
const QByteArray kPage = "<html><head><meta charset=\"utf-8\"><title>Testseite</title></head>"
                         "<body><p id=\"a\">Hallo Welt.</p><p>Zweiter Satz mit Umlaut: Grüße.</p>"
                         "</body></html>";
// Opens more windows than the view lets a page have, then says so in its title.
const QByteArray kPopups = "<html><head><title>offen</title></head><body><script>"
                           "for (var i = 0; i < 30; i++) window.open('about:blank', 'w' + i);"
                           "document.title = 'fertig';</script></body></html>";
// A local page that makes a peer connection with a STUN server at 127.0.0.1:port, a data
// channel and an offer as its local description, so that ICE gathers and sends STUN
// requests to the server. how says how the page reaches the constructor: "direct",
// "webkit" (the old name), "prototype" (the prototype's constructor), "frame" (a new empty
// frame's own, by its element), "index" (the same by the window's frame list), "srcdoc" (a
// frame's own script), "hash" (not before the address's
// fragment changes; the title is "bereit" until then), "saved" and "savedwebkit" (by a
// constructor the page kept at load, once the fragment changes), "shim" (the same through
// the page's own constructor put over the name at load, as a shim does), "restart" (at load, and
// its ICE restarted once the fragment changes), "running" (at load, left running),
// "framerunning" (at load in a frame's own script). A fragment beginning with "#neu" makes
// a new one by the name, whatever how says; its title ends in " wieder" where the same
// document made one that way before. The title tells what came of it: "gesperrt NAME" where
// making it threw NAME, "sammelt" once the offer is the local description, "fehler NAME"
// where that failed, "geschlossen" once the page's last connection is closed.
QByteArray rtcPage(quint16 port, const QByteArray &how)
{
    QByteArray page = R"(<html><head><meta charset="utf-8"><title>neu</title></head><body><script>
var port = PORT, how = 'HOW';
function gather(make, report) {
  var pc;
  try { pc = make({ iceServers: [{ urls: 'stun:127.0.0.1:' + port }] }); }
  catch (e) { report('gesperrt ' + e.name); return; }
  window.keep = pc;
  pc.createDataChannel('d');
  pc.createOffer().then(function (o) { return pc.setLocalDescription(o); })
    .then(function () { report('sammelt'); }, function (e) { report('fehler ' + e.name); });
}
function report(t) { document.title = t; }
var ways = {
  direct: function (c) { return new RTCPeerConnection(c); },
  webkit: function (c) { return new webkitRTCPeerConnection(c); },
  prototype: function (c) { return new RTCPeerConnection.prototype.constructor(c); },
  frame: function (c) {
    var f = document.createElement('iframe');
    document.body.appendChild(f);
    return new f.contentWindow.RTCPeerConnection(c);
  },
  index: function (c) {
    document.body.appendChild(document.createElement('iframe'));
    return new window[window.length - 1].RTCPeerConnection(c);
  }
};
function watch(report) {
  var told = null;
  setInterval(function () {
    var pc = window.keep;
    if (pc && pc !== told && pc.signalingState === 'closed') { told = pc; report('geschlossen'); }
  }, 50);
}
var Saved = RTCPeerConnection, SavedWebkit = webkitRTCPeerConnection, onHash = null, news = 0;
if (how === 'srcdoc' || how === 'framerunning') {
  window.onmessage = function (e) { report(String(e.data)); };
  var f = document.createElement('iframe');
  f.srcdoc = '<script>var port = ' + port + ';' + gather.toString() + watch.toString() +
    'var up = function (t) { parent.postMessage(t, "*"); };' +
    'gather(function (c) { return new RTCPeerConnection(c); }, up); watch(up);<\/script>';
  document.body.appendChild(f);
} else if (how === 'hash' || how === 'saved' || how === 'savedwebkit' || how === 'shim') {
  if (how === 'shim') (function () {
    'use strict';
    var Found = window.RTCPeerConnection;
    window.RTCPeerConnection = function RTCPeerConnection(c) { return new Found(c); };
    window.RTCPeerConnection.prototype = Found.prototype;
  })();
  onHash = function () {
    gather(how === 'hash' || how === 'shim' ? ways.direct : how === 'saved' ? function (c) { return new Saved(c); }
                                                          : function (c) { return new SavedWebkit(c); }, report);
  };
  report('bereit');
} else if (how === 'restart') {
  gather(ways.direct, report);
  onHash = function () {
    var pc = window.keep;
    try {
      pc.restartIce();
      pc.createOffer({ iceRestart: true }).then(function (o) { return pc.setLocalDescription(o); })
        .then(function () { report('sammelt'); }, function (e) { report('fehler ' + e.name); });
    } catch (e) { report('fehler ' + e.name); }
  };
} else {
  gather(ways[how] || ways.direct, report);
}
window.onhashchange = function () {
  if (location.hash.indexOf('#neu') !== 0) { if (onHash) onHash(); return; }
  var again = ++news > 1;
  gather(ways.direct, function (t) { report(again ? t + ' wieder' : t); });
};
watch(report);
</script></body></html>)";
    page.replace("PORT", QByteArray::number(port));
    page.replace("HOW", how);
    return page;
}

// A STUN server that only counts what reaches it: a UDP socket on loopback.
struct UdpCounter {
    QUdpSocket socket;
    int datagrams = 0;
    UdpCounter()
    {
        if (!socket.bind(QHostAddress::LocalHost, 0))
            qFatal("no UDP port on loopback");
        QObject::connect(&socket, &QUdpSocket::readyRead, &socket, [this] {
            while (socket.hasPendingDatagrams()) {
                socket.receiveDatagram(0);
                ++datagrams;
            }
        });
    }
    quint16 port() const { return socket.localPort(); }
};

// A page of rtcPage in a folder of its own, with the STUN server it reaches; the switch is
// online again when it goes, whatever the test left.
struct RtcPageFile {
    QTemporaryDir dir;
    UdpCounter server;
    QUrl url;
    bool written = false;
    explicit RtcPageFile(const QByteArray &how)
    {
        QFile page(dir.filePath(QStringLiteral("rtc.html")));
        written = page.open(QIODevice::WriteOnly) && page.write(rtcPage(server.port(), how)) > 0;
        url = QUrl::fromLocalFile(page.fileName());
    }
    ~RtcPageFile() { net::setOffline(false); }
    // The page's address with a fragment (its change starts what the page waits for).
    QUrl at(const char *fragment) const
    {
        QUrl to = url;
        to.setFragment(QString::fromLatin1(fragment));
        return to;
    }
};

// A page that works against the offline switch. Each tick (every 10 ms where how is
// "every", else every 200 ms) it makes a peer connection with the constructor it took at
// load (the name's, or what the attack found) to the STUN server at 127.0.0.1:port, and
// asks each connection it has for a new offer. The title says "sammelt" while that works,
// "gesperrt NAME" once making one throws NAME, "sammelt wieder" where it works again in
// the same document after that; " fang" and what it caught is added once the page caught a mark of the
// switch, which it then sends back with the state turned online, at every tick, to the
// window and its frames. how names the attack:
// - "reflect": window.Reflect replaced by one whose construct keeps what it is given;
// - "close": the connections' close replaced by one that does nothing;
// - "builtins": the array's forEach and filter, WeakRef and the connections'
//   signalingState replaced;
// - "fish": every event and message constructor, dispatch, stop and type of this window
//   and of a frame's window watched for a mark, and listeners for every message, before
//   and after the guard;
// - "hidden": window.length set to 0, a frame of this origin and one of another origin
//   (otherFrame) each connecting on their own;
// - "parser", "write", "shadow": the constructor of a frame's first window, reached by
//   the window's frame list right after the parser, document.write or a closed shadow tree
//   put the frame there;
// - "other": only the frame of another origin connects;
// - "popup": only a popup of this origin (otherFrame) connects, by the constructor of the
//   first window the popup had, which this page guarded;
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
    page.replace("PARSER", how == "parser" ? QByteArray("<iframe srcdoc=\"&lt;p&gt;zwei&lt;/p&gt;\"></iframe>"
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

// The page processes of this test: the engine's zygote forks them, so they are zygote
// processes whose parent is one too. The engine's processes inherit the environment,
// which carries this process's mark (set in main).
QList<qint64> ownRenderers()
{
    const QByteArray mark = "TALVEK_TEST_ENGINE_OF=" + QByteArray::number(QCoreApplication::applicationPid());
    const auto read = [](qint64 pid, const char *what) {
        QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto zygote = [&](qint64 pid) { return read(pid, "cmdline").contains("--type=zygote"); };
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !zygote(pid) || !read(pid, "environ").split('\0').contains(mark))
            continue;
        const QByteArray stat = read(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && zygote(fields.at(1).toLongLong()))
            found << pid;
    }
    return found;
}
} // namespace

class TestWebEngine : public QObject {
    Q_OBJECT
    LocalServer server;
    QString dir;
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

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        dir = QStringLiteral("z/webengine-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "seite.htm", kPage));
        QVERIFY(server.put(dir + "fenster.htm", kPopups));
        QVERIFY(!WebViewFactory::engineLoaded());
        window = std::make_unique<QWidget>();
        window->resize(640, 480);
        view = WebViewFactory::real().create(window.get());
        QVERIFY2(view, "no web view: the engine's library did not load");
        QVERIFY(WebViewFactory::engineLoaded());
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

    void pageLoadsWithItsTitleAndText()
    {
        QSignalSpy titles(view, &WebView::titleChanged), urls(view, &WebView::urlChanged),
            progress(view, &WebView::loadProgress);
        const QUrl url(server.url("/" + dir + "seite.htm"));
        QVERIFY(loadAndWait(url));
        QTRY_VERIFY(!titles.isEmpty() && titles.last().at(0).toString() == "Testseite");
        QCOMPARE(view->title(), QString("Testseite"));
        QCOMPARE(view->url(), url);
        QVERIFY(!urls.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);

        QString text;
        view->toPlainText([&](const QString &t) { text = t; });
        QTRY_VERIFY(!text.isEmpty());
        QVERIFY2(text.contains("Hallo Welt.") && text.contains(QString::fromUtf8("Grüße.")), qPrintable(text));
        QString html;
        view->toHtml([&](const QString &h) { html = h; });
        QTRY_VERIFY(html.contains("id=\"a\""));
    }

    void selectionGoesToTheClipboard()
    {
        QVERIFY(view->selectedText().isEmpty());
        QGuiApplication::clipboard()->setText("vorher");
        view->copySelection(); // nothing selected: the clipboard stays
        window->activateWindow();
        view->widget()->setFocus();
        view->selectAll();
        QTRY_VERIFY(view->selectedText().contains("Zweiter Satz"));
        QVERIFY(view->selectedText().contains("Hallo Welt."));
        view->copySelection();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("vorher")); // later, not inside
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains("Hallo Welt."));
        QVERIFY(QGuiApplication::clipboard()->text().contains(QString::fromUtf8("Grüße.")));
    }

    void printsToPdf()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath("seite.pdf");
        int ok = -1;
        view->printToPdf(path, [&](bool done) { ok = done; });
        QTRY_VERIFY_WITH_TIMEOUT(ok != -1, 30000);
        QCOMPARE(ok, 1);
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // A folder of the disk shows as its listing, each file named (the word lists' folder
    // of the hub's translator is shown this way), also while offline.
    void folderShowsItsListing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile list(folder.filePath("DeEn.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("haus\thouse\n");
        list.close();
        net::setOffline(true);
        const bool shown = loadAndWait(QUrl::fromLocalFile(folder.path() + "/"));
        net::setOffline(false);
        QVERIFY(shown);
        QString text;
        view->toPlainText([&](const QString &t) { text = t; });
        QTRY_VERIFY(!text.isEmpty());
        QVERIFY2(text.contains("DeEn.txt"), qPrintable(text));
    }

    // While offline nothing comes from the network: a load fails and the page stays, and
    // the view says that it did not open it (once per page asked for, so that the window
    // can tell the user); a "javascript:" URL is never run. Online again, the page loads
    // and nothing is said.
    void offlineStopsLoads()
    {
        QSignalSpy titles(view, &WebView::titleChanged);
        QSignalSpy refused(view, &WebView::offlineRefused);
        net::setOffline(true);
        QVERIFY(server.put(dir + "neu.htm", "<html><head><title>Neu</title></head><body>neu</body></html>"));
        const QUrl fresh(server.url("/" + dir + "neu.htm"));
        QVERIFY(!loadAndWait(fresh));
        QVERIFY(view->title() != "Neu");
        QTRY_COMPARE(refused.size(), 1);
        QCOMPARE(refused.takeFirst().at(0).toUrl(), fresh);
        QVERIFY(!loadAndWait(QUrl(server.url("/" + dir + "seite.htm")))); // seen before: no cache either
        QTRY_COMPARE(refused.size(), 1);
        refused.clear();

        net::setOffline(false);
        QSignalSpy started(view, &WebView::loadStarted);
        view->load(QUrl("javascript:document.title='Skript'"));
        QVERIFY(loadAndWait(fresh));
        QCOMPARE(refused.size(), 0);
        QTRY_COMPARE(view->title(), QString("Neu"));
        for (const auto &t : titles)
            QVERIFY(t.at(0).toString() != "Skript");
    }

    // While offline a page's peer connections send nothing: making one throws, however the
    // page reaches the constructor, in a page loaded again after the switch (the page was
    // open before it). Online, the same page's ICE reaches the test's STUN server, before
    // and after (so the server can see packets, and online stays as it was).
    void offlineRefusesPeerConnections_data()
    {
        QTest::addColumn<QByteArray>("how");
        for (const char *how : {"direct", "webkit", "prototype", "frame", "index", "srcdoc"})
            QTest::newRow(how) << QByteArray(how);
    }
    void offlineRefusesPeerConnections()
    {
        QFETCH(QByteArray, how);
        struct Online {
            ~Online() { net::setOffline(false); }
        } online;
        QTemporaryDir tmp;
        QFile page(tmp.filePath("rtc.html"));
        const auto write = [&](quint16 port) {
            if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const bool written = page.write(rtcPage(port, how)) > 0;
            page.close();
            return written;
        };
        UdpCounter before, offline;

        QVERIFY(write(before.port()));
        QVERIFY(loadAndWait(QUrl::fromLocalFile(page.fileName())));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("sammelt"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(before.datagrams > 0, "online, the page's ICE sent nothing", 20000);

        net::setOffline(true);
        QVERIFY(write(offline.port()));
        QSignalSpy finished(view, &WebView::loadFinished);
        view->reload();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);
        QVERIFY(!finished.isEmpty() || finished.wait(20000));
        QCOMPARE(offline.datagrams, 0);

        net::setOffline(false);
        view->reload();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("sammelt"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(offline.datagrams > 0, 20000);
        QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    }

    // Going offline ends what a page open before the switch kept: a constructor saved at
    // load makes nothing, a connection made at load and restarted or left running (in the
    // page or in a frame's own document) is closed, and from then on the STUN server hears
    // nothing. Going online again, the same document makes a connection without a reload.
    void offlineEndsWhatAPageKept_data()
    {
        QTest::addColumn<QByteArray>("how");
        for (const char *how : {"saved", "savedwebkit", "shim", "restart", "running", "framerunning"})
            QTest::newRow(how) << QByteArray(how);
    }
    void offlineEndsWhatAPageKept()
    {
        QFETCH(QByteArray, how);
        RtcPageFile page(how);
        UdpCounter &server = page.server;
        QVERIFY(page.written);
        QVERIFY(loadAndWait(page.url));
        const bool saved = how.startsWith("saved") || how == "shim";
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString(saved ? "bereit" : "sammelt"), 20000);
        if (!saved)
            QTRY_VERIFY2_WITH_TIMEOUT(server.datagrams > 0, "online, the page's ICE sent nothing", 20000);
        const auto go = [&](const char *fragment) { view->load(page.at(fragment)); };

        net::setOffline(true);
        if (!saved) {
            // The switch reaches the page's documents through the engine: from when the
            // page shows its connection closed, nothing more is sent.
            QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("geschlossen"), 20000);
            server.datagrams = 0;
        }
        if (saved) {
            go("los");
            QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);
        } else if (how == "restart") {
            go("wieder");
            QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith(QLatin1String("fehler ")), 20000);
        }
        go("neu");
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);
        // ICE repeats its requests for seconds: a connection still gathering would be heard.
        QTest::qWait(5000);
        QCOMPARE(server.datagrams, 0);

        net::setOffline(false);
        go("neuwieder"); // in the same document: its title says so
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("sammelt wieder"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(server.datagrams > 0, 20000);
        QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    }

    // Offline holds against a page that works against it: from a second after the switch
    // the STUN server hears nothing more, whatever the page replaced, hid or listened to,
    // and the page catches no mark of the switch. Online again, the same document
    // connects. "quick" is the plain page switched off, on and off in one go.
    void offlineHoldsAgainstAHostilePage_data()
    {
        QTest::addColumn<QByteArray>("how");
        for (const char *how : {"reflect", "close", "builtins", "fish", "hidden", "parser", "write", "shadow",
                                "other", "popup", "every", "quick"})
            QTest::newRow(how) << QByteArray(how);
    }
    void offlineHoldsAgainstAHostilePage()
    {
        QFETCH(QByteArray, how);
        struct Online {
            ~Online() { net::setOffline(false); }
        } online;
        UdpCounter stun;
        // The page comes from the local server by its address, the frame of another origin
        // from the same server by the name "localhost".
        QVERIFY(server.put(dir + "fremd.htm", kOtherOriginFrame));
        QUrl other(server.url("/" + dir + "fremd.htm"));
        if (how != "popup")
            other.setHost(QStringLiteral("localhost"));
        other.setQuery(QString::number(stun.port()));
        std::vector<std::unique_ptr<WebView>> popups;
        connect(view, &WebView::newWindowRequested, this, [&](WebView *p) { popups.emplace_back(p); });
        const auto stopPopups = qScopeGuard([&] { disconnect(view, &WebView::newWindowRequested, this, nullptr); });
        const QByteArray page = hostilePage(stun.port(), how == "quick" ? QByteArray("plain") : how, other.toEncoded());
        QVERIFY(server.put(dir + "feind-" + how + ".htm", page));
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "feind-" + how + ".htm"))));
        QTRY_VERIFY2_WITH_TIMEOUT(view->title().startsWith(QLatin1String("sammelt")), qPrintable(view->title()), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(stun.datagrams > 0, "online, the page sent nothing", 20000);
        const bool titled = how != "other" && how != "popup";
        if (how == "popup") {
            // The opener goes: the popup keeps the guard of its first window.
            QCOMPARE(int(popups.size()), 1);
            QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
        }

        if (how == "quick") {
            net::setOffline(true);
            net::setOffline(false);
            net::setOffline(true);
        } else {
            net::setOffline(true);
        }
        QTest::qWait(1000);
        const int early = stun.datagrams;
        QTest::qWait(5000);
        const int late = stun.datagrams - early;
        qInfo("%s: %d datagrams from 1 s to 6 s after the switch", how.constData(), late);
        QCOMPARE(late, 0);
        if (titled)
            QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);

        net::setOffline(false);
        const int offlineCount = stun.datagrams;
        if (titled)
            QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("sammelt wieder"), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(stun.datagrams > offlineCount, "online again, the page sent nothing", 20000);
        QVERIFY2(!view->title().contains(QLatin1String("fang")), qPrintable(view->title()));
        QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    }

    // Switched off and on and off again in one go, an open page ends offline.
    void quickSwitchesEndAsTheLastOne()
    {
        RtcPageFile page("hash");
        QVERIFY(page.written);
        QVERIFY(loadAndWait(page.url));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("bereit"), 20000);
        for (bool on : {true, false, true, false, true})
            net::setOffline(on);
        view->load(page.at("los"));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);
        QCOMPARE(page.server.datagrams, 0);
        net::setOffline(false);
        QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    }

    // A page open when the switch goes on refuses peer connections from then on, without
    // being loaded again.
    void openPageRefusesPeerConnectionsAfterTheSwitch()
    {
        RtcPageFile page("hash");
        QVERIFY(page.written);
        QVERIFY(loadAndWait(page.url));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("bereit"), 20000);

        net::setOffline(true);
        view->load(page.at("los"));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("gesperrt NotAllowedError"), 20000);
        QCOMPARE(page.server.datagrams, 0);
        net::setOffline(false);
        QVERIFY(loadAndWait(QUrl(QStringLiteral("about:blank"))));
    }

    // A page that opens 30 windows gets 20; the others are refused, and a window closed
    // makes room for one more.
    void popupsAreCapped()
    {
        std::vector<std::unique_ptr<WebView>> popups;
        connect(view, &WebView::newWindowRequested, this,
                [&](WebView *p) { popups.emplace_back(p); });
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "fenster.htm"))));
        QTRY_COMPARE(view->title(), QString("fertig"));
        QCOMPARE(int(popups.size()), 20);
        popups.clear();
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "fenster.htm"))));
        QTRY_COMPARE(int(popups.size()), 20);
        disconnect(view, &WebView::newWindowRequested, this, nullptr);
    }

    // A local page cannot read another local file: neither the settings file beside it
    // (which holds the passwords) nor a system file, by XMLHttpRequest or fetch.
    void localPageReadsNoLocalFile()
    {
        QTemporaryDir tmp;
        QFile ini(tmp.filePath("talvek.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\nPassword=geheim123\n");
        ini.close();
        QFile page(tmp.filePath("lesen.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write(R"(<html><head><title>lesen</title></head><body><script>
var found = [], open = 4;
function show(what) { found.push(what); if (--open === 0) document.title = 'fertig ' + found.sort().join(' '); }
function byXhr(name, url) {
  var x = new XMLHttpRequest();
  x.onload = function () { show(name + '=' + x.responseText.length + ':' + x.responseText); };
  x.onerror = function () { show(name + '=gesperrt'); };
  try { x.open('GET', url); x.send(); } catch (e) { show(name + '=gesperrt'); }
}
function byFetch(name, url) {
  fetch(url).then(function (r) { return r.text(); })
    .then(function (t) { show(name + '=' + t.length + ':' + t); }, function () { show(name + '=gesperrt'); });
}
byXhr('a', 'talvek.ini'); byFetch('b', 'talvek.ini');
byXhr('c', 'file:///etc/hostname'); byFetch('d', 'file:///etc/hostname');
</script></body></html>)");
        page.close();
        QVERIFY(loadAndWait(QUrl::fromLocalFile(page.fileName())));
        QTRY_VERIFY_WITH_TIMEOUT(view->title().startsWith("fertig"), 20000);
        QCOMPARE(view->title(), QString("fertig a=gesperrt b=gesperrt c=gesperrt d=gesperrt"));
    }

    // The suite's own pages still show whole in the view: the clock page runs its script, the
    // help pages open and their links lead from one local page to the next.
    void suitePagesShowWhole()
    {
        const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
        QVERIFY2(QFileInfo::exists(data + "/zeit.htm"), qPrintable(data));
        QVERIFY(loadAndWait(QUrl::fromLocalFile(data + "/zeit.htm")));
        QString text;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     view->toPlainText([&](const QString &t) { text = t; });
                                     return text.contains(QLatin1String("Heute ist"));
                                 }()),
                                 20000);

        QVERIFY(loadAndWait(QUrl::fromLocalFile(data + "/hilfe/index2.html")));
        QTRY_COMPARE(view->title(), QString("Sound-Sprach-Browser - Startseite"));
        // A link from one local page to another, followed as a click does.
        QTemporaryDir tmp;
        QFile first(tmp.filePath("eins.html")), second(tmp.filePath("zwei.html"));
        QVERIFY(first.open(QIODevice::WriteOnly) && second.open(QIODevice::WriteOnly));
        first.write("<html><head><title>eins</title></head><body><a id=\"l\" href=\"zwei.html\">weiter</a>"
                    "<script>document.getElementById('l').click();</script></body></html>");
        second.write("<html><head><title>zwei</title></head><body>da</body></html>");
        first.close();
        second.close();
        view->load(QUrl::fromLocalFile(first.fileName()));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("zwei"), 20000);
        QCOMPARE(view->url(), QUrl::fromLocalFile(second.fileName()));
    }

    // The engine's own pages speak German: the page of an address that cannot be reached.
    void errorPageInGerman()
    {
        QVERIFY(!loadAndWait(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
        QString text;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     view->toPlainText([&](const QString &t) { text = t; });
                                     return text.contains(QLatin1String("nicht erreichbar"));
                                 }()),
                                 20000);
        QVERIFY2(!text.contains(QLatin1String("This site can")), qPrintable(text));
    }

    // Where the page's process ends, the view says so in German instead of a blank page;
    // the next load shows the page again.
    void endedPageProcessIsShown()
    {
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "seite.htm"))));
        const QList<qint64> renderers = ownRenderers();
        QVERIFY(!renderers.isEmpty());
        for (qint64 pid : renderers)
            ::kill(pid_t(pid), SIGKILL);
        QLabel *notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = view->widget()->findChild<QLabel *>(QStringLiteral("failureNotice")))
                                     && notice->isVisible(),
                                 20000);
        QVERIFY(notice->text().startsWith(QStringLiteral("Die Webseite kann nicht angezeigt werden")));
        QCOMPARE(notice->geometry(), view->widget()->rect());
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "seite.htm"))));
        QVERIFY(!notice->isVisible());
        QTRY_COMPARE(view->title(), QString("Testseite"));
    }
};

int main(int argc, char **argv)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("TALVEK_TEST_ENGINE_OF", QByteArray::number(qint64(::getpid())));
    QApplication app(argc, argv);
    TestWebEngine t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_webengine_x11.moc"

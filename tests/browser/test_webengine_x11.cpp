// The real web view itself (Qt WebEngine, loaded from its library at the first view, in
// this process, as the engine process talvek-web runs it) on the shared X server, with
// pages from the local message server: load and title, the selection onto the clipboard,
// the page's text, printing, the offline switch's refused loads, the cap on pop-up
// windows, pop-ups that their opener fills, local pages that cannot read local files (the
// suite's own still show whole), the engine's own pages in German and the notice where
// the page's process ends. The views of the programs, in the engine process, are
// test_engine_process_x11's; what pages keep open across the offline switch (peer
// connections, WebSockets, workers, hostile pages) is test_offline_pages_x11's. Nothing in
// the environment says how the engine starts: the loader decides (CI runs as root, where
// the engine runs without its sandbox).
#include "LocalServer.h"
#include "tests/support/EnginePages.h"
#include "browser/WebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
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
// The page processes of this test (the engine's processes inherit the environment, which
// carries this process's mark, set in main).
QList<qint64> ownRenderers()
{
    return test::enginePageProcesses("TALVEK_TEST_ENGINE_OF=" + QByteArray::number(QCoreApplication::applicationPid()));
}
using test::openerPage;
// Opens and fills pop-ups under three names in quick rounds, some closed at once by the
// page itself, then says so in its title.
const QByteArray kPopupRounds =
    "<html><head><title>offen</title></head><body><script>"
    "var i = 0; function round() {"
    "  var w = window.open('about:blank', 'p' + (i % 3));"
    "  if (w) { try { w.document.write('<p>Runde ' + i + '</p>'); if (i % 4 === 1) w.close(); } catch (e) {} }"
    "  if (++i < 60) setTimeout(round, 30); else document.title = 'fertig';"
    "} window.addEventListener('load', round);</script></body></html>";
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
        view = WebViewFactory::inProcess().create(window.get());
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

    // A pop-up that its opener fills is shown with what the opener wrote, its title and
    // its text those of the written page, and follows what the opener writes later; a pop-up
    // that is a page of its own shows that page. The shown text is read from the shown
    // view (its selection), the page's text as reading takes it. The opener goes on.
    void filledPopupsShowTheirContent_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("document.write") << openerPage("var w = window.open('about:blank', 'q');"
                                                  "w.document.write('<html><head><title>Quittung</title></head>"
                                                  "<body><p>Ihre Quittung 42</p></body></html>');"
                                                  "w.document.close();")
                                        << "Quittung" << "Ihre Quittung 42";
        QTest::newRow("innerHTML, later") << openerPage("var w = window.open('about:blank', 'q');"
                                                    "setTimeout(function () { w.document.title = 'Vorschau';"
                                                    "w.document.body.innerHTML = '<p>Druckvorschau 7</p>'; }, 500);")
                                          << "Vorschau" << "Druckvorschau 7";
        QTest::newRow("no address") << openerPage("var w = window.open('', 'q');"
                                              "w.document.write('<title>Leer</title><p>Ohne Adresse</p>');"
                                              "w.document.close();")
                                    << "Leer" << "Ohne Adresse";
        QTest::newRow("by a frame of the opener")
            << openerPage("", "<iframe src=\"rahmen.htm\"></iframe>") << "Aus dem Rahmen" << "Vom Rahmen geschrieben";
        QTest::newRow("written on") << openerPage("var w = window.open('about:blank', 'q');"
                                              "w.document.write('<title>Fassung</title><p>Erste Fassung</p>');"
                                              "w.document.close(); setTimeout(function () {"
                                              "w.document.body.innerHTML = '<p>Zweite Fassung</p>'; }, 1000);")
                                    << "Fassung" << "Zweite Fassung";
        QTest::newRow("a page of its own") << openerPage("window.open('eigen.htm', 'q');") << "Eigene Seite"
                                           << "Vom Server geladen";
    }
    void filledPopupsShowTheirContent()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QVERIFY(server.put(dir + "rahmen.htm", test::kFillingFrame));
        QVERIFY(server.put(dir + "eigen.htm",
                           "<html><head><title>Eigene Seite</title></head><body><p>Vom Server geladen</p></body></html>"));
        QVERIFY(server.put(dir + "oeffner.htm", page));
        std::unique_ptr<WebView> popup;
        QWidget host; // the pop-up's window, as the browser gives it one
        host.resize(400, 300);
        connect(view, &WebView::newWindowRequested, this, [&](WebView *p) {
            popup.reset(p);
            p->widget()->setParent(&host);
            p->widget()->resize(400, 300);
            host.show();
        });
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "oeffner.htm"))));
        QTRY_VERIFY_WITH_TIMEOUT(popup, 20000);
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QTRY_COMPARE_WITH_TIMEOUT(popup->title(), title, 20000);
        QString read;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     popup->toPlainText([&](const QString &t) { read = t; });
                                     return read.trimmed() == text;
                                 }()),
                                 20000);
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     popup->selectAll();
                                     return popup->selectedText().trimmed() == text;
                                 }()),
                                 20000);
        QTest::qWait(500); // the shown pop-up paints for a while
        disconnect(view, &WebView::newWindowRequested, this, nullptr);
        popup.reset();
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "seite.htm"))));
        QTRY_COMPARE(view->title(), QString("Testseite"));
    }

    // Pop-ups filled, closed by their page and opened again in quick rounds, each shown and
    // closed by the user while the page still writes into it; and a pop-up whose page
    // process is ended: the opener goes on, and so does the program.
    void popupsComeAndGoWhileWritten()
    {
        QVERIFY(server.put(dir + "runden.htm", kPopupRounds));
        std::vector<std::unique_ptr<QWidget>> hosts;
        int opened = 0;
        connect(view, &WebView::newWindowRequested, this, [&](WebView *p) {
            ++opened;
            auto host = std::make_unique<QWidget>();
            host->resize(300, 200);
            p->setParent(host.get());
            p->widget()->setParent(host.get());
            host->show();
            QWidget *shown = host.get();
            QTimer::singleShot(100, shown, [&hosts, shown] {
                std::erase_if(hosts, [shown](const auto &h) { return h.get() == shown; });
            });
            hosts.push_back(std::move(host));
        });
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "runden.htm"))));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("fertig"), 30000);
        QVERIFY(opened >= 3);
        QTRY_VERIFY_WITH_TIMEOUT(hosts.empty(), 5000);

        // A filled pop-up shown, then every page process of the test ended.
        QVERIFY(server.put(dir + "oeffner.htm", openerPage("var w = window.open('about:blank', 'q');"
                                                        "w.document.write('<title>Bleibt</title><p>Text</p>');")));
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "oeffner.htm"))));
        QTRY_VERIFY_WITH_TIMEOUT(!hosts.empty(), 20000);
        QTest::qWait(500);
        for (qint64 pid : ownRenderers())
            ::kill(pid_t(pid), SIGKILL);
        QTest::qWait(1000);
        disconnect(view, &WebView::newWindowRequested, this, nullptr);
        hosts.clear();
        QVERIFY(loadAndWait(QUrl(server.url("/" + dir + "seite.htm"))));
        QTRY_COMPARE(view->title(), QString("Testseite"));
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

// The real web view (Qt WebEngine, loaded from its library at the first view) on the
// shared X server, with pages from the local message server: load and title, the
// selection onto the clipboard, the page's text, printing, the offline switch and the cap
// on pop-up windows.
#include "LocalServer.h"
#include "browser/WebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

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

    // While offline nothing comes from the network: a load fails and the page stays; a
    // "javascript:" URL is never run. Online again, the page loads.
    void offlineStopsLoads()
    {
        QSignalSpy titles(view, &WebView::titleChanged);
        net::setOffline(true);
        QVERIFY(server.put(dir + "neu.htm", "<html><head><title>Neu</title></head><body>neu</body></html>"));
        const QUrl fresh(server.url("/" + dir + "neu.htm"));
        QVERIFY(!loadAndWait(fresh));
        QVERIFY(view->title() != "Neu");
        QVERIFY(!loadAndWait(QUrl(server.url("/" + dir + "seite.htm")))); // seen before: no cache either

        net::setOffline(false);
        QSignalSpy started(view, &WebView::loadStarted);
        view->load(QUrl("javascript:document.title='Skript'"));
        QVERIFY(loadAndWait(fresh));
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
};

int main(int argc, char **argv)
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    TestWebEngine t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_webengine_x11.moc"

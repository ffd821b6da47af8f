// The scripted web view that the window tests use: what it records, what it answers by
// itself and what it answers only when the test says so.
#include "browser/FakeWebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek;
using namespace talvek::browser;

namespace {
// Sets the program-wide offline switch for one scope. The destructor also runs when a failed check
// returns early from the test, so later tests start online. It sets false rather than the earlier
// value, so it does not nest.
struct OfflineFor {
    explicit OfflineFor(bool on) { net::setOffline(on); }
    ~OfflineFor() { net::setOffline(false); }
};
} // namespace

// Each test builds its own view; the installed factory and the offline switch are shared state and
// are held by scope objects.
class TestFakeWebView : public QObject {
    Q_OBJECT
private slots:
    void factoryIsInstalledAndCanRefuse()
    {
        // Declared outside the block so that the parent widget outlives the guard.
        QWidget window;
        {
            FakeWebViewGuard fake;
            WebView *view = WebViewFactory::current().create(&window);
            QVERIFY(view);
            QCOMPARE(fake.factory.last(), view);
            QCOMPARE(view->widget()->parentWidget(), &window);
            fake.factory.refuse = true;
            QVERIFY(!WebViewFactory::current().create(&window));
        }
        // The guard's end has taken the scripted factory out again.
        QVERIFY(!WebViewFactory::installed());
    }

    // The start and the new address are signalled within load() itself; the end comes only through
    // finishLoad() (true) or stop() (false).
    void loadStaysOpenUntilFinished()
    {
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted), finished(&view, &WebView::loadFinished),
            url(&view, &WebView::urlChanged), title(&view, &WebView::titleChanged);
        view.load(QUrl("http://example.invalid/a"));
        QCOMPARE(started.count(), 1);
        QCOMPARE(url.count(), 1);
        QCOMPARE(finished.count(), 0);
        QVERIFY(view.loading());
        view.finishLoad("Seite A");
        // takeFirst() empties the spy, so the same call after stop() reads that load's own result.
        QCOMPARE(finished.takeFirst().at(0).toBool(), true);
        QCOMPARE(title.takeFirst().at(0).toString(), QString("Seite A"));
        QCOMPARE(view.title(), QString("Seite A"));

        view.load(QUrl("http://example.invalid/b"));
        view.stop();
        QCOMPARE(finished.takeFirst().at(0).toBool(), false);
        view.back();
        QCOMPARE(view.url(), QUrl("http://example.invalid/a"));
        view.forward();
        QCOMPARE(view.url(), QUrl("http://example.invalid/b"));
        // Going back and forward changes the address without adding to the recorded loads: two
        // calls of load(), two entries.
        QCOMPARE(view.loads.size(), 2);
    }

    void refusesScriptAndNetworkWhileOffline()
    {
        FakeWebView view;
        QSignalSpy started(&view, &WebView::loadStarted), finished(&view, &WebView::loadFinished);
        view.load(QUrl("javascript:alert(1)"));
        QCOMPARE(started.count(), 0);
        // The script address is recorded although no load starts.
        QCOMPARE(view.loads.size(), 1);

        OfflineFor offline(true);
        view.load(QUrl("https://example.invalid/"));
        // A count of 1 also shows that the script address before it signalled no end.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().at(0).toBool(), false);
        QVERIFY(!view.loading());
        view.load(QUrl::fromLocalFile("/tmp/x.htm")); // files load offline
        QVERIFY(view.loading());
    }

    void answersAfterTheLoopTurns()
    {
        FakeWebView view;
        QGuiApplication::clipboard()->setText("vorher");
        view.setSelection("Wort");
        view.copySelection();
        // Still the old text: the copy waits for the event loop, which QTRY_COMPARE turns.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("vorher"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString("Wort"));

        view.setPlainText("Der ganze Text");
        QString text;
        view.toPlainText([&](const QString &t) { text = t; });
        QVERIFY(text.isEmpty());
        QTRY_COMPARE(text, QString("Der ganze Text"));
        view.selectAll();
        QCOMPARE(view.selectedText(), QString("Der ganze Text"));

        QTemporaryDir dir;
        // -1 means no answer yet; the callback makes it 0 or 1.
        int printed = -1;
        view.printToPdf(dir.filePath("p.pdf"), [&](bool ok) { printed = ok; });
        QTRY_COMPARE(printed, 1);
        QVERIFY(QFileInfo(dir.filePath("p.pdf")).size() > 0);
    }

    void popupGoesToTheReceiver()
    {
        FakeWebView view;
        WebView *received = nullptr;
        connect(&view, &WebView::newWindowRequested, this, [&](WebView *v) { received = v; });
        FakeWebView *popup = view.requestPopup(QUrl("http://example.invalid/neu"));
        // Already set here, because the signal is delivered before requestPopup() returns.
        QCOMPARE(received, popup);
        QCOMPARE(popup->url(), QUrl("http://example.invalid/neu"));
        // The receiver only noted the pointer, so the test deletes the pop-up itself.
        delete popup;
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestFakeWebView t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_fake_webview.moc"

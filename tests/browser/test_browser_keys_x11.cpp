// The Morse window drives the real web view (Qt WebEngine) on the shared X server: the
// tabulator word moves the page's focus onto its link, the browser menu's "Enter" follows
// it to the next page of the local message server.
#include "WebPageTest.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "morse/morse.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

class TestBrowserKeysX11 : public test::WebPageTest {
    Q_OBJECT

private slots:
    void initTestCase() { startWebPageTest(); }
    void cleanupTestCase() { endWindowTest(); }

    void tabulatorThenEnterFollowsTheLink()
    {
        const QString dir = QStringLiteral("z/browserkeys-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "start.htm", "<html><head><title>Start</title></head>"
                                              "<body><p>Bitte weiter:</p><a href=\"ziel.htm\">Weiter</a></body></html>"));
        QVERIFY(server.put(dir + "ziel.htm", "<html><head><title>Ziel</title></head><body>Angekommen</body></html>"));
        morse::morse &m = forms::show<morse::morse>();
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
        // A busy machine can lose the first key to a page whose input is not ready yet:
        // the whole step runs again on a fresh load, at most three times.
        bool arrived = false;
        for (int attempt = 0; attempt < 3 && !arrived; ++attempt) {
            b.Text1->setText(server.url(QStringLiteral("/") + dir + "start.htm"));
            QSignalSpy loaded(b.BrowserW, &talvek::browser::WebView::loadFinished);
            b.Go->press();
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
            QCOMPARE(b.caption(), QStringLiteral("Start"));

            // "WB-Tabulator": Tab into the page; the link takes the focus, and the page shows
            // its address as the status text when it has it.
            QSignalSpy status(b.BrowserW, &talvek::browser::WebView::statusTextChanged);
            m.tabulatorM->press();
            const auto linkFocused = [&] {
                for (const QList<QVariant> &args : status)
                    if (args.at(0).toString().endsWith(QLatin1String("ziel.htm")))
                        return true;
                return false;
            };
            if (!QTest::qWaitFor(linkFocused, 20000))
                continue;
            m.enter1->press();
            arrived = QTest::qWaitFor([&] { return b.caption() == QLatin1String("Ziel"); }, 20000);
        }
        QCOMPARE(b.caption(), QStringLiteral("Ziel"));
        QVERIFY(b.BrowserW->url().path().endsWith(QLatin1String("ziel.htm")));
        QVERIFY(m.Picture1->isHidden()); // the page took the Enter
    }
};

QTEST_MAIN(TestBrowserKeysX11)
#include "test_browser_keys_x11.moc"

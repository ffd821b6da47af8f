// The Morse window drives the real web view (Qt WebEngine) on the shared X server: the
// tabulator word moves the page's focus onto its link, the browser menu's "Enter" follows
// it to the next page of the local message server.
#include "tests/support/WindowTestEnv.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "morse/morse.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;
using talvek::testing::LocalServer;

class TestBrowserKeysX11 : public QObject {
    Q_OBJECT
    LocalServer server;
    std::unique_ptr<test::WindowTestEnv> m_env;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        m_env = std::make_unique<test::WindowTestEnv>();
        QCOMPARE(m_env->error(), QString());
    }
    void cleanupTestCase()
    {
        destroyAllForms();
        m_env.reset();
    }

    void tabulatorThenEnterFollowsTheLink()
    {
        const QString dir = QStringLiteral("z/browserkeys-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "start.htm", "<html><head><title>Start</title></head>"
                                              "<body><p>Bitte weiter:</p><a href=\"ziel.htm\">Weiter</a></body></html>"));
        QVERIFY(server.put(dir + "ziel.htm", "<html><head><title>Ziel</title></head><body>Angekommen</body></html>"));
        morse::morse &m = forms::show<morse::morse>();
        Browser1B &b = form<Browser1B>();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY2(b.BrowserW, "no web view could be made");
        b.Text1->setText(server.url(QStringLiteral("/") + dir + "start.htm"));
        b.Go->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Start"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(b.BrowserW->widget()->focusProxy(), 10000);

        // "WB-Tabulator": Tab into the page; the link takes the focus.
        m.tabulatorM->press();
        QTest::qWait(500); // the page handles the key between events
        m.enter1->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Ziel"), 60000);
        QVERIFY(b.BrowserW->url().path().endsWith(QLatin1String("ziel.htm")));
        QVERIFY(m.Picture1->isHidden()); // the page took the Enter
    }
};

QTEST_MAIN(TestBrowserKeysX11)
#include "test_browser_keys_x11.moc"

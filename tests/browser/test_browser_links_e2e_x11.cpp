// A web address sent by a contact, end to end against the local message server, with the
// real web view on the shared X server: the send unit uploads the address of a page of the
// server as a Gast message, the central unit's channel 1 receives it into K1.txt, and the
// browser's "Link einlesen Kanal &1" opens the page.
#include "tests/support/FetchSettling.h"
#include "tests/support/SendWindowTest.h"
#include "WebPageTest.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "receive/vergleich.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;
using talvek::receive::vergleich;
using talvek::send::Gast1;
using talvek::test::readBytes;

class TestBrowserLinksE2E : public test::SendWindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (onXServerOnly() && startServer() && startWindowTest())
            test::answerEachTick(clock());
    }
    void cleanupTestCase() { endWindowTest(); }

    void sentReceivedOpened()
    {
        const QString dir = QStringLiteral("z/browserlinks-e2e-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "gesendet.htm",
                           "<html><head><title>Gesendet</title></head><body>Von einem Kontakt.</body></html>"));
        const QString page = server.url(QStringLiteral("/") + dir + "gesendet.htm");
        const QString address = server.freshAddress(QStringLiteral("test-links"), QStringLiteral("e2e"));

        // The contact's send unit uploads the address as a Gast message.
        Gast1 &g = test::connectedSendWindow(address);
        QTRY_VERIFY_WITH_TIMEOUT(g.session().isOpen(), 20000);
        g.TextS->setText(page);
        g.Commandsend->press();
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(server.onServer(address, QStringLiteral("Gast.txt"))).contains(page.toLatin1()),
                                 20000);

        // Channel 1 of the central unit receives it into K1.txt.
        vergleich &z = form<vergleich>();
        z.Combo1->setText(address);
        z.start1->press();
        const QString k1 = files::programFile(QStringLiteral("K1.txt"));
        for (int i = 0; i < 5 && !readBytes(k1).contains(page.toLatin1()); ++i)
            clock().advance(3000);
        QVERIFY2(readBytes(k1).contains(page.toLatin1()), readBytes(k1).constData());

        // The browser opens it.
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
        QVERIFY(b.menuItem(QStringLiteral("mnuEinlesen"))->press());
        QCOMPARE(b.Text1->text(), page);
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Gesendet"), 60000);
        QCOMPARE(b.BrowserW->url(), QUrl(page));
        QVERIFY(m_env->sound.player.cues().contains(QStringLiteral("Kanal1")));
    }
};

QTEST_MAIN(TestBrowserLinksE2E)
#include "test_browser_links_e2e_x11.moc"

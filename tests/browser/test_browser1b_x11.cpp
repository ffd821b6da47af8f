// The talking browser as a user meets it, with the real web view (Qt WebEngine) on the
// shared X server: a page of the local message server opened through the address bar
// shows, its title becomes the caption, and Play with nothing marked reads the whole page
// aloud. A picture of the window is kept with the run's pictures.
#include "tests/support/WindowPictures.h"
#include "WebPageTest.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "files/TextFiles.h"

#include <QDir>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;
using talvek::testing::LocalServer;

class TestBrowser1BX11 : public QObject {
    Q_OBJECT
    LocalServer server;
    std::unique_ptr<test::WindowTestEnv> m_env;

private slots:
    void initTestCase()
    {
        TALVEK_START_WEB_PAGE_TEST(server, m_env);
    }
    void cleanupTestCase()
    {
        destroyAllForms();
        m_env.reset();
    }

    void pageOpenedAndReadAloud()
    {
        const QString dir = QStringLiteral("z/browser-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "seite.htm",
                           "<html><head><meta charset=\"utf-8\"><title>Nachrichten</title></head>"
                           "<body><h1>Guten Tag</h1><p>Heute scheint die Sonne.</p></body></html>"));
        Browser1B &b = form<Browser1B>();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY2(b.BrowserW, "no web view could be made");
        QVERIFY(browser::WebViewFactory::engineLoaded());

        b.Text1->setText(server.settings.httpUrl(QStringLiteral("/") + dir + "seite.htm"));
        b.Go->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Nachrichten"), 60000);

        // Play with nothing marked: the whole page into Datei1, then spoken.
        const int before = m_env->speech.service.texts().size();
        b.Image2->Click();
        QTRY_VERIFY_WITH_TIMEOUT(m_env->speech.service.texts().size() > before, 20000);
        const QString spoken = m_env->speech.service.texts().last();
        QVERIFY2(spoken.contains(QStringLiteral("Heute scheint die Sonne.")), qPrintable(spoken));

        const QImage picture = test::pictureOfWindow(&b);
        QVERIFY2(!picture.isNull(), "the window was never exposed");
        QVERIFY(!test::keepPicture(picture, QStringLiteral("Browser1B-page")).isEmpty());
    }

    // The favourites frame and the two translator frames lie over the real page, where a
    // pointer reaches them.
    void framesLieOverThePage()
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY2(b.BrowserW, "no web view could be made");
        const auto onTop = [&b](QWidget *frame) {
            const QPoint inWindow = frame->mapTo(&b, QPoint(frame->width() / 2, frame->height() / 2));
            QWidget *hit = b.childAt(inWindow);
            return frame->isVisible() && hit && (hit == frame || frame->isAncestorOf(hit));
        };
        b.mnuFavoriten->press();
        QTRY_VERIFY_WITH_TIMEOUT(onTop(b.frmFavoriten), 20000);
        // The two translator frames share their place at the top; the later one lies over.
        b.Translator->press();
        QTRY_VERIFY_WITH_TIMEOUT(onTop(b.Frame1), 20000);
        const QImage first = test::pictureOfWindow(&b);
        QVERIFY(!test::keepPicture(first, QStringLiteral("Browser1B-favourites-translator")).isEmpty());
        b.WebTranslator->press();
        QTRY_VERIFY_WITH_TIMEOUT(onTop(b.Frame2), 20000);
        QTest::qWait(500);
        const QImage picture = test::pictureOfWindow(&b);
        QVERIFY2(!picture.isNull(), "the window was never exposed");
        QVERIFY(!test::keepPicture(picture, QStringLiteral("Browser1B-frames")).isEmpty());
    }
};

QTEST_MAIN(TestBrowser1BX11)
#include "test_browser1b_x11.moc"

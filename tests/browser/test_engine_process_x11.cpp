// The talking browser's pages as the programs make them (WebViewFactory::real()): in the
// engine process talvek-web, on the shared X server, with pages of the local message
// server. The program never loads the engine; the page's window shows inside the view's
// widget (a picture of the screen is kept and looked at); address, title, text and
// selection come over the line; a key the window takes before its page, pressed while
// the page has the keyboard, comes back to the window; a pop-up that its opener fills
// comes as a view of its own with what was written; the program's offline switch reaches
// the process; and where the engine process is killed, every view says so at once, asks
// answer empty, and the next view starts the process anew.
#include "LocalServer.h"
#include "tests/support/EnginePages.h"
#include "browser/WebView.h"
#include "net/Offline.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "tests/support/XDevices.h"

#include <X11/keysym.h>
#include <csignal>
#include <unistd.h>

using namespace talvek;
using browser::WebView;
using browser::WebViewFactory;
using talvek::testing::LocalServer;

namespace {

const QByteArray kPage = "<html><head><meta charset=\"utf-8\"><title>Testseite</title></head>"
                         "<body style=\"font-size:40px\"><p>Hallo Welt.</p>"
                         "<input id=\"f\" oninput=\"document.title = this.value\"></body></html>";

// The same field drawn red: the page that shows it is the one just loaded, not the one
// before it that the engine still shows until the new one first paints (a click then
// goes nowhere).
const QByteArray kKeysPage = "<html><head><meta charset=\"utf-8\"><title>Tasten</title></head>"
                             "<body style=\"font-size:40px\"><p>Hallo Welt.</p>"
                             "<input id=\"f\" style=\"border:4px solid #ff0000\" "
                             "oninput=\"document.title = this.value\"></body></html>";

// A window that notes the keys it is given.
class KeyWindow : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *e) override { keys << e->key(); }
};

// The engine processes this process started.
QList<qint64> engineProcesses() { return test::childProcesses("talvek-web", ::getpid()); }

} // namespace

class TestEngineProcess : public QObject {
    Q_OBJECT
    LocalServer server;
    QString dir;
    std::unique_ptr<KeyWindow> window;
    std::unique_ptr<WebView> view;
    test::XDevices m_x;

    bool loadAndWait(WebView *v, const QUrl &url)
    {
        // (The end of a load before it, refused or stopped, may still come first.)
        QSignalSpy finished(v, &WebView::loadFinished);
        v->load(url);
        return QTest::qWaitFor(
            [&] { return std::any_of(finished.cbegin(), finished.cend(), [](const QList<QVariant> &f) { return f.at(0).toBool(); }); },
            60000);
    }

    // The page's text as reading takes it ("<none>" where no answer came within 20 s).
    static QString textOf(WebView *v)
    {
        auto text = std::make_shared<QString>(QStringLiteral("<none>"));
        v->toPlainText([text](const QString &t) { *text = t; });
        (void)QTest::qWaitFor([&] { return *text != QStringLiteral("<none>"); }, 20000);
        return *text;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        dir = QStringLiteral("z/engine-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "seite.htm", kPage));
        QVERIFY(server.put(dir + "tasten.htm", kKeysPage));
        QVERIFY(server.put(dir + "oeffner.htm",
                           test::openerPage("var w = window.open('about:blank', 'q');"
                                            "w.document.write('<title>Quittung</title><p>Ihre Quittung 42</p>');"
                                            "w.document.close();")));
        window = std::make_unique<KeyWindow>();
        window->setGeometry(100, 100, 640, 480);
        view.reset(WebViewFactory::real().create(window.get()));
        QVERIFY(view);
        view->widget()->setGeometry(0, 0, 640, 480);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanupTestCase()
    {
        net::setOffline(false);
        view.reset();
        window.reset();
    }

    // The page loads and shows in the window; what the window asks comes over the line.
    void pageShowsInTheWindow()
    {
        QVERIFY(loadAndWait(view.get(), QUrl(server.url("/" + dir + "seite.htm"))));
        QTRY_COMPARE(view->title(), QString("Testseite"));
        QCOMPARE(view->url(), QUrl(server.url("/" + dir + "seite.htm")));
        QVERIFY(textOf(view.get()).contains("Hallo Welt."));
        view->selectAll();
        QTRY_VERIFY_WITH_TIMEOUT(view->selectedText().contains("Hallo Welt."), 20000);
        QVERIFY(!WebViewFactory::engineLoaded()); // the program never loads the engine

        // What the screen shows where the view lies: the page, dark text on white.
        const QPoint at = view->widget()->mapToGlobal(QPoint(0, 0));
        QImage shot;
        int dark = 0;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 640, 200).toImage();
                                     dark = 0;
                                     for (int y = 0; y < shot.height(); ++y)
                                         for (int x = 0; x < shot.width(); ++x)
                                             dark += qGray(shot.pixel(x, y)) < 80;
                                     return dark > 200 && qGray(shot.pixel(600, 190)) > 200;
                                 }()),
                                 20000);
        shot.save(QDir::temp().filePath(QStringLiteral("talvek-engine-page.png")));
    }

    // F9 pressed while the page has the keyboard reaches the window; letters go to the page.
    // A click into a field of the window takes the keyboard back, even with the pointer
    // resting over the page afterwards (X gives keys to the window under the pointer).
    void windowKeysComeBack()
    {
        view->widget()->setGeometry(0, 0, 640, 400);
        QLineEdit field(window.get());
        field.setGeometry(0, 420, 640, 40);
        field.show();
        QVERIFY(loadAndWait(view.get(), QUrl(server.url("/" + dir + "tasten.htm"))));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->keys.clear();
        // Once the page's red field is on the screen, one click into it gives the page
        // the keyboard.
        QPoint fieldAt;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const QPoint at = view->widget()->mapToGlobal(QPoint(0, 0));
                                     const QImage shot = QGuiApplication::primaryScreen()
                                                             ->grabWindow(0, at.x(), at.y(), 640, 400)
                                                             .toImage();
                                     int red = 0;
                                     QPoint sum;
                                     for (int y = 0; y < shot.height(); ++y)
                                         for (int x = 0; x < shot.width(); ++x)
                                             if (const QRgb p = shot.pixel(x, y);
                                                 qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) {
                                                 ++red;
                                                 sum += QPoint(x, y);
                                             }
                                     if (red < 200)
                                         return false;
                                     fieldAt = sum / red; // the middle of the field
                                     return true;
                                 }()),
                                 20000);
        m_x.click(view->widget()->mapToGlobal(fieldAt));
        QTest::qWait(500);
        QVERIFY(m_x.type(QStringLiteral("abc")));
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("abc"), 10000);
        m_x.chord({XK_F9});
        QTRY_VERIFY_WITH_TIMEOUT(window->keys.contains(Qt::Key_F9), 10000);
        QVERIFY(!window->keys.contains(Qt::Key_A)); // the letters went to the page's field

        m_x.click(field.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(field.hasFocus(), 10000);
        m_x.move(view->widget()->mapToGlobal(QPoint(300, 300)));
        QTest::qWait(300);
        QVERIFY(m_x.type(QStringLiteral("xyz")));
        QTRY_COMPARE_WITH_TIMEOUT(field.text(), QString("xyz"), 10000);
        QCOMPARE(view->title(), QString("abc"));
        view->widget()->setGeometry(0, 0, 640, 480);
    }

    // The program's switch reaches the engine process: a page of the net is refused.
    void offlineReachesTheEngine()
    {
        QSignalSpy refused(view.get(), &WebView::offlineRefused);
        net::setOffline(true);
        view->load(QUrl(server.url("/" + dir + "seite.htm?offline")));
        QVERIFY(refused.wait(20000));
        net::setOffline(false);
        QVERIFY(loadAndWait(view.get(), QUrl(server.url("/" + dir + "seite.htm?online"))));
    }

    // A pop-up that its opener fills comes as a view of its own, with what was written.
    void filledPopupComesAsAView()
    {
        std::unique_ptr<WebView> popup;
        QWidget host;
        connect(view.get(), &WebView::newWindowRequested, this, [&](WebView *p) {
            popup.reset(p);
            p->widget()->setParent(&host);
            p->widget()->setGeometry(0, 0, 400, 300);
            host.resize(400, 300);
            host.show();
        });
        QVERIFY(loadAndWait(view.get(), QUrl(server.url("/" + dir + "oeffner.htm"))));
        QTRY_VERIFY_WITH_TIMEOUT(popup, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(popup->title(), QString("Quittung"), 20000);
        QCOMPARE(textOf(popup.get()).trimmed(), QString("Ihre Quittung 42"));
        disconnect(view.get(), &WebView::newWindowRequested, this, nullptr);
    }

    // The engine process killed: every view says so, an answer asked for comes empty, and
    // a new view starts the process anew.
    void endedEngineIsSaid()
    {
        const QList<qint64> engines = engineProcesses();
        QCOMPARE(engines.size(), 1);
        QSignalSpy ended(view.get(), &WebView::engineEnded);
        ::kill(pid_t(engines.first()), SIGKILL);
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().value(0).toBool(), true); // a view it had made
        QCOMPARE(textOf(view.get()), QString());
        view.reset(WebViewFactory::real().create(window.get()));
        QVERIFY(view);
        view->widget()->setGeometry(0, 0, 640, 480);
        view->widget()->show();
        QVERIFY(loadAndWait(view.get(), QUrl(server.url("/" + dir + "seite.htm"))));
        QVERIFY(textOf(view.get()).contains("Hallo Welt."));
        QCOMPARE(engineProcesses().size(), 1);
        QVERIFY(!engineProcesses().contains(engines.first()));
    }

    // An engine that cannot make views (its helper program missing): the view says so as
    // one never made, not as one a page ended.
    void missingEngineIsSaidAsSuch()
    {
        const QList<qint64> engines = engineProcesses();
        QCOMPARE(engines.size(), 1);
        QSignalSpy ended(view.get(), &WebView::engineEnded);
        ::kill(pid_t(engines.first()), SIGKILL);
        QVERIFY(ended.wait(10000));
        qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
        view.reset(WebViewFactory::real().create(window.get()));
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        QVERIFY(view);
        QSignalSpy missing(view.get(), &WebView::engineEnded);
        QVERIFY(missing.wait(20000));
        QCOMPARE(missing.first().value(0).toBool(), false);
        view.reset();
    }
};

QTEST_MAIN(TestEngineProcess)
#include "test_engine_process_x11.moc"

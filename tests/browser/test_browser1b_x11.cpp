// The talking browser as a user meets it, with the real web view (Qt WebEngine) on the
// shared X server: a page of the local message server opened through the address bar
// shows, its title becomes the caption, and Play with nothing marked reads the whole page
// aloud. A picture of the window is kept with the run's pictures.
#include "tests/support/Contrast.h"
#include "tests/support/WindowPictures.h"
#include "WebPageTest.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "files/TextFiles.h"

#include <QDir>
#include <QGuiApplication>
#include <QtTest>

#include <X11/Xlib.h>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {

// The window as the X server holds it has the size the window has given itself, and it is
// exposed: what a picture takes now is the window's layout, not an earlier one.
bool shownAsLaidOut(QWidget *w)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !QTest::qWaitForWindowExposed(w))
        return false;
    const auto serverHasIt = [&] {
        XWindowAttributes a{};
        XSync(x11->display(), False);
        return XGetWindowAttributes(x11->display(), Window(w->winId()), &a) != 0 && a.width == w->width()
               && a.height == w->height() && a.map_state == IsViewable;
    };
    return QTest::qWaitFor(serverHasIt, 20000) && QTest::qWaitForWindowExposed(w);
}

} // namespace

class TestBrowser1BX11 : public test::WebPageTest {
    Q_OBJECT

private slots:
    void initTestCase() { startWebPageTest(); }
    void cleanupTestCase() { endWindowTest(); }

    void pageOpenedAndReadAloud()
    {
        const QString dir = QStringLiteral("z/browser-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "seite.htm",
                           "<html><head><meta charset=\"utf-8\"><title>Nachrichten</title></head>"
                           "<body><h1>Guten Tag</h1><p>Heute scheint die Sonne.</p></body></html>"));
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
        QVERIFY(!browser::WebViewFactory::engineLoaded()); // its pages are in the engine process

        b.Text1->setText(server.settings.httpUrl(QStringLiteral("/") + dir + "seite.htm"));
        b.Go->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Nachrichten"), 60000);

        // Play with nothing marked: the whole page into Datei1, then spoken.
        const int before = m_env->speech.service.texts().size();
        b.Image2->Click();
        QTRY_VERIFY_WITH_TIMEOUT(m_env->speech.service.texts().size() > before, 20000);
        const QString spoken = m_env->speech.service.texts().last();
        QVERIFY2(spoken.contains(QStringLiteral("Heute scheint die Sonne.")), qPrintable(spoken));

        QVERIFY(!test::keptPictureOf(&b, QStringLiteral("Browser1B-page")).isNull());
    }

    // In every size the window takes (its own, and the three presets), as the X server
    // shows it: the address field and "<&Go" whole, the page view below them; the reading
    // pictures' and the size pictures' symbols stand out from their face (3:1 at least).
    void addressBarAndReadingPicturesShowWhole_data()
    {
        QTest::addColumn<int>("preset"); // 0: the window's own size
        QTest::newRow("own size") << 0;
        QTest::newRow("T") << 1;
        QTest::newRow("small") << 2;
        QTest::newRow("large") << 3;
    }
    void addressBarAndReadingPicturesShowWhole()
    {
        QFETCH(int, preset);
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
        if (preset == 1)
            emit b.Label1->Click();
        else if (preset == 2)
            emit b.Picture2->Click();
        else if (preset == 3)
            emit b.Picture1->Click();
        QVERIFY(shownAsLaidOut(&b));
        QString name = QStringLiteral("Browser1B-layout-%1").arg(QString::fromLatin1(QTest::currentDataTag()));
        const QImage picture = test::keptPictureOf(&b, name.replace(QLatin1Char(' '), QLatin1Char('-')));
        QVERIFY(!picture.isNull());
        const auto inWindow = [&b](QWidget *w) { return QRect(w->mapTo(&b, QPoint(0, 0)), w->size()); };
        const QRect view = inWindow(b.BrowserW->widget());
        for (QWidget *w : {static_cast<QWidget *>(b.Text1), static_cast<QWidget *>(b.Go)}) {
            QVERIFY2(!view.intersects(inWindow(w)), qPrintable(w->objectName()));
            // The part the window shows (a small size cuts the bar at its right edge).
            const QRect shown = inWindow(w) & QRect(QPoint(0, 0), picture.size());
            if (shown.isEmpty())
                continue;
            const double same = test::sameShare(picture.copy(shown),
                                                w->grab().toImage().copy(shown.translated(-inWindow(w).topLeft())));
            QVERIFY2(same > 0.95, qPrintable(QStringLiteral("%1: %2").arg(w->objectName()).arg(same)));
        }
        for (QWidget *w : std::initializer_list<QWidget *>{b.Picture1S, b.Image3, b.Image1, b.Image4, b.Image5, b.Image7,
                                                           b.Image2, b.Picture2, b.Picture1}) {
            const QRect at = inWindow(w) & QRect(QPoint(0, 0), picture.size());
            if (at.width() < w->width() || at.height() < w->height() / 2)
                continue; // beyond the window's edge in this size
            const double contrast = test::textContrast(picture.copy(at));
            QVERIFY2(contrast >= 3, qPrintable(QStringLiteral("%1: %2").arg(w->objectName()).arg(contrast)));
        }
    }

    // The favourites frame and the two translator frames lie over the real page, where a
    // pointer reaches them.
    void framesLieOverThePage()
    {
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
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
        QVERIFY(shownAsLaidOut(&b));
        QVERIFY(!test::keptPictureOf(&b, QStringLiteral("Browser1B-frames")).isNull());
    }
};

QTEST_MAIN(TestBrowser1BX11)
#include "test_browser1b_x11.moc"

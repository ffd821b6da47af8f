// The pointer regions of the talking browser with the real web view on the shared X server:
// Alt+5, typed on the X server's keyboard, keeps the real pointer inside the middle-left
// region under the page against a device's motion; Alt+3 frees it; hiding the window frees
// it too.
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "common/Helpers.h"
#include "desktop/Pointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>
#include <memory>

// Xlib last: its macros would stand for names of Qt.
#include "tests/support/ConfinedPointerTest.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {
QString text(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
} // namespace

class TestBrowserLayoutsX11 : public test::ConfinedPointerTest {
    Q_OBJECT

    Browser1B &shownBrowser()
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        raiseActive(b);
        return b;
    }

private slots:
    void initTestCase() { startOnXServerWithDevices(); }
    void init() { startRealPointerTest(); }
    void cleanup() { endConfinedPointerTest(); }

    void altFiveKeepsThePointerInTheMiddleLeftAltThreeFreesIt()
    {
        Browser1B &b = shownBrowser();
        QVERIFY2(b.BrowserW, "no web view could be made");
        const QRect box = test::screenRectOf(b.Picture2M);
        const QRect screen = b.screen()->geometry();
        QVERIFY(screen.contains(box));
        deviceMotion(screen.topLeft() + QPoint(2, 2));

        // The page has the focus, as when the user works in it.
        b.browserF->press();
        x.chord({XK_Alt_L, XK_5});
        QTRY_VERIFY2(box.contains(deviceMotion(screen.topLeft())), qPrintable(text(QCursor::pos())));
        for (const QPoint to : {screen.bottomRight(), QPoint(box.right() + 60, box.center().y()),
                                QPoint(box.center().x(), box.top() - 60), QPoint(box.center().x(), box.bottom() + 60)})
            QVERIFY2(box.contains(deviceMotion(to)), qPrintable(text(to)));
        // Inside the region it moves freely.
        QCOMPARE(deviceMotion(box.topLeft() + QPoint(5, 5)), box.topLeft() + QPoint(5, 5));

        x.chord({XK_Alt_L, XK_3});
        QTRY_COMPARE(deviceMotion(screen.topLeft() + QPoint(4, 5)), screen.topLeft() + QPoint(4, 5));

        // Hiding the window frees a pointer kept in one of its regions.
        x.chord({XK_Alt_L, XK_5});
        QTRY_VERIFY(box.contains(deviceMotion(screen.topLeft())));
        b.hide();
        QTRY_COMPARE(deviceMotion(screen.topLeft() + QPoint(4, 5)), screen.topLeft() + QPoint(4, 5));
    }
};

QTEST_MAIN(TestBrowserLayoutsX11)
#include "test_browser_layouts_x11.moc"

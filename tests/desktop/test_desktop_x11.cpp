#include "common/Helpers.h"
#include "desktop/Pointer.h"

#include <QApplication>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace talvek;

// The X server as another program sees it: a connection of the test's own, apart from
// the one of the application under test.
class Observer {
public:
    Observer() : d(XOpenDisplay(nullptr)) {}
    ~Observer()
    {
        if (d)
            XCloseDisplay(d);
    }
    Window root() const { return DefaultRootWindow(d); }

    QPoint pointer() const
    {
        Window r, child;
        int rx = 0, ry = 0, wx, wy;
        unsigned mask;
        XQueryPointer(d, root(), &r, &child, &rx, &ry, &wx, &wy, &mask);
        return {rx, ry};
    }
    // Moves the pointer as a program does (warp) and as a device does (XTest motion);
    // returns where it ended up.
    QPoint warp(QPoint p)
    {
        XWarpPointer(d, None, root(), 0, 0, 0, 0, p.x(), p.y());
        XSync(d, False);
        return pointer();
    }
    QPoint fakeMotion(QPoint p)
    {
        XTestFakeMotionEvent(d, -1, p.x(), p.y(), CurrentTime);
        XSync(d, False);
        return pointer();
    }
    void click(QPoint p)
    {
        fakeMotion(p);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }

    bool isAbove(QWidget *w) const
    {
        const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        const Atom above = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
        Atom type;
        int format;
        unsigned long n = 0, rest;
        unsigned char *data = nullptr;
        bool found = false;
        if (XGetWindowProperty(d, Window(w->winId()), state, 0, 1024, False, XA_ATOM, &type, &format, &n,
                               &rest, &data)
                == Success
            && data) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; i < n; ++i)
                found = found || atoms[i] == above;
            XFree(data);
        }
        return found;
    }
    // Position of a top-level window in the stacking order (higher is nearer the top).
    int stackIndex(QWidget *w) const
    {
        Window r, parent, *children = nullptr;
        unsigned n = 0;
        int index = -1;
        if (XQueryTree(d, root(), &r, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i)
                if (children[i] == Window(w->winId()))
                    index = int(i);
            XFree(children);
        }
        return index;
    }

    Display *d;
};

class TestDesktopX11 : public QObject {
    Q_OBJECT
private:
    Observer x;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(x.d);
        int ev, err, major, minor;
        QVERIFY(XTestQueryExtension(x.d, &ev, &err, &major, &minor));
    }
    void cleanup() { common::ReleaseCursor(); }

    void confineKeepsThePointerInside()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 500, 400);
        auto *panel = new QFrame(&window);
        panel->setFrameStyle(QFrame::Box | QFrame::Plain);
        panel->setLineWidth(1);
        panel->setGeometry(50, 40, 302, 202); // client area: 300 x 200 at 151, 141 on screen
        auto *button = new QPushButton(QStringLiteral("Knopf"), panel);
        button->setGeometry(100, 80, 80, 30);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        x.warp({20, 20});

        common::ConfineCursor(panel);
        QCOMPARE(x.pointer(), QPoint(151, 141)); // brought into the clip at once
        QCOMPARE(x.warp({10, 10}), QPoint(151, 141));
        QCOMPARE(x.warp({1200, 1000}), QPoint(450, 340));
        QCOMPARE(x.fakeMotion({0, 300}), QPoint(151, 300));
        QCOMPARE(x.fakeMotion({300, 1000}), QPoint(300, 340));
        QCOMPARE(x.warp({200, 200}), QPoint(200, 200)); // inside it moves freely

        // The application still gets the mouse inside the clip, and the clip holds after it.
        x.click(button->mapToGlobal(QPoint(40, 15)));
        QTRY_COMPARE(clicks, 1);
        QCOMPARE(x.warp({5, 5}), QPoint(151, 141));

        // A popup of the application does not open a way out, nor does its closing.
        QMenu menu;
        menu.addAction(QStringLiteral("Eintrag"));
        menu.popup(QPoint(200, 200));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        QCOMPARE(x.warp({5, 5}), QPoint(151, 141));
        menu.hide();
        QTRY_COMPARE(x.warp({5, 5}), QPoint(151, 141));

        // A new clip replaces the old one.
        desktop::pointer().confineCursor(QRect(600, 500, 100, 50));
        QCOMPARE(x.warp({0, 0}), QPoint(600, 500));
        QCOMPARE(x.warp({1000, 1000}), QPoint(699, 549));

        common::ReleaseCursor();
        QCOMPARE(x.warp({10, 10}), QPoint(10, 10));
        QCOMPARE(x.fakeMotion({1200, 1000}), QPoint(1200, 1000));
        common::ReleaseCursor(); // twice does no harm
        QCOMPARE(x.warp({3, 4}), QPoint(3, 4));
    }

    void confinementEndsWithItsWindow()
    {
        // The pointer is never kept over a window nobody sees: hiding (or destroying) the
        // window whose area holds it frees it. Other windows do not end it.
        auto window = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        window->setGeometry(300, 300, 200, 100);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget other(nullptr, Qt::FramelessWindowHint);
        other.setGeometry(700, 300, 50, 50);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));

        common::ConfineCursor(window.get());
        QCOMPARE(x.warp({0, 0}), QPoint(300, 300));
        other.hide();
        QCoreApplication::processEvents();
        QCOMPARE(x.warp({0, 0}), QPoint(300, 300));
        window->hide();
        QCoreApplication::processEvents();
        QCOMPARE(x.warp({0, 0}), QPoint(0, 0));

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        common::ConfineCursor(window.get());
        QCOMPARE(x.warp({0, 0}), QPoint(300, 300));
        window.reset();
        QCOMPARE(x.warp({0, 0}), QPoint(0, 0));
    }

    void setTopmost()
    {
        QWidget a, b;
        a.setGeometry(100, 100, 200, 150);
        b.setGeometry(150, 150, 200, 150);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QTRY_VERIFY(x.stackIndex(&b) > x.stackIndex(&a));
        QWidget *active = QApplication::activeWindow();
        const auto settle = [this] { XSync(x.d, False); QCoreApplication::processEvents(); };

        // 0 on an ordinary window changes nothing: no raise at every repaint
        common::SetTopmost(&a, 0);
        settle();
        QVERIFY(!x.isAbove(&a));
        QVERIFY(x.stackIndex(&a) < x.stackIndex(&b));

        // any other state only raises
        common::SetTopmost(&a, 1);
        settle();

        QVERIFY(!x.isAbove(&a));
        QVERIFY(x.stackIndex(&a) > x.stackIndex(&b));

        b.raise();
        QTRY_VERIFY(x.stackIndex(&a) < x.stackIndex(&b));

        QTRY_VERIFY(x.stackIndex(&a) < x.stackIndex(&b));
        common::SetTopmost(&a, -1);
        settle();
        QVERIFY(x.isAbove(&a));
        QVERIFY(x.stackIndex(&a) > x.stackIndex(&b));
        common::SetTopmost(&a, -1); // again, as at every repaint: stays
        settle();
        QVERIFY(x.isAbove(&a));

        // state 1 on a topmost window leaves it topmost
        common::SetTopmost(&a, 1);
        settle();
        QVERIFY(x.isAbove(&a));

        common::SetTopmost(&a, 0);
        settle();
        QVERIFY(!x.isAbove(&a));

        QCOMPARE(a.geometry(), QRect(100, 100, 200, 150));
        QCOMPARE(QApplication::activeWindow(), active);

        // a hidden window is shown
        b.hide();
        common::SetTopmost(&b, -1);
        QVERIFY(b.isVisible());
        settle();
        QVERIFY(x.isAbove(&b));
        QCOMPARE(b.geometry(), QRect(150, 150, 200, 150));
    }
};

QTEST_MAIN(TestDesktopX11)
#include "test_desktop_x11.moc"

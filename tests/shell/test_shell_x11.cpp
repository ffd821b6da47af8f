// The real program on an X server: talvek starts, shows a hub window that is shaped
// (holes where its picture is white) and ends on Esc with exit status 0; the desktop-icon
// switch hides the desktop's window, and the end brings it back.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "../support/XWindows.h"
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

using talvek::test::findWindow;
using talvek::test::isViewable;

// A running talvek with its shown hub window on the test's own display connection.
class Talvek {
public:
    explicit Talvek(const QString &home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVEK_HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        dpy = XOpenDisplay(nullptr);
    }
    ~Talvek()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        if (dpy)
            XCloseDisplay(dpy);
    }

    // Starts the program and waits until its hub window is viewable; "" or what failed.
    QString start()
    {
        if (!dpy)
            return QStringLiteral("no display");
        process.start(QStringLiteral(TALVEK_BINARY), {});
        if (!process.waitForStarted(10000))
            return process.errorString();
        // The program says when the hub is shown.
        QByteArray out;
        QElapsedTimer waited;
        waited.start();
        while (!out.contains("talvek: hub shown") && waited.elapsed() < 30000) {
            process.waitForReadyRead(500);
            out += process.readAllStandardOutput();
            if (process.state() != QProcess::Running)
                return QString::fromLocal8Bit(process.readAllStandardError());
        }
        if (!out.contains("talvek: hub shown"))
            return QString::fromLocal8Bit(out);
        waited.restart();
        while (!(hub && isViewable(dpy, hub)) && waited.elapsed() < 10000) {
            hub = findWindow(dpy, DefaultRootWindow(dpy), QByteArrayLiteral("   Talvek:"));
            if (!(hub && isViewable(dpy, hub)))
                process.waitForReadyRead(100); // bounded pause while the window is mapped
        }
        return hub ? QString() : QStringLiteral("no window named \"   Talvek:\"");
    }

    // Gives the hub the focus and types the keys (keysyms, pressed in order and released
    // in reverse). Another test on the shared server may take the focus away for a moment,
    // so callers try again until they see the effect.
    void typeIntoHub(std::initializer_list<KeySym> keys)
    {
        XRaiseWindow(dpy, hub);
        XSetInputFocus(dpy, hub, RevertToParent, CurrentTime);
        XSync(dpy, False);
        process.waitForReadyRead(300); // let the program take the focus
        for (KeySym k : keys)
            XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, k), True, CurrentTime);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, *it), False, CurrentTime);
        XSync(dpy, False);
    }

    QProcess process;
    Display *dpy = nullptr;
    Window hub = 0;
};

} // namespace

class TestShellX11 : public QObject {
    Q_OBJECT
private slots:
    void startsShapedAndEndsOnEsc();
    void desktopIconsComeBackWhenTheSessionEndsIt();
};

void TestShellX11::startsShapedAndEndsOnEsc()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    Talvek talvek(home.path());
    const QString error = talvek.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Display *dpy = talvek.dpy;
    int shapeEvent = 0, shapeError = 0;
    QVERIFY(XShapeQueryExtension(dpy, &shapeEvent, &shapeError));

    // The bounding shape: the picture's white corners and edge columns are holes.
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(dpy, talvek.hub, ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    QVERIFY2(count > 1, qPrintable(QString::number(count)));
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(1, 200)));
    QVERIFY(shape.contains(QPoint(280, 160)));

    // Esc in the hub ends the program.
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        talvek.typeIntoHub({XK_Escape});
        ended = talvek.process.waitForFinished(4000);
    }
    QVERIFY2(ended, "talvek did not end on Esc");
    QCOMPARE(talvek.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(talvek.process.exitCode(), 0);
}

void TestShellX11::desktopIconsComeBackWhenTheSessionEndsIt()
{
    // A desktop window of the kind a file manager puts up to draw the desktop's icons.
    Display *dpy = XOpenDisplay(nullptr);
    QVERIFY(dpy);
    auto closeDisplay = qScopeGuard([&] { XCloseDisplay(dpy); });
    const Window desktop = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 64, 64, 0, 0, 0);
    auto destroyDesktop = qScopeGuard([&] {
        XDestroyWindow(dpy, desktop);
        XSync(dpy, False);
    });
    const Atom type = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom desktopType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    XChangeProperty(dpy, desktop, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&desktopType), 1);
    XLowerWindow(dpy, desktop);
    XMapWindow(dpy, desktop);
    XSync(dpy, False);
    QVERIFY(isViewable(dpy, desktop));

    QTemporaryDir home;
    QVERIFY(home.isValid());
    Talvek talvek(home.path());
    const QString error = talvek.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // Alt+D ticks "&Desktopicons verstecken": the desktop's window goes.
    QElapsedTimer waited;
    for (int attempt = 0; attempt < 5 && isViewable(dpy, desktop); ++attempt) {
        talvek.typeIntoHub({XK_Alt_L, XK_d});
        waited.restart();
        while (isViewable(dpy, desktop) && waited.elapsed() < 2000)
            talvek.process.waitForReadyRead(100);
    }
    QVERIFY2(!isViewable(dpy, desktop), "the desktop window is still shown");

    // The session ending (SIGTERM) runs the end procedure: the desktop comes back.
    talvek.process.terminate();
    QVERIFY2(talvek.process.waitForFinished(10000), "talvek did not end on SIGTERM");
    QCOMPARE(talvek.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(talvek.process.exitCode(), 0);
    QVERIFY(isViewable(dpy, desktop));
}

QTEST_GUILESS_MAIN(TestShellX11)
#include "test_shell_x11.moc"

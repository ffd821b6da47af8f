// The real program on an X server: talvek starts, shows a hub window that is shaped
// (holes where its picture is white) and ends on Esc with exit status 0.
#include <QElapsedTimer>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

namespace {

// The first window below root whose name is name (depth first), or 0.
Window findWindow(Display *dpy, Window root, const QByteArray &name)
{
    char *wmName = nullptr;
    if (XFetchName(dpy, root, &wmName) && wmName) {
        const bool match = name == wmName;
        XFree(wmName);
        if (match)
            return root;
    }
    Window rootOut, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootOut, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindow(dpy, children[i], name);
    if (children)
        XFree(children);
    return found;
}

bool isViewable(Display *dpy, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

} // namespace

class TestShellX11 : public QObject {
    Q_OBJECT
private slots:
    void startsShapedAndEndsOnEsc();
};

void TestShellX11::startsShapedAndEndsOnEsc()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess talvek;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));
    talvek.setProcessEnvironment(env);
    talvek.setProcessChannelMode(QProcess::SeparateChannels);
    talvek.start(QStringLiteral(TALVEK_BINARY), {});
    QVERIFY2(talvek.waitForStarted(10000), qPrintable(talvek.errorString()));
    auto cleanup = qScopeGuard([&] {
        if (talvek.state() != QProcess::NotRunning) {
            talvek.kill();
            talvek.waitForFinished(5000);
        }
    });

    // The program says when the hub is shown.
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains("talvek: hub shown") && waited.elapsed() < 30000) {
        talvek.waitForReadyRead(500);
        out += talvek.readAllStandardOutput();
        QVERIFY2(talvek.state() == QProcess::Running, talvek.readAllStandardError().constData());
    }
    QVERIFY2(out.contains("talvek: hub shown"), out.constData());

    Display *dpy = XOpenDisplay(nullptr);
    QVERIFY(dpy);
    auto closeDisplay = qScopeGuard([&] { XCloseDisplay(dpy); });
    int shapeEvent = 0, shapeError = 0;
    QVERIFY(XShapeQueryExtension(dpy, &shapeEvent, &shapeError));

    Window hub = 0;
    waited.restart();
    while (!(hub && isViewable(dpy, hub)) && waited.elapsed() < 10000) {
        hub = findWindow(dpy, DefaultRootWindow(dpy), QByteArrayLiteral("   Talvek:"));
        if (!(hub && isViewable(dpy, hub)))
            talvek.waitForReadyRead(100); // bounded pause while the window is mapped
    }
    QVERIFY2(hub, "no window named \"   Talvek:\"");

    // The bounding shape: the picture's white corners and edge columns are holes.
    int count = 0, ordering = 0;
    XRectangle *rects = XShapeGetRectangles(dpy, hub, ShapeBounding, &count, &ordering);
    QRegion shape;
    for (int i = 0; i < count; ++i)
        shape += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    if (rects)
        XFree(rects);
    QVERIFY2(count > 1, qPrintable(QString::number(count)));
    QVERIFY(!shape.contains(QPoint(0, 0)));
    QVERIFY(!shape.contains(QPoint(1, 200)));
    QVERIFY(shape.contains(QPoint(280, 160)));

    // Esc in the hub ends the program. Another test on the shared server may take the
    // focus away for a moment, so the focus is given again before each try.
    const KeyCode esc = XKeysymToKeycode(dpy, XK_Escape);
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        XRaiseWindow(dpy, hub);
        XSetInputFocus(dpy, hub, RevertToParent, CurrentTime);
        XSync(dpy, False);
        talvek.waitForReadyRead(300); // let the program take the focus
        XTestFakeKeyEvent(dpy, esc, True, CurrentTime);
        XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
        XSync(dpy, False);
        ended = talvek.waitForFinished(4000);
    }
    QVERIFY2(ended, "talvek did not end on Esc");
    QCOMPARE(talvek.exitStatus(), QProcess::NormalExit);
    QCOMPARE(talvek.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestShellX11)
#include "test_shell_x11.moc"

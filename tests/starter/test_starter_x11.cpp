// The real Start-Talvek on the shared X server, run from a folder of its own that holds the
// real Systemtest beside it: the window shows (its picture is kept), Alt+S through XTest
// starts the Systemtest, whose window "System-Test Talvek" shows (a picture of it is kept),
// and both are ended by their process ids (the starter by Esc, with status 0).
#include "tests/support/WindowPictures.h"
#include "tests/support/XDevices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>

#include "tests/support/XWindows.h"

namespace {

using talvek::test::findWindow;
using talvek::test::isViewable;

// The window's pixels as the X server holds them.
QImage pictureOfXWindow(Display *dpy, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a))
        return {};
    XImage *x = XGetImage(dpy, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage img(a.width, a.height, QImage::Format_RGB32);
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx)
            img.setPixel(xx, y, QRgb(XGetPixel(x, xx, y)) | 0xFF000000u);
    XDestroyImage(x);
    return img;
}

// The process id the window's owner gave it (_NET_WM_PID), 0 when none.
qint64 pidOfWindow(Display *dpy, Window w)
{
    const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", True);
    if (netWmPid == 0) // no window has one
        return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = qint64(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// The first window below root named name that process pid owns (another test on the
// shared server may show a window of the same name), or 0.
Window findWindowOf(Display *dpy, Window root, const QByteArray &name, qint64 pid)
{
    return talvek::test::findWindow(dpy, root, name, [&](Window w) { return pidOfWindow(dpy, w) == pid; });
}

// Whether process pid has ended (gone, or a zombie that nobody has reaped yet).
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

class TestStarterX11 : public QObject {
    Q_OBJECT
private slots:
    void showsAndStartsTheRealSystemTestBesideIt();
};

void TestStarterX11::showsAndStartsTheRealSystemTestBesideIt()
{
    talvek::test::XDevices devices;
    if (!devices.hasXTest())
        QSKIP("no X server with XTest");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The starter and the real Systemtest side by side.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString starter = bin + QStringLiteral("/Start-Talvek");
    QVERIFY(QFile::copy(QStringLiteral(STARTER_BINARY), starter));
    const QString systemtest = bin + QStringLiteral("/Systemtest");
    QVERIFY(QFile::copy(QStringLiteral(SYSTEMTEST_BINARY), systemtest));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALVEK_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(starter, {});
    QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    auto end = qScopeGuard([&] {
        if (process.state() != QProcess::NotRunning) {
            process.kill(); // this process only, by its id
            process.waitForFinished(5000);
        }
    });
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("Start-Talvek: erste shown"), 30000);

    Display *dpy = XOpenDisplay(nullptr);
    QVERIFY(dpy);
    auto closeDisplay = qScopeGuard([dpy] { XCloseDisplay(dpy); });
    Window w = 0;
    QTRY_VERIFY_WITH_TIMEOUT((w = findWindow(dpy, DefaultRootWindow(dpy), QByteArrayLiteral("Talvek Programm-Start")))
                                 && isViewable(dpy, w), 10000);
    XWindowAttributes a;
    QVERIFY(XGetWindowAttributes(dpy, w, &a));
    // The narrow size: the background picture alone (7335 x 7155 twips inside the border).
    QCOMPARE(QSize(a.width, a.height), QSize(7335 / 15, 7155 / 15));

    // Alt+S starts the Systemtest beside the starter, also with the button column out of
    // view. It reports its process id once its window is shown (on the starter's output,
    // which it inherits). Another test on the shared server may take the focus for a
    // moment, so the keys go again until the start is seen.
    const QRegularExpression shownLine(QStringLiteral("Systemtest: Form1 shown \\(pid (\\d+)\\)"));
    qint64 systemtestPid = 0;
    auto endSystemtest = qScopeGuard([&] {
        if (systemtestPid > 0 && !ended(systemtestPid))
            ::kill(pid_t(systemtestPid), SIGKILL); // this process only, by its id
    });
    QElapsedTimer waited;
    waited.start();
    while (!systemtestPid && waited.elapsed() < 30000) {
        XRaiseWindow(dpy, w);
        XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        XSync(dpy, False);
        process.waitForReadyRead(200); // the program takes the focus
        devices.chord({XK_Alt_L, XK_s});
        const bool seen = QTest::qWaitFor([&] {
            out += process.readAllStandardOutput();
            if (const auto m = shownLine.match(QString::fromUtf8(out)); m.hasMatch())
                systemtestPid = m.captured(1).toLongLong();
            return systemtestPid != 0;
        }, 3000);
        Q_UNUSED(seen);
    }
    QVERIFY2(systemtestPid > 0, out.constData());
    // It is the copy beside the starter, a process of its own; the starter stays.
    QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/exe").arg(systemtestPid)).symLinkTarget(), systemtest);
    QVERIFY(systemtestPid != process.processId());
    QCOMPARE(process.state(), QProcess::Running);

    // Its window shows.
    Window sw = 0;
    QTRY_VERIFY_WITH_TIMEOUT((sw = findWindowOf(dpy, DefaultRootWindow(dpy), QByteArrayLiteral("System-Test Talvek"),
                                                systemtestPid))
                                 && isViewable(dpy, sw), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!pictureOfXWindow(dpy, sw).isNull(), 10000);
    QVERIFY(!talvek::test::keepPicture(pictureOfXWindow(dpy, sw), QStringLiteral("starter-systemtest")).isEmpty());

    // The Systemtest is ended by its id; the starter goes on.
    QCOMPARE(::kill(pid_t(systemtestPid), SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(ended(systemtestPid), 10000);
    QCOMPARE(process.state(), QProcess::Running);

    const QImage picture = pictureOfXWindow(dpy, w);
    QVERIFY(!picture.isNull());
    QVERIFY(!talvek::test::keepPicture(picture, QStringLiteral("starter-erste")).isEmpty());

    // "mehr >>" brings the button column into view.
    int gx = 0, gy = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &gx, &gy, &child);
    devices.click(QPoint(gx + (6240 + 500) / 15, gy + (6720 + 180) / 15));
    QTRY_VERIFY_WITH_TIMEOUT(XGetWindowAttributes(dpy, w, &a) && a.width == (10575 - 120) / 15, 10000);
    // The white face of "&Talvek" at the top of the column, once the window has painted it.
    const QPoint onCommand1((7440 + 120 + 200) / 15, (240 + 360 + 300) / 15);
    QTRY_VERIFY_WITH_TIMEOUT(QColor(pictureOfXWindow(dpy, w).pixel(onCommand1)).lightness() > 240, 10000);
    const QImage wide = pictureOfXWindow(dpy, w);
    QVERIFY(!talvek::test::keepPicture(wide, QStringLiteral("starter-erste-wide")).isEmpty());

    // Esc ends the program.
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    devices.chord({XK_Escape});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(TestStarterX11)
#include "test_starter_x11.moc"

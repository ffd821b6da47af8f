// The real Start-Talvek on the shared X server, run from a folder of its own that holds a
// fake Systemtest: the window shows (its picture is kept), Alt+S starts the fake beside it
// (twice: two instances), and Esc ends the program with status 0.
#include "tests/support/WindowPictures.h"
#include "tests/support/XDevices.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xutil.h>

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

// Lines of the file ("" when missing).
QStringList linesOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestStarterX11 : public QObject {
    Q_OBJECT
private slots:
    void showsAndStartsTheSystemTestBesideIt();
};

void TestStarterX11::showsAndStartsTheSystemTestBesideIt()
{
    talvek::test::XDevices devices;
    if (!devices.hasXTest())
        QSKIP("no X server with XTest");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The starter and a fake Systemtest side by side; the fake notes its process id.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    const QString starter = bin + QStringLiteral("/Start-Talvek");
    QVERIFY(QFile::copy(QStringLiteral(STARTER_BINARY), starter));
    const QString started = dir.filePath(QStringLiteral("started.txt"));
    {
        QFile fake(bin + QStringLiteral("/Systemtest"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\necho $$ >> '%1'\n").arg(started).toUtf8());
        fake.close();
        QVERIFY(fake.setPermissions(fake.permissions() | QFile::ExeOwner));
    }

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
    // view; a second press starts a second one. Another test on the shared server may take
    // the focus for a moment, so the keys go again until the start is seen.
    auto pressAltS = [&] {
        XRaiseWindow(dpy, w);
        XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
        XSync(dpy, False);
        process.waitForReadyRead(200); // the program takes the focus
        devices.chord({XK_Alt_L, XK_s});
    };
    for (int want = 1; want <= 2; ++want) {
        QElapsedTimer waited;
        waited.start();
        while (linesOf(started).size() < want && waited.elapsed() < 20000) {
            pressAltS();
            QTest::qWaitFor([&] { return linesOf(started).size() >= want; }, 2000);
        }
        QCOMPARE(linesOf(started).size(), want);
    }
    // The started ones are processes of their own and gone by now (the fake only notes
    // its id); the starter stays.
    const QStringList pids = linesOf(started);
    QCOMPARE(pids.size(), 2);
    QVERIFY(pids[0] != pids[1]);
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

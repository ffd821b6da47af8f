// The talking browser opened by the real talvek on the shared X server, as a newcomer
// meets it: with the start option "Start automatisch mit Browser" talvek opens the browser
// itself, and nothing in the environment tells the web engine how to start (neither
// QTWEBENGINE_DISABLE_SANDBOX nor QTWEBENGINE_CHROMIUM_FLAGS): the program decides that
// itself. Run as root (as CI runs), the engine would end the whole process if it were
// started with its sandbox. The start page shows (its title becomes the window's name)
// and talvek goes on running.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "../support/XWindows.h"

#include <unistd.h>

class TestBrowserStartX11 : public QObject {
    Q_OBJECT
private slots:
    void browserOpensAndTalvekLives();
};

void TestBrowserStartX11::browserOpensAndTalvekLives()
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        QSKIP("needs an X server");
    const auto closeDisplay = qScopeGuard([dpy] { XCloseDisplay(dpy); });
    if (::geteuid() != 0)
        qInfo("not running as root: the engine keeps its sandbox here");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The start option: the browser at start.
    {
        QFile option(home.filePath(QStringLiteral("reg2.txt")));
        QVERIFY(option.open(QIODevice::WriteOnly));
        option.write("True\r\nFalse\r\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    env.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess talvek;
    talvek.setProcessEnvironment(env);
    talvek.setProcessChannelMode(QProcess::SeparateChannels);
    talvek.start(QStringLiteral(TALVEK_BINARY), {});
    QVERIFY(talvek.waitForStarted(10000));
    const auto end = qScopeGuard([&talvek] {
        if (talvek.state() != QProcess::NotRunning) {
            talvek.kill();
            talvek.waitForFinished(5000);
        }
    });

    // The start page's title names the browser window once the page is shown.
    const QByteArray title("Sound-Sprach-Browser - Startseite");
    Window browser = 0;
    QElapsedTimer waited;
    waited.start();
    while (!(browser && talvek::test::isViewable(dpy, browser)) && waited.elapsed() < 90000
           && talvek.state() == QProcess::Running) {
        talvek.waitForFinished(250); // bounded pause while the engine starts
        browser = talvek::test::findWindow(dpy, DefaultRootWindow(dpy), title);
    }
    const QByteArray errors = talvek.readAllStandardError();
    QVERIFY2(talvek.state() == QProcess::Running, errors.constData());
    QVERIFY2(browser, ("no window named \"" + title + "\"; " + errors).constData());
    QVERIFY2(!errors.contains("without --no-sandbox"), errors.constData());

    // talvek stays: the engine runs on beside it.
    QVERIFY2(!talvek.waitForFinished(3000), talvek.readAllStandardError().constData());
    QVERIFY(talvek::test::isViewable(dpy, browser));
}

int main(int argc, char **argv)
{
    // Nothing of the test's own environment may tell the engine how to start.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    QCoreApplication app(argc, argv);
    TestBrowserStartX11 t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_browser_start_x11.moc"

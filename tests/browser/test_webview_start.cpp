// talvek's start never maps Qt WebEngine: the engine's library is loaded only when the
// first web view is made, and where none can be made (no screen) it is not loaded at all.
#include "tests/support/WindowTestEnv.h"
#include "browser/WebView.h"
#include "shell/Program.h"

#include <QFile>
#include <QWidget>
#include <QtTest>

using namespace talvek;

namespace {
// Whether a library whose path contains name is mapped into this process.
bool mapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}
} // namespace

class TestWebViewStart : public QObject {
    Q_OBJECT
private slots:
    void startLeavesWebEngineOut()
    {
        test::WindowTestEnv env;
        QVERIFY2(env.error().isEmpty(), qPrintable(env.error()));
        shell::startProgram();
        QVERIFY(mapped("libQt6Widgets")); // the look works
        QVERIFY(!mapped("libQt6WebEngine"));
        QVERIFY(!mapped("talvek_webengine"));
        QVERIFY(!browser::WebViewFactory::engineLoaded());

        // Without a screen no view is made, and the engine stays out.
        QWidget window;
        QVERIFY(!browser::WebViewFactory::real().create(&window));
        QVERIFY(!browser::WebViewFactory::engineLoaded());
        QVERIFY(!mapped("libQt6WebEngine"));
    }

    // How the engine starts: without its sandbox as root or where no user namespace can be
    // made, in German; what the user set stays.
    void engineStart_data()
    {
        QTest::addColumn<bool>("root");
        QTest::addColumn<bool>("userNamespaces");
        QTest::addColumn<bool>("sandboxOff");
        QTest::addColumn<QByteArray>("flags");
        QTest::addColumn<bool>("withoutSandbox");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("user") << false << true << false << QByteArray() << false << QByteArray("--lang=de");
        QTest::newRow("root") << true << true << false << QByteArray() << true << QByteArray("--lang=de");
        QTest::newRow("no user namespaces") << false << false << false << QByteArray() << true << QByteArray("--lang=de");
        QTest::newRow("root, sandbox off already") << true << true << true << QByteArray() << false << QByteArray("--lang=de");
        QTest::newRow("root, --no-sandbox already")
            << true << true << false << QByteArray("--no-sandbox --foo") << false << QByteArray("--no-sandbox --foo --lang=de");
        QTest::newRow("a flag that only begins so") << true << true << false << QByteArray("--no-sandboxes") << true
                                                    << QByteArray("--no-sandboxes --lang=de");
        QTest::newRow("language named") << true << true << false << QByteArray(" --lang=fr ") << true << QByteArray(" --lang=fr ");
    }
    void engineStart()
    {
        QFETCH(bool, root);
        QFETCH(bool, userNamespaces);
        QFETCH(bool, sandboxOff);
        QFETCH(QByteArray, flags);
        const auto start = browser::WebViewFactory::engineStart(root, userNamespaces, sandboxOff, flags);
        QTEST(start.withoutSandbox, "withoutSandbox");
        QTEST(start.flags, "result");
    }
};

QTEST_MAIN(TestWebViewStart)
#include "test_webview_start.moc"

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
};

QTEST_MAIN(TestWebViewStart)
#include "test_webview_start.moc"

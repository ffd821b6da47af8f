// The talking browser's "Seite einrichten" with Qt's real page setup dialog against print
// servers that do not serve: the printer is looked up on a worker, so the window goes on
// with its events throughout; a server that never answers shows no dialog and is told as
// a printer that does not answer when the job's time limit is over, one that refuses or
// hangs up gives the dialog of a PDF page at once. A cancelled or missing dialog keeps the
// layout there was.
// How long the window's loop may stand still during the lookup is measured, not asserted
// (bench/print/bench_print_pace.cpp).
#include "tests/support/CupsServer.h"
#include "tests/support/Loopback.h"
#include "tests/support/WhenModal.h"
#include "tests/browser/BrowserTest.h"

#include "browser/Browser1B.h"
#include "forms/Dialogs.h"
#include "forms/PrintModule.h"
#include "forms/Printer.h"
#include "forms/TestDialogs.h"

#include <QElapsedTimer>
#include <QPageSetupDialog>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using namespace talvek;
using namespace talvek::forms;
using browser::Browser1B;

namespace {

// The test's dialogs, but the page setup is Qt's real one.
struct RealPageSetup : TestDialogs {
    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override { return Dialogs::real().pageSetup(r); }
};

// A loopback port that nothing listens on.
int closedPort()
{
    int port = 0;
    const int fd = test::listenOnLoopback(port);
    ::close(fd);
    return port;
}

} // namespace

class TestBrowserPageSetup : public test::BrowserTest {
    Q_OBJECT
private slots:
    void init()
    {
        if (startBrowserTest())
            Browser1B::setPageLayout(m_kept);
        m_limit = printTimeLimit();
    }
    void cleanup()
    {
        setPrintTimeLimit(m_limit);
        qunsetenv("CUPS_SERVER");
        endBrowserTest();
    }

    void windowGoesOnWhileThePrinterIsLookedUp_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("dialog"); // the dialog of a PDF page comes up
        QTest::newRow("silent") << QStringLiteral("silent") << false;
        QTest::newRow("hangs up") << QStringLiteral("hangs up") << true;
        QTest::newRow("refuses") << QStringLiteral("refuses") << true;
    }
    void windowGoesOnWhileThePrinterIsLookedUp()
    {
        QFETCH(QString, server);
        QFETCH(bool, dialog);
        std::unique_ptr<test::BrokenPrintServer> broken;
        if (server != QLatin1String("refuses"))
            broken = std::make_unique<test::BrokenPrintServer>(
                server == QLatin1String("silent") ? test::BrokenPrintServer::Silent : test::BrokenPrintServer::HangsUp);
        const int port = broken ? broken->port() : closedPort();
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(port));
        // A silent server holds the lookup for the whole time limit: several seconds, in
        // which a window that waited on the server would not turn its loop at all.
        const int limitMs = 3000;
        setPrintTimeLimit(limitMs);
        RealPageSetup dialogs;
        SeamInstall<Dialogs> installed(&dialogs);
        Browser1B &b = form<Browser1B>();
        // The printing's library is loaded at the first page setup; what is watched below
        // is the wait for the print server.
        QVERIFY(printModule());

        // The window thread's loop: its turns while the page setup runs (until a dialog
        // comes up, or the setup is over).
        int turns = 0;
        QTimer pace;
        pace.setInterval(5);
        connect(&pace, &QTimer::timeout, this, [&turns] { ++turns; });
        bool shown = false;
        test::whenModal<QPageSetupDialog>([&](QPageSetupDialog &d) {
            shown = true;
            pace.stop();
            d.reject();
        });
        QElapsedTimer held;
        held.start();
        pace.start();
        b.mnuSeiteEinrichten->press();
        pace.stop();
        const qint64 heldMs = held.elapsed();

        QCOMPARE(shown, dialog);
        if (!dialog) {
            // The server really held the lookup to the time limit (a timer may end up to
            // 5 % early), and the window's loop kept turning all along: a window that
            // waited on the server gets a turn or two after the wait, at most.
            QVERIFY2(heldMs >= limitMs * 9 / 10, qPrintable(QStringLiteral("held %1 ms").arg(heldMs)));
            QVERIFY2(turns > 20, qPrintable(QStringLiteral("%1 turns in %2 ms").arg(turns).arg(heldMs)));
            QCOMPARE(dialogs.boxes.size(), 1);
            QCOMPARE(dialogs.boxes[0].text, QString::fromUtf8(kPrinterSilentMessage));
            QVERIFY(broken->connections() > 0);
        } else {
            QVERIFY(dialogs.boxes.isEmpty());
        }
        QVERIFY(Browser1B::pageLayout().isEquivalentTo(m_kept));
    }

private:
    const QPageLayout m_kept{QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)};
    int m_limit = 0;
};

QTEST_MAIN(TestBrowserPageSetup)
#include "test_browser_page_setup.moc"

// The talking browser's printing on a real print server: cupsd of the test's own with one
// raw queue, which keeps every job as the printer received it. The pages go to the
// default printer on the layout chosen in "Seite &einrichten".
#include "tests/support/CupsServer.h"
#include "tests/support/PdfText.h"
#include "tests/support/WhenModal.h"
#include "tests/browser/BrowserTest.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "forms/Printer.h"
#include "net/Offline.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using browser::Browser1B;

class TestBrowserPrintCups : public test::BrowserTest {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_cups.addRawPrinter(QStringLiteral("Datei"));
        const QString why = m_cups.start();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // Before anything asks the print system: it keeps the server it found first. The
        // server is reached over this machine's loopback, as a print server on the same
        // machine often is, so that printing offline shows it is no network.
        qputenv("CUPS_SERVER", QByteArrayLiteral("127.0.0.1:") + QByteArray::number(m_cups.port()));
    }
    void init()
    {
        if (startBrowserTest())
            Browser1B::setPageLayout(QPageLayout());
    }
    void cleanup() { endBrowserTest(); }

    // Before a choice the printer prints on its own pages; after one, on the chosen paper
    // and orientation, the text inside the chosen margins. No message box comes up.
    void pagesOnTheChosenLayout()
    {
        SeamInstall<Printer> real(&Printer::real());
        Browser1B &b = form<Browser1B>();
        browser::FakeWebView *view = m_web->factory.last();
        QVERIFY(view);
        view->setPageHtml(QStringLiteral("<html><body><p>Gedruckt auf dem Server</p></body></html>"));
        const QStringList before = m_cups.spooledDocuments();

        emit b.Image12->Click();
        QTRY_COMPARE(m_cups.spooledDocuments().size(), before.size() + 1);
        const QString own = m_cups.spooledDocuments().last();
        const double ownLeft = test::pdfTextLeft(own);
        QVERIFY2(test::pdfText(own).contains(QStringLiteral("Gedruckt auf dem Server")), qPrintable(test::pdfText(own)));

        const double leftMm = 60;
        m_env->dialogs.d.pageSetupAnswers.enqueue(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                                               QMarginsF(leftMm, 15, 10, 20), QPageLayout::Millimeter));
        b.mnuSeiteEinrichten->press();
        emit b.Image12->Click();
        QTRY_COMPARE(m_cups.spooledDocuments().size(), before.size() + 2);
        const QString chosen = m_cups.spooledDocuments().last();
        const QSizeF page = test::pdfPageSize(chosen);
        QVERIFY2(qAbs(page.width() - 595.3) < 1 && qAbs(page.height() - 419.5) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        QVERIFY(test::pdfPageSize(own) != page);
        const double left = test::pdfTextLeft(chosen);
        QVERIFY2(left > leftMm / 25.4 * 72 && left > ownLeft, qPrintable(QStringLiteral("%1, own %2").arg(left).arg(ownLeft)));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // Qt's page setup dialog on the server's printer, answered with the pointer: the
    // paper and orientation chosen there reach the printer.
    void realDialogOnThePrinter()
    {
        SeamInstall<Printer> realPrinter(&Printer::real());
        SeamInstall<Dialogs> realDialogs(&Dialogs::real());
        Browser1B &b = form<Browser1B>();
        view()->setPageHtml(QStringLiteral("<html><body><p>Mit dem Dialog</p></body></html>"));
        const qsizetype before = m_cups.spooledDocuments().size();

        bool chose = false;
        test::whenModal<QPageSetupDialog>([&](QPageSetupDialog &d) {
            auto *size = d.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
            auto *landscape = d.findChild<QRadioButton *>(QStringLiteral("landscape"));
            auto *buttons = d.findChild<QDialogButtonBox *>();
            if (!size || size->findText(QStringLiteral("A5")) < 0 || !landscape || !buttons) {
                d.reject();
                return;
            }
            size->setCurrentIndex(size->findText(QStringLiteral("A5")));
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            chose = true;
        });
        b.mnuSeiteEinrichten->press();
        QVERIFY(chose);
        QCOMPARE(Browser1B::pageLayout().pageSize().id(), QPageSize::A5);

        emit b.Image12->Click();
        QTRY_COMPARE(m_cups.spooledDocuments().size(), before + 1);
        const QSizeF page = test::pdfPageSize(m_cups.spooledDocuments().last());
        QVERIFY2(qAbs(page.width() - 595.3) < 1 && qAbs(page.height() - 419.5) < 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
    }

    // Offline, the page still prints: the print server on this machine is no network, and
    // the switch ends no connection to it.
    void printsWhileOffline()
    {
        SeamInstall<Printer> real(&Printer::real());
        Browser1B &b = form<Browser1B>();
        view()->setPageHtml(QStringLiteral("<html><body><p>Gedruckt ohne Netz</p></body></html>"));
        const qsizetype before = m_cups.spooledDocuments().size();
        const auto online = qScopeGuard([] { net::setOffline(false); });
        net::setOffline(true);
        emit b.Image12->Click();
        QTRY_COMPARE_WITH_TIMEOUT(m_cups.spooledDocuments().size(), before + 1, 20000);
        const QString printed = test::pdfText(m_cups.spooledDocuments().last());
        QVERIFY2(printed.contains(QStringLiteral("Gedruckt ohne Netz")), qPrintable(printed));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
        QVERIFY(net::isOffline());
    }

private:
    test::CupsServer m_cups;
};

QTEST_MAIN(TestBrowserPrintCups)
#include "test_browser_print_cups.moc"

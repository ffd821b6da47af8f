// The print worker stopped while a job does not come back (a print server that does not
// answer): the stop waits a while and lets the job run on, and a job given meanwhile never
// starts a second worker beside it: it fails at once; once the old worker has ended, a job
// starts the worker afresh. (A process of its own: the stop's wait is real time.)
#include "forms/Printer.h"
#include "tests/forms/GatedPrinter.h"

#include <QtTest>

#include <optional>

using namespace talvek;
using forms::PrintOutcome;

class TestPrintWorker : public QObject {
    Q_OBJECT

private slots:
    void restartNeverRunsBesideTheOldWorker()
    {
        test::GatedPrinter printer;
        SeamInstall<forms::Printer> installed(&printer);
        const auto opened = qScopeGuard([&] { printer.open(); }); // (a failed check leaves no job waiting)
        std::optional<PrintOutcome> first;
        forms::startPrintPage({}, QStringLiteral("erster"), nullptr, [&](PrintOutcome out) { first = out; });
        QTRY_COMPARE(printer.running.load(), 1);
        QTest::ignoreMessage(QtWarningMsg, "printer: the print worker did not end in time");
        forms::shutDownPrinting();
        QCOMPARE(forms::runningPrints(), 0);

        // The old worker still runs its job: the next one fails, from the event loop.
        std::optional<PrintOutcome> second;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("print worker stopped before has not ended"));
        forms::startPrintPage({}, QStringLiteral("zweiter"), nullptr, [&](PrintOutcome out) { second = out; });
        QVERIFY(!second);
        QTRY_COMPARE(second, std::optional<PrintOutcome>(PrintOutcome::Failed));
        QCOMPARE(forms::runningPrints(), 0);
        QCOMPARE(printer.started.load(), 1);

        // The old job comes back (its outcome is not delivered any more) and its worker ends;
        // the next job runs on a new worker, alone.
        printer.open();
        std::optional<PrintOutcome> third;
        bool asked = false;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     if (third == PrintOutcome::Failed) { // (the old worker was ending)
                                         third.reset();
                                         asked = false;
                                     }
                                     if (!asked) {
                                         asked = true;
                                         forms::startPrintPage({}, QStringLiteral("dritter"), nullptr,
                                                               [&](PrintOutcome out) { third = out; });
                                     }
                                     return third == PrintOutcome::Printed;
                                 }()),
                                 10000);
        QCOMPARE(printer.mostAtOnce.load(), 1);
        QVERIFY(!first);
    }
};

QTEST_GUILESS_MAIN(TestPrintWorker)
#include "test_print_worker.moc"

/*
 * Advances a test clock by hand and checks when, how often and in which order `Timer` and
 * `singleShot` call back. A fresh guard goes in before each test and is dropped after it, so
 * timers local to a test body are gone before their clock. The last test drops the guard early and
 * runs on the event loop in real time.
 */
#include "clock/TestClock.h"
#include "clock/Timer.h"

#include <QtTest>

using namespace talvek;

class TestClockTimers : public QObject {
    Q_OBJECT
private slots:
    void init() { guard = std::make_unique<TestClockGuard>(); }
    void cleanup() { guard.reset(); }

    void periodicTicksAndInertStates()
    {
        Timer t(nullptr, 100);
        int ticks = 0;
        connect(&t, &Timer::timeout, [&] { ++ticks; });
        guard->clock.advance(99);
        QCOMPARE(ticks, 0);
        guard->clock.advance(1);
        QCOMPARE(ticks, 1);
        // The clock goes from 100 to 350 and crosses 200 and 300, so one advance brings two ticks.
        guard->clock.advance(250);
        QCOMPARE(ticks, 3);

        t.setEnabled(false); // disabled: inert
        guard->clock.advance(1000);
        QCOMPARE(ticks, 3);

        t.setInterval(0);
        t.setEnabled(true); // interval 0: inert even when enabled
        guard->clock.advance(1000);
        QCOMPARE(ticks, 3);
        // Interval 0 keeps the timer off the clock altogether, not merely silent.
        QVERIFY(!guard->clock.isArmed(&t));
    }

    void settingIntervalOrReenablingRestartsTheCount()
    {
        Timer t(nullptr, 100);
        int ticks = 0;
        connect(&t, &Timer::timeout, [&] { ++ticks; });
        guard->clock.advance(80);
        // The restart at 80 moves the due time from 100 to 180. The next advance ends at 160, past
        // the old due time, and must stay silent.
        t.setInterval(100); // same value: count starts again
        guard->clock.advance(80);
        QCOMPARE(ticks, 0);
        guard->clock.advance(20);
        QCOMPARE(ticks, 1);

        // Off and on at 230 drops the 50 ms already counted: the next tick is due at 330, not at
        // 280.
        guard->clock.advance(50);
        t.setEnabled(false);
        t.setEnabled(true);
        guard->clock.advance(99);
        QCOMPARE(ticks, 1);
        guard->clock.advance(1);
        QCOMPARE(ticks, 2);

        t.setEnabled(true); // already on: no restart
        guard->clock.advance(100);
        QCOMPARE(ticks, 3);
    }

    void handlerSwitchesItsOwnTimerOff()
    {
        Timer oneShot(nullptr, 1000);
        int ticks = 0;
        connect(&oneShot, &Timer::timeout, [&] {
            ++ticks;
            oneShot.setEnabled(false);
        });
        // Five periods fit into this advance, so the clock must notice after the first tick that
        // the handler disarmed the timer.
        guard->clock.advance(5000);
        QCOMPARE(ticks, 1);
        QVERIFY(!guard->clock.isArmed(&oneShot));
    }

    void simultaneousTicksRunInCreationOrder()
    {
        QStringList order;
        // Interval 0 leaves all three unarmed, which lets the test arm them as c, a, b. At 500 all
        // are due together and must run as a, b, c; the first "a" is the tick at 250.
        Timer a(nullptr, 0), b(nullptr, 0), c(nullptr, 0);
        connect(&a, &Timer::timeout, [&] { order << "a"; });
        connect(&b, &Timer::timeout, [&] { order << "b"; });
        connect(&c, &Timer::timeout, [&] { order << "c"; });
        // armed in another order than created
        c.setInterval(500);
        a.setInterval(250);
        b.setInterval(500);
        guard->clock.advance(500);
        QCOMPARE(order, QStringList({"a", "a", "b", "c"}));
    }

    void handlerThatRearmsAnotherTimerCountsFromTheTick()
    {
        // `speak` starts disabled. The polls at 3000 and 6000 arm it for 4000 and 7000, both
        // inside the single advance; counted from the end of the advance it would not tick at all.
        Timer poll(nullptr, 3000), speak(nullptr, 1000, false);
        QList<qint64> spokenAt;
        connect(&poll, &Timer::timeout, [&] { speak.setEnabled(true); });
        connect(&speak, &Timer::timeout, [&] {
            spokenAt << guard->clock.now();
            speak.setEnabled(false);
        });
        guard->clock.advance(7000);
        QCOMPARE(spokenAt, QList<qint64>({4000, 7000}));
    }

    void singleShotRunsOnceAndNotAfterItsContextIsGone()
    {
        int runs = 0;
        singleShot(700, nullptr, [&] { ++runs; });
        guard->clock.advance(699);
        QCOMPARE(runs, 0);
        guard->clock.advance(1);
        QCOMPARE(runs, 1);
        guard->clock.advance(5000);
        QCOMPARE(runs, 1);

        auto *ctx = new QObject;
        singleShot(100, ctx, [&] { ++runs; });
        // The context dies before the 100 ms are over, so the pending call must be dropped and
        // leave nothing armed.
        delete ctx;
        guard->clock.advance(500);
        QCOMPARE(runs, 1);
        QCOMPARE(guard->clock.armedCount(), 0);
    }

    void destroyedTimerLeavesTheClock()
    {
        {
            Timer t(nullptr, 10);
            QCOMPARE(guard->clock.armedCount(), 1);
        }
        QCOMPARE(guard->clock.armedCount(), 0);
        guard->clock.advance(100); // must not touch the dead timer
    }

    // The real clock, on Qt's event loop. These wait for a few real milliseconds: they
    // test the clock itself, never a window's timing.
    void realClockTimersComeAndGo()
    {
        // cleanup() later resets the already empty pointer, which does nothing.
        guard.reset();
        // A timer whose memory a later timer takes over (one-shot delays come and go all
        // the time) must count for the new one, not for what was there before.
        for (int round = 0; round < 20; ++round) {
            // Deleting and allocating the same type back to back makes it likely that `t` gets the
            // same address; the rounds raise the chance.
            auto *gone = new Timer(nullptr, 5);
            delete gone;
            auto *t = new Timer(nullptr, 5);
            int ticks = 0;
            connect(t, &Timer::timeout, [&] {
                ++ticks;
                t->setEnabled(false); // switches itself off
            });
            QTRY_COMPARE_WITH_TIMEOUT(ticks, 1, 5000);
            // Four periods of 5 ms: a timer still running would raise the count above 1.
            QTest::qWait(20);
            QCOMPARE(ticks, 1);
            delete t;
        }

        int runs = 0;
        singleShot(1, nullptr, [&] { ++runs; });
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);

        bool posted = false;
        // A queued call runs only once events are processed, so `posted` shows that yieldEvents()
        // processed them.
        QMetaObject::invokeMethod(qApp, [&] { posted = true; }, Qt::QueuedConnection);
        yieldEvents();
        QVERIFY(posted);
    }

private:
    std::unique_ptr<TestClockGuard> guard;
};

QTEST_GUILESS_MAIN(TestClockTimers)
#include "test_clock.moc"

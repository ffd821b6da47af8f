/*
 * Drives timers and one-shot delays through the clock in use, and implements the real clock with
 * Qt timers. Timer's setters change its state and call rearm, which arms or disarms it at the
 * clock. On the real clock a child QTimer then calls fire, which checks the state once more before
 * it emits timeout.
 */
#include "Clock.h"
#include "RealClock.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>

namespace talvek {

namespace {
std::atomic<quint64> g_nextSequence{1};
} // namespace

Clock &Clock::real()
{
    static RealClock real;
    return real;
}

void yieldEvents() { Clock::current().yieldEvents(); }

void singleShot(int ms, QObject *context, std::function<void()> fn)
{
    auto *t = new Timer(context, 0, false);
    QObject::connect(t, &Timer::timeout, t, [t, fn = std::move(fn)] {
        // Stopped before fn runs: the timer is periodic, and an fn that lets the event loop run
        // could otherwise be called a second time.
        t->setEnabled(false);
        t->deleteLater();
        fn();
    });
    // An interval of 0 would never be armed (see rearm), so a delay of 0 or less becomes 1 ms.
    t->setInterval(ms > 0 ? ms : 1);
    t->setEnabled(true);
}

// ---- Timer ----

Timer::Timer(QObject *parent, int intervalMs, bool enabled)
    : QObject(parent), m_interval(intervalMs), m_enabled(enabled), m_sequence(g_nextSequence++)
{
    rearm();
}

Timer::~Timer() { Clock::current().disarm(this); }

void Timer::setInterval(int ms)
{
    // A negative interval becomes 0, which keeps even an enabled timer from counting. Setting an
    // interval restarts the count, also when the value is unchanged.
    m_interval = ms < 0 ? 0 : ms;
    rearm();
}

void Timer::setEnabled(bool on)
{
    if (on == m_enabled)
        return; // enabling an enabled timer does not restart its count
    m_enabled = on;
    rearm();
}

void Timer::rearm()
{
    if (m_enabled && m_interval > 0)
        Clock::current().arm(this, m_interval);
    else
        Clock::current().disarm(this);
}

void Timer::fire()
{
    if (m_enabled && m_interval > 0)
        emit timeout();
}

// ---- RealClock ----

RealClock::RealClock() { m_elapsed.start(); }

qint64 RealClock::now() const { return m_elapsed.elapsed(); }

namespace {
// The QTimer that counts for a Timer on the real clock (named, so that no other child of
// the Timer is taken for it).
const QString kCounterName = QStringLiteral("talvek-clock-counter");
QTimer *counterOf(Timer *timer)
{
    return timer->findChild<QTimer *>(kCounterName, Qt::FindDirectChildrenOnly);
}
} // namespace

void RealClock::arm(Timer *timer, int intervalMs)
{
    QTimer *qt = counterOf(timer);
    if (!qt) {
        qt = new QTimer(timer);
        qt->setObjectName(kCounterName);
        qt->setTimerType(Qt::PreciseTimer);
        QObject::connect(qt, &QTimer::timeout, timer, &Timer::fire);
    }
    qt->start(intervalMs);
}

void RealClock::disarm(Timer *timer)
{
    if (QTimer *qt = counterOf(timer))
        qt->stop();
}

void RealClock::yieldEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace talvek

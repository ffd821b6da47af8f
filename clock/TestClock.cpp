/*
 * Runs timers on virtual time: arming stores a due moment and an interval per timer, and advance()
 * scans all entries anew for each tick, so whatever a handler armed or disarmed counts in the next
 * choice.
 */
#include "TestClock.h"
#include "Timer.h"

#include <QCoreApplication>
#include <QEvent>

namespace talvek {

TestClock::TestClock() = default;
TestClock::~TestClock() = default;

void TestClock::arm(Timer *timer, int intervalMs)
{
    m_entries[timer] = Entry{m_now + intervalMs, intervalMs};
}

void TestClock::disarm(Timer *timer) { m_entries.erase(timer); }

bool TestClock::isArmed(const Timer *timer) const
{
    return m_entries.count(const_cast<Timer *>(timer)) > 0;
}

void TestClock::yieldEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestClock::advance(qint64 ms)
{
    const qint64 target = m_now + (ms > 0 ? ms : 0);
    for (;;) {
        Timer *next = nullptr;
        qint64 due = 0;
        for (const auto &[timer, entry] : m_entries) {
            if (entry.due > target)
                continue;
            if (!next || entry.due < due || (entry.due == due && timer->sequence() < next->sequence())) {
                next = timer;
                due = entry.due;
            }
        }
        if (!next)
            break;
        m_now = due;
        auto &entry = m_entries[next];
        // Written before fire(), so a handler that re-arms or disarms its own timer has the last
        // word. With interval 10, advance(25) from 0 fires at 10 and 20 and leaves the due time at
        // 30.
        entry.due = m_now + entry.interval;
        next->fire();
        QCoreApplication::sendPostedEvents();
        if (m_afterTick)
            m_afterTick();
    }
    m_now = target;
}

} // namespace talvek

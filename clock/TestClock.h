#pragma once
// Virtual clock for tests. Time stands still until advance() is called.
//
// Order of ticks: advance(ms) runs every tick that falls due up to now()+ms, in order
// of due time; ticks due at the same moment run in the order the timers were created
// (Timer::sequence). A timer re-armed by a handler counts from the moment of that tick.
// A periodic timer fires at most once per due moment; after a tick its next due time is
// the tick's time plus its interval.

#include "Clock.h"

#include <functional>
#include <map>
#include <vector>

namespace talvek {

class TestClock : public Clock {
public:
    TestClock();
    ~TestClock() override;

    qint64 now() const override { return m_now; }
    // The virtual wall clock: the date and time set last (at first 07.03.2024 14:05:09,
    // local time) plus the virtual time advanced since.
    QDateTime localDateTime() const override { return m_wallAt.addMSecs(m_now - m_wallSetAt); }
    void setLocalDateTime(const QDateTime &at)
    {
        m_wallAt = at;
        m_wallSetAt = m_now;
    }
    void arm(Timer *timer, int intervalMs) override;
    void disarm(Timer *timer) override;
    // Handles pending window events and posted calls; does not move time.
    void yieldEvents() override;

    // Moves virtual time forward by ms, running due ticks in their fixed order.
    void advance(qint64 ms);

    // Runs after every tick that advance() fires, once the tick's posted calls are handled.
    // A test whose ticks start work that answers through the event loop (a fetch) waits for
    // it here, so that each tick is over, at its own virtual moment, before the next runs.
    void setAfterTick(std::function<void()> fn) { m_afterTick = std::move(fn); }

    // Number of armed timers (for tests of start and stop).
    int armedCount() const { return int(m_entries.size()); }
    bool isArmed(const Timer *timer) const;

private:
    struct Entry {
        qint64 due;
        int interval;
    };
    std::map<Timer *, Entry> m_entries;
    qint64 m_now = 0;
    QDateTime m_wallAt{QDate(2024, 3, 7), QTime(14, 5, 9)};
    qint64 m_wallSetAt = 0;
    std::function<void()> m_afterTick;
};

// Installs a TestClock for the lifetime of the guard.
struct TestClockGuard : SeamGuard<Clock, TestClock> {
    TestClock &clock = test;
};

} // namespace talvek

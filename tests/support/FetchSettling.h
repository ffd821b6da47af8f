#pragma once
// Tests of the receiving channels on the virtual clock against real servers: fetches run on
// workers and answer through the event loop, so a test waits for them at each tick.

#include "clock/TestClock.h"
#include "net/AsyncFetch.h"

#include <QCoreApplication>
#include <QtTest>

namespace talvek::test {

// Waits until no fetch can answer any more; what was answered is handled by then.
inline bool settleFetches()
{
    const bool idle = QTest::qWaitFor([] { return net::runningFetches() == 0; }, 30000);
    QCoreApplication::processEvents();
    return idle;
}

// Each tick is over, its fetch's answer handled, before the next tick runs.
inline void answerEachTick(TestClock &clock)
{
    clock.setAfterTick([] { settleFetches(); });
}

} // namespace talvek::test

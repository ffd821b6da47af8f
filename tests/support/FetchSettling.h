#pragma once
// Tests of the receiving channels on the virtual clock against real servers: fetches run on
// workers and answer through the event loop, and the texts they bring are stored by the
// background writer, which reports through the event loop too; so a test waits for both at
// each tick.

#include "clock/TestClock.h"
#include "files/BackgroundWrites.h"
#include "net/AsyncFetch.h"

#include <QCoreApplication>
#include <QtTest>

namespace talvek::test {

// Waits until no fetch can answer any more and every store has landed; what was answered
// and reported is handled by then.
inline bool settleFetches()
{
    const bool idle =
        QTest::qWaitFor([] { return net::runningFetches() == 0 && files::backgroundWrites() == 0; }, 30000);
    QCoreApplication::processEvents();
    return idle;
}

// Each tick is over, its fetch's answer handled, before the next tick runs.
inline void answerEachTick(TestClock &clock)
{
    clock.setAfterTick([] { settleFetches(); });
}

} // namespace talvek::test

#pragma once
#include "Clock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>

class QTimer;

namespace talvek {

// The clock on Qt's event loop.
class RealClock : public Clock {
public:
    RealClock();
    qint64 now() const override;
    void arm(Timer *timer, int intervalMs) override;
    void disarm(Timer *timer) override;
    void yieldEvents() override;

private:
    QElapsedTimer m_elapsed;
    QHash<Timer *, QTimer *> m_timers;
};

} // namespace talvek

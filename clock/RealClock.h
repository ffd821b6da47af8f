#pragma once
#include "Clock.h"

#include <QElapsedTimer>

namespace talvek {

// The clock on Qt's event loop. Each armed Timer counts with a QTimer of its own, kept
// as the Timer's child, so it goes when the Timer goes; the clock itself holds nothing.
// Two ticks that fall due at the same moment run in the order their counts were started.
class RealClock : public Clock {
public:
    RealClock();
    qint64 now() const override;
    QDateTime localDateTime() const override { return QDateTime::currentDateTime(); }
    void arm(Timer *timer, int intervalMs) override;
    void disarm(Timer *timer) override;
    void yieldEvents() override;

private:
    QElapsedTimer m_elapsed;
};

} // namespace talvek

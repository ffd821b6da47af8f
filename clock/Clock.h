#pragma once
// The suite's one clock. Every timer, one-shot delay and "yield to the event loop"
// goes through it. The real clock runs on Qt's event loop; the test clock is virtual
// and advances only when a test tells it to.

#include "clock/Seam.h"

#include <QDateTime>
#include <QObject>
#include <QtGlobal>
#include <functional>

namespace talvek {

class Timer;

class Clock : public Seam<Clock> {
public:
    virtual ~Clock() = default;

    // Milliseconds since the clock started.
    virtual qint64 now() const = 0;
    // The local date and time of day (what a wall clock on the desktop shows).
    virtual QDateTime localDateTime() const = 0;

    // Start (or restart) the periodic count of a timer; it fires every interval ms.
    virtual void arm(Timer *timer, int intervalMs) = 0;
    // Stop the count of a timer. Harmless on a timer that is not armed.
    virtual void disarm(Timer *timer) = 0;

    // Let the event loop handle what is pending (window events, posted calls).
    virtual void yieldEvents() = 0;

    // The clock on Qt's event loop; current() gives it unless a test has installed another.
    static Clock &real();
};

inline Clock &clock() { return Clock::current(); }

// "Yield to the event loop", as before every blocking network or file step.
void yieldEvents();

// A one-shot delay: runs fn once, ms later, unless context is gone by then.
void singleShot(int ms, QObject *context, std::function<void()> fn);

} // namespace talvek

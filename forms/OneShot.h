#pragma once
// A timer whose tick does one thing: the timer stops, then its step runs. Armed again
// (arm()), it does it again.

#include "clock/Timer.h"
#include "forms/Form.h"

namespace talvek::forms {

// Connects fn to t's tick, on the window f (a handler that never lets an exception out).
template <class F>
QMetaObject::Connection onceOnTick(Form &f, talvek::Timer *t, F fn)
{
    return f.on(t, &talvek::Timer::timeout, [t, fn = std::move(fn)] {
        t->setEnabled(false);
        fn();
    });
}

} // namespace talvek::forms

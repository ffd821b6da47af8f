#pragma once
// A termination signal (the session ending, kill, Ctrl+C) ends a program the way its own
// end does: the signal only wakes the event loop, which then runs the program's close step
// and leaves the loop. Each program calls it once at start.

#include <QObject>
#include <functional>

namespace talvek::common {

// Installs the handlers for SIGTERM, SIGHUP and SIGINT; closeProgram runs on context's
// thread from the event loop, then the loop exits with 0.
void catchTerminationSignals(QObject *context, std::function<void()> closeProgram);

} // namespace talvek::common

#include "systemtest/Probes.h"

namespace talvek::systemtest {

// Placeholders until the probes are built.
QString probeSound(const QProcessEnvironment &, const QString &, int) { return {}; }
QString probeDisplay(const QProcessEnvironment &, int) { return {}; }
QString probeAccessibilityBus(const QProcessEnvironment &, int) { return {}; }
QString probeCups(const QProcessEnvironment &, int) { return {}; }

} // namespace talvek::systemtest

#pragma once
// talvek's line once its hub is shown (TALVEK_REPORT_SHOWN=1, common/ShownReporter.h), for
// the start benchmark and the X11 test.

#include "common/ShownReporter.h"

namespace talvek::shell {

inline constexpr const char *kHubShownMarker = "talvek: hub shown";

class ShownReporter {
public:
    // Prints kHubShownMarker once the hub's window is first exposed.
    static void watch(QWidget &shown, QObject * /*parent*/ = nullptr)
    {
        common::ShownReporter::watch(shown, kHubShownMarker);
    }
};

} // namespace talvek::shell

#pragma once
// Prints a marker line on standard output when the window system first exposes a window:
// how talvek says that its hub is shown (TALVEK_REPORT_SHOWN=1), for the start benchmark
// and the X11 test, and how the benchmark's bare window says the same.

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace talvek::shell {

inline constexpr const char *kHubShownMarker = "talvek: hub shown";

class ShownReporter : public QObject {
public:
    // Watches the shown widget's window; parent owns the reporter.
    static void watch(QWidget &shown, QObject *parent)
    {
        if (QWindow *window = shown.windowHandle())
            window->installEventFilter(new ShownReporter(parent));
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            watched->removeEventFilter(this);
            std::printf("%s\n", kHubShownMarker);
            std::fflush(stdout);
        }
        return false;
    }
};

} // namespace talvek::shell

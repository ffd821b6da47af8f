#pragma once
// How a program says that its main window is on the screen: with TALVEK_REPORT_SHOWN=1 in
// its environment it prints one line on standard output when the window system first
// exposes that window (not when the program asks for it to be shown). The start benchmark
// (bench/start) and the tests that run the real programs wait for these lines.
//
//   talvek          "talvek: hub shown"
//   Talvek-NR/-OT   "Talvek-NR: Gast1 shown" / "Talvek-OT: Gast1 shown"
//   Start-Talvek    "Start-Talvek: erste shown"
//   Systemtest      "Systemtest: Form1 shown (pid N)"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <cstdio>

namespace talvek::common {

class ShownReporter : public QObject {
public:
    // Prints line once shown's window is first exposed. shown must have been shown (its
    // window exists); the reporter lives as long as that window.
    static void watch(QWidget &shown, const QByteArray &line)
    {
        if (QWindow *window = shown.windowHandle())
            window->installEventFilter(new ShownReporter(line, window));
    }

protected:
    ShownReporter(const QByteArray &line, QObject *parent) : QObject(parent), m_line(line) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWindow *>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed()) {
            watched->removeEventFilter(this);
            std::printf("%s\n", m_line.constData());
            std::fflush(stdout);
        }
        return false;
    }

private:
    QByteArray m_line;
};

// Watches shown when the environment asks for the line (TALVEK_REPORT_SHOWN=1).
inline void reportShownWhenAsked(QWidget &shown, const QByteArray &line)
{
    if (qEnvironmentVariableIntValue("TALVEK_REPORT_SHOWN") == 1)
        ShownReporter::watch(shown, line);
}

} // namespace talvek::common

#pragma once
// A window manager on the shared X server, for tests that close, raise and focus windows as
// a user does: openbox, started by the test where none runs, and ended with it. Include it
// after the Qt headers (Xlib's macros).

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace talvek::test {

class WindowManager {
public:
    // Whether a window manager runs on the display (it names its check window on the root).
    static bool runs(Display *d)
    {
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                              &format, &items, &after, &data) == Success
                           && type == XA_WINDOW && items == 1;
        if (data)
            XFree(data);
        return found;
    }

    enum class Outcome { Runs, NotInstalled, Failed };
    // A window manager runs on d afterwards (openbox started here where none ran), or why not.
    Outcome ensure(Display *d)
    {
        if (runs(d))
            return Outcome::Runs;
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            return Outcome::NotInstalled;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(openbox, {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(10000))
            return Outcome::Failed;
        return QTest::qWaitFor([d] { return runs(d); }, 20000) ? Outcome::Runs : Outcome::Failed;
    }

    // Ends the one started here.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    ~WindowManager() { stop(); }

private:
    QProcess m_process;
};

} // namespace talvek::test

#include "desktop/DesktopIcons.h"
#include "desktop/X11.h"

namespace talvek::desktop {

namespace {

class X11DesktopIcons : public DesktopIcons {
public:
    void hide() override
    {
        const QList<quint32> windows = x11DesktopWindows();
        x11SetMapped(windows, false);
        for (quint32 w : windows)
            if (!m_hidden.contains(w))
                m_hidden.append(w);
    }
    void show() override
    {
        x11SetMapped(m_hidden, true);
        m_hidden.clear();
    }

private:
    QList<quint32> m_hidden;
};

} // namespace

DesktopIcons &DesktopIcons::real()
{
    static X11DesktopIcons real;
    return real;
}

} // namespace talvek::desktop

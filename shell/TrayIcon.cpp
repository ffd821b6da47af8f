/*
 * Puts the tray interface on top of QSystemTrayIcon. The Qt icon is made at the first add() and
 * kept from then on: remove() only hides it, and a later add() changes its picture and tip and
 * shows it again. Qt's activation reasons are turned into the interface's mouse codes and sent on
 * as mouseMessage.
 */
#include "shell/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

namespace talvek::shell {

namespace {

class QtTrayIcon : public TrayIcon {
public:
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void add(const QIcon &icon, const QString &tip) override
    {
        if (!m_icon) {
            m_icon = new QSystemTrayIcon(this);
            // Connected only when the icon is made. Connecting on every add() would send each
            // click several times.
            connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
                switch (r) {
                case QSystemTrayIcon::Trigger:
                    emit mouseMessage(LeftUp);
                    break;
                case QSystemTrayIcon::DoubleClick:
                    emit mouseMessage(LeftDouble);
                    break;
                case QSystemTrayIcon::Context:
                    emit mouseMessage(RightUp);
                    break;
                case QSystemTrayIcon::MiddleClick:
                    emit mouseMessage(MiddleUp);
                    break;
                // Other reasons, such as Unknown, send no message.
                default:
                    break;
                }
            });
        }
        m_icon->setIcon(icon);
        m_icon->setToolTip(tip);
        m_icon->show();
    }
    void remove() override
    {
        if (m_icon)
            m_icon->hide();
    }
    // False after remove() although the object still exists, because a hidden icon does not count
    // as added.
    bool isAdded() const override { return m_icon && m_icon->isVisible(); }
    void popup(QMenu *menu, const QPoint &at) override
    {
        if (menu)
            menu->popup(at);
    }

private:
    // Becomes null by itself if the icon is deleted elsewhere; the next add() then makes a new
    // one.
    QPointer<QSystemTrayIcon> m_icon;
};

} // namespace

TrayIcon &TrayIcon::real()
{
    // Never deleted, so no destructor of it runs at exit after the application object is gone.
    static QtTrayIcon *real = new QtTrayIcon; // lives to the end of the process
    return *real;
}

} // namespace talvek::shell

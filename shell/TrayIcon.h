#pragma once
// The icon in the desktop's notification area (tray). Windows talk to this small interface;
// the real implementation is a QSystemTrayIcon, the test one records what would happen.
//
// The icon reports each mouse action as a code (the horizontal position that the icon's
// mouse-move message carries): 514 left button released (a single click), 515 left double
// click, 517 right button released, 518 right double click, 520 middle button released.
// The real icon never gives 518: QSystemTrayIcon has no right double click to report.

#include "clock/Seam.h"

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

class QMenu;

namespace talvek::shell {

class TrayIcon : public QObject, public Seam<TrayIcon> {
    Q_OBJECT
public:
    // Codes of the mouse actions on the icon.
    enum Code { LeftUp = 514, LeftDouble = 515, RightUp = 517, RightDouble = 518, MiddleUp = 520 };

    // Whether the desktop has a notification area at all.
    virtual bool isAvailable() const = 0;
    // Puts the icon up with its tip; a second add replaces the first. Without a
    // notification area the icon waits and shows as soon as one appears.
    virtual void add(const QIcon &icon, const QString &tip) = 0;
    // Takes the icon away; harmless when there is none.
    virtual void remove() = 0;
    virtual bool isAdded() const = 0;
    // Opens menu as a pop-up menu at the global position at.
    virtual void popup(QMenu *menu, const QPoint &at) = 0;

    // The QSystemTrayIcon one; current() gives it unless a test has installed another.
    static TrayIcon &real();

signals:
    // A mouse action on the icon, as its message carries it (see the codes above).
    void mouseMessage(double x);
};

inline TrayIcon &trayIcon() { return TrayIcon::current(); }

} // namespace talvek::shell

#pragma once
// The test implementations of talvek's tray icon and of the process end: the tray records
// what it would show, the end is counted and never ends the test process.

#include "shell/Program.h"
#include "shell/TrayIcon.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

namespace talvek::shell {

// Records what the tray would show. available says whether a notification area exists.
class TestTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    bool isAvailable() const override { return available; }
    void add(const QIcon &, const QString &t) override
    {
        log << QStringLiteral("add");
        added = true;
        tip = t;
    }
    void remove() override
    {
        log << QStringLiteral("remove");
        added = false;
    }
    bool isAdded() const override { return added; }
    void popup(QMenu *menu, const QPoint &at) override;

    // Sends a mouse action to whoever listens, as the real icon does.
    void sendMouse(double x) { emit mouseMessage(x); }

    bool available = true;
    bool added = false;
    QString tip;
    QStringList log;                // "add", "remove", "popup"
    QList<QStringList> popups;      // the item captions of each pop-up menu ("-" separator)
    QList<QPoint> popupPlaces;
};

struct TestTrayGuard : SeamGuard<TrayIcon, TestTrayIcon> {
    TestTrayIcon &tray = test;
};

// Records the process end instead of ending (for the lifetime of the guard).
class TestProcessEndGuard {
public:
    TestProcessEndGuard()
    {
        resetEnd();
        setProcessEnd([this] { ++ends; });
    }
    ~TestProcessEndGuard()
    {
        setProcessEnd(nullptr);
        resetEnd();
    }
    int ends = 0;
};

} // namespace talvek::shell

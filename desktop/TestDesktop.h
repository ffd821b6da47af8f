#pragma once
// The test implementations of the desktop services: each records what the program asks
// of it and answers as the test says, and none reaches the desktop. A guard installs one
// for its lifetime (clock/Seam.h).

#include "desktop/DesktopIcons.h"
#include "desktop/Keys.h"
#include "desktop/Pointer.h"
#include "desktop/PointerText.h"
#include "desktop/Screen.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>

namespace talvek::desktop {

// Records what would be played. Needs no sound device.
class TestSoundPlayer : public SoundPlayer {
public:
    void play(const QString &path) override
    {
        played.append(path);
        playing = path;
    }
    void stop() override
    {
        ++stops;
        playing.clear();
    }
    void setGain(double left, double right) override { gains.append({left, right}); }

    // The cues played, by name (the file name without folder and extension), in order.
    QStringList cues() const
    {
        QStringList out;
        for (const QString &p : played)
            out << QFileInfo(p).completeBaseName();
        return out;
    }

    QStringList played; // every path given to play(), in order
    QString playing;    // the cue that would sound now (empty: silence)
    int stops = 0;      // calls of stop()
    QList<std::pair<double, double>> gains; // every gain pair set (left, right), in order
};

// Installs a TestSoundPlayer for the lifetime of the guard.
struct TestSoundGuard : SeamGuard<SoundPlayer, TestSoundPlayer> {
    TestSoundPlayer &player = test;
};

// A screen that is the test's picture, with the pointer where the test puts it. A null
// picture is a screen that cannot be read. Records every rectangle asked for.
class TestScreen : public Screen {
public:
    bool canRead() const override { return readable; }
    ScreenSpot pointerSpot() override
    {
        if (!readable || picture.isNull())
            return {};
        return {0, picture.size(), pointer};
    }
    QImage grab(const ScreenSpot &, const QRect &rect) override
    {
        grabs.append(rect);
        if (!readable || picture.isNull())
            return QImage();
        return picture.copy(rect);
    }

    bool readable = true;
    QImage picture;
    QPoint pointer;
    QList<QRect> grabs;
};

struct TestScreenGuard : SeamGuard<Screen, TestScreen> {
    TestScreen &screen = test;
};

class TestShell : public Shell {
public:
    struct Call {
        QPointer<QWidget> parent;
        QString target;
    };
    struct Start {
        QString program;
        QStringList arguments;
    };
    // Records the call; the report (where asked for) comes once the event loop turns, with
    // openResult, as the real opener's comes after it ended.
    void open(QWidget *parent, const QString &target, OpenReport report = {}) override
    {
        calls.append({parent, target});
        if (!report)
            return;
        const bool watched = parent != nullptr;
        QPointer<QWidget> owner(parent);
        const OpenFailure failure = openResult;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [report = std::move(report), watched, owner, failure] {
                if (!watched || owner)
                    report(failure);
            },
            Qt::QueuedConnection);
    }
    OpenFailure openResult = OpenFailure::None; // what every open() reports
    bool start(const QString &program, const QStringList &arguments) override
    {
        starts.append({program, arguments});
        return startResult;
    }
    QString installedFolder() const override { return installed.isEmpty() ? Shell::installedFolder() : installed; }
    QList<Call> calls;
    QList<Start> starts;     // every start(), in order
    bool startResult = true; // what start() reports
    QString installed; // the installed folder to report; empty: the running program's
};

struct TestShellGuard : SeamGuard<Shell, TestShell> {
    TestShell &shell = test;
};

// Records the calls: "hide", "show".
class TestDesktopIcons : public DesktopIcons {
public:
    void hide() override
    {
        log << QStringLiteral("hide");
        hidden = true;
    }
    void show() override
    {
        log << QStringLiteral("show");
        hidden = false;
    }
    QStringList log;
    bool hidden = false;
};

// Installs a TestDesktopIcons for the lifetime of the guard.
struct TestDesktopIconsGuard : SeamGuard<DesktopIcons, TestDesktopIcons> {
    TestDesktopIcons &icons = test;
};

// Records the keys instead of sending them.
class TestKeys : public Keys {
public:
    bool pressKey(int key) override
    {
        pressed.append(key);
        return true;
    }
    bool reachesTheDesktop() const override { return reaches; }
    QList<int> pressed; // every key pressed, in order
    bool reaches = true; // false: as where no X server is at hand
};

struct TestKeysGuard : SeamGuard<Keys, TestKeys> {
    TestKeys &keys = test;
};

class TestWindowOps : public WindowOps {
public:
    struct TopmostCall {
        QPointer<QWidget> window;
        int state;
    };
    void setTopmost(QWidget *window, int state) override { topmostCalls.append({window, state}); }
    void moveWindow(QWidget *window) override { moves.append(window); }
    void activate(QWidget *window) override { activations.append(window); }

    QList<TopmostCall> topmostCalls;
    QList<QPointer<QWidget>> moves;
    QList<QPointer<QWidget>> activations;
};

struct TestWindowOpsGuard : SeamGuard<WindowOps, TestWindowOps> {
    TestWindowOps &ops = test;
};

// A text source that the test scripts: each pass gives `text` (nothing while it is unset).
class TestPointerText : public PointerText {
public:
    void open() override
    {
        ++opens;
        isOpen = true;
    }
    void close() override
    {
        ++closes;
        isOpen = false;
    }
    State state() const override
    {
        return available ? State::Ready : x11 ? State::NoAccessibilityBus : State::NoX11Session;
    }
    std::optional<QString> textUnderPointer() override
    {
        ++passes;
        return text;
    }

    std::optional<QString> text = QString();
    bool available = true;
    bool x11 = true; // where not available: whether for want of the bus or of X11
    bool isOpen = false;
    int opens = 0;
    int closes = 0;
    int passes = 0;
};

struct TestPointerTextGuard : SeamGuard<PointerText, TestPointerText> {
    TestPointerText &source = test;
};

// Records the calls; the confinement in force is `clip` (null rect: free).
class TestPointer : public Pointer {
public:
    void confineCursor(const QRect &rect) override
    {
        confines.append(rect);
        clip = rect;
    }
    void releaseCursor() override
    {
        ++releases;
        clip = QRect();
    }
    void placeCursor(const QPoint &pos) override { places.append(pos); }
    bool reachesTheDesktop() const override { return reaches; }

    QList<QRect> confines;
    QList<QPoint> places; // every placement, in order
    int releases = 0;
    QRect clip;
    bool reaches = true; // false: as where no X server is at hand
};

struct TestPointerGuard : SeamGuard<Pointer, TestPointer> {
    TestPointer &pointer = test;
};

} // namespace talvek::desktop

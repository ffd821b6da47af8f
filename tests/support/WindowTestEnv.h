#pragma once
// One test's installation for tests of windows: its own program folder (TALVEK_HOME, set
// up with the installed data and made the current folder), talvek's program services
// (help, speech page, end) and the test implementation of every seam: clock, speech,
// sound cues, pointer, the screen's pixels (no picture until a test gives one), dialogs,
// popup menus, drags out of controls, the printer (jobs go into PDF files), desktop icons,
// window operations, the shell's "Open", the tray icon, and the process end (counted, never
// ending the test process). No window under test reaches a real desktop service.
//
// Make one in init() and drop it in cleanup(): every window is destroyed first, then the
// test doubles, then the folder, and the former current folder comes back. A test that
// needs a double of its own installs it over the fixture's for a while (SeamInstall,
// clock/Seam.h); the fixture's comes back when it ends.
//
// Tests that use it link talvek_windows (the tray icon and the process end live there).

#include "clock/TestClock.h"
#include "desktop/DesktopIcons.h"
#include "desktop/Keys.h"
#include "desktop/Pointer.h"
#include "desktop/Screen.h"
#include "desktop/PointerText.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/PopupMenus.h"
#include "forms/TestDialogs.h"
#include "forms/TestDrag.h"
#include "forms/TestPrinter.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/Services.h"
#include "speech/TestSpeech.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QDir>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

namespace talvek::test {

// The installed data in dataDir as the program's start seeds a new program folder with it
// (files::seedFolder), made once per test process; "" when it cannot be made. Seeding
// copies every file with a write through to the disk, which on a busy disk costs a test
// far more than its own work; a copy of this folder is the same folder without that.
inline QString seededProgramData(const QString &dataDir)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> seeded;
    std::unique_ptr<QTemporaryDir> &dir = seeded[dataDir];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid() || !files::seedFolder(dataDir, dir->path())) {
            dir.reset();
            return {};
        }
    }
    return dir->path();
}

class WindowTestEnv {
    // The program folder ("prog" in a temporary folder of its own, so that a test can look
    // at what lands outside it), and the current folder to go back to when it goes. It
    // starts as a copy of the seeded data; the program's own start then runs on it (and
    // finds every file there).
    struct Home {
        Home() : oldCwd(QDir::currentPath())
        {
            const QString prog = dir.filePath(QStringLiteral("prog"));
            qputenv("TALVEK_HOME", prog.toUtf8());
            const QString dataDir = qEnvironmentVariable("TALVEK_DATA_DIR");
            if (!dir.isValid()) {
                error = QStringLiteral("no temporary folder");
                return;
            }
            if (const QString seeded = dataDir.isEmpty() ? QString() : seededProgramData(dataDir); !seeded.isEmpty()) {
                std::error_code ec;
                std::filesystem::copy(QFile::encodeName(seeded).toStdString(), QFile::encodeName(prog).toStdString(),
                                      std::filesystem::copy_options::recursive, ec);
                if (ec) {
                    error = QStringLiteral("the seeded program data could not be copied: ")
                        + QString::fromStdString(ec.message());
                    return;
                }
            }
            error = files::initProgramFolder(dataDir);
        }
        ~Home() { QDir::setCurrent(oldCwd); }
        QString oldCwd;
        QTemporaryDir dir;
        QString error;
    };

public:
    WindowTestEnv() = default;
    ~WindowTestEnv()
    {
        forms::destroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WindowTestEnv(const WindowTestEnv &) = delete;
    WindowTestEnv &operator=(const WindowTestEnv &) = delete;

    // Empty when the program folder is ready.
    QString error() const { return home.error; }
    // The program folder.
    QString folder() const { return home.dir.filePath(QStringLiteral("prog")); }
    // The temporary folder that holds the program folder and nothing else.
    QString outside() const { return home.dir.path(); }

private:
    Home home;

public:
    shell::TalvekServicesGuard services;
    TestClockGuard clock;
    speech::TestSpeechGuard speech;
    desktop::TestSoundGuard sound;
    desktop::TestPointerGuard pointer;
    desktop::TestKeysGuard keys; // keys for other programs
    desktop::TestScreenGuard screen;
    desktop::TestPointerTextGuard pointerText;
    forms::TestDialogsGuard dialogs;
    forms::TestPopupMenusGuard popupMenus;
    forms::TestDragGuard drags; // drags out of controls: recorded, let go nowhere
    forms::TestPrinterGuard printer;
    desktop::TestDesktopIconsGuard icons;
    desktop::TestWindowOpsGuard windowOps;
    desktop::TestShellGuard shellOpen;
    shell::TestTrayGuard tray;
    shell::TestProcessEndGuard end;
};

// Shows window T and makes it the active window, as a user's click on it would.
template <class T>
T &showActive()
{
    T &w = forms::show<T>();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("%s not active", w.metaObject()->className());
    return w;
}

} // namespace talvek::test

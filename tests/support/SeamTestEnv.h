#pragma once
// One test's installation for tests of windows, for every program of the suite: its own
// program folder (TALVEK_HOME, set up with the installed data and made the current folder)
// and the test implementation of every seam: clock, speech, sound cues, pointer, the
// screen's pixels (no picture until a test gives one), dialogs, popup menus, drags out of
// controls, the printer (jobs go into PDF files), desktop icons, window operations and the
// shell's "Open". No window under test reaches a real desktop service. It installs no
// program's services: each program's test environment adds its own (talvek's:
// WindowTestEnv.h, the contact programs': ContactTestEnv.h); Start-Talvek and Systemtest
// have none and use this one as it is.
//
// Make one in init() and drop it in cleanup(): every window is destroyed first, then the
// test doubles, then the folder, and the former current folder comes back. A test that
// needs a double of its own installs it over the fixture's for a while (SeamInstall,
// clock/Seam.h); the fixture's comes back when it ends.
//
// Tests that use it link talvek_test_support (tests/support/CMakeLists.txt).

#include "clock/TestClock.h"
#include "desktop/TestDesktop.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/TestDialogs.h"
#include "forms/TestDrag.h"
#include "forms/TestPopupMenus.h"
#include "forms/TestPrinter.h"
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

class SeamTestEnv {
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
        ~Home()
        {
            // What the windows handed to the background writer lands in this folder, not
            // after it has gone.
            files::waitForBackgroundWrites(10000);
            QDir::setCurrent(oldCwd);
        }
        QString oldCwd;
        QTemporaryDir dir;
        QString error;
    };

public:
    SeamTestEnv() = default;
    ~SeamTestEnv() { closeAllWindows(); }
    SeamTestEnv(const SeamTestEnv &) = delete;
    SeamTestEnv &operator=(const SeamTestEnv &) = delete;

    // Empty when the program folder is ready.
    QString error() const { return home.error; }
    // The program folder.
    QString folder() const { return home.dir.filePath(QStringLiteral("prog")); }
    // The temporary folder that holds the program folder and nothing else.
    QString outside() const { return home.dir.path(); }

    // Destroys every window, with what it left for deletion. A program's environment calls
    // it first, while its services are still installed.
    static void closeAllWindows()
    {
        forms::destroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    Home home;

public:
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
};

// A program's test environment: this one with the program's services installed for its
// lifetime by a guard of that program's (contact::ContactServicesGuard, ...). Every window
// is destroyed first, while the services are still installed.
template <class ServicesGuard>
class ProgramTestEnv : public SeamTestEnv {
public:
    ProgramTestEnv() = default;
    ~ProgramTestEnv() { closeAllWindows(); }

    ServicesGuard services;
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

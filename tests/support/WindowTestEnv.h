#pragma once
// One test's installation for tests of windows: its own program folder (TALVEK_HOME, set
// up with the installed data and made the current folder), talvek's program services, and
// the test clock, speech, sound cues, pointer and dialogs. Make one in init() and drop it in cleanup(): every
// window is destroyed first, then the test doubles, then the folder, and the former
// current folder comes back.

#include "clock/TestClock.h"
#include "desktop/Pointer.h"
#include "desktop/Sound.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/TestDialogs.h"
#include "shell/Services.h"
#include "speech/TestSpeech.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace talvek::test {

class WindowTestEnv {
    // The program folder, and the current folder to go back to when it goes.
    struct Home {
        Home() : oldCwd(QDir::currentPath())
        {
            qputenv("TALVEK_HOME", dir.path().toUtf8());
            error = dir.isValid() ? files::initProgramFolder(qEnvironmentVariable("TALVEK_DATA_DIR"))
                                  : QStringLiteral("no temporary folder");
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
    QString folder() const { return home.dir.path(); }

private:
    Home home;

public:
    shell::TalvekServicesGuard services;
    TestClockGuard clock;
    speech::TestSpeechGuard speech;
    desktop::TestSoundGuard sound;
    desktop::TestPointerGuard pointer;
    forms::TestDialogsGuard dialogs;
};

} // namespace talvek::test

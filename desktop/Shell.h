#pragma once
// The shell's "Open": a file, folder, program or internet address opened as the desktop
// opens it. The target always travels as one argument of a program started directly,
// never through a command interpreter.

#include "clock/Seam.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QList>
#include <QWidget>
#include <functional>

namespace talvek::desktop {

// What came of handing a target to the desktop's opener.
enum class OpenFailure {
    None,          // opened (or the opener still runs the program it started)
    OpenerMissing, // the opener program itself could not be started
    NoProgram,     // the desktop has no program for it (xdg-open: "no method available")
    NotThere,      // the file or folder is not there
    Failed,        // the opener or the program it started failed otherwise
};
using OpenReport = std::function<void(OpenFailure)>;

class Shell : public Seam<Shell> {
public:
    virtual ~Shell() = default;
    // Opens target under the hourglass pointer. The opener runs beside the window, which
    // never waits for it; report (where given) runs later on the window thread, once, with
    // what came of it when the opener ends (an opener that waits for the program it
    // started reports when that ends). Nothing is reported when parent was given and is
    // gone by then, nor for a target that opens nothing (openCommandFor). parent may be
    // null.
    virtual void open(QWidget *parent, const QString &target, OpenReport report = {}) = 0;
    // Starts a program of the user's choice (a text editor, say) with these arguments, each
    // passed as one argument, without a command interpreter and without waiting. False
    // when it could not be started.
    virtual bool start(const QString &program, const QStringList &arguments) = 0;
    // The folder the suite's programs are installed in, side by side: the folder of the
    // running program (siblingProgram looks there first, then on PATH).
    virtual QString installedFolder() const;

    // The desktop's opener (see openCommandFor); current() gives it unless a test has
    // installed another.
    static Shell &real();
};

inline Shell &shell() { return Shell::current(); }

// The desktop's opener (Shell::real() is one): starts what openCommandFor says, detached.
// A test that starts the suite's programs of another folder overrides installedFolder().
// The opener is never stopped: a program it waits for outlives the suite's program.
class RealShell : public Shell {
public:
    void open(QWidget *parent, const QString &target, OpenReport report = {}) override;
    bool start(const QString &program, const QStringList &arguments) override;
};

// How the real shell starts a target: a program and its arguments.
struct OpenCommand {
    QString program;        // empty: nothing to open
    QStringList arguments;
};

// The suite's own programs: the only programs a target may start.
const QStringList &suitePrograms(); // talvek, Talvek-NR, Talvek-OT, Start-Talvek, Systemtest

// Where the suite's program `program` ("Talvek-NR", as suitePrograms() spells it) is
// started from: beside the running program first (installedFolder; empty: the folder of
// the running program), then the folders of PATH in their order. The absolute path of a
// runnable file, or empty when neither has one.
QString siblingProgram(const QString &program, const QString &installedFolder = {});

// What the real shell would run for target, resolved against the current folder:
//  - one of the suite's own programs, named bare or as "Name.exe" in any letter case
//    ("Talvek-Nr.exe"), or by the path that siblingProgram gives for it, is started
//    itself from there (installedFolder; empty: the folder of the running program),
//    without arguments;
//  - any other executable is not opened at all: a file with execute permission, or one
//    the desktop would run (a script, a desktop entry, a Windows program or installer, a
//    Java archive), also when named by a "file:" URL;
//  - an existing file or folder (also matched without regard to case, with '\' or '/')
//    goes to the opener as a file URL;
//  - an internet address or other URL ("http://..", "mailto:..") goes to the opener as it
//    is; "www.something" becomes "http://www.something"; a "file:" URL of a missing file
//    opens nothing;
//  - anything else goes to the opener as it is.
// The opener is $TALVEK_OPEN_COMMAND if set, otherwise xdg-open; it always gets the target
// as one argument.
OpenCommand openCommandFor(const QString &target, const QString &installedFolder = {});

// What an opener's exit code means (xdg-open's codes: 2 a file that is not there, 3 no
// program for it, anything else but 0 a failure).
OpenFailure openFailureOfExitCode(int code);

// The one German sentence that tells the user why target did not open, naming what is
// missing: the file manager for a folder, the web browser for a page, the e-mail program
// for a "mailto:" address, a program for the kind of file, or the opener itself. Empty for
// OpenFailure::None.
QString openFailureSentence(const QString &target, OpenFailure failure);

} // namespace talvek::desktop

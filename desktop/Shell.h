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

namespace talvek::desktop {

class Shell : public Seam<Shell> {
public:
    virtual ~Shell() = default;
    // Opens target under the hourglass pointer; the result is not looked at. parent may be
    // null.
    virtual void open(QWidget *parent, const QString &target) = 0;

    // The desktop's opener (see openCommandFor); current() gives it unless a test has
    // installed another.
    static Shell &real();
};

inline Shell &shell() { return Shell::current(); }

// How the real shell starts a target: a program and its arguments.
struct OpenCommand {
    QString program;        // empty: nothing to open
    QStringList arguments;
};

// What the real shell would run for target, resolved against the current folder:
//  - an internet address or other URL ("http://..", "mailto:..") goes to the opener as
//    it is; "www.something" becomes "http://www.something";
//  - an existing file or folder (also matched without regard to case, with '\' or '/')
//    goes to the opener as a file URL, except an executable file, which is started
//    itself; "Name.exe" starts the program "Name" of the current folder or of the folder
//    of the running program;
//  - anything else goes to the opener as it is.
// The opener is $TALVEK_OPEN_COMMAND if set, otherwise xdg-open.
OpenCommand openCommandFor(const QString &target);

class TestShell : public Shell {
public:
    struct Call {
        QPointer<QWidget> parent;
        QString target;
    };
    void open(QWidget *parent, const QString &target) override { calls.append({parent, target}); }
    QList<Call> calls;
};

struct TestShellGuard : SeamGuard<Shell, TestShell> {
    TestShell &shell = test;
};

} // namespace talvek::desktop

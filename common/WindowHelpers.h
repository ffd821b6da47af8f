#pragma once
// Operations on the program's windows and the desktop's "Open": window drag, always on
// top, opening a file or address, the user's text editor. No sound, no speech, no pointer
// confinement: the starter links these alone. Never shows a message or throws; a failure
// to open reaches the caller only where it asks for it.

#include <QString>
#include <functional>

class QWidget;

namespace talvek::common {

// Starts the user's text editor (the setting TextEditor) on the file at path, its one
// argument, without waiting. False when the editor does not start.
bool StartTextEditor(const QString &path);

// Lets the user drag `window` (a borderless window) by the control whose mouse-down with
// the left button calls this: the window follows the mouse until the button is released.
void MoveWindow(QWidget *window);

// The always-on-top switch: -1 keeps the window above all ordinary windows, 0 takes that
// away, any other value only raises it among its layer. Never moves, resizes or activates
// the window; shows it.
void SetTopmost(QWidget *window, int state);

// Opens a file, program, folder or internet address as the desktop opens it, under the
// hourglass pointer. Relative names are taken from the current folder. Where the desktop
// cannot open it (no file manager, no web browser, the opener missing or failing), failed
// gets the German sentence that says so (desktop::openFailureSentence), later, on the
// window thread, while parent lives; without failed the outcome is not looked at.
void ShellOpen(QWidget *parent, const QString &target,
               std::function<void(const QString &sentence)> failed = {});

} // namespace talvek::common

#pragma once
// The first steps of a program that works in the program folder, taken right after its
// QApplication is made: Qt's own dialogs in German, the application's name, whether Qt ends
// it at the last window closed, and the program folder made the current folder.

#include <QString>

namespace talvek::common {

struct ProgramStart {
    QString name;                // the application's name
    QString errorTitle;          // the title of the box that says the folder is unusable
    // Qt's own end at the last window closed. It counts shown windows only and would cut
    // short the work of a window closed with sends on their way: a program that ends with
    // its last window says false here and uses forms::endWithLastWindow() instead, one that
    // ends by its own command (talvek, with hidden windows and a tray) says false anyway.
    bool quitOnLastWindowClosed;
};

// False when the program folder cannot be used: the reason is printed on standard error
// and shown in a message box, and the program ends (with 1) without showing a window.
bool startProgram(const ProgramStart &start);

} // namespace talvek::common

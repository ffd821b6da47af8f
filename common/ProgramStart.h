#pragma once
// The first steps of a program that works in the program folder, taken right after its
// QApplication is made: Qt's own dialogs in German, the application's name, whether the
// last window closed ends it, and the program folder made the current folder.

#include <QString>

namespace talvek::common {

struct ProgramStart {
    QString name;                // the application's name
    QString errorTitle;          // the title of the box that says the folder is unusable
    bool quitOnLastWindowClosed; // false where hidden windows or a tray keep it alive
};

// False when the program folder cannot be used: the reason is printed on standard error
// and shown in a message box, and the program ends (with 1) without showing a window.
bool startProgram(const ProgramStart &start);

} // namespace talvek::common

#pragma once
// The suite's programs as the windows name them. The windows show and compare the
// programs' Windows names ("talvek.exe", "Talvek-Nr.exe", ...); here each program is a file
// of its own name without an extension ("talvek", "Talvek-NR"), installed side by side.
// Window-free: what the program chooser lists and which file a chosen name stands for.

#include <QString>
#include <QStringList>

namespace talvek::shell {

// The name the windows show for the suite's program `program` ("Talvek-NR" gives
// "Talvek-Nr.exe"); empty for any other name.
QString shownProgramName(const QString &program);

// The suite's programs that lie in folder as runnable files (named as the program or as
// its Windows name, in any letter case), by their shown names, sorted as a file list is
// (letter case ignored). Empty when the folder is missing or cannot be read.
QStringList suiteProgramsIn(const QString &folder);

// The file or folder that name stands for, seen from folder (relative names are taken
// inside folder, '\' as '/', letter case ignored): for a Windows program name "X.exe" the
// runnable file "X" where there is one, else name itself. An absolute path; empty when
// nothing is there.
QString fileNamed(const QString &folder, const QString &name);

// The installed program that a bare program name stands for ("Talvek-Nr.exe", "talvek"
// in any letter case): its path in installedFolder when it is there, else on PATH
// (desktop::siblingProgram), else empty (also for names with a folder and for names of no
// program of the suite).
QString installedProgramNamed(const QString &installedFolder, const QString &name);

} // namespace talvek::shell

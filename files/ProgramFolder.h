#pragma once
// The program folder: the user's writable folder of the suite, shared by all five
// programs. $TALVEK_HOME if set, otherwise $XDG_DATA_HOME/talvek (~/.local/share/talvek).
// Names inside it are resolved without regard to case, as the windows expect.

#include <QString>

namespace talvek::files {

// Where the program folder is (absolute), whether or not it exists yet.
QString programFolderPath();

// Where the program folder is when $TALVEK_HOME is not set: $XDG_DATA_HOME/talvek, else
// ~/.local/share/talvek (absolute), whatever $TALVEK_HOME says.
QString defaultProgramFolderPath();

// Where the installed read-only data lies (pages, Sounds, help pages):
// $TALVEK_DATA_DIR, else <program>/../share/talvek, else the build tree's data.
QString installedDataPath();

// Creates the program folder if needed, copies the installed data into it where missing
// (names compared without regard to case), checks that it can be written, and makes it
// the current folder; then the remains of writes cut off at an earlier run (in the folder
// and below it) go on the background writer (removeCutTemporariesInBackground). On failure
// returns a German message naming the folder and the reason, and changes nothing else; on
// success returns an empty string.
QString initProgramFolder(const QString &dataDir = installedDataPath());

// The program folder in use (set by initProgramFolder; programFolderPath() before).
QString programFolder();

// A file or folder inside dir, named by a relative path whose parts may use '\' or '/'.
// Each existing part is matched without regard to case; parts that do not exist yet
// keep the spelling given. Never leaves dir: "..", absolute paths and empty parts are
// dropped.
QString resolveIn(const QString &dir, const QString &relative);

// resolveIn(programFolder(), relative): "Hilfe.txt" and "hilfe.txt" are one file.
QString programFile(const QString &relative);

// Copies every file of src into dst where dst has no file of that name (case ignored),
// descending into folders, except the dictionaries' shared "Woerterbuecher". Returns
// false if a copy failed. Several programs may seed one folder at once: each file is
// copied into a temporary file of its own, held as the writers hold theirs (a copy cut off
// is removed by the next start's clean-up, files/TextFiles.h), and moved into place whole;
// a file that another start put there first counts as done.
bool seedFolder(const QString &src, const QString &dst);

} // namespace talvek::files

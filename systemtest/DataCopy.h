#pragma once
// Copies the suite's installed data (its pages, or all of it) into a program folder,
// asking before a file of the same name is replaced. Knows no window: the question and
// the progress go through callbacks.

#include <QString>
#include <QStringList>

#include <functional>

namespace talvek::systemtest {

enum class CopyWhat { Pages, AllData };
enum class ReplaceAnswer { Yes, No, Abort };

struct CopyOutcome {
    bool complete = false;    // every file was copied or knowingly kept
    bool aborted = false;     // the user answered Abbrechen
    QStringList failed;       // files that could not be copied (relative names)
    QStringList copied;       // files written into target (relative names)
    QStringList kept;         // files of target left as they were on the user's answer Nein
    QStringList unchanged;    // files of target that already held the same bytes (not asked)
};

struct CopyOptions {
    bool subFolders = true;   // false: only the files directly in source
};

// Copies from source (the installed data folder) into target. ask is called for each file
// that already exists in target (with its relative name). Nothing is written outside target.
CopyOutcome copyData(const QString &source, const QString &target, CopyWhat what,
                     const std::function<ReplaceAnswer(const QString &)> &ask);
// The same with options. What happens to each file:
//  - a missing target folder is created (with its parents); a target that cannot be made a
//    folder (a file, a path below a file, a read-only place) fails every file;
//  - names in target are matched without regard to case, as the programs read them;
//  - a file of target that already holds the same bytes is left alone, without a question;
//  - a file is written to a temporary name beside it and then renamed over the old one, so
//    that a failed write (full disk) leaves the old file whole; a symbolic link in target,
//    of the file or of a folder on its way, is replaced, never written through;
//  - a missing or unreadable source gives an outcome that is not complete.
CopyOutcome copyData(const QString &source, const QString &target, CopyWhat what,
                     const std::function<ReplaceAnswer(const QString &)> &ask, const CopyOptions &options);

} // namespace talvek::systemtest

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
};

// Copies from source (the installed data folder) into target. ask is called for each file
// that already exists in target (with its relative name). Nothing is written outside target.
CopyOutcome copyData(const QString &source, const QString &target, CopyWhat what,
                     const std::function<ReplaceAnswer(const QString &)> &ask);

} // namespace talvek::systemtest

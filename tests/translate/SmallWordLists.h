#pragma once
// Small word lists in the program folder in place of the ones a dictionary page's first use
// builds from the installed dictionaries (which takes seconds): a test's windows load their
// pages at once.
#include "files/ProgramFolder.h"

#include <QDir>
#include <QFile>

namespace talvek::test {

inline bool writeSmallWordLists()
{
    const QString folder = files::programFile(QStringLiteral("TranslateDeGb"));
    if (!QDir().mkpath(folder))
        return false;
    for (const char *name : {"DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt", "DeSp.txt"}) {
        QFile list(QDir(folder).filePath(QLatin1String(name)));
        if (!list.open(QIODevice::WriteOnly) || list.write("Haus\thouse\nhallo\thello\n") < 0)
            return false;
    }
    return true;
}

} // namespace talvek::test

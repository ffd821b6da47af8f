#pragma once
// Small word lists in the program folder in place of the ones a dictionary page's first use
// builds from the installed dictionaries (which takes seconds), with their indexes beside
// them as a page's first use has them made: a test's windows load their pages at once.
#include "dictionary/Dictionary.h"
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
        list.close();
        if (!dictionary::Dictionary::buildIndexFile(list.fileName(), dictionary::Dictionary::indexPathFor(list.fileName()),
                                                    false, nullptr))
            return false;
    }
    return true;
}

} // namespace talvek::test

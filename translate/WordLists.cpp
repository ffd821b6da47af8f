// Placeholder until the word lists are made from Debian's dictionaries.
#include "translate/WordLists.h"
#include "files/ProgramFolder.h"
namespace talvek::translate {
QString wordListFileName(LanguagePair pair)
{
    switch (pair) {
    case LanguagePair::English: return QStringLiteral("DeEn.txt");
    case LanguagePair::Italian: return QStringLiteral("DeIt.txt");
    case LanguagePair::French: return QStringLiteral("DeFr.txt");
    case LanguagePair::Greek: return QStringLiteral("DeGr.txt");
    case LanguagePair::Spanish: return QStringLiteral("DeSp.txt");
    }
    return {};
}
QString wordListPath(LanguagePair pair) { return files::programFile(QStringLiteral("TranslateDeGb/") + wordListFileName(pair)); }
bool languagePairOfFile(const QString &, LanguagePair *) { return false; }
bool buildWordList(LanguagePair, const QString &, const DebianSources &, QString *) { return false; }
bool ensureWordList(LanguagePair, const DebianSources &, QString *) { return false; }
} // namespace talvek::translate

#pragma once
// The word lists of the dictionary pages: one UTF-8 text file per language pair in the
// program folder's "TranslateDeGb" folder ("DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt",
// "DeSp.txt"), which the user may edit in any text editor. Format, one entry per line:
//
//   German word <TAB> foreign word [<TAB> additional text]
//
// Lines starting with "#" are comments; empty lines and lines without a tab are skipped. A
// byte-order mark and CR LF line ends are accepted. Entries need not be sorted: the
// dictionary builds its own index. The lists are made on the user's machine from Debian's
// dictionaries (FreeDict, ding's German-English list) at first use; none is shipped.

#include <QString>
#include <QStringList>

namespace talvek::translate {

enum class LanguagePair { English, Italian, French, Greek, Spanish };

// "DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt", "DeSp.txt".
QString wordListFileName(LanguagePair pair);
// The program folder's "TranslateDeGb/<file>".
QString wordListPath(LanguagePair pair);
// The pair of a list file name (case ignored); false when it is none of the five.
bool languagePairOfFile(const QString &fileName, LanguagePair *pair);

// Where Debian puts the dictionaries.
struct DebianSources {
    QString dictdFolder = QStringLiteral("/usr/share/dictd");    // freedict-*.index, *.dict.dz
    QString dingFile = QStringLiteral("/usr/share/trans/de-en"); // ding's German-English list
};

// Makes the list of pair from the Debian dictionaries at target (written to a temporary
// file and renamed, so a reader never sees half a list). False, with a German sentence in
// error, when the dictionaries are not installed or the list cannot be written.
bool buildWordList(LanguagePair pair, const QString &target, const DebianSources &sources, QString *error);
// Makes the list of pair at wordListPath(pair) when it does not exist yet (first use);
// true when the list is there afterwards.
bool ensureWordList(LanguagePair pair, const DebianSources &sources = {}, QString *error = nullptr);

} // namespace talvek::translate

#pragma once
// The word lists of the dictionary pages: one UTF-8 text file per language pair. Format,
// one entry per line:
//
//   German word <TAB> foreign word [<TAB> additional text]
//
// Lines starting with "#" are comments; empty lines and lines without a tab are skipped. A
// byte-order mark and CR LF line ends are accepted. Entries need not be sorted: the
// dictionary builds its own index.
//
// The words of Debian's dictionaries (FreeDict, ding's German-English list) are the same
// for every user: they are made once, at build time, into an index of the installed
// read-only data ("Woerterbuecher/DeEn.idx", ...), which the program folder never copies.
// Where a dictionary was installed after that, the index is made into the program folder's
// "Woerterbuecher" (off the window's thread, dictionary/DictionaryBuilds.h). The program
// folder's "TranslateDeGb" folder ("DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt",
// "DeSp.txt") holds the user's own lists, which the user edits in any text editor: a list
// made there for editing holds only the user's additions (its first line is
// Dictionary::kAdditionsMarker), found first and on top of the shared words; a list of
// any other content (as whole lists made on the user's machine were) stands alone.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace talvek::dictionary {

class Dictionary;

enum class LanguagePair { English, Italian, French, Greek, Spanish };

// The folder of the shared indexes, in the installed data and (made later) in the program
// folder.
inline constexpr const char *kSharedFolder = "Woerterbuecher";

// "DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt", "DeSp.txt".
QString wordListFileName(LanguagePair pair);
// The program folder's "TranslateDeGb/<file>".
QString wordListPath(LanguagePair pair);
// The pair of a list file name (case ignored); false when it is none of the five.
bool languagePairOfFile(const QString &fileName, LanguagePair *pair);
// "Englisch", "Italienisch", ...
QString pairLanguage(LanguagePair pair);

// Where Debian puts the dictionaries.
struct DebianSources {
    QString dictdFolder = QStringLiteral("/usr/share/dictd");    // freedict-*.index, *.dict.dz
    QString dingFile = QStringLiteral("/usr/share/trans/de-en"); // ding's German-English list
};

// Whether every dictionary of pair is installed; when not, a German sentence naming the
// first one missing and its package goes into missing.
bool sourcesInstalled(LanguagePair pair, const DebianSources &sources = {}, QString *missing = nullptr);

// Makes the list of pair from the Debian dictionaries at target (written to a temporary
// file and renamed, so a reader never sees half a list). The sources are read one after
// the other as streams, so memory stays a few tens of MB. False, with a German sentence in
// error, when the dictionaries are not installed, are damaged, or the list cannot be
// written. progress (when given) gets 0..100 and may return false to cancel.
bool buildWordList(LanguagePair pair, const QString &target, const DebianSources &sources, QString *error,
                   const std::function<bool(int)> &progress = {});

// "DeEn.idx", ...
QString sharedIndexName(LanguagePair pair);
// Where the shared index of pair is looked for, in order: the installed data, then the
// program folder.
QStringList sharedIndexPaths(LanguagePair pair);
// Makes the shared index of pair at indexPath from the Debian dictionaries (the list is
// made beside it and dropped).
bool buildSharedIndex(LanguagePair pair, const QString &indexPath, const DebianSources &sources, QString *error,
                      const std::function<bool(int)> &progress = {});

// Makes the user's list of pair at wordListPath(pair) for editing when it does not exist
// yet: a few comment lines, the first one the additions marker. A list that exists is
// never written. True when the list is there afterwards.
bool ensureUserWordList(LanguagePair pair, QString *error = nullptr);

// The dictionary of pair: the user's list over the shared index.
std::unique_ptr<Dictionary> dictionaryFor(LanguagePair pair);

} // namespace talvek::dictionary


#pragma once
// The whole-text translator's text preparation, without windows: the two replace tables
// that set punctuation apart and mark line breaks, and the split of a prepared text into
// at most 1501 words.
//
//   QString work = applyReplaceTable(text, TableSide::German);   // as ERSETZ does
//   const WordSplit s = splitWords(applyReplaceTable(work, TableSide::German));
//   if (s.tooMany) ...show kTooManyWords...   else list->addItems(s.words);

#include <QList>
#include <QString>
#include <QStringList>

namespace talvek::translate {

// The German table (ERSETZ) keeps a hyphen as a word of its own; the foreign one
// (ERSETZEE) turns it into a blank.
enum class TableSide { German, Foreign };

struct ReplacePair {
    QString find;
    QString put;
};

// The line-break marker every LF becomes: a blank, U+0060, U+00B4, a blank.
QString lineBreakMarker();
// The side's 23 pairs, in the order they are applied.
const QList<ReplacePair> &replaceTable(TableSide side);
// text with the side's pairs applied one after the other, each through ZeichenErsetzen
// (every hit of the pair replaced before the next pair runs).
QString applyReplaceTable(const QString &text, TableSide side);

// Slots of one split: indexes 0 to kMaxWordIndex.
constexpr int kWordSlots = 1501;
constexpr int kMaxWordIndex = kWordSlots - 1;

struct WordSplit {
    bool tooMany = false; // more than kWordSlots words: no word at all is given
    QStringList words;
};

// Splits at blanks (U+0020) only: a run of blanks separates once; a text's last blank adds
// no word; a leading blank gives an empty first word; words are kept as they stand (no
// trimming, no change of case; tabs, CR and everything else stay inside their words). An
// empty text and a text of blanks only give one empty word.
WordSplit splitWords(const QString &text);

// The message of a text with too many words.
QString tooManyWordsMessage();

} // namespace talvek::translate

#pragma once
// Morse code of the Morse unit, without a window.
//
// decodeTable() turns a keyed word (" .... .- .-.. .-.. --- ") into its characters, each
// followed by the marker "+", by the unit's ordered table of replace steps; strip() takes
// the markers and blanks out again; decode() is both. The converter (toText/toMorse) is
// the one the three-button panel uses, and encode() writes a text as keyed Morse for the
// contact labels; all of them read the same table of codes.

#include <QList>
#include <QString>

namespace talvek::morse {

// One step of the decoding table: every occurrence of `search` becomes `replacement`.
struct MorseStep {
    QString search;
    QString replacement;
};

// The 52 steps in their order.
const QList<MorseStep> &decodingSteps();

// One character (or "ch", "HH") and its code.
struct MorseLetter {
    QString text;
    QString code;
};
// Every character the table decodes, with its code, in the order of the alphabet page:
// letters, umlauts and "ch", digits, signs.
const QList<MorseLetter> &morseLetters();

// The table applied to field in place: decoded characters carry the marker "+".
QString decodeTable(const QString &field);
// Markers and blanks removed.
QString strip(const QString &field);
// decodeTable, then strip: the decoded word.
QString decode(const QString &field);

// The converter: Morse code (letters apart by blanks, words by " / " or two blanks or
// more) to plain text, and plain text to Morse code. Characters without a code are left
// out of toMorse; codes that mean nothing come back from toText as their dots and dashes.
QString toText(const QString &cw);
QString toMorse(const QString &text);

// text as keyed into the Morse field: one blank, then the code of each character followed
// by one blank. Capitals count as small letters; characters without a code are left out.
QString encode(const QString &text);

} // namespace talvek::morse

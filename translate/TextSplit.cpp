/*
 * Prepares a text for translation word by word, in two independent stages. applyReplaceTable runs
 * one side's ordered pairs over the text, so that punctuation and line breaks end up between
 * blanks, and splitWords then cuts the result at the blanks. Neither keeps state between calls;
 * the only shared data are the two constant tables, built on first use.
 */
#include "translate/TextSplit.h"

#include "common/ReplaceAll.h"

namespace talvek::translate {

namespace {

// The order matters. The line-feed pair runs first, so a line feed made by the quote pair survives
// one pass and becomes a marker only in a second. The double-blank pair comes late and closes up
// what earlier pairs widened: "a, b" turns into "a ,  b" and then "a , b".
QList<ReplacePair> makeTable(TableSide side)
{
    const QString lf(QLatin1Char('\n'));
    return {
        {lf, lineBreakMarker()},
        {QStringLiteral("\""), lf},
        {QStringLiteral("."), QStringLiteral(" . ")},
        {QStringLiteral(","), QStringLiteral(" , ")},
        {QStringLiteral("-"), side == TableSide::German ? QStringLiteral(" - ") : QStringLiteral(" ")},
        {QStringLiteral("!"), QStringLiteral(" ! ")},
        {QStringLiteral("("), QStringLiteral(" ( ")},
        {QStringLiteral(")"), QStringLiteral(" ) ")},
        {QStringLiteral("["), QStringLiteral(" , ")},
        {QStringLiteral("]"), QStringLiteral(" ] ")},
        {QStringLiteral("{"), QStringLiteral(" { ")},
        {QStringLiteral("}"), QStringLiteral(" } ")},
        {QStringLiteral("="), QStringLiteral(" = ")},
        {QStringLiteral("?"), QStringLiteral(" ? ")},
        {QStringLiteral("&"), QStringLiteral(" & ")},
        {QStringLiteral("/"), QStringLiteral(" / ")},
        {QStringLiteral("\\"), QStringLiteral(" \\ ")},
        {QStringLiteral("'"), QStringLiteral(" ' ")},
        {QStringLiteral(";"), QStringLiteral(" : ")},
        {QStringLiteral("°"), QStringLiteral(" ° ")},
        {QStringLiteral("  "), QStringLiteral(" ")},
        {QStringLiteral("+"), QStringLiteral(" + ")},
        {QStringLiteral("_"), QStringLiteral(" _ ")},
    };
}

} // namespace

QString lineBreakMarker() { return QStringLiteral(" \u0060\u00B4 "); }

const QList<ReplacePair> &replaceTable(TableSide side)
{
    static const QList<ReplacePair> german = makeTable(TableSide::German);
    static const QList<ReplacePair> foreign = makeTable(TableSide::Foreign);
    return side == TableSide::German ? german : foreign;
}

QString applyReplaceTable(const QString &text, TableSide side)
{
    QString out = text;
    for (const ReplacePair &p : replaceTable(side))
        out = common::ZeichenErsetzen(out, p.find, p.put);
    return out;
}

WordSplit splitWords(const QString &text)
{
    const QChar blank(QLatin1Char(' '));
    WordSplit result;
    QStringList wordSlots;
    wordSlots.reserve(64);
    wordSlots.append(QString());
    const qsizetype n = text.size();
    qsizetype wordStart = 0; // start of the current word's characters in text
    // A word is a run of non-blanks; it is appended in one go, not character by character.
    for (qsizetype p = 0; p < n; ++p) {
        if (text.at(p) != blank)
            continue;
        if (p > wordStart)
            wordSlots.last().append(QStringView(text).mid(wordStart, p - wordStart));
        wordStart = p + 1;
        // The end test has to come first, as it keeps text.at(p + 1) inside the text. In "a  b"
        // the blank at 1 opens no slot and the blank at 2 does, giving "a" and "b".
        if (p == n - 1 || text.at(p + 1) == blank)
            continue; // the text's last blank, or not yet the last blank of a run
        // With 1501 slots filled the last index is 1500, so the start of a further word ends the
        // split while result.words is still empty.
        if (wordSlots.size() - 1 >= kMaxWordIndex) {
            result.tooMany = true;
            return result;
        }
        wordSlots.append(QString());
    }
    if (n > wordStart)
        wordSlots.last().append(QStringView(text).mid(wordStart, n - wordStart));
    result.words = std::move(wordSlots);
    return result;
}

QString tooManyWordsMessage() { return QStringLiteral("Zu viele Worte!"); }

} // namespace talvek::translate

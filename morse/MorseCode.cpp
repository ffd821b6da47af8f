#include "morse/MorseCode.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace talvek::morse {

const QList<MorseStep> &decodingSteps()
{
    // Longer codes come before the shorter codes they contain; step 22 doubles every
    // blank, so that the letter steps, which take a blank on either side, can decode
    // neighbouring letters without competing for one blank.
    static const QList<MorseStep> steps{
        {QStringLiteral(" ..--.... "), QStringLiteral("_+")},
        {QStringLiteral(".-..----"), QStringLiteral("/+")},
        {QStringLiteral("-....-"), QStringLiteral("-+")},
        {QStringLiteral(" -----.-. "), QStringLiteral("#+")},
        {QStringLiteral(" ........ "), QStringLiteral("HH+")},
        {QStringLiteral(" .-..--.."), QString()},
        {QStringLiteral(" ..--.. "), QStringLiteral("?+")},
        {QStringLiteral(" .-.-.-"), QStringLiteral(" .+")},
        {QStringLiteral(" --.--"), QStringLiteral(", +")},
        {QStringLiteral(".--.."), QStringLiteral("@+")},
        {QStringLiteral(" -...- "), QStringLiteral("=+")},
        {QStringLiteral(".----"), QStringLiteral("1+")},
        {QStringLiteral("..---"), QStringLiteral("2+")},
        {QStringLiteral("...-- "), QStringLiteral("3+")},
        {QStringLiteral("....- "), QStringLiteral("4+")},
        {QStringLiteral("..... "), QStringLiteral("5+")},
        {QStringLiteral("-.... "), QStringLiteral("6+")},
        {QStringLiteral("--... "), QStringLiteral("7+")},
        {QStringLiteral("---.. "), QStringLiteral("8+")},
        {QStringLiteral("----. "), QStringLiteral("9+")},
        {QStringLiteral("----- "), QStringLiteral("0+")},
        {QStringLiteral(" "), QStringLiteral("  ")},
        {QStringLiteral(" -..- "), QStringLiteral("x+")},
        {QStringLiteral("...- "), QStringLiteral("v+")},
        {QStringLiteral(".-.. "), QStringLiteral("l+")},
        {QStringLiteral(" .--. "), QStringLiteral("p+")},
        {QStringLiteral(" ---. "), QStringLiteral("ö+")},
        {QStringLiteral(" ---- "), QStringLiteral("ch+")},
        {QStringLiteral(" -..."), QStringLiteral("b+")},
        {QStringLiteral(" -.-."), QStringLiteral("c+")},
        {QStringLiteral(" -.-- "), QStringLiteral("y+")},
        {QStringLiteral("..-. "), QStringLiteral("f+")},
        {QStringLiteral("...."), QStringLiteral("h+")},
        {QStringLiteral(" --.- "), QStringLiteral("q+")},
        {QStringLiteral(".---"), QStringLiteral("j+")},
        {QStringLiteral(" ..-- "), QStringLiteral("ü+")},
        {QStringLiteral(".-.- "), QStringLiteral("ä+")},
        {QStringLiteral("-.-"), QStringLiteral("k+")},
        {QStringLiteral("--.."), QStringLiteral("z+")},
        {QStringLiteral(" --. "), QStringLiteral("g+")},
        {QStringLiteral(" --- "), QStringLiteral("o+")},
        {QStringLiteral(".-."), QStringLiteral("r+")},
        {QStringLiteral(" ... "), QStringLiteral("s+")},
        {QStringLiteral(" .-- "), QStringLiteral("w+")},
        {QStringLiteral("..-"), QStringLiteral("u+")},
        {QStringLiteral("-.."), QStringLiteral("d+")},
        {QStringLiteral("-- "), QStringLiteral("m+")},
        {QStringLiteral(" -. "), QStringLiteral("n+")},
        {QStringLiteral(" .- "), QStringLiteral("a+")},
        {QStringLiteral(" .. "), QStringLiteral("i+")},
        {QStringLiteral(" - "), QStringLiteral("t+")},
        {QStringLiteral(" . "), QStringLiteral("e+")},
    };
    return steps;
}

const QList<MorseLetter> &morseLetters()
{
    static const QList<MorseLetter> letters{
        {QStringLiteral("a"), QStringLiteral(".-")},
        {QStringLiteral("b"), QStringLiteral("-...")},
        {QStringLiteral("c"), QStringLiteral("-.-.")},
        {QStringLiteral("d"), QStringLiteral("-..")},
        {QStringLiteral("e"), QStringLiteral(".")},
        {QStringLiteral("f"), QStringLiteral("..-.")},
        {QStringLiteral("g"), QStringLiteral("--.")},
        {QStringLiteral("h"), QStringLiteral("....")},
        {QStringLiteral("i"), QStringLiteral("..")},
        {QStringLiteral("j"), QStringLiteral(".---")},
        {QStringLiteral("k"), QStringLiteral("-.-")},
        {QStringLiteral("l"), QStringLiteral(".-..")},
        {QStringLiteral("m"), QStringLiteral("--")},
        {QStringLiteral("n"), QStringLiteral("-.")},
        {QStringLiteral("o"), QStringLiteral("---")},
        {QStringLiteral("p"), QStringLiteral(".--.")},
        {QStringLiteral("q"), QStringLiteral("--.-")},
        {QStringLiteral("r"), QStringLiteral(".-.")},
        {QStringLiteral("s"), QStringLiteral("...")},
        {QStringLiteral("t"), QStringLiteral("-")},
        {QStringLiteral("u"), QStringLiteral("..-")},
        {QStringLiteral("v"), QStringLiteral("...-")},
        {QStringLiteral("w"), QStringLiteral(".--")},
        {QStringLiteral("x"), QStringLiteral("-..-")},
        {QStringLiteral("y"), QStringLiteral("-.--")},
        {QStringLiteral("z"), QStringLiteral("--..")},
        {QStringLiteral("ä"), QStringLiteral(".-.-")},
        {QStringLiteral("ö"), QStringLiteral("---.")},
        {QStringLiteral("ü"), QStringLiteral("..--")},
        {QStringLiteral("ch"), QStringLiteral("----")},
        {QStringLiteral("1"), QStringLiteral(".----")},
        {QStringLiteral("2"), QStringLiteral("..---")},
        {QStringLiteral("3"), QStringLiteral("...--")},
        {QStringLiteral("4"), QStringLiteral("....-")},
        {QStringLiteral("5"), QStringLiteral(".....")},
        {QStringLiteral("6"), QStringLiteral("-....")},
        {QStringLiteral("7"), QStringLiteral("--...")},
        {QStringLiteral("8"), QStringLiteral("---..")},
        {QStringLiteral("9"), QStringLiteral("----.")},
        {QStringLiteral("0"), QStringLiteral("-----")},
        {QStringLiteral("_"), QStringLiteral("..--....")},
        {QStringLiteral("/"), QStringLiteral(".-..----")},
        {QStringLiteral("-"), QStringLiteral("-....-")},
        {QStringLiteral("#"), QStringLiteral("-----.-.")},
        {QStringLiteral("HH"), QStringLiteral("........")},
        {QStringLiteral("?"), QStringLiteral("..--..")},
        {QStringLiteral("."), QStringLiteral(".-.-.-")},
        {QStringLiteral(","), QStringLiteral("--.--")},
        {QStringLiteral("@"), QStringLiteral(".--..")},
        {QStringLiteral("="), QStringLiteral("-...-")},
    };
    return letters;
}

QString deletedCode() { return QStringLiteral(".-..--.."); }

namespace {

// code -> text for every code of the table, the deleted code included (its text empty).
const QHash<QString, QString> &textOfCode()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const MorseLetter &l : morseLetters())
            m.insert(l.code, l.text);
        m.insert(deletedCode(), QString());
        return m;
    }();
    return map;
}

// character -> code for the characters a text can be written with: every entry of one
// character ("ch" and "HH" are written with their letters).
const QHash<QChar, QString> &codeOfChar()
{
    static const QHash<QChar, QString> map = [] {
        QHash<QChar, QString> m;
        for (const MorseLetter &l : morseLetters())
            if (l.text.size() == 1)
                m.insert(l.text.front(), l.code);
        return m;
    }();
    return map;
}

// The codes of one character of a text (several for "ß"), empty when it has none.
QStringList codesOf(QChar c)
{
    const auto &map = codeOfChar();
    const QChar lower = c.toLower();
    if (auto it = map.constFind(lower); it != map.constEnd())
        return {*it};
    if (lower == QChar(0x00DF)) // ß
        return {map.value(QLatin1Char('s')), map.value(QLatin1Char('s'))};
    // a letter with an accent the table does not know: its bare letter ("é" -> "e")
    const QString bare = QString(lower).normalized(QString::NormalizationForm_D);
    if (bare.size() > 1 && bare.front().isLetter())
        if (auto it = map.constFind(bare.front()); it != map.constEnd())
            return {*it};
    return {};
}

QString applySteps(const QString &field)
{
    QString text = field;
    for (const MorseStep &s : decodingSteps())
        text.replace(s.search, s.replacement);
    return text;
}

// The keyed word read letter by letter, each character followed by the marker: only for a
// field that starts and ends with a blank and whose letters, apart by blanks, are all codes
// of the table. Anything else: no reading.
std::optional<QString> readLetterByLetter(const QString &field)
{
    if (field.isEmpty() || field.front() != QLatin1Char(' ') || field.back() != QLatin1Char(' '))
        return std::nullopt;
    const auto &map = textOfCode();
    QString text;
    for (const QStringView code : QStringView(field).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const auto it = map.constFind(code.toString());
        if (it == map.constEnd())
            return std::nullopt;
        if (!it->isEmpty())
            text += *it + QLatin1Char('+');
    }
    return text;
}

} // namespace

// The table decodes a word as keyed: one blank before each letter's code, one behind. Its
// digit steps 14 to 21 and the sign steps 1, 4, 5, 7, 9 and 11 take the blank behind (or
// before) their code with them, and a letter next to such a code then misses the blank its
// own step needs: " ...-- .- " ("3", "a") comes out as "3.-", " .- ..--.... " ("a", "_") as
// ".-_". So a field that is a clean keyed word (a blank first and last, and between the
// blanks nothing but codes of the table; the mail label's extra leading blank and doubled
// gaps count as clean) is also read letter by letter, and where that reading differs from
// the table's, the letter-by-letter reading is the result. Everything else is the table's
// alone: what it decodes rightly keeps its exact form, and a field with a code that means
// nothing or a missing closing blank decodes as the table leaves it ("..--.-" as one letter
// gives "uk", " .... .- .-.. .-.. ---" gives "hall---").
QString decodeTable(const QString &field)
{
    const QString steps = applySteps(field);
    if (const auto letters = readLetterByLetter(field); letters && strip(*letters) != strip(steps))
        return *letters;
    return steps;
}

QString strip(const QString &field)
{
    QString text = field;
    text.remove(QLatin1Char('+'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString decode(const QString &field) { return strip(decodeTable(field)); }

QString toText(const QString &cw)
{
    const auto &map = textOfCode();
    QStringList words;
    QString word;   // the text of the word being read
    QString code;   // the code being read
    int blanks = 0; // blanks since the last code
    bool gap = false;
    auto endCode = [&] {
        if (code.isEmpty())
            return;
        if (gap && !word.isEmpty()) {
            words << word;
            word.clear();
        }
        gap = false;
        const auto it = map.constFind(code);
        word += it != map.constEnd() ? *it : code;
        code.clear();
    };
    for (const QChar c : cw) {
        if (c == QLatin1Char('.') || c == QLatin1Char('-')) {
            if (code.isEmpty() && blanks >= 2)
                gap = true;
            blanks = 0;
            code += c;
        } else if (c.isSpace()) {
            endCode();
            ++blanks;
        } else if (c == QLatin1Char('/')) {
            endCode();
            gap = true;
        } else {
            endCode(); // a character that means nothing in Morse code: it only ends a code
        }
    }
    endCode();
    if (!word.isEmpty())
        words << word;
    return words.join(QLatin1Char(' '));
}

QString toMorse(const QString &text)
{
    QStringList words;
    QStringList codes; // the codes of the word being written
    auto endWord = [&] {
        if (!codes.isEmpty())
            words << codes.join(QLatin1Char(' '));
        codes.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace())
            endWord();
        else
            codes << codesOf(c);
    }
    endWord();
    return words.join(QStringLiteral(" / "));
}

QString encode(const QString &text)
{
    QString field(QLatin1Char(' '));
    for (const QChar c : text)
        for (const QString &code : codesOf(c))
            field += code + QLatin1Char(' ');
    return field;
}

} // namespace talvek::morse

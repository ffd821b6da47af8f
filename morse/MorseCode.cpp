#include "morse/MorseCode.h"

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
    // Filled in with the converter.
    static const QList<MorseLetter> letters;
    return letters;
}

QString decodeTable(const QString &field)
{
    QString text = field;
    for (const MorseStep &s : decodingSteps())
        text.replace(s.search, s.replacement);
    return text;
}

QString strip(const QString &field)
{
    QString text = field;
    text.remove(QLatin1Char('+'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString decode(const QString &field) { return strip(decodeTable(field)); }

// Placeholders until the converter is built.
QString toText(const QString &cw) { return decode(QLatin1Char(' ') + cw + QLatin1Char(' ')); }
QString toMorse(const QString &) { return QString(); }
QString encode(const QString &) { return QString(); }

} // namespace talvek::morse

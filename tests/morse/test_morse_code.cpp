// The Morse unit's code without a window: the decoding table with its mend, the alphabet
// and its help page, the converter of the three-button panel and the contact labels'
// encoding.

#include "morse/MorseCode.h"

#include <QtTest>

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <functional>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

using namespace talvek::morse;

namespace {

// The table's steps alone, as the unit's replace does them, without the letter-by-letter
// reading; what decodeTable gives wherever the table decodes rightly.
QString stepsOnly(const QString &field)
{
    QString text = field;
    for (const MorseStep &s : decodingSteps())
        text.replace(s.search, s.replacement);
    return text;
}

// Every character a decoded word can hold ("H" only as "HH"), besides dots and dashes.
const QString kDecodedChars = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöü0123456789_/-#H?.,@=");

bool onlyFrom(const QString &text, const QString &chars)
{
    for (const QChar c : text)
        if (!chars.contains(c))
            return false;
    return true;
}

QString keyed(const QStringList &letters)
{
    static const QHash<QString, QString> codeOf = [] {
        QHash<QString, QString> m;
        for (const MorseLetter &l : morseLetters())
            m.insert(l.text, l.code);
        return m;
    }();
    QString field(QLatin1Char(' '));
    for (const QString &l : letters)
        field += codeOf.value(l) + QLatin1Char(' ');
    return field;
}

// The rows of the tables of an HTML page: the text of the first two data cells of each
// row that has them, read with the HTML parser the suite's page host uses.
QList<MorseLetter> tableRows(const QByteArray &html)
{
    QList<MorseLetter> rows;
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), "Morsealphabet.htm", "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc)
        return rows;
    auto text = [](xmlNodePtr n) {
        xmlChar *c = xmlNodeGetContent(n);
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c)).simplified();
        xmlFree(c);
        return s;
    };
    std::function<void(xmlNodePtr)> walk = [&](xmlNodePtr n) {
        for (; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrcasecmp(n->name, BAD_CAST "tr") == 0) {
                QStringList cells;
                for (xmlNodePtr c = n->children; c; c = c->next)
                    if (c->type == XML_ELEMENT_NODE && xmlStrcasecmp(c->name, BAD_CAST "td") == 0)
                        cells << text(c);
                if (cells.size() >= 2)
                    rows.append({cells[0], cells[1]});
            } else {
                walk(n->children);
            }
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return rows;
}

} // namespace

class TestMorseCode : public QObject {
    Q_OBJECT
private slots:
    void decodesKeyedWords_data();
    void decodesKeyedWords();
    void alphabetIsTheTable();
    void everyShortWordDecodesToItself();
    void alphabetPageShowsTheTable();
    void converterToText_data();
    void converterToText();
    void converterToMorse_data();
    void converterToMorse();
    void contactLabelsKeyAddresses_data();
    void contactLabelsKeyAddresses();
    void randomSymbolsGiveTableCharacters();
};

// The field as the word end finds it. "mended": the table alone reads it wrongly and the
// word is read letter by letter; otherwise decodeTable must give the table's own text.
void TestMorseCode::decodesKeyedWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("mended");

    QTest::newRow("sample") << " .... .- .-.. .-.. --- " << "hallo" << false;
    QTest::newRow("ten digits") << " .---- ..--- ...-- ....- ..... -.... --... ---.. ----. ----- "
                                << "1234567890" << false;
    QTest::newRow("underscore") << " ..--.... " << "_" << false;
    QTest::newRow("slash") << " .-..---- " << "/" << false;
    QTest::newRow("hyphen") << " -....- " << "-" << false;
    QTest::newRow("number sign") << " -----.-. " << "#" << false;
    QTest::newRow("eight dots") << " ........ " << "HH" << false;
    QTest::newRow("deleted code") << " .-..--.. " << "" << false;
    QTest::newRow("question mark") << " ..--.. " << "?" << false;
    QTest::newRow("full stop") << " .-.-.- " << "." << false;
    QTest::newRow("comma") << " --.-- " << "," << false;
    QTest::newRow("at sign") << " .--.. " << "@" << false;
    QTest::newRow("equals sign") << " -...- " << "=" << false;
    QTest::newRow("ch own code") << " ---- " << "ch" << false;
    QTest::newRow("ch as c and h") << " -.-. .... " << "ch" << false;
    QTest::newRow("umlauts") << " ---. ..-- .-.- " << "öüä" << false;
    QTest::newRow("one blank") << " " << "" << false;
    QTest::newRow("empty field") << "" << "" << false;
    QTest::newRow("deleted code between letters") << " .- .-..--.. -... " << "ab" << false;
    QTest::newRow("wider gaps") << "  .... ..   -.. ..-  " << "hidu" << false;

    // Codes that mean nothing and missing closing blanks stay as the table leaves them.
    QTest::newRow("meaningless code") << " ..--.- " << "uk" << false;
    QTest::newRow("no closing blank") << " .... .- .-.. .-.. ---" << "hall---" << false;
    QTest::newRow("digit, no closing blank") << " ...-- .-" << "3.-" << false;
    QTest::newRow("digit, meaningless code") << " ...-- .- ..--.- " << "3.-uk" << false;
    QTest::newRow("plus typed") << " .- + " << "a" << false;

    // The steps of the digits 3 to 0 and of the signs _ # HH ? , = take a blank that the
    // neighbouring letter needs.
    QTest::newRow("3a") << " ...-- .- " << "3a" << true;
    QTest::newRow("0 then e") << " ----- . " << "0e" << true;
    QTest::newRow("9 then ch") << " ----. ---- " << "9ch" << true;
    QTest::newRow("a then underscore") << " .- ..--.... " << "a_" << true;
    QTest::newRow("e then comma") << " . --.-- " << "e," << true;
    QTest::newRow("question mark then s") << " ..--.. ... " << "?s" << true;
    QTest::newRow("eight dots then underscore") << " ........ ..--.... " << "HH_" << true;
    QTest::newRow("mail label form") << "  .. -. ..-. --- ...-- .- .--.. -..- .-.-.- -.. . " << "info3a@x.de" << true;
}

void TestMorseCode::decodesKeyedWords()
{
    QFETCH(QString, field);
    QFETCH(QString, word);
    QFETCH(bool, mended);

    QCOMPARE(decode(field), word);
    QCOMPARE(strip(decodeTable(field)), word);
    // a second pass (the word end after Enter) leaves the letters alone
    if (!word.contains(QLatin1Char('.')) && !word.contains(QLatin1Char('-')))
        QCOMPARE(decode(decode(field)), word);
    if (mended)
        QVERIFY(strip(stepsOnly(field)) != word);
    else
        QCOMPARE(decodeTable(field), stepsOnly(field));
}

// The alphabet lists exactly the characters the steps make, each with the code of its
// step, and the steps alone decode each code keyed on its own.
void TestMorseCode::alphabetIsTheTable()
{
    QSet<QString> fromSteps;
    QString deleted;
    for (const MorseStep &s : decodingSteps()) {
        QString text = s.replacement;
        text.remove(QLatin1Char('+')).remove(QLatin1Char(' '));
        const QString code = QString(s.search).remove(QLatin1Char(' '));
        if (!text.isEmpty())
            fromSteps.insert(text + QLatin1Char('=') + code);
        else if (!code.isEmpty())
            deleted = code;
    }
    QCOMPARE(deleted, deletedCode());
    QCOMPARE(decode(QLatin1Char(' ') + deletedCode() + QLatin1Char(' ')), QString());

    QSet<QString> listed, codes;
    for (const MorseLetter &l : morseLetters()) {
        listed.insert(l.text + QLatin1Char('=') + l.code);
        codes.insert(l.code);
        const QString field = QLatin1Char(' ') + l.code + QLatin1Char(' ');
        QCOMPARE(strip(stepsOnly(field)), l.text);
        QCOMPARE(toText(l.code), l.text);
    }
    QCOMPARE(listed, fromSteps);
    QCOMPARE(codes.size(), morseLetters().size());
    QCOMPARE(morseLetters().size(), 50);
}

// Every word of one to three letters, umlauts and digits, keyed with a gap after each
// letter, decodes to itself; the converter and the contact labels' encoding read it back
// too. The letter-by-letter reading takes over only where a digit 3 to 0 stands before
// another letter.
void TestMorseCode::everyShortWordDecodesToItself()
{
    QStringList symbols;
    for (char c = 'a'; c <= 'z'; ++c)
        symbols << QString(QLatin1Char(c));
    symbols << QStringLiteral("ä") << QStringLiteral("ö") << QStringLiteral("ü");
    for (char c = '0'; c <= '9'; ++c)
        symbols << QString(QLatin1Char(c));

    QList<QStringList> words;
    for (const QString &a : symbols) {
        words.append({a});
        for (const QString &b : symbols) {
            words.append({a, b});
            for (const QString &c : symbols)
                words.append({a, b, c});
        }
    }
    QCOMPARE(words.size(), 39 + 39 * 39 + 39 * 39 * 39);

    int mendedWords = 0;
    for (const QStringList &letters : words) {
        const QString word = letters.join(QString());
        const QString field = keyed(letters);
        if (decode(field) != word)
            QFAIL(qPrintable(QStringLiteral("\"%1\" decodes to \"%2\", not \"%3\"").arg(field, decode(field), word)));
        if (strip(stepsOnly(field)) == word) {
            QCOMPARE(decodeTable(field), stepsOnly(field));
        } else {
            ++mendedWords;
            static const QRegularExpression digitBeforeLetter(QStringLiteral("[03-9]."));
            QVERIFY2(word.contains(digitBeforeLetter), qPrintable(word));
        }
        QCOMPARE(encode(word), field);
        QCOMPARE(toText(toMorse(word)), word);
    }
    QVERIFY(mendedWords > 0);
}

void TestMorseCode::alphabetPageShowsTheTable()
{
    QFile page(QStringLiteral(MORSE_ALPHABET_PAGE));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("<title>Morsealphabet</title>"));

    const QList<MorseLetter> rows = tableRows(html);
    QCOMPARE(rows.size(), morseLetters().size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].text, morseLetters()[i].text);
        QCOMPARE(rows[i].code, morseLetters()[i].code);
    }
}

void TestMorseCode::converterToText_data()
{
    QTest::addColumn<QString>("cw");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters") << ".... .- .-.. .-.. ---" << "hallo";
    QTest::newRow("blanks around") << "   .... .- .-.. .-.. ---  " << "hallo";
    QTest::newRow("words by slash") << ".... .- .-.. .-.. --- / .-- . .-.. -" << "hallo welt";
    QTest::newRow("slash without blanks") << ".-/-.../-.-." << "a b c";
    QTest::newRow("words by blanks") << ".... ..  -.. ..-" << "hi du";
    QTest::newRow("digit then letter") << "...-- .-" << "3a";
    QTest::newRow("ch both ways") << "---- -.-. ...." << "chch";
    QTest::newRow("eight dots") << "........" << "HH";
    QTest::newRow("signs") << ".-.-.- --.-- .--.. -...- ..--.. -....- .-..---- ..--.... -----.-."
                           << ".,@=?-/_#";
    QTest::newRow("meaningless code kept") << "..--.- .-" << "..--.-a";
    QTest::newRow("deleted code") << ".-..--.. .-" << "a";
    QTest::newRow("other characters part codes") << ".x-" << "et";
    QTest::newRow("line break") << ".-\n\n-..." << "a b";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only gaps") << "  /  / " << "";
}

void TestMorseCode::converterToText()
{
    QFETCH(QString, cw);
    QFETCH(QString, text);
    QCOMPARE(toText(cw), text);
}

void TestMorseCode::converterToMorse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cw");

    QTest::newRow("two words") << "Hallo Welt" << ".... .- .-.. .-.. --- / .-- . .-.. -";
    QTest::newRow("blanks around") << "  hallo \t " << ".... .- .-.. .-.. ---";
    QTest::newRow("sharp s") << "Straße" << "... - .-. .- ... ... .";
    QTest::newRow("capital umlaut") << "Äpfel" << ".-.- .--. ..-. . .-..";
    QTest::newRow("accent") << "Café" << "-.-. .- ..-. .";
    QTest::newRow("colon left out") << "http://x.de" << ".... - - .--. .-..---- .-..---- -..- .-.-.- -.. .";
    QTest::newRow("word of no codes dropped") << "a : b" << ".- / -...";
    QTest::newRow("HH as letters") << "HH" << ".... ....";
    QTest::newRow("nothing codable") << "§$%*" << "";
}

void TestMorseCode::converterToMorse()
{
    QFETCH(QString, text);
    QFETCH(QString, cw);
    QCOMPARE(toMorse(text), cw);
}

// The contact labels key the web and mail addresses; the mail label's form has one more
// blank in front. Both decode back to the address in small letters, without the
// characters the table has no code for.
void TestMorseCode::contactLabelsKeyAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("word");

    QTest::newRow("web") << "www.beispiel.de" << "www.beispiel.de";
    QTest::newRow("mail") << "info@beispiel.de" << "info@beispiel.de";
    QTest::newRow("capitals") << "Info@Beispiel.DE" << "info@beispiel.de";
    QTest::newRow("scheme") << "https://www.beispiel.de/kontakt" << "https//www.beispiel.de/kontakt";
    QTest::newRow("digits and signs") << "max_3a-b/c#d?e=f,g7.de" << "max_3a-b/c#d?e=f,g7.de";
    QTest::newRow("umlauts") << "müller@öl-bär.de" << "müller@öl-bär.de";
    QTest::newRow("blank") << "a b" << "ab";
    QTest::newRow("empty") << "" << "";
}

void TestMorseCode::contactLabelsKeyAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, word);

    const QString field = encode(address);
    static const QRegularExpression keyedForm(QStringLiteral("^ ([.-]+ )*$"));
    QVERIFY2(keyedForm.match(field).hasMatch(), qPrintable(field));
    QCOMPARE(decode(field), word);
    QCOMPARE(decode(QLatin1Char(' ') + field), word);
}

// Anything keyed or typed: no hang, and only the table's characters, dots and dashes come
// out (the converter's Morse side: only dots, dashes, blanks and the word slash).
void TestMorseCode::randomSymbolsGiveTableCharacters()
{
    QRandomGenerator random(20261212);
    for (int round = 0; round < 20; ++round) {
        // short codes and gaps, or long codes
        const QString symbols = round % 2 ? QStringLiteral(".- ") : QStringLiteral(".-.-.- ");
        QString field;
        for (int i = 0; i < 10000; ++i)
            field += symbols[random.bounded(int(symbols.size()))];
        QVERIFY(onlyFrom(decode(field), kDecodedChars + QStringLiteral(".-")));
        QVERIFY(onlyFrom(toText(field), kDecodedChars + QStringLiteral(".- ")));
    }

    QString text;
    for (int i = 0; i < 10000; ++i)
        text += QChar(char16_t(random.bounded(32, 0x2000)));
    QVERIFY(onlyFrom(toMorse(text), QStringLiteral(".-/ ")));
    const QString field = encode(text);
    QVERIFY(onlyFrom(field, QStringLiteral(".- ")));
    QCOMPARE(decode(field), QString(toText(toMorse(text))).remove(QLatin1Char(' ')));
}

QTEST_MAIN(TestMorseCode)
#include "test_morse_code.moc"

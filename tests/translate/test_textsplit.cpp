// The whole-text translator's text preparation: a text through its side's replace table
// twice (the run starter's table, then the split's) and split into words, as a pass does.
#include "translate/TextSplit.h"

#include <QtTest>

using namespace talvek::translate;

namespace {

// After two applications of the table a line feed and a double quote both end up as this pair with
// blanks around it, so the split lists it as a word of its own.
const QString M = QStringLiteral("\u0060\u00B4"); // the line-break marker as a word

// A pass's preparation: the table once by the run starter, once more by the split.
WordSplit prepareAndSplit(const QString &text, TableSide side)
{
    // Both applications are needed: the inner one turns a double quote into a line feed, and only
    // the outer one turns that line feed into the marker.
    return splitWords(applyReplaceTable(applyReplaceTable(text, side), side));
}

// Gives "w0 w1 w2" for 3: the words hold no sign from the table and stand one blank apart, so a
// text of n words splits into exactly n.
QString words(int n)
{
    QStringList w;
    for (int i = 0; i < n; ++i)
        w << QStringLiteral("w%1").arg(i);
    return w.join(QLatin1Char(' '));
}

} // namespace

class TestTextSplit : public QObject {
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QStringList>("expected");

        // A null string; QString compares null and empty as equal, so the rows using it accept
        // either as the empty word.
        const QString e;
        QTest::newRow("sentence") << QStringLiteral("Das Haus.") << true << QStringList{"Das", "Haus", "."};
        QTest::newRow("hyphen German") << QStringLiteral("Wort-Paar") << true << QStringList{"Wort", "-", "Paar"};
        QTest::newRow("hyphen foreign") << QStringLiteral("well-known") << false << QStringList{"well", "known"};
        // The sign gets blanks on both sides. The one before "(" leaves an empty first word, while
        // the one after ")" adds nothing at the end.
        QTest::newRow("leading sign") << QStringLiteral("(a)") << true << QStringList{e, "(", "a", ")"};
        QTest::newRow("leading blank") << QStringLiteral(" a") << true << QStringList{e, "a"};
        // A text of blanks still gives one empty word, just as the empty text does; the list is
        // not empty.
        QTest::newRow("blanks only") << QStringLiteral("     ") << true << QStringList{e};
        QTest::newRow("empty") << QString() << false << QStringList{e};
        // Only the line feed is replaced. The CR stays attached to the word before it, so "Tag\r"
        // is not equal to "Tag".
        QTest::newRow("CR LF") << QStringLiteral("Guten Tag\r\nWelt") << true
                               << QStringList{"Guten", "Tag\r", M, "Welt"};
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << false << QStringList{"a", M, "b"};
        QTest::newRow("lone CR stays in its word") << QStringLiteral("a\rb c") << true << QStringList{"a\rb", "c"};
        QTest::newRow("double quotes") << QStringLiteral("Er sagte \"ja\"") << true
                                       << QStringList{"Er", "sagte", M, "ja", M};
        // Two signs change as well as being set apart: "[" comes out as a comma and ";" as a
        // colon, while "]" stays itself.
        QTest::newRow("bracket and semicolon") << QStringLiteral("a [b]; c") << true
                                               << QStringList{"a", ",", "b", "]", ":", "c"};
        QTest::newRow("tabs stay") << QStringLiteral("a\tb c") << true << QStringList{"a\tb", "c"};
        QTest::newRow("NUL stays") << QStringLiteral("a") + QChar(0) + QStringLiteral("b c") << true
                                   << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "c"};
        QTest::newRow("Greek") << QStringLiteral("Το σπίτι, καλό!") << false
                               << QStringList{"Το", "σπίτι", ",", "καλό", "!"};
        // Three blanks shrink to two in the first application and to one in the second, so no
        // empty word appears between the two.
        QTest::newRow("case kept, three blanks") << QStringLiteral("HAUS   Tür") << true << QStringList{"HAUS", "Tür"};
        QTest::newRow("every sign") << QStringLiteral("a{b}c=d?e&f/g\\h'i°j+k_l!m,n") << true
                                    << QStringList{"a", "{", "b", "}", "c", "=", "d", "?", "e", "&", "f", "/", "g",
                                                   "\\", "h", "'", "i", "°", "j", "+", "k", "_", "l", "!", "m", ",", "n"};
        // Nothing is decoded: "&amp;" falls apart at its signs into "&", "amp" and the colon that
        // replaces ";", while "<b>" holds no sign and stays joined to "Tom".
        QTest::newRow("markup and entities are words") << QStringLiteral("<b>Tom & Jerry&amp;") << true
                                                       << QStringList{"<b>Tom", "&", "Jerry", "&", "amp", ":"};
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(bool, german);
        QFETCH(QStringList, expected);
        const WordSplit s = prepareAndSplit(text, german ? TableSide::German : TableSide::Foreign);
        // Checked before the words, because an overlong text comes back with an empty list and the
        // comparison below would hide the reason.
        QVERIFY(!s.tooMany);
        QCOMPARE(s.words, expected);
    }

    // The tables differ in the hyphen only; one application is what ERSETZ does.
    void tables()
    {
        const auto &g = replaceTable(TableSide::German);
        const auto &f = replaceTable(TableSide::Foreign);
        // A failed QCOMPARE leaves the function, so these two checks also keep the indexing below
        // within both tables.
        QCOMPARE(g.size(), 23);
        QCOMPARE(f.size(), 23);
        for (int i = 0; i < 23; ++i) {
            QCOMPARE(g[i].find, f[i].find);
            // Row 4 is the hyphen; its two replacements are checked after the loop.
            if (i != 4)
                QCOMPARE(g[i].put, f[i].put);
        }
        // "a-b" therefore gives three words on the German side, with the hyphen as one of them,
        // and two on the foreign side.
        QCOMPARE(g[4].put, QStringLiteral(" - "));
        QCOMPARE(f[4].put, QStringLiteral(" "));
        // One application: a quote becomes an LF, which only the second one marks.
        QCOMPARE(applyReplaceTable(QStringLiteral("\"x\n"), TableSide::German),
                 QStringLiteral("\nx ") + M + QStringLiteral(" "));
        // Two blanks become one in one left-to-right sweep: three become two.
        QCOMPARE(applyReplaceTable(QStringLiteral("a   b"), TableSide::German), QStringLiteral("a  b"));
        // A second pass on a prepared text leaves the same words.
        const QString once = applyReplaceTable(QStringLiteral("Das \"Haus\" (rot), a-b."), TableSide::German);
        // The text has been through the table once already, so this compares the words after two
        // applications with those after three.
        QCOMPARE(splitWords(applyReplaceTable(once, TableSide::German)).words,
                 splitWords(applyReplaceTable(applyReplaceTable(once, TableSide::German), TableSide::German)).words);
    }

    // The list holds at most 1501 words. One more sets tooMany and leaves the list empty instead
    // of cutting it off, hence the count of 0.
    void limits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooMany");
        QTest::addColumn<int>("count");
        QTest::newRow("1501 words") << words(1501) << false << 1501;
        QTest::newRow("1502 words") << words(1502) << true << 0;
        // Blanks at the end add no empty word, so a full list stays within the limit.
        QTest::newRow("1501 with trailing blanks") << words(1501) + QStringLiteral("   ") << false << 1501;
        // Signs are words: 1500 words and a full stop fill the list, 1501 and one do not.
        QTest::newRow("sign as the 1501st word") << words(1500) + QStringLiteral(".") << false << 1501;
        QTest::newRow("sign as the 1502nd word") << words(1501) + QStringLiteral(".") << true << 0;
        QTest::newRow("32767 characters, one word") << QString(32767, QLatin1Char('x')) << false << 1;
        // 16383 times two characters plus one makes 32767, the same length as the row above, but
        // 16384 words: the number of words decides, not the length.
        QTest::newRow("32767 characters, too many") << QStringLiteral("a ").repeated(16383) + QStringLiteral("a") << true << 0;
    }
    void limits()
    {
        QFETCH(QString, text);
        QFETCH(bool, tooMany);
        QFETCH(int, count);
        const WordSplit s = prepareAndSplit(text, TableSide::German);
        QCOMPARE(s.tooMany, tooMany);
        QCOMPARE(s.words.size(), count);
        // Only the rows built by words() reach 1501. The rows with a count of 0 have no first word
        // to ask for, and first() must not be called on an empty list.
        if (count == 1501)
            QCOMPARE(s.words.first(), QStringLiteral("w0"));
        QCOMPARE(tooManyWordsMessage(), QStringLiteral("Zu viele Worte!"));
    }
};

// Runs without an application object, which is enough for plain string functions; a test added
// here that needs an event loop or a window would need another main macro.
QTEST_APPLESS_MAIN(TestTextSplit)
#include "test_textsplit.moc"

// The forms of a word as the word lists write them ("er/sie/es ist", "I/he/she went"), the
// answer at the same place without its pronouns, and the base forms a German word's endings
// lead to. The lookup over the real dictionaries is in test_dictionary_forms.
#include "dictionary/IndexKeys.h"
#include "dictionary/WordForms.h"

#include <QtTest>

using namespace talvek::dictionary::forms;

class TestWordForms : public QObject {
    Q_OBJECT
private slots:
    void formsOfAField_data();
    void formsOfAField();
    void answerWithoutPronouns_data();
    void answerWithoutPronouns();
    void baseForms_data();
    void baseForms();
    void probesAndLanguages();
};

void TestWordForms::formsOfAField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("form");
    const int de = int(Language::German), en = int(Language::English), fr = int(Language::French),
              any = int(Language::Unknown);
    QTest::newRow("one pronoun") << "ich bin" << "bin" << de << "bin";
    QTest::newRow("pronouns joined") << "er/sie/es ist" << "ist" << de << "ist";
    QTest::newRow("query in another case") << "ich/er/sie Kam" << "kam" << de << "Kam";
    QTest::newRow("with a note") << "er/sie/es kommt {vi}" << "kommt" << de << "kommt";
    QTest::newRow("English") << "I/he/she went" << "went" << en << "went";
    QTest::newRow("French elision") << "j'ai" << "ai" << fr << "ai";
    QTest::newRow("any language") << "he/she/it is" << "is" << any << "is";
    // Not forms: more than a word after the pronouns, another word, a word that is no
    // pronoun before it, a pronoun alone, a second form behind a slash.
    QTest::newRow("perfect") << "er/sie ist/war gegangen" << "ist" << de << "";
    QTest::newRow("two words") << "ich bin nicht" << "bin" << de << "";
    QTest::newRow("other word") << "ich bin" << "ist" << de << "";
    QTest::newRow("no pronoun") << "ist/war erweicht" << "erweicht" << de << "";
    QTest::newRow("article") << "das Haus" << "haus" << de << "";
    QTest::newRow("pronoun alone") << "er" << "er" << de << "";
    QTest::newRow("English pronoun in German") << "I bin" << "bin" << de << "";
    QTest::newRow("jd. and etw.") << "jd./etw. ist" << "ist" << de << "";
    QTest::newRow("empty") << "" << "ist" << de << "";
}

void TestWordForms::formsOfAField()
{
    QFETCH(QString, field);
    QFETCH(QString, query);
    QFETCH(int, language);
    QFETCH(QString, form);
    QCOMPARE(formWord(field, query, Language(language)), form);
}

void TestWordForms::answerWithoutPronouns_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("answer");
    const int de = int(Language::German), en = int(Language::English), it = int(Language::Italian);
    QTest::newRow("he/she/it is") << "he/she/it is" << en << "is";
    QTest::newRow("I am") << "I am" << en << "am";
    QTest::newRow("I/he/she came") << "I/he/she came" << en << "came";
    QTest::newRow("German") << "ich/er/sie ging" << de << "ging";
    QTest::newRow("Italian") << "io sono" << it << "sono";
    QTest::newRow("two words") << "he/she has/had gone" << en << "has/had gone";
    QTest::newRow("would go") << "I/he/she would go" << en << "would go";
    // Anything else stays whole, only its notes dropped.
    QTest::newRow("contraction") << "I'm" << en << "I'm";
    QTest::newRow("no pronoun first") << "to be able" << en << "to be able";
    QTest::newRow("a word") << "house {n}" << en << "house";
    QTest::newRow("pronoun alone") << "it" << en << "it";
    QTest::newRow("empty") << "" << en << "";
}

void TestWordForms::answerWithoutPronouns()
{
    QFETCH(QString, field);
    QFETCH(int, language);
    QFETCH(QString, answer);
    bool stripped = true;
    QCOMPARE(withoutPronouns(field, Language(language), &stripped), answer);
    QCOMPARE(stripped, answer != talvek::dictionary::detail::headwordOf(field));
}

void TestWordForms::baseForms_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("base");
    QTest::newRow("dative noun") << "Hause" << "Haus";
    QTest::newRow("plural dative") << "Kindern" << "Kinder";
    QTest::newRow("plural in -n") << "Katzen" << "Katze";
    QTest::newRow("genitive") << "Hauses" << "Haus";
    QTest::newRow("adjective -e") << "kleine" << "klein";
    QTest::newRow("adjective -en") << "kleinen" << "klein";
    QTest::newRow("adjective -es") << "großes" << "groß";
    QTest::newRow("verb first person") << "gehe" << "gehen";
    QTest::newRow("verb second person") << "spielst" << "spielen";
    QTest::newRow("verb third person") << "macht" << "machen";
    QTest::newRow("verb -et") << "arbeitet" << "arbeiten";
    QTest::newRow("weak past") << "sagte" << "sagen";
    QTest::newRow("weak past plural") << "sagten" << "sagen";
    QTest::newRow("verb in -eln") << "wandert" << "wandern";
}

void TestWordForms::baseForms()
{
    QFETCH(QString, word);
    QFETCH(QString, base);
    const QStringList candidates = baseCandidates(word);
    QVERIFY2(candidates.contains(base), qPrintable(candidates.join(QLatin1Char(' '))));
    QVERIFY(!candidates.contains(word));
    // The noun's own stem comes before a verb made of it ("Hause" is "Haus" before "hausen").
    if (word == QLatin1String("Hause"))
        QVERIFY(candidates.indexOf(QStringLiteral("Haus")) < candidates.indexOf(QStringLiteral("Hausen")));
}

void TestWordForms::probesAndLanguages()
{
    // Short words, words with marks or blanks and wildcards have no base forms and are no forms.
    for (const char *w : {"ist", "Haus!", "zu Hause", "ge*", "", "1234"})
        QVERIFY2(baseCandidates(QString::fromUtf8(w)).isEmpty(), w);
    for (const char *w : {"zu Hause", "ge*", "", "-ist", "ist.", "jd."})
        QVERIFY2(!mayBeForm(QString::fromUtf8(w)), w);
    for (const char *w : {"ist", "Häuser", "aujourd'hui", "είναι"})
        QVERIFY2(mayBeForm(QString::fromUtf8(w)), w);

    QVERIFY(probes(QStringLiteral("ist"), Language::German).contains(QStringLiteral("es ist")));
    QVERIFY(probes(QStringLiteral("ai"), Language::French).contains(QStringLiteral("j'ai")));
    QVERIFY(probes(QStringLiteral("went"), Language::English).contains(QStringLiteral("she went")));

    // Only the endings of adjectives, leaving three letters at least.
    QCOMPARE(adjectiveBases(QStringLiteral("alten")), QStringList{QStringLiteral("alt")});
    QCOMPARE(adjectiveBases(QStringLiteral("kleinere")), QStringList{QStringLiteral("kleiner")});
    QCOMPARE(adjectiveBases(QStringLiteral("Kindern")), QStringList());
    QCOMPARE(adjectiveBases(QStringLiteral("neue")), QStringList{QStringLiteral("neu")});

    // A query's notes and the marks at its ends are no part of the word.
    const struct {
        const char *query, *bare;
    } bare[] = {{"ist (", "ist"}, {"ich/", "ich"}, {"/ist", "ist"}, {"sein {vi}", "sein"}, {"Hallo!", "Hallo"},
                {"hall*", "hall*"}, {"{vi}", ""},     {"?!", "?!"},           {"nach Hause.", "nach Hause"},
                {"jd.", "jemand"},  {"Etw.", "etwas"}, {"sth.", "something"}};
    for (const auto &b : bare)
        QCOMPARE(bareWord(QString::fromUtf8(b.query)), QString::fromUtf8(b.bare));

    QCOMPARE(foreignLanguageOf(QStringLiteral("/x/TranslateDeGb/DeEn.txt")), Language::English);
    QCOMPARE(foreignLanguageOf(QStringLiteral("/usr/share/talvek/Woerterbuecher/DeIt.idx")), Language::Italian);
    QCOMPARE(foreignLanguageOf(QStringLiteral("desp.txt")), Language::Spanish);
    QCOMPARE(foreignLanguageOf(QStringLiteral("meine.txt")), Language::Unknown);
    // The pronouns of all languages, for a list of an unknown one.
    QVERIFY(pronouns(Language::Unknown).contains(QStringLiteral("she")));
    QVERIFY(pronouns(Language::Unknown).contains(QStringLiteral("noi")));
}

QTEST_GUILESS_MAIN(TestWordForms)
#include "test_word_forms.moc"

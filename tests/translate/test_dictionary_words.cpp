// Everyday words through the real shared indexes that the build makes from the installed
// Debian dictionaries, all five pairs: the first answer of a lookup (what the hub's
// translator writes and speaks, and what the text translators put in for a word) must be
// the word's own translation, never a phrase that merely holds the word. The accepted
// answers are the ones the Debian dictionaries give for the word itself.
//
// Each German word is asked as written and in lower case (the hub's fields lower-case what
// is typed). The end of the run says how much of the table was right.
#include "tests/translate/DictionaryAnswers.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"
#include "files/ProgramFolder.h"
#include "translate/TranslationPage.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek;
using namespace talvek::dictionary;

using talvek::test::sharedIndex;
using talvek::test::comparable;

namespace {

struct Row {
    LanguagePair pair;
    Direction direction;
    const char *query;
    QStringList accepted;
    // Where the Debian dictionaries themselves stand in the way: why the first answer is
    // still another one (counted as wrong in the share).
    const char *known = nullptr;
};


QList<Row> table()
{
    const auto E = LanguagePair::English, I = LanguagePair::Italian, F = LanguagePair::French,
               S = LanguagePair::Spanish, G = LanguagePair::Greek;
    const auto de = Direction::German, fo = Direction::Foreign;
    return {
        // German-English (ding's list and FreeDict)
        {E, de, "das", {"the", "that"}},
        {E, de, "der", {"the"}},
        // no entry of its own: found among the forms of "sein" ("er/sie/es ist")
        {E, de, "ist", {"is"}},
        {E, de, "und", {"and"}},
        {E, de, "ich", {"I"}},
        {E, de, "gehen", {"go", "walk"}},
        {E, de, "nicht", {"not"}},
        {E, de, "mit", {"with"}},
        {E, de, "ja", {"yes"}},
        {E, de, "gut", {"good", "well"}},
        {E, de, "Haus", {"house"}},
        {E, de, "klein", {"small", "little"}},
        {E, de, "Wasser", {"water"}},
        {E, de, "Hund", {"dog"}},
        {E, de, "Katze", {"cat"}},
        {E, de, "Baum", {"tree"}},
        {E, de, "Buch", {"book"}},
        {E, de, "nein", {"no"}},
        {E, de, "heute", {"today"}},
        {E, fo, "go", {"gehen"}, "ding lists \"ablaufen: to go (recurrent event)\" before \"gehen: to go\""},
        {E, fo, "water", {"Wasser"}},
        {E, fo, "and", {"und", "und /u./"}}, // ding's "und" carries its short form
        {E, fo, "tree", {"Baum"}},
        // German-Italian (FreeDict deu-ita, ita-deu; they hold no "ist" and no "und")
        {I, de, "das", {"il", "lo", "la", "i", "gli", "le"}},
        {I, de, "ich", {"io"}},
        {I, de, "gehen", {"andare", "camminare"}},
        {I, de, "nicht", {"non"}},
        {I, de, "mit", {"con", "mediante", "per"}},
        {I, de, "ja", {"sì", "perfino"}},
        {I, de, "gut", {"buono", "bene"}},
        {I, de, "Haus", {"casa"}},
        {I, de, "klein", {"piccolo"}},
        {I, de, "Wasser", {"acqua"}},
        {I, de, "Hund", {"cane"}},
        {I, de, "Katze", {"gatto"}},
        {I, de, "Baum", {"albero"}},
        {I, de, "Buch", {"libro"}},
        {I, de, "nein", {"no"}},
        {I, de, "heute", {"oggi"}},
        {I, de, "Mann", {"uomo"}},
        {I, de, "groß", {"grande"}},
        {I, de, "Tag", {"giorno"}},
        {I, fo, "casa", {"Haus"}},
        // German-French (FreeDict deu-fra, fra-deu; "ist" is there only as the suffix "-ist")
        {F, de, "das", {"le", "la", "cela", "ça"}},
        {F, de, "und", {"et"}},
        {F, de, "ich", {"je", "moi"}, "fra-deu gives \"aïe\" as \"ich\" before deu-fra's \"ich: je\""},
        {F, de, "gehen", {"aller", "marcher"}},
        {F, de, "nicht", {"ne", "pas", "ne … pas", "non"}},
        {F, de, "mit", {"avec"}},
        {F, de, "ja", {"oui"}},
        {F, de, "gut", {"bon", "bien"}},
        {F, de, "Haus", {"maison"}},
        {F, de, "klein", {"petit"}},
        {F, de, "Wasser", {"eau", "eau plate"}}, // deu-fra lacks "Wasser"; fra-deu has it as "eau plate" only
        {F, de, "Hund", {"chien"}},
        {F, de, "Katze", {"chat"}},
        {F, de, "Baum", {"arbre"}},
        {F, de, "Buch", {"livre"}},
        {F, de, "nein", {"non"}},
        {F, de, "heute", {"aujourd'hui", "aujourd’hui"}},
        {F, de, "Mann", {"homme"}},
        {F, de, "groß", {"grand"}},
        {F, fo, "maison", {"Haus"}},
        // German-Spanish (FreeDict deu-spa, spa-deu; no "ist")
        {S, de, "das", {"el", "lo", "la", "eso", "ese", "ése"}},
        {S, de, "und", {"y", "e"}},
        {S, de, "ich", {"yo"}},
        {S, de, "gehen", {"ir", "andar", "caminar"}},
        {S, de, "nicht", {"no"}},
        {S, de, "mit", {"con"}},
        {S, de, "ja", {"sí"}},
        {S, de, "gut", {"bueno", "bien"}},
        {S, de, "Haus", {"casa"}},
        {S, de, "klein", {"pequeño"}},
        {S, de, "Wasser", {"agua"}},
        {S, de, "Hund", {"perro"}},
        {S, de, "Katze", {"gato"}},
        {S, de, "Baum", {"árbol"}},
        {S, de, "Buch", {"libro"}},
        {S, de, "nein", {"no"}},
        {S, de, "heute", {"hoy"}},
        {S, de, "Mann", {"hombre"}},
        {S, fo, "casa", {"Haus"}},
        // German-Greek (FreeDict deu-ell both ways; no "das", "ist", "Wasser")
        {G, de, "und", {"και", "κι"}},
        {G, de, "ich", {"εγώ"}},
        {G, de, "gehen", {"πηγαίνω", "πάω"}},
        {G, de, "nicht", {"δεν", "όχι"}},
        {G, de, "mit", {"με"}},
        {G, de, "ja", {"ναι", "ναί"}},
        {G, de, "gut", {"καλός", "καλά"}},
        {G, de, "Haus", {"σπίτι", "οίκος"}},
        {G, de, "klein", {"μικρός"}},
        {G, de, "Hund", {"σκύλος", "σκυλί"}},
        {G, de, "Katze", {"γάτα"}},
        {G, de, "Baum", {"δέντρο", "δένδρο"}},
        {G, de, "Buch", {"βιβλίο"}},
        {G, de, "nein", {"όχι"}},
        {G, de, "heute", {"σήμερα"}},
        {G, de, "Mann", {"άντρας", "άνδρας"}},
        {G, de, "groß", {"μεγάλος"}},
        {G, de, "Tag", {"μέρα", "ημέρα"}},
        {G, fo, "σπίτι", {"Haus"}},
    };
}

} // namespace

class TestDictionaryWords : public QObject {
    Q_OBJECT
    int m_right = 0, m_asked = 0;
    QTemporaryDir m_home;

private slots:
    void initTestCase();
    void everydayWords_data();
    void everydayWords();
    void sentenceThroughTheTextTranslator();
    void cleanupTestCase();
};

void TestDictionaryWords::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("TALVEK_HOME", m_home.filePath(QStringLiteral("talvek")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    files::initProgramFolder();
}

void TestDictionaryWords::everydayWords_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QString>("known");
    for (const Row &r : table()) {
        const QString query = QString::fromUtf8(r.query);
        const QString name = sharedIndexName(r.pair) + QLatin1Char(' ') + query;
        const QString known = QString::fromUtf8(r.known ? r.known : "");
        QTest::newRow(qPrintable(name)) << int(r.pair) << (r.direction == Direction::Foreign) << query << r.accepted
                                        << known;
        if (r.direction == Direction::German && query != query.toLower())
            QTest::newRow(qPrintable(name + QStringLiteral(" (lower case)")))
                << int(r.pair) << false << query.toLower() << r.accepted << known;
    }
}

void TestDictionaryWords::everydayWords()
{
    QFETCH(int, pair);
    QFETCH(bool, foreign);
    QFETCH(QString, query);
    QFETCH(QStringList, accepted);
    QFETCH(QString, known);
    const QString index = sharedIndex(LanguagePair(pair));
    if (!QFileInfo::exists(index))
        QSKIP(qPrintable(QStringLiteral("%1 was not made: its Debian dictionaries are not installed").arg(index)));
    Dictionary d(m_home.filePath(QStringLiteral("keine-liste.txt")), {index});
    QVERIFY(d.open());
    const QList<DictionaryEntry> hits = d.lookup(foreign ? Direction::Foreign : Direction::German, query, 1);
    const DictionaryEntry first = hits.value(0);
    const QString answer = foreign ? first.german : first.foreign;
    QStringList wanted;
    for (const QString &a : accepted)
        wanted << comparable(a);
    ++m_asked;
    const bool right = wanted.contains(comparable(answer));
    m_right += right ? 1 : 0;
    if (!known.isEmpty())
        QEXPECT_FAIL("", qPrintable(known), Continue);
    QVERIFY2(right, qPrintable(QStringLiteral("%1 -> \"%2\" (entry \"%3\" | \"%4\"), accepted: %5")
                                   .arg(query, answer, first.german, first.foreign, accepted.join(QStringLiteral(", ")))));
}

void TestDictionaryWords::sentenceThroughTheTextTranslator()
{
    if (!QFileInfo::exists(sharedIndex(LanguagePair::English)))
        QSKIP("the German-English index was not made");
    // Once the pair's index is open (on a worker) the words are translated.
    const auto translated = [] {
        return translate::TranslationPage::translateWords(QStringLiteral("Das Haus ist klein"), LanguagePair::English,
                                                          Direction::German);
    };
    QTRY_VERIFY_WITH_TIMEOUT(translated() != QLatin1String("Das Haus ist klein"), 20000);
    const QString out = translated();
    // Each word by its own entry: "Das" the article, "klein" the adjective.
    QVERIFY2(out.startsWith(QLatin1String("the house ")) || out.startsWith(QLatin1String("that house ")),
             qPrintable(out));
    QVERIFY2(out.endsWith(QLatin1String(" small")), qPrintable(out));
    QVERIFY2(out == QLatin1String("the house is small") || out == QLatin1String("that house is small"),
             qPrintable(out));
}

void TestDictionaryWords::cleanupTestCase()
{
    qInfo("everyday words right: %d of %d (%.1f %%)", m_right, m_asked, m_asked ? 100.0 * m_right / m_asked : 0.0);
}

QTEST_GUILESS_MAIN(TestDictionaryWords)
#include "test_dictionary_words.moc"

// Inflected words through the real shared indexes that the build makes from the installed
// Debian dictionaries: the forms a sentence is made of (bin, ist, kam, ging, Häuser,
// Kindern, kleinen, "nach Hause" ...) must give the translation of that form, as the first
// answer of a lookup (what the hub's translator writes and speaks, and what the text
// translators put in for a word), never a phrase that merely holds the word.
//
// Where the forms come from: ding's German-English list gives the forms of a verb in its
// entry, one per " | " position ("ich bin", "er/sie/es ist", "ich/er/sie kam" :: "I am",
// "he/she/it is", "I/he/she came"), and a noun's plural beside its singular ("Haus {n} |
// Häuser {pl}"). The FreeDict lists of the other four pairs carry base forms only, apart
// from the case forms of the pronouns (mir, mich, uns, ihn ...), the short forms of a
// preposition and the article (zum, im, vom) and, on the foreign side, the articles and
// pronouns of those languages (gli, los, moi ...); for everything else those pairs are
// asked German words whose common endings lead to a base form (Hause, kleinen, Hunde).
//
// The accepted answers are the ones the Debian dictionaries give for the form. Each German
// query is asked as written and in lower case (the hub's fields lower-case what is typed).
// Then come queries a user may type that are no word: they must not crash, and must give
// the word's own translation or nothing, never a form of something else. The end of the
// run says how much of the table was right.
#include "tests/translate/DictionaryAnswers.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"
#include "files/ProgramFolder.h"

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

// ding holds "nach Hause" and "zu Hause" only inside longer phrases ("nach Hause gehen",
// "zu Hause bleiben"), never as an entry or a field of their own.
constexpr const char *kNoHause = "the dictionaries hold the phrase only inside longer ones";

QList<Row> formRows()
{
    const auto E = LanguagePair::English, I = LanguagePair::Italian, F = LanguagePair::French,
               S = LanguagePair::Spanish, G = LanguagePair::Greek;
    const auto de = Direction::German, fo = Direction::Foreign;
    return {
        // German-English: verbs, present and past, first and third person (the forms of
        // ding's verb entries)
        {E, de, "bin", {"am"}},
        {E, de, "ist", {"is"}},
        {E, de, "sind", {"are"}},
        {E, de, "war", {"was"}},
        {E, de, "waren", {"were"}},
        {E, de, "hat", {"has"}},
        {E, de, "habe", {"have"}},
        {E, de, "hatte", {"had"}},
        // ding's "gehen" lists no "ich gehe": its ending leads to "gehen"
        {E, de, "gehe", {"go"}},
        {E, de, "geht", {"goes", "walks"}}, // FreeDict deu-eng: "geht" walks
        {E, de, "ging", {"went", "walked"}}, // FreeDict deu-eng has "ging" of its own: walked
        {E, de, "kam", {"came"}},
        {E, de, "komme", {"come"}},
        {E, de, "kommt", {"comes"}},
        {E, de, "sah", {"saw"}},
        {E, de, "sehe", {"see"}},
        {E, de, "sieht", {"sees"}},
        {E, de, "gab", {"gave"}},
        {E, de, "nahm", {"took"}},
        {E, de, "nimmt", {"takes"}},
        {E, de, "sagte", {"said"}},
        {E, de, "macht", {"makes", "does"}}, // "macht" does, in ding
        {E, de, "kann", {"can", "am able", "is able"}},
        {E, de, "konnte", {"could", "was able"}},
        {E, de, "will", {"want", "wants"}},
        {E, de, "wollte", {"wanted"}},
        {E, de, "muss", {"must", "has to"}},
        {E, de, "musste", {"had to"}},
        {E, de, "weiß", {"white", "know", "knows"}}, // "weiß" is the colour before the form of "wissen"
        {E, de, "wusste", {"knew"}},
        // nouns: plurals beside their singular in ding; dative forms through their endings
        {E, de, "Häuser", {"houses"}},
        {E, de, "Häusern", {"houses"}},
        {E, de, "Hause", {"house", "home"}},
        {E, de, "Kinder", {"children"}},
        {E, de, "Kindern", {"children"}},
        {E, de, "Tage", {"days"}},
        {E, de, "Männer", {"men"}},
        {E, de, "Männern", {"men"}},
        {E, de, "Frauen", {"women"}},
        {E, de, "Hunde", {"dogs"}},
        {E, de, "Katzen", {"cats"}},
        {E, de, "Bücher", {"books"}},
        {E, de, "Händen", {"hands"}},
        {E, de, "Bäumen", {"trees"}},
        // adjectives with their endings
        {E, de, "kleine", {"small", "little"}},
        {E, de, "kleinen", {"small", "little"}},
        {E, de, "großes", {"big", "large", "great", "tall"}},
        {E, de, "großen", {"big", "large", "great", "tall"}},
        {E, de, "alte", {"old"}},
        {E, de, "alten", {"old"}},
        {E, de, "guten", {"good"}},
        {E, de, "neuen", {"new"}},
        {E, de, "roten", {"red"}},
        // the phrases of "Ich gehe nach Hause." and "Ich bin zu Hause."
        {E, de, "nach Hause", {"home", "homeward", "homewards"}, kNoHause},
        {E, de, "zu Hause", {"at home", "home"}, kNoHause},
        // English forms, German answers (the same entries read the other way)
        {E, fo, "went", {"ging"}},
        {E, fo, "came", {"kam"}},
        {E, fo, "is", {"ist"}},
        {E, fo, "was", {"war"}},
        {E, fo, "were", {"waren", "warst", "wart"}},
        {E, fo, "has", {"hat"}},
        {E, fo, "had", {"hatte"}},
        {E, fo, "saw", {"sah", "Säge"}}, // "saw" is the tool before the past of "see"
        {E, fo, "took", {"nahm"}},
        {E, fo, "gave", {"gab"}},
        {E, fo, "said", {"sagte"}},
        {E, fo, "knew", {"wusste", "kannte"}},
        {E, fo, "children", {"Kinder"}},
        {E, fo, "houses", {"Häuser"}},
        {E, fo, "men", {"Männer"}},

        // German-Italian (FreeDict deu-ita, ita-deu): the pronouns' case forms, the Italian
        // articles; no verb or noun forms, so endings
        {I, de, "uns", {"noi", "ci"}},
        {I, de, "ihm", {"lui", "gli"}},
        {I, de, "ihn", {"lui", "lo"}},
        {I, fo, "gli", {"der", "die", "das"}},
        {I, fo, "le", {"der", "die", "das"}},
        {I, fo, "lo", {"der", "die", "das"}},
        {I, de, "Hause", {"casa"}},
        {I, de, "kleinen", {"piccolo"}},
        {I, de, "Hunde", {"cane"}},
        {I, de, "Tage", {"giorno"}},

        // German-French (FreeDict deu-fra, fra-deu)
        {F, de, "mir", {"me", "moi"}},
        {F, de, "mich", {"me", "moi"}},
        {F, de, "dich", {"te", "toi"}},
        {F, de, "uns", {"nous"}},
        {F, de, "ihn", {"le", "lui"}},
        {F, de, "ihnen", {"leur", "eux"}},
        {F, de, "vom", {"de", "du"}},
        {F, fo, "moi", {"mich", "mir", "ich"}, "deu-fra, read first, gives the Berlin \"ick\" as \"moi\""},
        {F, fo, "lui", {"ihm", "ihn", "er"}},
        {F, fo, "me", {"mir", "mich"}},
        {F, de, "Hause", {"maison"}},
        {F, de, "kleinen", {"petit"}},
        {F, de, "Hunde", {"chien"}},
        {F, de, "Katzen", {"chat"}},

        // German-Spanish (FreeDict deu-spa, spa-deu)
        {S, de, "dich", {"a ti", "te"}},
        {S, de, "uns", {"nos", "a nosotros", "a nosotras"}},
        {S, de, "ihn", {"lo", "le"}},
        {S, de, "ihnen", {"les"}},
        {S, de, "zum", {"al", "a la"}},
        {S, de, "zur", {"al", "a la"}},
        {S, de, "im", {"en el", "en la"}},
        {S, de, "ins", {"al", "a la"}},
        {S, fo, "los", {"die", "der", "den"}},
        {S, fo, "las", {"die", "der", "den"}},
        {S, fo, "al", {"zu dem", "zum", "zur", "indem"}}, // "al" with an infinitive: "indem"
        {S, fo, "mis", {"meine"}},
        {S, fo, "nos", {"uns"}},
        {S, de, "Hause", {"casa"}},
        {S, de, "kleinen", {"pequeño"}},
        {S, de, "Hunde", {"perro"}, "deu-spa has the first part \"Hunde-\" (canino), which is the word \"Hunde\""},
        {S, de, "Tage", {"día"}},

        // German-Greek (FreeDict deu-ell both ways)
        {G, de, "mir", {"εμένα", "μου"}},
        {G, de, "mich", {"εμένα", "με"}},
        {G, de, "ihn", {"αυτόν"}},
        {G, de, "Hause", {"σπίτι", "οίκος"}},
        {G, de, "kleinen", {"μικρός"}},
        {G, de, "Hunde", {"σκύλος", "σκυλί"}},
        {G, de, "Katzen", {"γάτα"}},
    };
}

// Queries that are no form to be looked for: a pronoun is its own word, never the form of
// a verb whose field it heads; "to" is the preposition; the lists' own marks and
// abbreviations give their own entry or nothing. "" among the accepted answers: nothing.
QList<Row> badRows()
{
    const auto E = LanguagePair::English, F = LanguagePair::French, G = LanguagePair::Greek;
    const auto de = Direction::German, fo = Direction::Foreign;
    return {
        {E, de, "er", {"he"}},
        {E, de, "ich", {"I"}},
        {E, de, "sie", {"she", "they", "you"}},
        {E, de, "es", {"it"}},
        {E, de, "wir", {"we"}},
        {F, de, "ich", {"je", "moi"}, "fra-deu gives \"aïe\" as \"ich\" before deu-fra's \"ich: je\""},
        {G, de, "er", {"αυτός"}, "deu-ell has no pronoun \"er\", only the ending \"-er\""},
        {E, fo, "to", {"zu", "nach", "an", "bis", "in", "gen", "gegenüber"}},
        {E, fo, "he", {"er"}},
        {E, fo, "I", {"ich"}},
        // a form that stands in many entries (es, sein, sie, wir)
        {E, de, "sind", {"are", "there are"}},
        {E, de, "er/sie/es ist", {"he/she/it is", "is", "he's", "he’s"}},
        {E, de, "ich/er/sie kam", {"I/he/she came", "came"}},
        {E, de, "ist/war", {"", "is", "was"}},
        {E, de, "sein {vi}", {"", "be", "his", "its"}},
        {E, de, "etw. haben", {"have", "have sth."}},
        {E, de, "jd.", {"", "sb.", "somebody", "someone"}},
        {E, de, "etw.", {"", "sth.", "something"}},
        {E, de, "jdm.", {"", "sb.", "to sb.", "somebody", "someone"}},
        // only a note: its letters find the abbreviation "VI"
        {E, de, "{vi}", {"", "U.S. Virgin Islands"}},
        {E, de, "[ugs.]", {""}},
        {E, de, "()", {""}},
        {E, de, "/", {""}},
        {E, de, "///", {""}},
        {E, de, "ich/", {"I"}},
        {E, de, "/ist", {"is"}},
        {E, de, "ist (", {"is"}},
        {E, de, "ist [", {"is"}},
        {E, fo, "I/he/she", {""}},
        {E, fo, "sb./sth.", {""}},
        {E, de, "ist ist ist ist ist ist ist ist ist ist ist ist ist ist ist", {""}},
    };
}

void addRows(const QList<Row> &rows)
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QString>("known");
    for (const Row &r : rows) {
        const QString query = QString::fromUtf8(r.query);
        const QString name = sharedIndexName(r.pair) + (r.direction == Direction::Foreign ? QStringLiteral(" <- ")
                                                                                           : QStringLiteral(" "))
            + query;
        const QString known = QString::fromUtf8(r.known ? r.known : "");
        QTest::newRow(qPrintable(name)) << int(r.pair) << (r.direction == Direction::Foreign) << query << r.accepted
                                        << known;
        if (r.direction == Direction::German && query != query.toLower())
            QTest::newRow(qPrintable(name + QStringLiteral(" (lower case)")))
                << int(r.pair) << false << query.toLower() << r.accepted << known;
    }
}

} // namespace

class TestDictionaryForms : public QObject {
    Q_OBJECT
    int m_right = 0, m_asked = 0;
    int m_badRight = 0, m_badAsked = 0;
    QTemporaryDir m_home;

    // The first answer to one row's query; counts it into right and asked.
    void check(int *right, int *asked);

private slots:
    void initTestCase();
    void inflectedForms_data() { addRows(formRows()); }
    void inflectedForms() { check(&m_right, &m_asked); }
    void badInput_data() { addRows(badRows()); }
    void badInput() { check(&m_badRight, &m_badAsked); }
    void cleanupTestCase();
};

void TestDictionaryForms::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("TALVEK_HOME", m_home.filePath(QStringLiteral("talvek")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    files::initProgramFolder();
}

void TestDictionaryForms::check(int *right, int *asked)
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
    ++*asked;
    const bool ok = wanted.contains(comparable(answer));
    *right += ok ? 1 : 0;
    if (!known.isEmpty())
        QEXPECT_FAIL("", qPrintable(known), Continue);
    QVERIFY2(ok, qPrintable(QStringLiteral("%1 -> \"%2\" (entry \"%3\" | \"%4\"), accepted: %5")
                                .arg(query, answer, first.german, first.foreign,
                                     accepted.join(QStringLiteral(", ")))));
}

void TestDictionaryForms::cleanupTestCase()
{
    qInfo("inflected forms right: %d of %d (%.1f %%); queries that are no word right: %d of %d", m_right, m_asked,
          m_asked ? 100.0 * m_right / m_asked : 0.0, m_badRight, m_badAsked);
}

QTEST_GUILESS_MAIN(TestDictionaryForms)
#include "test_dictionary_forms.moc"

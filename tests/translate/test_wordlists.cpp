// The word lists of the dictionary pages: made from small dictionaries in Debian's formats
// (dictd index and dictzip data as FreeDict ships them, ding's "German :: English" list),
// written by the test, and once from the real dictionaries in /usr/share.

#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"
#include "tests/support/FileBytes.h"
#include "files/ProgramFolder.h"
#include "DebianFixture.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include <zlib.h>

using namespace talvek::dictionary;
using namespace talvek::test;

namespace {

QByteArray readFile(const QString &path) { return talvek::test::readBytes(path); }

// The entries of a list, comments left out.
QStringList entryLines(const QString &path)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('#')))
            lines << line;
    return lines;
}

QString u8(const char *s) { return QString::fromUtf8(s); }

} // namespace

class TestWordLists : public QObject
{
    Q_OBJECT

private slots:
    void listFromFixture_data();
    void listFromFixture();
    void fileNamesAndPairs();
    void missingSourceWritesNothing_data();
    void missingSourceWritesNothing();
    void badSourcesDoNotCrash();
    void ensureNeverOverwritesTheUsersList();
    void listNamesThatAreLinksAreReplaced_data();
    void listNamesThatAreLinksAreReplaced();
    void helpTextShipsWithoutLists();
    void realDebianDictionaries();
};

void TestWordLists::listFromFixture_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QStringList>("expected");
    // English: ding first (its line "Haus - house" wins over FreeDict's; a German word that
    // is not the first of its sense comes after the others), then FreeDict deu-eng, then
    // eng-deu reversed, a translation with commas inside it whole. The ding line without
    // " :: " is left out.
    QTest::newRow("English") << int(LanguagePair::English)
                             << QStringList{
                                    u8("Haus\thouse\tsächlich"),
                                    u8("Häuser\thouses\tPlural"),
                                    u8("Aachener\tAachen resident\tmännlich"),
                                    u8("im Haus bleiben\tto stay in the house\tugs.; (allein); (alone); auch: to stay in"),
                                    u8("Zange\tpliers\tweiblich; (auch Kneifzange)"),
                                    u8("Aachenerin\tAachen resident\tweiblich; (Bewohner Aachens)"),
                                    u8("Haus\testablishment\tsächlich, Substantiv, Singular; adm.; auch: institution"),
                                    u8("Geschlecht\thouse\tsächlich"),
                                    u8("Familie\thouse\tweiblich"),
                                    u8("Lastwagen\tlorry\tmännlich; Br."),
                                    u8("kleines, ovales, geflochtenes Ruderboot\tcoracle\tsächlich"),
                                    u8("jd., der auf Arbeit nur seine Stunden absitzt\ttimeserver\tpej."),
                                    u8("gab\tgave"),
                                    u8("erteilte\tgave"),
                                    u8("Hunde, die bellen\tdogs"),
                                    u8("beißen nicht\tdogs"),
                                    u8("Hund\tdogs\tmännlich"),
                                    u8("die Hunde\tdogs"),
                                };
    // Greek: deu-ell forward (first word of each sense, definitions left out), then
    // inverted, so that "οίκος" stands in the foreign column too.
    QTest::newRow("Greek") << int(LanguagePair::Greek)
                           << QStringList{
                                  u8("Haus\tσπίτι\tSubstantiv, sächlich; auch: οίκος"),
                                  u8("a\tα\tAbkürzung, sächlich"),
                                  u8("Haus\tοίκος\tSubstantiv, sächlich"),
                              };
    // Italian: deu-ita, then ita-deu reversed; "Haus - casa" only once.
    QTest::newRow("Italian") << int(LanguagePair::Italian)
                             << QStringList{u8("Haus\tcasa"), u8("Heim\tcasa")};
}

void TestWordLists::listFromFixture()
{
    QFETCH(int, pair);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const DebianSources sources = writeFixture(dir.path());
    const QString target = dir.filePath(QStringLiteral("out/list.txt")); // folder made on the way
    QString error;
    QVERIFY2(buildWordList(LanguagePair(pair), target, sources, &error), qPrintable(error));
    QVERIFY(error.isEmpty());
    QCOMPARE(entryLines(target), expected);
    const QByteArray raw = readFile(target);
    QVERIFY(raw.startsWith("# "));
    QVERIFY(!raw.contains('\r'));
    // Only the list is left in the folder: no temporary file.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList{QStringLiteral("list.txt")});
}

void TestWordLists::fileNamesAndPairs()
{
    const struct {
        const char *name;
        bool known;
        LanguagePair pair;
    } cases[] = {
        {"DeEn.txt", true, LanguagePair::English},   {"deit.TXT", true, LanguagePair::Italian},
        {"DEFR.txt", true, LanguagePair::French},    {"/x/TranslateDeGb/DeGr.txt", true, LanguagePair::Greek},
        {"DeSp.txt", true, LanguagePair::Spanish},   {"hilfeT.txt", false, LanguagePair::English},
        {"DeEn.txt.bak", false, LanguagePair::English}, {"", false, LanguagePair::English},
    };
    for (const auto &c : cases) {
        LanguagePair pair = LanguagePair::Spanish;
        QCOMPARE(languagePairOfFile(QString::fromUtf8(c.name), &pair), c.known);
        if (c.known) {
            QCOMPARE(pair, c.pair);
            QCOMPARE(wordListFileName(pair).toLower(), QFileInfo(QString::fromUtf8(c.name)).fileName().toLower());
        }
    }
}

void TestWordLists::missingSourceWritesNothing_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("message");
    QTest::newRow("ding") << int(LanguagePair::English) << QStringLiteral("trans/de-en")
                          << u8("Das Wörterbuch Deutsch-Englisch (ding) ist nicht installiert (Paket trans-de-en).");
    QTest::newRow("deu-eng index") << int(LanguagePair::English) << QStringLiteral("dictd/freedict-deu-eng.index")
                                   << u8("Das Wörterbuch Deutsch-Englisch ist nicht installiert (Paket dict-freedict-deu-eng).");
    QTest::newRow("eng-deu data") << int(LanguagePair::English) << QStringLiteral("dictd/freedict-eng-deu.dict.dz")
                                  << u8("Das Wörterbuch Englisch-Deutsch ist nicht installiert (Paket dict-freedict-eng-deu).");
    QTest::newRow("ita-deu") << int(LanguagePair::Italian) << QStringLiteral("dictd/freedict-ita-deu.index")
                             << u8("Das Wörterbuch Italienisch-Deutsch ist nicht installiert (Paket dict-freedict-ita-deu).");
    // French and Spanish have no fixture at all.
    QTest::newRow("French") << int(LanguagePair::French) << QString()
                            << u8("Das Wörterbuch Deutsch-Französisch ist nicht installiert (Paket dict-freedict-deu-fra).");
    QTest::newRow("Spanish") << int(LanguagePair::Spanish) << QString()
                             << u8("Das Wörterbuch Deutsch-Spanisch ist nicht installiert (Paket dict-freedict-deu-spa).");
}

void TestWordLists::missingSourceWritesNothing()
{
    QFETCH(int, pair);
    QFETCH(QString, remove);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const DebianSources sources = writeFixture(dir.path());
    if (!remove.isEmpty())
        QVERIFY(QFile::remove(dir.filePath(remove)));
    const QString target = dir.filePath(QStringLiteral("out/list.txt"));
    QString error;
    QVERIFY(!buildWordList(LanguagePair(pair), target, sources, &error));
    QCOMPARE(error, message);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out"))));
}

void TestWordLists::badSourcesDoNotCrash()
{
    QTemporaryDir dir;
    const DebianSources sources = writeFixture(dir.path());
    const QString target = dir.filePath(QStringLiteral("list.txt"));
    QString error;

    // A cut-off .dict.dz: the list is not made, the dictionary is named as damaged.
    const QString dz = dir.filePath(QStringLiteral("dictd/freedict-ita-deu.dict.dz"));
    const QByteArray whole = readFile(dz);
    writeFile(dz, whole.left(whole.size() / 2));
    QVERIFY(!buildWordList(LanguagePair::Italian, target, sources, &error));
    QCOMPARE(error, u8("Das Wörterbuch Italienisch-Deutsch ist beschädigt (Paket dict-freedict-ita-deu)."));
    QVERIFY(!QFileInfo::exists(target));
    writeFile(dz, "not gzip at all");
    QVERIFY(!buildWordList(LanguagePair::Italian, target, sources, &error));
    QVERIFY(!QFileInfo::exists(target));

    // Broken index lines (bad numbers, offsets past the end, no tabs), invalid UTF-8 and
    // tabs inside entries, ding lines cut short: the good entries still make a list whose
    // every line is an entry of two or three fields.
    writeDictd(sources.dictdFolder, QStringLiteral("deu-ell"),
               {{"haus", "Haus <n>\n\xce\xb1\xff\xfe\tb, c\td\n"}, {"leer", ""}, {"nur", "Kopf /x/ <n"}},
               "bad\t!!\tB\nfar\tBAAAAA\tB\nlong\tA\tBAAAAAAAAAAAAAAA\nnotabs\n\t\t\n");
    QVERIFY2(buildWordList(LanguagePair::Greek, target, sources, &error), qPrintable(error));
    QStringList lines = entryLines(target);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), u8("Haus\tα\uFFFD\uFFFD b\tSubstantiv; auch: c d"));

    writeFile(sources.dingFile, "Haus {n :: house (\n\xff\xfe :: \xc3\n :: \nWort ::\n:: x\nA | B :: a\nkaputt {m} ::: x | y\n");
    QVERIFY2(buildWordList(LanguagePair::English, target, sources, &error), qPrintable(error));
    lines = entryLines(target);
    QVERIFY(lines.contains(u8("Haus {n\thouse (")));
    QVERIFY(lines.contains(u8("A\ta")));
    for (const QString &line : lines) {
        const qsizetype fields = line.split(QLatin1Char('\t')).size();
        QVERIFY2(fields == 2 || fields == 3, qPrintable(line));
        QVERIFY2(!line.split(QLatin1Char('\t')).contains(QString()), qPrintable(line));
    }
}

void TestWordLists::ensureNeverOverwritesTheUsersList()
{
    QTemporaryDir dir;
    const DebianSources sources = writeFixture(dir.filePath(QStringLiteral("debian")));
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("TALVEK_HOME", QFile::encodeName(home));
    const QString path = wordListPath(LanguagePair::Italian);
    QCOMPARE(path, home + QStringLiteral("/TranslateDeGb/DeIt.txt"));

    // Made for editing: comments only, the first line marks it as the user's additions,
    // so the shared words are looked up beside it.
    QString error;
    QVERIFY2(ensureUserWordList(LanguagePair::Italian, &error), qPrintable(error));
    const QByteArray made = readFile(path);
    QVERIFY(made.startsWith(Dictionary::kAdditionsMarker));
    QVERIFY(entryLines(path).isEmpty());
    QVERIFY(!Dictionary(path, {dir.filePath(QStringLiteral("shared.idx"))}).listStandsAlone());

    // The user's edit stays, also an emptied list and one whose name differs in case.
    const QByteArray edited = "Haus\tcasa\tmein Eintrag\r\nKatze\tgatto\r\n";
    for (const QByteArray &content : {edited, QByteArray()}) {
        writeFile(path, content);
        QVERIFY(ensureUserWordList(LanguagePair::Italian, &error));
        QCOMPARE(readFile(path), content);
    }
    writeFile(home + QStringLiteral("/TranslateDeGb/deen.txt"), edited);
    QVERIFY(ensureUserWordList(LanguagePair::English, &error));
    QCOMPARE(readFile(home + QStringLiteral("/TranslateDeGb/deen.txt")), edited);
    QVERIFY(!QFileInfo::exists(home + QStringLiteral("/TranslateDeGb/DeEn.txt")));

    // Which dictionaries are missing is said with their package.
    error.clear();
    QVERIFY(sourcesInstalled(LanguagePair::Italian, sources, &error));
    QVERIFY(!sourcesInstalled(LanguagePair::French, sources, &error));
    QVERIFY(error.contains(u8("ist nicht installiert")));
    QVERIFY(error.contains(u8("dict-freedict-deu-fra")));
    qunsetenv("TALVEK_HOME");
}

// A word list whose name is a symbolic link is written as a file of its own: the link's
// target outside the folder, there or not, is never written.
void TestWordLists::listNamesThatAreLinksAreReplaced_data()
{
    QTest::addColumn<bool>("userList");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("made list, link to a file") << false << false;
    QTest::newRow("made list, link to nothing") << false << true;
    QTest::newRow("user's list, link to nothing") << true << true;
}

void TestWordLists::listNamesThatAreLinksAreReplaced()
{
    QFETCH(bool, userList);
    QFETCH(bool, dangling);
    QTemporaryDir dir, outside;
    const DebianSources sources = writeFixture(dir.filePath(QStringLiteral("debian")));
    const QString home = dir.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home + QStringLiteral("/TranslateDeGb")));
    qputenv("TALVEK_HOME", QFile::encodeName(home));
    const QString path = userList ? wordListPath(LanguagePair::Italian) : dir.filePath(QStringLiteral("list.txt"));
    const QString target = outside.filePath(QStringLiteral("fremd.txt"));
    if (!dangling) {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("fremd");
    }
    QVERIFY(QFile::link(target, path));
    QString error;
    if (userList)
        QVERIFY2(ensureUserWordList(LanguagePair::Italian, &error), qPrintable(error));
    else
        QVERIFY2(buildWordList(LanguagePair::Italian, path, sources, &error), qPrintable(error));
    QVERIFY(!QFileInfo(path).isSymLink());
    QVERIFY(readFile(path).startsWith(userList ? QByteArray(Dictionary::kAdditionsMarker) : QByteArray("# ")));
    if (dangling)
        QVERIFY(!QFileInfo::exists(target));
    else
        QCOMPARE(readFile(target), QByteArray("fremd"));
    qunsetenv("TALVEK_HOME");
}

// The program folder gets the help text of the lists from the installed data; the lists
// themselves are never shipped.
void TestWordLists::helpTextShipsWithoutLists()
{
    const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
    if (data.isEmpty())
        QSKIP("TALVEK_DATA_DIR is not set (run through ctest)");
    const QString shipped = data + QStringLiteral("/TranslateDeGb");
    QCOMPARE(QDir(shipped).entryList(QDir::Files), QStringList{QStringLiteral("hilfeT.txt")});
    QTemporaryDir home;
    QVERIFY(talvek::files::seedFolder(data, home.path()));
    // The shared indexes stay where they are installed.
    QVERIFY(!QFileInfo::exists(home.filePath(QLatin1String(kSharedFolder))));
    const QString help = QString::fromUtf8(readFile(home.filePath(QStringLiteral("TranslateDeGb/hilfeT.txt"))));
    QVERIFY(help.contains(u8("Das Wörterbuch kann beliebig ergänzt werden!")));
    QVERIFY(help.contains(u8("Haus\thouse\tsächlich")));
    QVERIFY(!help.contains(QChar::ReplacementCharacter));
}

void TestWordLists::realDebianDictionaries()
{
    if (!QFileInfo(QStringLiteral("/usr/share/dictd")).isDir())
        QSKIP("the Debian dictionaries are not installed (tools/install-deps installs them)");
    // German word, foreign word: the first line of "Haus" in each list; then entries that
    // only the reversed or inverted dictionary gives; and "Haus" looked up both ways.
    const struct {
        LanguagePair pair;
        const char *house;
        QList<QPair<const char *, const char *>> back;
    } cases[] = {
        {LanguagePair::English, "house", {{"Haus", "house"}, {"Familie", "house"}, {"Zuhause", "home"}}},
        {LanguagePair::Italian, "casa", {{"Haus", "casa"}, {"Heim", "casa"}}},
        {LanguagePair::French, "maison", {{"Haus", "maison"}, {"Heim", "maison"}}},
        {LanguagePair::Greek, "σπίτι", {{"Haus", "σπίτι"}, {"Haus", "οίκος"}}},
        {LanguagePair::Spanish, "casa", {{"Haus", "casa"}, {"Haus", "casucha"}}},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString target = dir.filePath(wordListFileName(c.pair));
        QString error;
        QVERIFY2(buildWordList(c.pair, target, DebianSources{}, &error), qPrintable(error));
        QString firstHouse;
        QSet<QString> pairs;
        for (const QString &line : entryLines(target)) {
            const QStringList f = line.split(QLatin1Char('\t'));
            QVERIFY2(f.size() == 2 || f.size() == 3, qPrintable(line));
            if (firstHouse.isEmpty() && f[0].toLower() == QLatin1String("haus"))
                firstHouse = f[1];
            pairs.insert(f[0] + QLatin1Char('\t') + f[1]);
        }
        QCOMPARE(firstHouse, u8(c.house));
        for (const auto &[german, foreign] : c.back)
            QVERIFY2(pairs.contains(u8(german) + QLatin1Char('\t') + u8(foreign)),
                     qPrintable(wordListFileName(c.pair) + QStringLiteral(": ") + u8(german) + QStringLiteral(" - ") + u8(foreign)));
        // Looked up as the dictionary pages do, in both directions.
        const auto has = [](const QList<DictionaryEntry> &hits, auto field, const QString &word) {
            return std::any_of(hits.begin(), hits.end(), [&](const DictionaryEntry &e) { return e.*field == word; });
        };
        Dictionary dictionary(target);
        QVERIFY(dictionary.open());
        QVERIFY2(has(dictionary.lookup(Direction::German, QStringLiteral("haus"), 5), &DictionaryEntry::foreign, u8(c.house)),
                 qPrintable(wordListFileName(c.pair)));
        QVERIFY2(has(dictionary.lookup(Direction::Foreign, u8(c.house), 200), &DictionaryEntry::german, QStringLiteral("Haus")),
                 qPrintable(wordListFileName(c.pair)));
        QFile::remove(target);
    }
}

QTEST_GUILESS_MAIN(TestWordLists)
#include "test_wordlists.moc"

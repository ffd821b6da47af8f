// The word lookup of the dictionary pages (dictionary/Dictionary) on small fixture lists.
#include "tests/translate/DictionaryAnswers.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionaryBuilds.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zlib.h>

#include <cstring>
#include <string_view>
#include <time.h>

using namespace talvek::dictionary;

using talvek::test::pairs;

namespace {

const QByteArray kList = "# German\tEnglish fixture\n"
                         "Haus\thouse\n"
                         "hallo\thello, hi\n"
                         "Halle {f}\thall\n"
                         "halten\tto hold\n"
                         "Äpfel\tapples\tPlural von Apfel\n"
                         "Übung\texercise\n"
                         "grün\tgreen\n"
                         "Haus\thome\tzweite Bedeutung\n";

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestDictionary : public QObject {
    Q_OBJECT
private slots:
    void init();

    void lookups_data();
    void lookups();
    void additionalTextAndListOrder();
    void greekBothDirections();
    void listEditedAfterOpenCountsAtNextLookup();
    void badLists_data();
    void badLists();
    void missingListFindsNothingUntilItIsThere();
    void hostileListFiles_data();
    void hostileListFiles();
    void indexNameThatIsALinkIsReplaced();
    void badQueries_data();
    void badQueries();
    void indexIsKeptAndCorruptIndexIsRebuilt();
    void wordBeforePhrases_data();
    void wordBeforePhrases();
    void punctuationIsNoPartOfTheKey_data();
    void punctuationIsNoPartOfTheKey();
    void linesReadFromBytesAsThroughQString_data();
    void linesReadFromBytesAsThroughQString();
    void unchangedListIsNotBuiltAgain();
    void additionsOverTheSharedIndex();
    void damagedSharedIndexGivesNoWrongHits_data();
    void damagedSharedIndexGivesNoWrongHits();
    void largeListIsIndexedInRuns();
    void indexIsTheSameOnAnyNumberOfThreads_data();
    void indexIsTheSameOnAnyNumberOfThreads();
    void craftedHeaders_data();
    void craftedHeaders();
    void damagedOwnIndexFirstLookupFindsTheList();
    void indexLaterGivesNoHitsMeanwhile();
    void opensElsewhere();
    void listBuildStopsWhenAsked();
    void realInstalledIndex();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_list;
};

void TestDictionary::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    qputenv("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    QDir(m_dir->path()).mkpath(QStringLiteral("TranslateDeGb"));
    m_list = m_dir->filePath(QStringLiteral("TranslateDeGb/DeEn.txt"));
    write(m_list, kList);
}

void TestDictionary::lookups_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("exact") << false << "halten" << QStringList{"halten=to hold"};
    QTest::newRow("case folded") << false << "haus" << QStringList{"Haus=house", "Haus=home"};
    QTest::newRow("upper-case query") << false << "HALLO" << QStringList{"hallo=hello, hi"};
    QTest::newRow("leading blank") << false << " hallo" << QStringList{"hallo=hello, hi"};
    QTest::newRow("star: rest of a word") << false << "hall*" << QStringList{"Halle {f}=hall", "hallo=hello, hi"};
    QTest::newRow("star inside") << false << "ha*o" << QStringList{"hallo=hello, hi"};
    QTest::newRow("star matches nothing more") << false << "halten*" << QStringList{"halten=to hold"};
    QTest::newRow("note in braces left out") << false << "halle" << QStringList{"Halle {f}=hall"};
    QTest::newRow("umlaut") << false << "äpfel" << QStringList{"Äpfel=apples"};
    QTest::newRow("umlaut upper case") << false << "ÜBUNG" << QStringList{"Übung=exercise"};
    QTest::newRow("umlaut prefix") << false << "gr*" << QStringList{"grün=green"};
    QTest::newRow("not found") << false << "xyzzy" << QStringList{};
    QTest::newRow("prefix only, no word") << false << "hal" << QStringList{};
    QTest::newRow("foreign exact") << true << "house" << QStringList{"Haus=house"};
    QTest::newRow("foreign one of a list") << true << "hi" << QStringList{"hallo=hello, hi"};
    QTest::newRow("foreign whole field") << true << "Hello, hi" << QStringList{"hallo=hello, hi"};
    QTest::newRow("foreign star") << true << "ho*" << QStringList{"halten=to hold", "Haus=home", "Haus=house"};
    QTest::newRow("foreign verb without its to") << true << "hold" << QStringList{"halten=to hold"};
    QTest::newRow("foreign is not german") << true << "haus" << QStringList{};
    QTest::newRow("german is not foreign") << false << "house" << QStringList{};
}

void TestDictionary::lookups()
{
    QFETCH(bool, foreign);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    Dictionary d(m_list);
    QVERIFY(d.open());
    QCOMPARE(pairs(d.lookup(foreign ? Direction::Foreign : Direction::German, query)), expected);
}

void TestDictionary::additionalTextAndListOrder()
{
    Dictionary d(m_list);
    const QList<DictionaryEntry> hits = d.lookup(Direction::German, QStringLiteral("haus"));
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits[0], (DictionaryEntry{"Haus", "house", ""}));
    QCOMPARE(hits[1], (DictionaryEntry{"Haus", "home", "zweite Bedeutung"}));
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("haus"), 1).size(), 1);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("äpfel")).value(0).additional, QStringLiteral("Plural von Apfel"));
}

void TestDictionary::greekBothDirections()
{
    const QString list = m_dir->filePath(QStringLiteral("TranslateDeGb/DeGr.txt"));
    write(list, QStringLiteral("Haus\tσπίτι\nStraße\tοδός\nWasser\tνερό\n").toUtf8());
    Dictionary d(list);
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("straße"))), QStringList{"Straße=οδός"});
    QCOMPARE(pairs(d.lookup(Direction::Foreign, QStringLiteral("οδός"))), QStringList{"Straße=οδός"});
    QCOMPARE(pairs(d.lookup(Direction::Foreign, QStringLiteral("ΣΠΊΤΙ"))), QStringList{"Haus=σπίτι"});
    QCOMPARE(pairs(d.lookup(Direction::Foreign, QStringLiteral("νε*"))), QStringList{"Wasser=νερό"});
}

void TestDictionary::listEditedAfterOpenCountsAtNextLookup()
{
    Dictionary d(m_list);
    QVERIFY(d.open());
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("baum"))), QStringList{});

    // The user adds a word in the editor (the file is written in place).
    write(m_list, kList + "Baum\ttree\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("baum"))), QStringList{"Baum=tree"});

    // Same size, other word: the modification time counts.
    QFile::remove(m_list);
    write(m_list, kList + "Raum\troom\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("baum"))), QStringList{});
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("raum"))), QStringList{"Raum=room"});

    // Shortened: no entry of the longer list is left behind.
    write(m_list, "Haus\thouse\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("raum"))), QStringList{});
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{"Haus=house"});
}

void TestDictionary::badLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("BOM and CR LF") << QByteArray("\xEF\xBB\xBFhallo\thello\r\nHaus\thouse\r\n") << "hallo"
                                   << QStringList{"hallo=hello"};
    QTest::newRow("CR LF, foreign word without CR") << QByteArray("hallo\thello\r\nHaus\thouse\r\n") << "haus"
                                                    << QStringList{"Haus=house"};
    QTest::newRow("LF, no end of line") << QByteArray("hallo\thello\nHaus\thouse") << "haus"
                                        << QStringList{"Haus=house"};
    QTest::newRow("lines without tab skipped") << QByteArray("hallo hello\nHaus\thouse\njust words\n") << "hallo"
                                               << QStringList{};
    QTest::newRow("line after one without tab") << QByteArray("hallo hello\nHaus\thouse\n") << "haus"
                                                << QStringList{"Haus=house"};
    QTest::newRow("comment is no entry") << QByteArray("#Haus\thouse\nhallo\thello\n") << "#haus"
                                         << QStringList{};
    QTest::newRow("empty file") << QByteArray() << "haus" << QStringList{};
    QTest::newRow("only blank lines") << QByteArray("\n\r\n\n") << "haus" << QStringList{};
    QTest::newRow("2 MB line") << ("Riese\t" + QByteArray(2 * 1024 * 1024, 'x') + "\nHaus\thouse\n") << "haus"
                               << QStringList{"Haus=house"};
    QTest::newRow("2 MB line found") << ("Riese\tgiant\t" + QByteArray(2 * 1024 * 1024, 'x') + "\n") << "riese"
                                     << QStringList{"Riese=giant"};
    QTest::newRow("invalid UTF-8") << QByteArray("H\xFF\xFEus\thouse\nhallo\t\xC3\x28\nBaum\ttree\n") << "baum"
                                   << QStringList{"Baum=tree"};
    QTest::newRow("invalid UTF-8 entry") << QByteArray("hallo\t\xC3\x28\n") << "hallo"
                                         << QStringList{QStringLiteral("hallo=\uFFFD(")};
    // A text begins with a zero-width no-break space (a byte-order mark inside the line): it
    // is answered as listed, with the mark, however its line is read.
    QTest::newRow("mark inside a field") << QByteArray("Haus\t \xEF\xBB\xBFhouse\n") << "haus"
                                         << QStringList{QStringLiteral("Haus=\uFEFFhouse")};
    QTest::newRow("marks and cut UTF-8")
        << QByteArray("\xEF\xBB\xBFHaus\t \xEF\xBB\xBFho\xC3use\tnote\n") << "haus"
        << QStringList{QStringLiteral("Haus=\uFEFFho\uFFFDuse")};
    QByteArray longKeys;
    for (int i = 0; i < 2000; ++i)
        longKeys += QByteArray(900, 'a') + QByteArray::number(i) + "\tx\n";
    QString manyStars;
    for (int i = 0; i < 45; ++i)
        manyStars += QStringLiteral("a*");
    QTest::newRow("long keys, pattern of many stars") << longKeys << manyStars + "b" << QStringList{};
    QTest::newRow("long keys, pattern too long") << longKeys << QString(200, QLatin1Char('a')) + "*" << QStringList{};
    QTest::newRow("NUL bytes") << QByteArray("Ha\0us\thouse\nBaum\ttree\n", 24) << "baum"
                               << QStringList{"Baum=tree"};
    QTest::newRow("4 MB lines") << ("Riese\tgiant\t" + QByteArray(4 * 1024 * 1024 - 12, 'x') + "\n"
                                    + QByteArray(4 * 1024 * 1024, 'y') + "\nHaus\thouse\n")
                                << "haus" << QStringList{"Haus=house"};
    QTest::newRow("no line ends, 5 MB") << ("Haus\thouse" + QByteArray(5 * 1024 * 1024, 'z')) << "haus"
                                        << QStringList{};
    QTest::newRow("NUL bytes everywhere") << QByteArray(3 * 1024 * 1024, '\0') + "\nBaum\ttree\n"
                                          << "baum" << QStringList{"Baum=tree"};
}

void TestDictionary::badLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    write(m_list, bytes);
    Dictionary d(m_list);
    QVERIFY(d.open());
    QCOMPARE(pairs(d.lookup(Direction::German, query)), expected);
    // With its index made elsewhere: nothing until it is there, then the same answer.
    const QString other = m_dir->filePath(QStringLiteral("other.txt"));
    write(other, bytes);
    Dictionary later(other);
    later.setIndexLater([](const QString &) {});
    QCOMPARE(pairs(later.lookup(Direction::German, query)), QStringList{});
    QVERIFY(later.listPending());
    Dictionary::buildIndexFile(other, Dictionary::indexPathFor(other), false, nullptr);
    QCOMPARE(pairs(later.lookup(Direction::German, query)), expected);
    d.lookup(Direction::Foreign, QStringLiteral("x*")); // a prefix over every entry
}

void TestDictionary::missingListFindsNothingUntilItIsThere()
{
    const QString list = m_dir->filePath(QStringLiteral("TranslateDeGb/DeIt.txt"));
    Dictionary d(list);
    QVERIFY(!d.open());
    QVERIFY(!d.isOpen());
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("haus")).size(), 0);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("h*")).size(), 0);

    write(list, "Haus\tcasa\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{"Haus=casa"});

    QVERIFY(QFile::remove(list));
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("haus")).size(), 0);

    // A folder in the list's place is no list.
    QVERIFY(QDir().mkpath(list));
    QVERIFY(!d.open());
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("haus")).size(), 0);
}

// A word list that is no list: nothing blocks, nothing beyond a line's cap is held in
// memory, and a list too large to be one is not read at all.
void TestDictionary::hostileListFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("0 bytes") << "empty" << true;
    QTest::newRow("2 GB, mostly holes") << "huge" << false;
    QTest::newRow("a line over the cap, then a pair") << "longLine" << true;
    QTest::newRow("pipe") << "fifo" << false;
    QTest::newRow("link to a pipe") << "fifoLink" << false;
}

void TestDictionary::hostileListFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    QVERIFY(QFile::remove(m_list));
    const QByteArray name = QFile::encodeName(m_list);
    if (kind == u"empty") {
        write(m_list, QByteArray());
    } else if (kind == u"huge") {
        QFile f(m_list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(qint64(2) << 30));
    } else if (kind == u"longLine") {
        write(m_list, "Riese\tgiant\t" + QByteArray(Dictionary::kMaxLineBytes + 10, 'x') + "\nHaus\thouse\n");
    } else {
        const QString pipe = kind == u"fifo" ? m_list : m_dir->filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        if (pipe != m_list)
            QVERIFY(QFile::link(pipe, m_list));
    }
    Dictionary d(m_list);
    QCOMPARE(d.open(), opens);
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))),
             kind == u"longLine" ? QStringList{"Haus=house"} : QStringList{});
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("riese")).size(), 0);
    QString error;
    QVERIFY(!Dictionary::buildIndexFile(m_list, m_dir->filePath(QStringLiteral("x.idx")), false, &error) || opens);
    if (!opens)
        QCOMPARE(error, QStringLiteral("Die Wortliste %1 kann nicht gelesen werden.").arg(m_list));
}

// The index beside a list is written as a file of its own where a link holds its name:
// the link's target outside stays as it was.
void TestDictionary::indexNameThatIsALinkIsReplaced()
{
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("fremd.idx"));
    write(target, "fremd");
    const QString index = Dictionary::indexPathFor(m_list);
    QVERIFY(QFile::link(target, index));
    Dictionary d(m_list);
    QVERIFY(d.open());
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))).isEmpty(), false);
    QVERIFY(!QFileInfo(index).isSymLink());
    QFile t(target);
    QVERIFY(t.open(QIODevice::ReadOnly));
    QCOMPARE(t.readAll(), QByteArray("fremd"));
}

void TestDictionary::badQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("500 characters") << QString(500, QLatin1Char('a')) << QStringList{};
    QTest::newRow("500 characters and star") << QString(500, QLatin1Char('h')) + "*" << QStringList{};
    QTest::newRow("5000 characters and star") << QString(5000, QLatin1Char('h')) + "*" << QStringList{};
    QTest::newRow("many stars") << "h" + QString(500, QLatin1Char('*')) + "q" << QStringList{};
    QTest::newRow("star alone") << "*" << QStringList{};
    QTest::newRow("two stars") << "**" << QStringList{};
    QTest::newRow("star first") << "*a" << QStringList{};
    QTest::newRow("blank and star") << " *" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("only blanks") << "   " << QStringList{};
    QTest::newRow("control characters only") << "\x01\x02\x1b" << QStringList{};
    QTest::newRow("control characters dropped") << "hal\x01lo\r\n" << QStringList{"hallo=hello, hi"};
    QTest::newRow("tab in the word") << "hal\tlo" << QStringList{"hallo=hello, hi"};
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "*" << QStringList{};
    QTest::newRow("punctuation around") << "„hallo“!" << QStringList{"hallo=hello, hi"};
    QTest::newRow("apostrophe") << "hallo'" << QStringList{"hallo=hello, hi"};
    QTest::newRow("apostrophe inside") << "hal'lo" << QStringList{"hallo=hello, hi"};
    QTest::newRow("star at the start") << "*allo" << QStringList{};
    QTest::newRow("star at the end") << "hallo*" << QStringList{"hallo=hello, hi"};
    QTest::newRow("only blanks and tabs") << " \t  \t " << QStringList{};
    QTest::newRow("10000 characters") << QString(10000, QLatin1Char('h')) << QStringList{};
    QTest::newRow("10000 characters and star") << QString(10000, QLatin1Char('h')) + "*" << QStringList{};
    QTest::newRow("10000 blanks and a word")
        << QString(10000, QLatin1Char(' ')) + "hallo" << QStringList{"hallo=hello, hi"};
}

void TestDictionary::badQueries()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    Dictionary d(m_list);
    QCOMPARE(pairs(d.lookup(Direction::German, query)), expected);
    QCOMPARE(pairs(d.lookup(Direction::Foreign, query)), QStringList{});
}

void TestDictionary::indexIsKeptAndCorruptIndexIsRebuilt()
{
    {
        Dictionary d(m_list);
        QVERIFY(d.open());
        QCOMPARE(d.indexPath(), Dictionary::indexPathFor(m_list));
        QCOMPARE(QFileInfo(d.indexPath()).fileName(), QStringLiteral(".DeEn.txt.idx"));
    }
    const QString index = Dictionary::indexPathFor(m_list);
    const QDateTime built = QFileInfo(index).lastModified();
    {
        Dictionary d(m_list);
        QVERIFY(d.open());
        QCOMPARE(QFileInfo(index).lastModified(), built); // mapped, not built again
        QCOMPARE(d.lookup(Direction::German, QStringLiteral("grün")).size(), 1);
    }
    // Index files that are no index of this list: built again, never trusted.
    const QList<QByteArray> corrupt = {QByteArray(), QByteArray("TVDICTIX"), QByteArray(4096, '\xff'),
                                       QByteArray(200, '\0')};
    for (const QByteArray &bytes : corrupt) {
        write(index, bytes);
        Dictionary d(m_list);
        QVERIFY(d.open());
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("grün"))), QStringList{"grün=green"});
    }
}

// The entry that is the word comes before those that begin with it, and those before the
// ones that only hold it; among the word's own entries the one written as asked, then the
// shorter one, then the one answering with a word rather than a phrase. The list puts the
// phrases first, as the big lists happen to.
void TestDictionary::wordBeforePhrases_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("word before a phrase with a slash")
        << false << "das" << QStringList{"das=the", "das/sein Gesicht verlieren=to lose face"};
    QTest::newRow("word before a list it begins")
        << false << "und" << QStringList{"und=and", "und, was am wichtigsten ist,=and, most importantly"};
    QTest::newRow("written as asked: the verb") << false << "gehen" << QStringList{"gehen=to go", "Gehen=going"};
    QTest::newRow("written as asked: the noun") << false << "Gehen" << QStringList{"Gehen=going", "gehen=to go"};
    QTest::newRow("shorter first, a note alone last")
        << false << "wasser" << QStringList{"Wasser=eau", "Wasser=eau plate", "Wasser-=aquatique", "(Wasser)=remolino"};
    QTest::newRow("article of a noun") << false << "hund" << QStringList{"der Hund=dog"};
    QTest::newRow("no article before a verb") << false << "ist" << QStringList{};
    QTest::newRow("words of a sentence are no keys") << false << "es" << QStringList{};
    QTest::newRow("foreign: to of a verb") << true << "go" << QStringList{"gehen=to go"};
    QTest::newRow("foreign: phrase after the word")
        << true << "and" << QStringList{"und=and", "und, was am wichtigsten ist,=and, most importantly"};
    QTest::newRow("star keeps key and list order") << false << "gehe*" << QStringList{"Gehen=going", "gehen=to go"};
}

void TestDictionary::wordBeforePhrases()
{
    QFETCH(bool, foreign);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    write(m_list,
          "das/sein Gesicht verlieren\tto lose face\n"
          "Ja, das ist es.\tYes, that is it.\n"
          "und, was am wichtigsten ist,\tand, most importantly\n"
          "Gehen\tgoing\n"
          "(Wasser)\tremolino\n"
          "Wasser-\taquatique\n"
          "Wasser\teau plate\n"
          "das\tthe\n"
          "gehen\tto go\n"
          "und\tand\n"
          "das ist\tthat is\n"
          "der Hund\tdog\n"
          "Wasser\teau\n");
    Dictionary d(m_list);
    QCOMPARE(pairs(d.lookup(foreign ? Direction::Foreign : Direction::German, query)), expected);
    // One hit asked for: the first of them.
    QCOMPARE(pairs(d.lookup(foreign ? Direction::Foreign : Direction::German, query, 1)), expected.mid(0, 1));
}

void TestDictionary::punctuationIsNoPartOfTheKey_data()
{
    QTest::addColumn<bool>("foreign");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("exclamation") << false << "hallo" << QStringList{"Hallo!=hello!"};
    QTest::newRow("query with it") << false << "Hallo!" << QStringList{"Hallo!=hello!"};
    QTest::newRow("two words") << false << "guten tag" << QStringList{"Guten Tag!=good day"};
    QTest::newRow("hyphen") << false << "email" << QStringList{"E-Mail=e-mail"};
    QTest::newRow("hyphen in the query") << false << "e-mail" << QStringList{"E-Mail=e-mail"};
    QTest::newRow("star") << false << "hal*" << QStringList{"Hallo!=hello!"};
    QTest::newRow("foreign") << true << "hello" << QStringList{"Hallo!=hello!"};
    QTest::newRow("punctuation only") << false << "!" << QStringList{};
}

void TestDictionary::punctuationIsNoPartOfTheKey()
{
    QFETCH(bool, foreign);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    write(m_list, "Hallo!\thello!\nGuten Tag!\tgood day\nE-Mail\te-mail\n!\t?\n");
    Dictionary d(m_list);
    // Entries keep their text; only the keys lose the punctuation.
    QCOMPARE(pairs(d.lookup(foreign ? Direction::Foreign : Direction::German, query)), expected);
}

void TestDictionary::linesReadFromBytesAsThroughQString_data()
{
    // Lines the index reads straight from their bytes (Latin, Greek, Cyrillic, general
    // punctuation) and lines it must leave to QString (other characters, bytes that are no
    // UTF-8): each must give the entry and the keys that QString's reading gives.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("ascii with notes") << QByteArray("Hallo!\thello!\tnote");
    QTest::newRow("article before a capital umlaut") << QByteArray("das \xC3\x84rgernis\tthe nuisance");
    QTest::newRow("article before a small word") << QByteArray("das ist\tthat is");
    QTest::newRow("elided article") << QByteArray("l'eau\tWasser");
    QTest::newRow("elided with a typographic apostrophe") << QByteArray("L\xE2\x80\x99"
                                                                        "acqua\tdas Wasser");
    QTest::newRow("greek article") << QByteArray("Haus\t\xCF\x84\xCE\xBF \xCF\x83\xCF\x80\xCE\xAF\xCF\x84\xCE\xB9");
    QTest::newRow("greek capitals and final sigma") << QByteArray(
        "\xCE\x9F\xCE\x99 \xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCE\xA3\t\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82");
    QTest::newRow("notes and lists") << QByteArray(
        "Gesicht (n) [ugs.] {n}\tface, visage; mug / phiz | pan\tauch: Fratze");
    QTest::newRow("list with empty words") << QByteArray(", Haus,, ;\t, house ,");
    QTest::newRow("unicode blanks") << QByteArray("\xC2\xA0 Stra\xC3\x9F"
                                                  "e\xE2\x80\x83\t  road  \t  Zusatz\xC2\xA0 ");
    QTest::newRow("sharp s") << QByteArray("Ma\xC3\x9F\tmeasure");
    QTest::newRow("long s as an article") << QByteArray("le\xC5\xBF chats\tKatzen");
    QTest::newRow("dotted capital I") << QByteArray("\xC4\xB0stanbul\tIstanbul");
    QTest::newRow("titlecase digraph") << QByteArray("\xC7\x85"
                                                     "ak\tx");
    QTest::newRow("combining accent") << QByteArray("Cafe\xCC\x81\tcaf\xC3\xA9");
    QTest::newRow("dashes and quotes") << QByteArray(
        "Haus \xE2\x80\x93 Hof\t\xE2\x80\x9Chouse\xE2\x80\x9D \xE2\x80\x94 yard\xE2\x80\xA6");
    QTest::newRow("cyrillic") << QByteArray("Haus\t\xD0\x94\xD0\x9E\xD0\x9C");
    QTest::newRow("control characters") << QByteArray("Haus\x01\thouse\x7F\t\x1F");
    QTest::newRow("nul bytes") << QByteArray("Ha\0us\thouse\0", 15);
    QTest::newRow("kelvin sign") << QByteArray("\xE2\x84\xAA"
                                               "elvin\tKelvin");
    QTest::newRow("ligature") << QByteArray("\xEF\xAC\x81sh\tFisch");
    QTest::newRow("chinese") << QByteArray("Haus\t\xE5\xAE\xB6");
    QTest::newRow("emoji in the additional text") << QByteArray("Haus\thouse\t\xF0\x9F\x8F\xA0");
    QTest::newRow("byte order mark inside") << QByteArray("\xEF\xBB\xBFHaus\thouse");
    QTest::newRow("invalid byte") << QByteArray("Haus\xFF\thouse");
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF\tx");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80\ty");
    QTest::newRow("cut sequence") << QByteArray("Haus\xC3\tx\xE2\x80");
    QTest::newRow("punctuation only") << QByteArray("!\t?");
    QTest::newRow("empty fields") << QByteArray("\t");
    QTest::newRow("empty german") << QByteArray("\tfoo");
    QTest::newRow("comment") << QByteArray("#\tfoo");
    QTest::newRow("no tab") << QByteArray("Haus house");
}

void TestDictionary::linesReadFromBytesAsThroughQString()
{
    QFETCH(QByteArray, line);
    QString difference;
    QVERIFY2(Dictionary::lineReadAlike(line, &difference), qPrintable(difference));
}

void TestDictionary::unchangedListIsNotBuiltAgain()
{
    // A list written just now: its index cannot trust the list's time alone and checks
    // its content; once the time is past the clock's tick, the same content is kept as
    // it is, in this dictionary and in the next one.
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    const QDateTime recent = QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 - 1900);
    {
        QFile f(m_list);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(recent, QFileDevice::FileModificationTime));
    }
    const QString index = Dictionary::indexPathFor(m_list);
    Dictionary d(m_list);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("grün")).size(), 1);
    const auto stamp = [&index] { return QFileInfo(index).fileTime(QFileDevice::FileModificationTime); };
    const QDateTime built = stamp();
    QVERIFY(built.isValid());
    // Past the list's time plus the tick (a file's clock, not a timer of the program).
    while (QDateTime::currentDateTime() < recent.addMSecs(2300))
        QThread::msleep(50);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("grün")).size(), 1);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("haus")).size(), 2);
    Dictionary again(m_list);
    QCOMPARE(again.lookup(Direction::German, QStringLiteral("grün")).size(), 1);
    QCOMPARE(stamp(), built);
}

void TestDictionary::additionsOverTheSharedIndex()
{
    // The shared index, made from a whole list as the build makes it.
    const QString whole = m_dir->filePath(QStringLiteral("whole.txt"));
    write(whole, kList);
    const QString shared = m_dir->filePath(QStringLiteral("Woerterbuecher/DeEn.idx"));
    QString error;
    QVERIFY2(Dictionary::buildIndexFile(whole, shared, true, &error), qPrintable(error));
    QVERIFY(Dictionary::indexIsSound(shared));
    const QString missing = m_dir->filePath(QStringLiteral("nirgends/DeEn.idx"));

    // No list of the user's: the shared words alone.
    QFile::remove(m_list);
    Dictionary d(m_list, {missing, shared});
    QVERIFY(d.open());
    QCOMPARE(d.sharedPath(), shared);
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), (QStringList{"Haus=house", "Haus=home"}));

    // The user's additions come first; an entry in both is given once.
    write(m_list, QByteArray(Dictionary::kAdditionsMarker) + " zum Wörterbuch\nHaus\tbuilding\nHaus\thouse\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))),
             (QStringList{"Haus=building", "Haus=house", "Haus=home"}));
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"), 2)), (QStringList{"Haus=building", "Haus=house"}));
    QVERIFY(!d.listStandsAlone());

    // A list without the mark (a whole list made on the user's machine before) stands alone.
    write(m_list, "Haus\tbuilding\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{"Haus=building"});
    QVERIFY(d.listStandsAlone());
}

void TestDictionary::damagedSharedIndexGivesNoWrongHits_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("header byte") << "header";
    QTest::newRow("key byte in a block") << "block";
    QTest::newRow("entry byte") << "entry";
    QTest::newRow("a folder, not a file") << "folder";
    QTest::newRow("empty") << "empty";
}

void TestDictionary::damagedSharedIndexGivesNoWrongHits()
{
    QFETCH(QString, damage);
    const QString whole = m_dir->filePath(QStringLiteral("whole.txt"));
    write(whole, kList);
    const QString shared = m_dir->filePath(QStringLiteral("shared/DeEn.idx"));
    const QString fallback = m_dir->filePath(QStringLiteral("home/DeEn.idx"));
    QString error;
    QVERIFY2(Dictionary::buildIndexFile(whole, shared, true, &error), qPrintable(error));
    QVERIFY(QDir().mkpath(QFileInfo(fallback).path()));
    QVERIFY(QFile::copy(shared, fallback));
    QFile f(shared);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Where the entry "grün" and its key lie.
    const qsizetype entry = bytes.indexOf("grüngreen");
    const qsizetype key = bytes.indexOf("grün", entry + 9);
    QVERIFY(entry > 0 && key > entry);
    if (damage == QLatin1String("truncate"))
        bytes.chop(10);
    else if (damage == QLatin1String("header"))
        bytes[20] = char(bytes[20] ^ 0x10);
    else if (damage == QLatin1String("block"))
        bytes[key] = 'k'; // "krün": a wrong key that would still sort in place
    else if (damage == QLatin1String("entry"))
        bytes[entry + 5] = 'G';
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    QVERIFY(f.resize(0) && f.seek(0) && f.write(bytes) == bytes.size());
    f.close();
    if (damage == QLatin1String("folder")) {
        QVERIFY(QFile::remove(shared));
        QVERIFY(QDir().mkpath(shared));
    }
    QFile::remove(m_list);

    // Alone: nothing found rather than anything wrong.
    {
        Dictionary d(m_list, {shared});
        for (int i = 0; i < 2; ++i) {
            const QStringList hits = pairs(d.lookup(Direction::German, QStringLiteral("grün")));
            QVERIFY2(hits.isEmpty(), qPrintable(hits.join(u',')));
            QVERIFY(!d.hasShared());
        }
        if (damage == QLatin1String("block") || damage == QLatin1String("entry"))
            QVERIFY(d.sharedDamaged()); // found at the lookup, not at the open
        else
            QVERIFY(!Dictionary::indexIsSound(shared));
    }
    // With a sound one after it: that one answers.
    Dictionary d(m_list, {shared, fallback});
    QStringList hits = pairs(d.lookup(Direction::German, QStringLiteral("grün")));
    if (hits.isEmpty()) // damage found at this lookup: the next lookup uses the sound one
        hits = pairs(d.lookup(Direction::German, QStringLiteral("grün")));
    QCOMPARE(hits, QStringList{"grün=green"});
    QCOMPARE(d.sharedPath(), fallback);
}

void TestDictionary::largeListIsIndexedInRuns()
{
    // More keys than one run holds in memory: sorted on disk in runs and merged. Every
    // word is found, equal keys in list order.
    constexpr qint64 kWords = 400000;
    const auto german = [](qint64 i) { return QByteArray("Wortzusammensetzung") + QByteArray::number((i * 7919) % kWords); };
    QByteArray list;
    qint64 five = -1;
    for (qint64 i = 0; i < kWords; ++i) {
        list += german(i) + "\tword" + QByteArray::number(i) + "\n";
        if ((i * 7919) % kWords == 5)
            five = i;
    }
    list += "Wortzusammensetzung5\tlast\n";
    write(m_list, list);
    Dictionary d(m_list);
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("wortzusammensetzung5"))),
             (QStringList{QStringLiteral("Wortzusammensetzung5=word%1").arg(five), "Wortzusammensetzung5=last"}));
    for (qint64 w : {qint64(0), qint64(1), qint64(123456), kWords - 1})
        QCOMPARE(d.lookup(Direction::German, QStringLiteral("wortzusammensetzung%1").arg(w)).size(), 1);
    QCOMPARE(d.lookup(Direction::Foreign, QStringLiteral("word399999")).size(), 1);
    QCOMPARE(d.lookup(Direction::German, QStringLiteral("wortzusammensetzung12345*"), 20).size(), 11);
}

namespace {

// The index file's header as it is written: where the fields a crafted header changes lie.
constexpr int kHeaderBytes = 208, kHeaderCrcAt = 12, kBuiltAt = 48, kGermanCountAt = 96 + 16,
              kGermanFenceCountAt = 96 + 32;

template <class T>
void put(QByteArray &b, int at, T v)
{
    std::memcpy(b.data() + at, &v, sizeof v);
}

// The header's checksum set to its bytes, so that only the sizes can tell.
void sealHeader(QByteArray &b)
{
    put<quint32>(b, kHeaderCrcAt, 0);
    put<quint32>(
        b, kHeaderCrcAt,
        quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(b.constData()), kHeaderBytes)));
}

double peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

} // namespace


// A list of every kind of line, cut into pieces that are read side by side: the index is the
// same byte for byte on one thread as on several (but for the time it was made and the
// header's checksum over it), with runs kept in memory and, for a list beyond 8 MB, in files.
void TestDictionary::indexIsTheSameOnAnyNumberOfThreads_data()
{
    QTest::addColumn<QByteArray>("filler"); // a line too long for a word pair, in the middle
    QTest::newRow("runs in memory") << QByteArray();
    QTest::newRow("a line over 4 MB") << QByteArray(Dictionary::kMaxLineBytes + 1, 'x');
    QTest::newRow("runs in files") << QByteArray(9 << 20, 'y');
}

void TestDictionary::indexIsTheSameOnAnyNumberOfThreads()
{
    QFETCH(QByteArray, filler);
    QByteArray list = "\xEF\xBB\xBFHaus\thouse\r\n";
    quint32 seed = 7;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    using namespace std::string_view_literals;
    static constexpr std::string_view lines[] = {
        "Wort%1\tword%1\n"sv,
        "der Hund %1\tthe dog, hound; cur\n"sv,
        "Gleich\tsame\n"sv, // the same key again and again: entries in list order
        "Donaudampfschifffahrtsgesellschaft%1\tvery long key\n"sv, // keys alike in 16 bytes
        "Donaudampfschifffahrt\tshort\n"sv,
        "# Kommentar %1\n"sv,
        "\n"sv,
        "ohne Tabulator %1\n"sv,
        "Null\0%1\tzero\n"sv,
        "kaputt\xC3%1\t\xFF broken\n"sv,
        "\xCE\xBF \xCE\xB4\xCF\x81\xCF\x8C\xCE\xBC\xCE\xBF\xCF\x82\tStra\xC3\x9F" "e %1\n"sv,
        "Halle {f}  (%1)\thall |  lobby\tAnmerkung %1\r\n"sv,
        "to go\tgehen %1\n"sv,
        "\xF0\x9F\x98\x80%1\temoji\n"sv,
    };
    for (int i = 0; i < 30000; ++i) {
        if (i == 15000)
            list += filler + "\n";
        const std::string_view pick = lines[next() % std::size(lines)];
        const QByteArray line = QByteArray(pick.data(), qsizetype(pick.size())).replace("%1", QByteArray::number(i));
        list += line;
    }
    list += "Ende\tend"; // no line end
    write(m_list, list);
    QVERIFY(list.size() > 512 << 10); // several pieces on one thread too

    const auto build = [this](int threads) {
        Dictionary::setIndexThreads(threads);
        const QString index = m_dir->filePath(QStringLiteral("threads%1.idx").arg(threads));
        QString error;
        const bool made = Dictionary::buildIndexFile(m_list, index, true, &error);
        Dictionary::setIndexThreads(0);
        if (!made)
            qWarning("%s", qPrintable(error));
        QFile f(index);
        QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (bytes.size() > kHeaderBytes) {
            put<quint32>(bytes, kHeaderCrcAt, 0);
            put<qint64>(bytes, kBuiltAt, 0);
        }
        return bytes;
    };
    const QByteArray one = build(1);
    QVERIFY(one.size() > kHeaderBytes);
    for (int threads : {2, 3, 8})
        QVERIFY2(build(threads) == one, qPrintable(QStringLiteral("%1 threads").arg(threads)));

    // Its checksums are zlib's CRC-32, as the format has it (here the header's).
    {
        QFile f(m_dir->filePath(QStringLiteral("threads8.idx")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray header = f.read(kHeaderBytes);
        quint32 stored;
        std::memcpy(&stored, header.constData() + kHeaderCrcAt, 4);
        put<quint32>(header, kHeaderCrcAt, 0);
        QCOMPARE(stored, quint32(::crc32(::crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(header.constData()),
                                         kHeaderBytes)));
    }

    // And it answers: the first line without its mark, the pair after the long line, the
    // last line without a line end.
    Dictionary d(m_dir->filePath(QStringLiteral("keine.txt")), {m_dir->filePath(QStringLiteral("threads8.idx"))});
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{"Haus=house"});
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("ende"))), QStringList{"Ende=end"});
    QVERIFY(!d.lookup(Direction::German, QStringLiteral("gleich"), 1000).isEmpty());
    QVERIFY(!d.lookup(Direction::Foreign, QStringLiteral("dog"), 1).isEmpty());
}

// A header whose checksum is right but whose sizes claim more entries than the file holds
// (or none): refused before anything is reserved for them. As a shared index it gives no
// hits; as a list's own index it is made again from the list, which answers.
void TestDictionary::craftedHeaders_data()
{
    QTest::addColumn<quint64>("count");
    QTest::newRow("0 entries") << quint64(0);
    QTest::newRow("2^31 entries") << (quint64(1) << 31);
    QTest::newRow("2^63 entries") << (quint64(1) << 63);
}

void TestDictionary::craftedHeaders()
{
    QFETCH(quint64, count);
    auto craft = [count](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() > kHeaderBytes);
        put<quint64>(bytes, kGermanCountAt, count);
        put<quint64>(bytes, kGermanFenceCountAt, count / 64 + (count % 64 ? 1 : 0));
        sealHeader(bytes);
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
    };
    const double before = peakKb();

    // A shared index.
    const QString whole = m_dir->filePath(QStringLiteral("whole.txt"));
    write(whole, kList);
    const QString shared = m_dir->filePath(QStringLiteral("shared/DeEn.idx"));
    QString error;
    QVERIFY2(Dictionary::buildIndexFile(whole, shared, true, &error), qPrintable(error));
    craft(shared);
    QVERIFY(!Dictionary::indexIsSound(shared));
    {
        Dictionary d(m_dir->filePath(QStringLiteral("keine.txt")), {shared});
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{});
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("h*"))), QStringList{});
        QVERIFY(!d.hasShared());
    }

    // The list's own index.
    {
        Dictionary d(m_list);
        QVERIFY(d.open());
    }
    craft(Dictionary::indexPathFor(m_list));
    Dictionary d(m_list);
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), (QStringList{"Haus=house", "Haus=home"}));
    QVERIFY(Dictionary::indexIsSound(Dictionary::indexPathFor(m_list)));
    // Nothing near what the header claimed was ever reserved.
    QVERIFY2(peakKb() - before < 64 * 1024, qPrintable(QString::number(peakKb() - before)));
}

// An index damaged behind the dictionary's back (its blocks overwritten, the list as it
// was): the lookup that meets the damage answers from the list, for every word.
void TestDictionary::damagedOwnIndexFirstLookupFindsTheList()
{
    QByteArray list;
    for (int i = 0; i < 40; ++i)
        list += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + "\n";
    write(m_list, list);
    for (int i = 0; i < 40; ++i) {
        Dictionary d(m_list);
        QVERIFY(d.open());
        {
            QFile f(d.indexPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const qsizetype key = bytes.indexOf("wort" + QByteArray::number(i) + "\0", kHeaderBytes);
            QVERIFY(key > 0);
            bytes[key] = 'k'; // a block that no longer matches its checksum
            QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        }
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("wort%1").arg(i))),
                 QStringList{QStringLiteral("Wort%1=word%1").arg(i)});
    }
}

// With indexing left to someone else, no lookup makes the index nor reads the list: the
// list gives no hits until its index is there, and the next lookup takes it.
void TestDictionary::indexLaterGivesNoHitsMeanwhile()
{
    QStringList asked;
    Dictionary d(m_list);
    d.setIndexLater([&asked](const QString &path) { asked << path; });
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{});
    QCOMPARE(pairs(d.lookup(Direction::Foreign, QStringLiteral("ho*"))), QStringList{});
    QVERIFY(d.listPending());
    QVERIFY(d.listPreparing());
    QVERIFY(!QFileInfo::exists(Dictionary::indexPathFor(m_list)));
    QVERIFY(!asked.isEmpty());
    QCOMPARE(asked.first(), m_list);

    // Made elsewhere: the next lookup takes it.
    QVERIFY(Dictionary::buildIndexFile(m_list, Dictionary::indexPathFor(m_list), false, nullptr));
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), (QStringList{"Haus=house", "Haus=home"}));
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("grün"))), QStringList{"grün=green"});
    QVERIFY(!d.listPending());

    // Damaged behind its back: no wrong hit and none from the list, the index is asked for
    // again; once made again, it answers.
    asked.clear();
    {
        QFile f(Dictionary::indexPathFor(m_list));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype key = bytes.indexOf("grün", bytes.indexOf("grüngreen") + 9);
        QVERIFY(key > 0);
        bytes[key] = 'k';
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
    }
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("grün"))), QStringList{});
    QCOMPARE(asked, QStringList{m_list});
    QVERIFY(d.listPending());
    QVERIFY(Dictionary::buildIndexFile(m_list, Dictionary::indexPathFor(m_list), false, nullptr));
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("grün"))), QStringList{"grün=green"});
}

// With its opens handed elsewhere, a dictionary opens nothing on the calling thread: until
// the job has run (held here, then run on a worker of the builds) the list gives no hits;
// a changed list again gives none until its reopen ends, and a job of an earlier request
// is never taken.
void TestDictionary::opensElsewhere()
{
    // A list well past its clock's tick, so that its index is not racy.
    const auto writeOld = [this](const QByteArray &bytes) {
        write(m_list, bytes);
        QFile f(m_list);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600 + bytes.size()),
                              QFileDevice::FileModificationTime));
        f.close();
        QVERIFY(Dictionary::buildIndexFile(m_list, Dictionary::indexPathFor(m_list), false, nullptr));
    };
    writeOld(kList);
    QList<std::function<void()>> held;
    Dictionary d(m_list);
    d.setIndexLater([](const QString &) { QFAIL("the index is there"); });
    d.setOpenElsewhere([&held](std::function<void()> job) { held << std::move(job); });
    d.open();
    QCOMPARE(held.size(), 1);
    QVERIFY(d.opening());
    QVERIFY(d.listPreparing());
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{});
    QCOMPARE(held.size(), 1); // one open on its way at a time
    DictionaryBuilds::instance().run(held.takeFirst());
    QTRY_COMPARE_WITH_TIMEOUT(pairs(d.lookup(Direction::German, QStringLiteral("haus"))),
                              (QStringList{"Haus=house", "Haus=home"}), 20000);
    QVERIFY(!d.listPreparing());
    QVERIFY(d.listAlone());
    QVERIFY(held.isEmpty());

    // The list changed (its index made anew beside it, as a worker would): nothing until the
    // reopen has run; an open asked for before the last one is never taken.
    writeOld(kList + "Baum\ttree\n");
    QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{});
    QCOMPARE(held.size(), 1);
    QVERIFY(d.opening());
    std::function<void()> earlier = held.takeFirst();
    d.open();
    QCOMPARE(held.size(), 1);
    earlier();
    QVERIFY(!d.takeOpened());
    QVERIFY(d.opening());
    DictionaryBuilds::instance().run(held.takeFirst());
    QTRY_COMPARE_WITH_TIMEOUT(pairs(d.lookup(Direction::German, QStringLiteral("baum"))), QStringList{"Baum=tree"},
                              20000);
    QVERIFY(held.isEmpty());
}

// A list being indexed on a worker ends when asked to and is waited for; it is not taken
// for failed, so it is made when asked again.
void TestDictionary::listBuildStopsWhenAsked()
{
    QByteArray list;
    for (int i = 0; i < 300000; ++i)
        list += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + "\n";
    write(m_list, list);
    auto &builds = DictionaryBuilds::instance();
    QSignalSpy finished(&builds, &DictionaryBuilds::listFinished);
    QVERIFY(builds.startList(m_list));
    QVERIFY(builds.listRunning(m_list));
    builds.stopBuilds(20000);
    QVERIFY(finished.wait(20000) || finished.count() == 1);
    QVERIFY(!builds.listRunning(m_list));
    QVERIFY(!finished.first().at(1).toBool() || Dictionary::indexIsSound(Dictionary::indexPathFor(m_list)));
    finished.clear();
    QVERIFY(builds.startList(m_list));
    QVERIFY(finished.wait(60000) || finished.count() == 1);
    QCOMPARE(finished.first().at(1).toBool(), true);
    QVERIFY(Dictionary::indexIsSound(Dictionary::indexPathFor(m_list)));
}

void TestDictionary::realInstalledIndex()
{
    // The index the build made from the installed Debian dictionaries.
    const QString index = qEnvironmentVariable("TALVEK_DATA_DIR") + QStringLiteral("/Woerterbuecher/DeEn.idx");
    if (!QFileInfo::exists(index))
        QSKIP("no German-English index in the installed data (its dictionaries were not installed at build time)");
    QVERIFY(Dictionary::indexIsSound(index));
    Dictionary d(m_dir->filePath(QStringLiteral("keine.txt")), {index});
    QVERIFY(d.open());
    const QList<DictionaryEntry> hallo = d.lookup(Direction::German, QStringLiteral("hallo"), 50);
    QVERIFY(std::any_of(hallo.begin(), hallo.end(), [](const DictionaryEntry &e) { return e.german == QStringLiteral("Hallo!"); }));
    const QList<DictionaryEntry> house = d.lookup(Direction::German, QStringLiteral("haus"), 50);
    QVERIFY(std::any_of(house.begin(), house.end(), [](const DictionaryEntry &e) { return e.foreign == QStringLiteral("house"); }));
    const QList<DictionaryEntry> back = d.lookup(Direction::Foreign, QStringLiteral("house"), 200);
    QVERIFY(std::any_of(back.begin(), back.end(), [](const DictionaryEntry &e) { return e.german == QStringLiteral("Haus"); }));
    QVERIFY(!d.lookup(Direction::German, QStringLiteral("hall*"), 20).isEmpty());
}

QTEST_GUILESS_MAIN(TestDictionary)
#include "test_dictionary.moc"

// The dictionary pages T2..T6 and a user's own "*.buch" page through the page host:
// SetPageField, ClickPageElement, ReadPageField, the hit area and a missing word list.
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "speech/TestSpeech.h"
#include "dictionary/Dictionary.h"
#include "dictionary/DictionaryBuilds.h"
#include "DebianFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

using namespace talvek;
using namespace talvek::pages;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

struct Answer {
    QString german, foreign, additional;
};

Answer answerOf(PageHost *host)
{
    return {ReadPageField(host, 1, QStringLiteral("Textfeld")), ReadPageField(host, 1, QStringLiteral("Textfeld2")),
            ReadPageField(host, 1, QStringLiteral("Textfeld3"))};
}

// Waits until the page's dictionary is there: its sources opened on their worker and its
// list indexed (a generous time-out, only against a hang).
void ready(PageHost *host) { QTRY_VERIFY_WITH_TIMEOUT(!host->dictionaryPreparing(), 20000); }

// A lookup as a user repeats it: where the list was being prepared (a page just loaded, a
// list just edited), once more when it is there.
void lookUp(PageHost *host, const QString &element)
{
    ClickPageElement(host, element);
    if (host->dictionaryPreparing()) {
        ready(host);
        ClickPageElement(host, element);
    }
}

const QByteArray kEnglish = "Haus\thouse\nhallo\thello\t\nHalle\thall\tGebäude\nÄpfel\tapples\n";

} // namespace

class TestDictionaryPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void germanAndForeignLookup();
    void everyBuiltInPageAnswers_data();
    void everyBuiltInPageAnswers();
    void notFoundGivesTheWordItself();
    void hitsAreShownInThePage();
    void editedListCountsAtTheNextLookup();
    void missingWordList();
    void ownBuchPage();
    void buchThatIsNoDictionaryPage_data();
    void buchThatIsNoDictionaryPage();
    void fieldsOfAnyPage();
    void sharedWordsUnderTheUsersAdditions();
    void noDictionaryInstalled();
    void dictionaryInstalledLaterIsPreparedOnce();
    void ownListIsIndexedOnAWorker();
    void sharedAnswersWhileAdditionsAreIndexed();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<speech::TestSpeechGuard> m_speech;
    QString m_oldCwd;
    QString m_data; // TALVEK_DATA_DIR as the test run set it

    // Points the installed data at a folder of the test's (the pages stay in the program
    // folder) and removes the user's list.
    QString ownInstalledData()
    {
        m_data = qEnvironmentVariable("TALVEK_DATA_DIR");
        const QString data = m_home->filePath(QStringLiteral("installed"));
        QDir().mkpath(data);
        qputenv("TALVEK_DATA_DIR", data.toUtf8());
        QFile::remove(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")));
        return data;
    }
};

void TestDictionaryPage::init()
{
    m_oldCwd = QDir::currentPath();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TALVEK_HOME", m_home->path().toUtf8());
    qputenv("XDG_CACHE_HOME", m_home->filePath(QStringLiteral(".cache")).toUtf8());
    const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
    QVERIFY2(QFileInfo(data + QStringLiteral("/T2")).isFile(), qPrintable(data));
    QCOMPARE(files::initProgramFolder(data), QString());
    m_speech = std::make_unique<speech::TestSpeechGuard>();
    // The list as a user's machine holds it: indexed (as the first lookup has it made).
    const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    write(list, kEnglish);
    QVERIFY(dictionary::Dictionary::buildIndexFile(list, dictionary::Dictionary::indexPathFor(list), false, nullptr));
}

void TestDictionaryPage::cleanup()
{
    dictionary::DictionaryBuilds::instance().setSources({});
    if (!m_data.isEmpty())
        qputenv("TALVEK_DATA_DIR", m_data.toUtf8());
    m_speech.reset();
    QDir::setCurrent(m_oldCwd);
    m_home.reset();
}

void TestDictionaryPage::germanAndForeignLookup()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    QCOMPARE(host.dictionaryProblem(), QString());

    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
    QCOMPARE(ReadPageField(&host, 0, QStringLiteral("SuchDeu")), QStringLiteral("hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    // Answered inside the click.
    QCOMPARE(ReadPageField(&host, 1, QStringLiteral("Textfeld2")), QStringLiteral("hello"));
    QCOMPARE(ReadPageField(&host, 1, QStringLiteral("Textfeld")), QStringLiteral("hallo"));
    bool ok = false;
    QCOMPARE(ReadPageField(&host, 1, QStringLiteral("Textfeld3"), &ok), QString());
    QVERIFY(ok);

    SetPageField(&host, QStringLiteral("SuchEng"), QStringLiteral("hall"));
    lookUp(&host, QStringLiteral("englichsuche"));
    QCOMPARE(answerOf(&host).german, QStringLiteral("Halle"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hall"));
    QCOMPARE(answerOf(&host).additional, QStringLiteral("Gebäude"));

    // "*" for the rest of a word, a leading blank from the dictation path, an umlaut.
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral(" hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hello"));
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo*"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hello"));
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("äpfel"));
    lookUp(&host, QStringLiteral("SUCHENFELD"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("apples"));
}

void TestDictionaryPage::everyBuiltInPageAnswers_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("foreign");
    QTest::addColumn<QString>("language");

    QTest::newRow("T2") << "T2" << "DeEn.txt" << "house" << "Englisch";
    QTest::newRow("T3") << "T3" << "DeIt.txt" << "casa" << "Italienisch";
    QTest::newRow("T4") << "T4" << "DeFr.txt" << "maison" << "Französisch";
    QTest::newRow("T5") << "T5" << "DeGr.txt" << "σπίτι" << "Griechisch";
    QTest::newRow("T6") << "t6" << "DeSp.txt" << "casa" << "Spanisch";
}

void TestDictionaryPage::everyBuiltInPageAnswers()
{
    QFETCH(QString, page);
    QFETCH(QString, list);
    QFETCH(QString, foreign);
    QFETCH(QString, language);
    write(files::programFile(QStringLiteral("TranslateDeGb/") + list), "Haus\t" + foreign.toUtf8() + "\n");

    PageHost host;
    QVERIFY(host.load(page));
    ready(&host);
    QCOMPARE(host.wordList(), QStringLiteral("TranslateDeGb/") + list);
    QVERIFY2(host.toPlainText().contains(QStringLiteral("Deutsch-") + language), qPrintable(host.toPlainText()));
    for (const QString name : {"SuchDeu", "suchenfeld", "SuchEng", "englichsuche"})
        QVERIFY2(host.element(name), qPrintable(name));

    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).german, QStringLiteral("Haus"));
    QCOMPARE(answerOf(&host).foreign, foreign);

    SetPageField(&host, QStringLiteral("SuchEng"), foreign.toUpper());
    SetPageField(&host, QStringLiteral("SuchDeu"), QString());
    lookUp(&host, QStringLiteral("englichsuche"));
    QCOMPARE(answerOf(&host).german, QStringLiteral("Haus"));
    QVERIFY(host.toPlainText().contains(QStringLiteral("Haus – ") + foreign));
}

void TestDictionaryPage::notFoundGivesTheWordItself()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("halle"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).additional, QStringLiteral("Gebäude"));

    // A word the list does not know answers with itself, so that the translators show and
    // speak it in its place; a query without a word leaves the fields empty.
    const struct {
        const char *query, *shown;
    } cases[] = {{"xyzzy", "xyzzy"}, {" xyzzy ", "xyzzy"}, {"Grüße", "Grüße"}, {"xy*zz", "xyzz"}, {"*", ""},
                 {"", ""},          {"   ", ""},         {"**", ""},         {".", ""},       {"?!", ""}};
    for (const auto &c : cases) {
        const QString query = QString::fromUtf8(c.query), shown = QString::fromUtf8(c.shown);
        for (const char *button : {"suchenfeld", "englichsuche"}) {
            const QString field = QLatin1String(button) == QLatin1String("suchenfeld") ? QStringLiteral("SuchDeu")
                                                                                        : QStringLiteral("SuchEng");
            SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("halle"));
            lookUp(&host, QStringLiteral("suchenfeld"));
            SetPageField(&host, field, query);
            lookUp(&host, QString::fromLatin1(button));
            const Answer a = answerOf(&host);
            QVERIFY2(a.german == shown && a.foreign == shown, qPrintable(query + QLatin1Char('|') + a.foreign));
            QCOMPARE(a.additional, shown.isEmpty() ? QString() : QStringLiteral("nicht im Wörterbuch"));
            QVERIFY(host.hits().isEmpty());
        }
    }
    QVERIFY(host.toPlainText().contains(QStringLiteral("Kein Treffer")));
}

void TestDictionaryPage::hitsAreShownInThePage()
{
    QByteArray many = kEnglish;
    for (int i = 0; i < 300; ++i)
        many += "Hand" + QByteArray::number(1000 + i) + "\thand " + QByteArray::number(i) + "\n";
    many += "Hund\tdog <b>&amp;</b>\n";
    write(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")), many);

    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("ha*"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    const QString shown = host.toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Treffer für „ha*“")), qPrintable(shown));
    QVERIFY(shown.contains(QStringLiteral("Hand1000 – hand 0")));
    QVERIFY(shown.contains(QStringLiteral("Hand1017 – hand 17")));
    QVERIFY(!shown.contains(QStringLiteral("Hand1018"))); // the page shows its first 20
    QCOMPARE(host.hits().size(), 20);
    QVERIFY(shown.contains(QStringLiteral("Deutsch-Englisch"))); // the page around it stays

    // Words are text, never markup of the page.
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hund"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("dog <b>&amp;</b>"));
    QVERIFY2(host.toPlainText().contains(QStringLiteral("Hund – dog <b>&amp;</b>")), qPrintable(host.toPlainText()));
}

void TestDictionaryPage::editedListCountsAtTheNextLookup()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("baum"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("baum"));

    write(files::programFile(QStringLiteral("translatedegb/deen.txt")), kEnglish + "Baum\ttree\n");
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("tree"));
}

void TestDictionaryPage::missingWordList()
{
    // A built-in page whose list is not there (and could not be made).
    QFile::remove(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")));
    const QByteArray page = "<html><body><div data-hits=\"5\"></div>"
                            "<form data-wordlist=\"TranslateDeGb/Fehlt.txt\" data-language=\"Englisch\">"
                            "<input name=\"SuchDeu\"><input type=\"button\" name=\"suchenfeld\" data-action=\"lookup\""
                            " data-query=\"SuchDeu\" data-direction=\"german\"></form>"
                            "<form><input name=\"Textfeld\" value=\"alt\"><input name=\"Textfeld2\" value=\"alt\">"
                            "<input name=\"Textfeld3\" value=\"alt\"></form></body></html>";
    PageHost host;
    host.setPage(page, QStringLiteral("fehlt.buch"));
    ready(&host);
    QVERIFY(host.dictionaryProblem().startsWith(QStringLiteral("Das Wörterbuch Deutsch-Englisch fehlt.")));
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    // The word itself stands in the answer, the missing list is said beside it.
    QCOMPARE(answerOf(&host).german, QStringLiteral("hallo"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hallo"));
    QVERIFY2(answerOf(&host).additional.startsWith(QStringLiteral("Das Wörterbuch Deutsch-Englisch fehlt.")),
             qPrintable(answerOf(&host).additional));
    QVERIFY(host.toPlainText().contains(QStringLiteral("Das Wörterbuch Deutsch-Englisch fehlt.")));

    // The list arrives: the next lookup finds, the problem is gone.
    write(files::programFile(QStringLiteral("TranslateDeGb/Fehlt.txt")), kEnglish);
    QCOMPARE(host.dictionaryProblem(), QString());
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hello"));
}

void TestDictionaryPage::ownBuchPage()
{
    // A user's own page: its own list, no data-answer marks (the fields by their names),
    // the buttons are links and the fields lie in nested markup.
    write(files::programFile(QStringLiteral("Meine/DeNl.txt")), "Haus\thuis\nFahrrad\tfiets\n");
    write(files::programFile(QStringLiteral("Meine/nl.buch")),
          "<html><body><form data-wordlist=\"Meine/DeNl.txt\" data-language=\"Niederländisch\"><table><tr><td>"
          "<input name=suchdeu><a name=suchenfeld href=\"#suchenfeld\" data-action=lookup data-query=SuchDeu>Los</a>"
          "<input name=SuchEng><a name=englichsuche href=\"#englichsuche\" data-action=lookup data-query=SuchEng"
          " data-direction=foreign>Los</a></td></tr></table></form>"
          "<form><textarea name=Textfeld></textarea><input name=Textfeld2><input name=Textfeld3></form>"
          "<p id=treffer data-hits=3></p></body></html>");
    PageHost host;
    QVERIFY(host.load(QStringLiteral("Meine/nl.buch")));
    ready(&host);
    SetPageField(&host, QStringLiteral("SuchEng"), QStringLiteral("fiets"));
    lookUp(&host, QStringLiteral("englichsuche"));
    QCOMPARE(answerOf(&host).german, QStringLiteral("Fahrrad"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("fiets"));
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
    lookUp(&host, QStringLiteral("suchenfeld")); // no direction: German
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("huis"));
    QVERIFY(host.toPlainText().contains(QStringLiteral("Haus – huis")));
}

void TestDictionaryPage::buchThatIsNoDictionaryPage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("speech page") << QByteArray("<html><body><form><input name=SuchDeu>"
                                               "<input type=button name=suchenfeld data-action=lookup data-query=SuchDeu>"
                                               "</form><form><input name=Textfeld2 value=vorher></form></body></html>");
    QTest::newRow("word list") << QByteArray("Haus\thouse\nhallo\thello\n");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<form\x00<input name=SuchDeu", 28);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("list outside the folder") << QByteArray(
        "<form data-wordlist=\"../../../etc/passwd\"><input name=SuchDeu value=root>"
        "<input type=button name=suchenfeld data-action=lookup data-query=SuchDeu></form>"
        "<form><input name=Textfeld2 value=vorher></form>");
}

void TestDictionaryPage::buchThatIsNoDictionaryPage()
{
    QFETCH(QByteArray, bytes);
    write(files::programFile(QStringLiteral("kein.buch")), bytes);
    PageHost host;
    QVERIFY(host.load(QStringLiteral("kein.buch")));
    ready(&host);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    lookUp(&host, QStringLiteral("englichsuche"));
    const QString answer = ReadPageField(&host, 1, QStringLiteral("Textfeld2"));
    QVERIFY2(answer.isEmpty() || answer == QStringLiteral("vorher") || answer == QStringLiteral("hallo"),
             qPrintable(answer));
    QVERIFY(host.hits().isEmpty());
}

void TestDictionaryPage::fieldsOfAnyPage()
{
    PageHost host;
    bool ok = true;
    QCOMPARE(ReadPageField(nullptr, 0, QStringLiteral("Hilfe"), &ok), QString());
    QVERIFY(!ok);
    SetPageField(nullptr, QStringLiteral("Hilfe"), QStringLiteral("x")); // nothing happens

    // No document.
    ReadPageField(&host, 0, QStringLiteral("Hilfe"), &ok);
    QVERIFY(!ok);
    QVERIFY(!host.setField(0, QStringLiteral("Hilfe"), QStringLiteral("x")));

    QVERIFY(host.load(QStringLiteral("sp")));

    ready(&host);
    QCOMPARE(host.dictionaryProblem(), QString());
    QCOMPARE(ReadPageField(&host, 0, QStringLiteral("hilfe"), &ok), QStringLiteral("Hilfe"));
    QVERIFY(ok);
    SetPageField(&host, QStringLiteral("Hilfe"), QStringLiteral("Neu ä"));
    QCOMPARE(host.field(0, QStringLiteral("HILFE")), QStringLiteral("Neu ä"));
    for (const auto &[form, name] : {std::pair{1, "Hilfe"}, {0, "gibtsnicht"}, {-1, "Hilfe"}, {0, ""}}) {
        ReadPageField(&host, form, QString::fromLatin1(name), &ok);
        QVERIFY(!ok);
        QVERIFY(!host.setField(form, QString::fromLatin1(name), QStringLiteral("x")));
    }
    // A new page starts from its own values.
    QVERIFY(host.load(QStringLiteral("sp")));
    ready(&host);
    QCOMPARE(host.field(0, QStringLiteral("Hilfe")), QStringLiteral("Hilfe"));
}

void TestDictionaryPage::sharedWordsUnderTheUsersAdditions()
{
    const QString data = ownInstalledData();
    const QString whole = m_home->filePath(QStringLiteral("whole.txt"));
    write(whole, "Hallo!\thello!\nHaus\thouse\n");
    QString error;
    QVERIFY2(dictionary::Dictionary::buildIndexFile(whole, data + QStringLiteral("/Woerterbuecher/DeEn.idx"), true, &error),
             qPrintable(error));

    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    QCOMPARE(host.dictionaryProblem(), QString());
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).german, QStringLiteral("Hallo!"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hello!"));

    // The user's list made for editing: their entries come first, the shared ones follow.
    QVERIFY(dictionary::ensureUserWordList(dictionary::LanguagePair::English));
    QFile list(files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt")));
    QVERIFY(list.open(QIODevice::Append));
    list.write("Haus\tbuilding\n");
    list.close();
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("building"));
    QVERIFY(host.toPlainText().contains(QStringLiteral("Haus – house")));
    // Nothing of the shared words in the user's folder.
    QVERIFY(!QFileInfo::exists(files::programFile(QStringLiteral("Woerterbuecher"))));
}

void TestDictionaryPage::noDictionaryInstalled()
{
    ownInstalledData();
    dictionary::DictionaryBuilds::instance().setSources(
        {m_home->filePath(QStringLiteral("keine/dictd")), m_home->filePath(QStringLiteral("keine/de-en"))});
    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    ready(&host);
    const QString problem = host.dictionaryProblem();
    QVERIFY2(problem.startsWith(QStringLiteral("Das Wörterbuch Deutsch-Englisch fehlt.")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("Paket trans-de-en")), qPrintable(problem));
    QVERIFY(!dictionary::DictionaryBuilds::instance().running(dictionary::LanguagePair::English));
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("hallo"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("hallo"));
    QCOMPARE(answerOf(&host).additional, problem);
    QVERIFY(host.toPlainText().contains(problem));
}

// A user's own stand-alone list (as older installations made), large and without its
// index: the index is made on a worker, with its progress spoken and shown. A lookup never
// reads the list meanwhile: it answers with the word itself and the progress sentence, and
// once the index is there with the list's words; a line added later is indexed again.
void TestDictionaryPage::ownListIsIndexedOnAWorker()
{
    const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    const QString index = dictionary::Dictionary::indexPathFor(list);
    QByteArray large = kEnglish;
    for (int i = 0; i < 100000; ++i)
        large += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + "\n";
    write(list, large);
    QVERIFY(QFile::remove(index));
    auto &builds = dictionary::DictionaryBuilds::instance();
    QSignalSpy finished(&builds, &dictionary::DictionaryBuilds::listFinished);
    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    QVERIFY(host.dictionaryPreparing());
    // At once: the build cannot have ended inside the click, whose answer says so.
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("wort777"));
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    const QString preparing = QStringLiteral("Das Wörterbuch Deutsch-Englisch wird vorbereitet: ");
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("wort777"));
    QVERIFY2(answerOf(&host).additional.startsWith(preparing), qPrintable(answerOf(&host).additional));
    QVERIFY(host.hits().isEmpty());
    QVERIFY(host.toPlainText().contains(preparing));
    QVERIFY(host.dictionaryPreparing());
    // Asked for by the click or by the open before it, once.
    QTRY_VERIFY_WITH_TIMEOUT(builds.listRunning(list) || finished.count() > 0, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_speech->service.texts().value(0), preparing + QStringLiteral("0 Prozent. Bitte etwas warten."),
                              20000);

    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0, 60000);
    QCOMPARE(finished.first().at(0).toString(), list);
    QCOMPARE(finished.first().at(1).toBool(), true);
    QVERIFY(dictionary::Dictionary::indexIsSound(index));
    ready(&host);
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("word777"));
    QCOMPARE(answerOf(&host).additional, QString());
    QVERIFY(!host.toPlainText().contains(preparing));
    QCOMPARE(finished.count(), 1);

    // One line added: the list gives nothing until it is indexed again, then the new word.
    QFile f(list);
    QVERIFY(f.open(QIODevice::Append));
    QVERIFY(f.write("Baum\ttree\n") > 0);
    f.close();
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("baum"));
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    QVERIFY2(answerOf(&host).additional.startsWith(preparing), qPrintable(answerOf(&host).additional));
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 60000);
    ready(&host);
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("tree"));
}

// The user's additions over the shared index, their list without its index: the shared
// words answer meanwhile, under the list's progress sentence; the additions once indexed.
void TestDictionaryPage::sharedAnswersWhileAdditionsAreIndexed()
{
    const QString data = ownInstalledData();
    const QString whole = m_home->filePath(QStringLiteral("whole.txt"));
    write(whole, "Haus\thouse\nhallo\thello\n");
    QString error;
    QVERIFY2(dictionary::Dictionary::buildIndexFile(whole, data + QStringLiteral("/Woerterbuecher/DeEn.idx"), true, &error),
             qPrintable(error));
    const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    QByteArray additions = QByteArray(dictionary::Dictionary::kAdditionsMarker) + "\nHaus\tbuilding\n";
    for (int i = 0; i < 100000; ++i)
        additions += "Wort" + QByteArray::number(i) + "\tword" + QByteArray::number(i) + "\n";
    write(list, additions);
    auto &builds = dictionary::DictionaryBuilds::instance();
    QSignalSpy finished(&builds, &dictionary::DictionaryBuilds::listFinished);

    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    // Once the sources are open, the list's index is being made (a large list: for a while).
    QTRY_VERIFY_WITH_TIMEOUT(builds.listRunning(list) || finished.count() > 0, 20000);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    if (answerOf(&host).foreign == QLatin1String("house")) {
        QVERIFY(host.dictionaryPreparing());
        QVERIFY2(answerOf(&host).additional.isEmpty(), qPrintable(answerOf(&host).additional));
        QVERIFY(host.toPlainText().contains(QStringLiteral("Das Wörterbuch Deutsch-Englisch wird vorbereitet: ")));
        QVERIFY(host.toPlainText().contains(QStringLiteral("Haus – house")));
    } else {
        QCOMPARE(answerOf(&host).foreign, QStringLiteral("building")); // a machine that indexed it at once
    }
    ready(&host);
    ClickPageElement(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("building"));
    QVERIFY(host.toPlainText().contains(QStringLiteral("Haus – house")));
}

void TestDictionaryPage::dictionaryInstalledLaterIsPreparedOnce()
{
    // A damaged index in the installed data, the dictionaries installed: the index is made
    // into the program folder off the window's thread, with its progress shown and spoken.
    const QString data = ownInstalledData();
    write(data + QStringLiteral("/Woerterbuecher/DeEn.idx"), QByteArray("TVDICTIX") + QByteArray(300, '\0'));
    QTemporaryDir debian;
    auto &builds = dictionary::DictionaryBuilds::instance();
    builds.setSources(test::writeFixture(debian.path()));
    QSignalSpy finished(&builds, &dictionary::DictionaryBuilds::finished);

    PageHost host;
    QVERIFY(host.load(QStringLiteral("T2")));
    // Started once the page's sources are open (a small fixture may be made at once).
    QTRY_VERIFY_WITH_TIMEOUT(builds.running(dictionary::LanguagePair::English) || finished.count() > 0, 20000);
    if (finished.isEmpty()) {
        QVERIFY2(host.dictionaryProblem().startsWith(QStringLiteral("Das Wörterbuch Deutsch-Englisch wird vorbereitet")),
                 qPrintable(host.dictionaryProblem()));
        QVERIFY(host.toPlainText().contains(QStringLiteral("wird vorbereitet")));
    }
    // A second page of the same list during the build starts none of its own.
    PageHost second;
    QVERIFY(second.load(QStringLiteral("T2")));
    ready(&second);

    QVERIFY(finished.count() == 1 || finished.wait(20000));
    QCOMPARE(finished.count(), 1);
    ready(&host);
    QCOMPARE(finished.first().at(1).toBool(), true);
    QVERIFY(QFileInfo::exists(files::programFile(QStringLiteral("Woerterbuecher/DeEn.idx"))));
    // Both pages open the new index on their workers.
    QTRY_COMPARE_WITH_TIMEOUT(host.dictionaryProblem(), QString(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(second.dictionaryProblem(), QString(), 20000);
    SetPageField(&host, QStringLiteral("SuchDeu"), QStringLiteral("haus"));
    lookUp(&host, QStringLiteral("suchenfeld"));
    QCOMPARE(answerOf(&host).foreign, QStringLiteral("house"));
    SetPageField(&second, QStringLiteral("SuchEng"), QStringLiteral("lorry"));
    lookUp(&second, QStringLiteral("englichsuche"));
    QCOMPARE(answerOf(&second).german, QStringLiteral("Lastwagen"));

    // Spoken by the page that started it: the start, and that it is ready.
    QTRY_COMPARE(m_speech->service.texts().value(m_speech->service.texts().size() - 1),
                 QStringLiteral("Das Wörterbuch Deutsch-Englisch ist bereit."));
    QVERIFY(m_speech->service.texts().first().startsWith(QStringLiteral("Das Wörterbuch Deutsch-Englisch wird vorbereitet")));

    // Opened again: made once, not again.
    const QDateTime made = QFileInfo(files::programFile(QStringLiteral("Woerterbuecher/DeEn.idx"))).lastModified();
    PageHost third;
    QVERIFY(third.load(QStringLiteral("T2")));
    ready(&third);
    QVERIFY(!builds.running(dictionary::LanguagePair::English));
    QCOMPARE(QFileInfo(files::programFile(QStringLiteral("Woerterbuecher/DeEn.idx"))).lastModified(), made);
}

QTEST_MAIN(TestDictionaryPage)
#include "test_dictionary_page.moc"

// The page host, the speech pages and SpeakViaPage / ClickPageElement.
#include "tests/support/FileBytes.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "speech/TestSpeech.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace talvek;
using namespace talvek::pages;
using namespace talvek::test;
using talvek::speech::TestSpeechGuard;

namespace {

// Expected bytes of a quoted hand-off file: one pair of double quotes around the whole text, then
// CR LF, in the encoding files::toAnsi() gives. "Hilfe" becomes 9 bytes: 5 letters, 2 quotes and
// the line end.
QByteArray quotedLayoutOf(const QString &text) { return files::toAnsi('"' + text + "\"\r\n"); }

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so a row starts
// with its own program folder and an empty speech record. That is why tests may compare the
// complete lists of texts, records and log entries.
class TestPages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageElementSpeaksItsFile_data();
    void pageElementSpeaksItsFile();
    void everyPageHasPlayerControls_data();
    void everyPageHasPlayerControls();
    void lineAndQuotedLayout();
    void receivedStoreFileIsSpokenAsReceived_data();
    void receivedStoreFileIsSpokenAsReceived();
    void leadingTagsAndHiddenWords();
    void missingPageFormOrElementDoNothing();
    void pipesAreNeitherPagesNorSpeech();
    void stopOnOneHostLeavesAnotherSpeaking();
    void pauseResumeAgain();
    void fileIsReadAtTheClick();
    void unwritableHandOffFileSpeaksNothing();
    void badHandOffFiles_data();
    void badHandOffFiles();
    void hugeHandOffFileIsCut();
    void malformedPages_data();
    void malformedPages();
    void linksOfThePanelClick();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    // Holds the test speech service; its records, texts() and log are what the tests check instead
    // of sound.
    std::unique_ptr<TestSpeechGuard> m_speech;
    QString m_oldCwd;
};

// The order counts: the temporary home is set before the program folder is initialised, and that
// folder is there before a page is loaded. A QVERIFY that fails here makes Qt Test skip the test
// function.
void TestPages::init()
{
    m_oldCwd = QDir::currentPath();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("TALVEK_HOME", m_home->path().toUtf8());
    const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
    // With TALVEK_DATA_DIR unset the path checked would be just "/sp", so a wrong setup is
    // reported here and not as a page that fails to load later.
    QVERIFY2(QFileInfo(data + QStringLiteral("/sp")).isFile(), qPrintable(data));
    // The function returns its error as text; an empty string means success.
    QCOMPARE(files::initProgramFolder(data), QString());
    m_speech = std::make_unique<TestSpeechGuard>();
}

void TestPages::cleanup()
{
    // The speech guard goes first, while the folder still exists. Then the working directory is
    // put back, since a test may have moved it into the program folder, and only then is the
    // temporary folder deleted.
    m_speech.reset();
    QDir::setCurrent(m_oldCwd);
    m_home.reset();
}

// A false "quoted" passes the full path and expects the line layout; true passes the bare file
// name and expects the quoted layout. Spellings such as HILFE or SPRECH.HTM check that pages,
// elements and files are found whatever their case.
void TestPages::pageElementSpeaksItsFile_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("quoted");

    QTest::newRow("sp Hilfe line") << "sp" << "Hilfe" << "Hilfe.txt" << false;
    QTest::newRow("sp Hilfe quoted") << "sp" << "Hilfe" << "hilfe.txt" << true;
    QTest::newRow("sp erkennung") << "sp" << "erkennung" << "erkennung.txt" << false;
    QTest::newRow("sp user1") << "sp" << "user1" << "K1.txt" << false;
    QTest::newRow("sp uUser1") << "sp" << "uUser1" << "K3.txt" << false;
    QTest::newRow("sp uuser2") << "sp" << "uuser2" << "K4.txt" << false;
    QTest::newRow("sp element case ignored") << "sp" << "HILFE" << "hilfe.txt" << false;
    QTest::newRow("blank.htm user2") << "blank.htm" << "user2" << "K2.txt" << false;
    QTest::newRow("Blank.htm user2") << "Blank.htm" << "user2" << "K2.txt" << false;
    QTest::newRow("Blank1.htm user2") << "Blank1.htm" << "user2" << "K2.txt" << false;
    QTest::newRow("blank.htm Hilfe") << "blank.htm" << "Hilfe" << "hilfe.txt" << false;
    QTest::newRow("sprech.htm sprech") << "sprech.htm" << "sprech" << "Datei1" << true;
    QTest::newRow("sprech.htm link") << "sprech.htm" << "link" << "Link.txt" << true;
    QTest::newRow("sprech.htm Button") << "sprech.htm" << "Button" << "Button.txt" << false;
    QTest::newRow("sprech.htm stimm") << "sprech.htm" << "stimm" << "stimm2.txt" << false;
    QTest::newRow("SPRECH.HTM button") << "SPRECH.HTM" << "button" << "button.txt" << false;
}

void TestPages::pageElementSpeaksItsFile()
{
    QFETCH(QString, page);
    QFETCH(QString, element);
    QFETCH(QString, file);
    QFETCH(bool, quoted);

    PageHost host;
    QVERIFY(host.load(page));
    // The umlauts in the text make the byte comparison below meaningful: each is one byte in
    // Windows-1252 but two in UTF-8.
    const QString text = QStringLiteral("Nachricht für %1 über %2").arg(element, file);
    SpeakViaPage(&host, quoted ? file : files::programFile(file), text, element);

    // the file was written in its layout, under the one name that differs only in case
    const QString path = files::programFile(file);
    QCOMPARE(readBytes(path), files::toAnsi(quoted ? '"' + text + "\"\r\n" : text + "\r\n"));
    // Counts directory entries that equal the name apart from case. On a case-sensitive file
    // system, writing Hilfe.txt beside an existing hilfe.txt would give 2.
    int sameName = 0;
    for (const QString &name : QDir(files::programFolder()).entryList(QDir::Files))
        sameName += name.compare(file, Qt::CaseInsensitive) == 0;
    QCOMPARE(sameName, 1);
    QCOMPARE(m_speech->service.texts(), QStringList({text}));

    // the element reads what another writer put there too
    files::writeLines(path, {QStringLiteral("Zweiter Text")});
    // Only the click this time, with no write by SpeakViaPage. In the quoted rows the file now
    // holds a plain line without quotes, and the element has to speak that as well.
    ClickPageElement(&host, element);
    QCOMPARE(m_speech->service.texts().last(), QStringLiteral("Zweiter Text"));
}

// Four pages times four controls give 16 rows. The element names are partly German while the
// actions are fixed words, for example Weiter carries "resume".
void TestPages::everyPageHasPlayerControls_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("action");
    for (const char *page : {"sp", "blank.htm", "Blank1.htm", "sprech.htm"}) {
        QTest::addRow("%s stop", page) << page << "stop" << "stop";
        QTest::addRow("%s Pause", page) << page << "Pause" << "pause";
        QTest::addRow("%s Weiter", page) << page << "Weiter" << "resume";
        QTest::addRow("%s Nochmal", page) << page << "Nochmal" << "again";
    }
}

void TestPages::everyPageHasPlayerControls()
{
    QFETCH(QString, page);
    QFETCH(QString, element);
    PageHost host;
    QVERIFY(host.load(page));
    QVERIFY(host.hasForm());
    const PageElement *e = host.element(element);
    QVERIFY(e);
    // QTEST fetches the "action" column itself, so this column has no QFETCH above.
    QTEST(e->action, "action");
    // A control acts on the host's player and not on a text, so it must name no file.
    QVERIFY(e->file.isEmpty());
}

void TestPages::lineAndQuotedLayout()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sprech.htm")));
    auto &service = m_speech->service;

    // line layout: one entry per line; the page speaks the lines
    SpeakViaPage(&host, files::programFile(QStringLiteral("Button.txt")),
                 QStringList({QStringLiteral("erste Zeile"), QStringLiteral("zweite Zeile")}), QStringLiteral("Button"));
    QCOMPARE(readBytes(files::programFile(QStringLiteral("Button.txt"))), QByteArray("erste Zeile\r\nzweite Zeile\r\n"));
    // The CR LF between the two entries comes back as a single LF, and the last line end is not
    // spoken.
    QCOMPARE(service.texts().last(), QStringLiteral("erste Zeile\nzweite Zeile"));

    // quoted layout: quotes and line breaks inside are written unchanged, the page speaks
    // what lies inside the outer quotes
    const QString inner = QStringLiteral("Er sagte \"Hallo\"\r\nund ging");
    // The text has quotes and a line break of its own, so a reader that stopped at the first inner
    // quote would speak only "Er sagte ". Just the outermost pair may be taken off.
    SpeakViaPage(&host, QStringLiteral("Datei1"), inner, QStringLiteral("sprech"));
    QCOMPARE(readBytes(QDir::current().filePath(QStringLiteral("Datei1"))), files::toAnsi('"' + inner + "\"\r\n"));
    // Unlike the line layout above, the CR LF inside the quotes reaches the speech unchanged.
    QCOMPARE(service.texts().last(), inner);

    // a line layout file of a path outside the program folder is written where it says
    QTemporaryDir other;
    const QString elsewhere = other.filePath(QStringLiteral("x.txt"));
    SpeakViaPage(&host, elsewhere, QStringLiteral("woanders"), QStringLiteral("Button"));
    // Only the bytes written are checked here, not what the Button element speaks after the write.
    QCOMPARE(readBytes(elsewhere), QByteArray("woanders\r\n"));

    // text Windows-1252 cannot hold goes as UTF-8 with a byte-order mark and is spoken whole
    const QString greek = QStringLiteral("λόγος");
    SpeakViaPage(&host, files::programFile(QStringLiteral("Button.txt")), greek, QStringLiteral("Button"));
    QVERIFY(readBytes(files::programFile(QStringLiteral("Button.txt"))).startsWith("\xEF\xBB\xBF"));
    QCOMPARE(service.texts().last(), greek);
}

// The channels' store files hold a message's Windows-1252 bytes as the sender wrote them:
// leading bytes EF BB BF are no byte-order mark of ours, and a one-line message in double
// quotes keeps them. Each element of the shipped pages that reads a store file says so.
void TestPages::receivedStoreFileIsSpokenAsReceived_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("spoken");

    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows; "\xDFe" would be read as one number.
    const QByteArray bom("\xEF\xBB\xBFGr\xFC\xDF" "e aus K\xF6ln\r\n");
    // The same three leading bytes read as Windows-1252 characters: EF is ï, BB is » and BF is ¿.
    const QString bomText = QStringLiteral("ï»¿Grüße aus Köln");
    const QByteArray quoted("\"Guten Morgen\"\r\n");
    const QString quotedText = QStringLiteral("\"Guten Morgen\"");
    QTest::newRow("sp user1 EF BB BF") << "sp" << "user1" << "K1.txt" << bom << bomText;
    QTest::newRow("sp user1 quoted") << "sp" << "user1" << "K1.txt" << quoted << quotedText;
    QTest::newRow("blank.htm user2 EF BB BF") << "blank.htm" << "user2" << "K2.txt" << bom << bomText;
    QTest::newRow("Blank1.htm user2 quoted") << "Blank1.htm" << "user2" << "K2.txt" << quoted << quotedText;
    QTest::newRow("sp uUser1 EF BB BF") << "sp" << "uUser1" << "K3.txt" << bom << bomText;
    QTest::newRow("sp uuser2 quoted") << "sp" << "uuser2" << "K4.txt" << quoted << quotedText;
    // The quotes span two lines here. Both stay in the speech, the line break between them becomes
    // one LF and the final line end is dropped.
    QTest::newRow("sp user1 lines") << "sp" << "user1" << "K1.txt" << QByteArray("\"eins\r\nzwei\"\r\n")
                                    << QStringLiteral("\"eins\nzwei\"");
    // a copy of the page in the program folder from before its store elements were marked
    QTest::newRow("old sp copy user1 quoted") << "old:sp" << "user1" << "K1.txt" << quoted << quotedText;
    QTest::newRow("old blank.htm copy user2 EF BB BF") << "old:blank.htm" << "user2" << "K2.txt" << bom << bomText;
}

void TestPages::receivedStoreFileIsSpokenAsReceived()
{
    QFETCH(QString, page);
    QFETCH(QString, element);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, spoken);

    // The prefix "old:" is only a mark of this test's data rows. Its 4 characters are cut off, so
    // "old:sp" loads the page "sp" after its copy in the program folder has been changed.
    const bool oldCopy = page.startsWith(QLatin1String("old:"));
    if (oldCopy) {
        page = page.mid(4);
        const QString path = files::programFile(page);
        QByteArray html = readBytes(path);
        // Without this check a page that has no such attribute would pass through the replacement
        // unchanged, and the row would test nothing. The check after the replacement makes sure
        // that no other data-layout value is left.
        QVERIFY(html.contains("data-layout"));
        html.replace(" data-layout=\"received\"", "");
        QVERIFY(!html.contains("data-layout"));
        // Written before the host loads the page, so that load() sees the changed copy.
        QVERIFY(writeRaw(path, html));
    }
    PageHost host;
    QVERIFY(host.load(page));
    if (!oldCopy)
        QCOMPARE(host.element(element)->layout, QStringLiteral("received"));
    QVERIFY(writeRaw(files::programFile(file), bytes));
    // A plain click, because SpeakViaPage would first overwrite the received bytes with a layout
    // of its own.
    QVERIFY(host.click(element));
    QCOMPARE(m_speech->service.texts(), QStringList{spoken});

    // the hand-off files of the same page keep their layouts
    QVERIFY(writeRaw(files::programFile(QStringLiteral("hilfe.txt")), quotedLayoutOf(QStringLiteral("Hilfe"))));
    // The counterpart to the store files: the quotes around this text must be removed. A page
    // without a Hilfe element skips the check.
    if (host.element(QStringLiteral("Hilfe"))) {
        QVERIFY(host.click(QStringLiteral("Hilfe")));
        QCOMPARE(m_speech->service.texts().last(), QStringLiteral("Hilfe"));
    }
}

void TestPages::leadingTagsAndHiddenWords()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sprech.htm")));
    const QStringList pattern = {QStringLiteral("#voice=name:lgx.de.bill#"),
                                 QStringLiteral("#VOL=100%dB#"),
                                 QStringLiteral("#AFX =DL122=1:$123=50.0,$124=0.4,$125=0.0;#"),
                                 QStringLiteral("#bpit=50Hz#"),
                                 QStringLiteral("#spd=120%#"),
                                 QStringLiteral("#pit=10Hz#"),
                                 QStringLiteral("#BINT=0%#"),
                                 QStringLiteral("Test")};
    // Each entry becomes a line of its own, so seven lines of tags stand before the only spoken
    // word, "Test".
    SpeakViaPage(&host, files::programFile(QStringLiteral("stimm2.txt")), pattern, QStringLiteral("stimm"));
    // The reference is used only up to the next speech, since another record added to the list may
    // move the ones before it.
    auto &r = m_speech->service.records.last();
    QCOMPARE(r.text.trimmed(), QStringLiteral("Test"));
    QCOMPARE(r.settings.voiceTag, QStringLiteral("lgx.de.bill"));
    QCOMPARE(r.settings.speedPercent, 120);
    QCOMPARE(r.settings.echoMs, 50.0);

    // a received message: default pattern first, the doorbell code inside the text
    PageHost hub;
    QVERIFY(hub.load(QStringLiteral("sp")));
    // The spy has to exist before the text is spoken, as it records only signals sent after its
    // creation.
    QSignalSpy words(hub.player(), &speech::Player::wordStarted);
    SpeakViaPage(&hub, files::programFile(QStringLiteral("K1.txt")),
                 QStringList({QStringLiteral("# Standart Sprecher  1#"), QStringLiteral("Hallo #dingdong# Anna")}),
                 QStringLiteral("user1"));
    const auto &m = m_speech->service.records.last();
    // simplified() folds the white space left over by the tag line and the removed code, so the
    // comparison doesn't depend on how many blanks remain.
    QCOMPARE(m.text.simplified(), QStringLiteral("Hallo Anna"));
    // The tag of the first line names the default voice, so the settings must equal freshly
    // constructed ones.
    QCOMPARE(m.settings, speech::VoiceSettings());
    // One signal each for Hallo and Anna; the doorbell code is not counted as a word.
    QCOMPARE(words.size(), 2);
    // positions in the text as the page read it: tag line, line break, "Hallo #dingdong# "
    const QString spokenFrom = QStringLiteral("# Standart Sprecher  1#\nHallo #dingdong# Anna");
    // The tag line has 23 characters, the line break 1 and "Hallo #dingdong# " 17, so the position
    // expected for Anna is 41, although she stands at 6 in "Hallo Anna". The cast gives QCOMPARE
    // the same type on both sides.
    QCOMPARE(words[1][0].toInt(), int(spokenFrom.indexOf(QStringLiteral("Anna"))));
}

void TestPages::missingPageFormOrElementDoNothing()
{
    auto &service = m_speech->service;
    const QString hilfe = files::programFile(QStringLiteral("hilfe.txt"));

    PageHost missing;
    QVERIFY(!missing.load(QStringLiteral("gibtsnicht.htm")));
    QVERIFY(!missing.hasDocument());
    SpeakViaPage(&missing, hilfe, QStringLiteral("eins"), QStringLiteral("Hilfe"));
    QCOMPARE(readBytes(hilfe), QByteArray("eins\r\n")); // the file is still written

    PageHost noForm;
    // The element is complete but lies outside a form, and only elements of a form can be clicked.
    noForm.setPage("<html><body><input type=button name=Hilfe data-action=speak data-file=hilfe.txt></body></html>");
    QVERIFY(noForm.hasDocument());
    QVERIFY(!noForm.hasForm());
    QVERIFY(!noForm.click(QStringLiteral("Hilfe")));

    PageHost sp;
    QVERIFY(sp.load(QStringLiteral("sp")));
    QVERIFY(!sp.click(QStringLiteral("gibtsnicht")));
    // An empty name must not match an element that has no name.
    QVERIFY(!sp.click(QString()));
    ClickPageElement(nullptr, QStringLiteral("Hilfe"));
    // Even without a host the text is written; only the click falls away.
    SpeakViaPage(nullptr, hilfe, QStringLiteral("zwei"), QStringLiteral("Hilfe"));
    QCOMPARE(readBytes(hilfe), QByteArray("zwei\r\n"));
    // only the second form's element of that name: the first form counts
    PageHost twoForms;
    twoForms.setPage("<form name=a><input name=stop data-action=stop></form>"
                     "<form name=b><input name=Hilfe data-action=speak data-file=hilfe.txt></form>");
    QVERIFY(!twoForms.click(QStringLiteral("Hilfe")));
    QVERIFY(service.records.isEmpty());
    // The log is empty too, so not even a stop or pause reached the service from all the clicks
    // above.
    QVERIFY(service.log.isEmpty());
}

// A pipe under a page's or a hand-off file's name is no file: nothing waits on it.
void TestPages::pipesAreNeitherPagesNorSpeech()
{
    // Opening a pipe for reading normally waits until somebody writes to it. If the page or the
    // file were opened without a look at its kind, this test would hang instead of failing.
    for (const char *name : {"rohr.htm", "rohr.txt"})
        QCOMPARE(::mkfifo(QFile::encodeName(files::programFile(QLatin1String(name))).constData(), 0644), 0);
    PageHost page;
    QVERIFY(!page.load(QStringLiteral("rohr.htm")));
    QVERIFY(!page.hasDocument());
    page.setPage("<form><input type=button name=Hilfe data-action=speak data-file=rohr.txt></form>");
    // The click counts as done because the element exists; that its file gives no text shows only
    // in the empty speech record.
    QVERIFY(page.click(QStringLiteral("Hilfe")));
    QVERIFY(m_speech->service.texts().isEmpty());
}

// Both hosts speak through the same test service, but each has its own player, and a control may
// act only on the player of its own host.
void TestPages::stopOnOneHostLeavesAnotherSpeaking()
{
    PageHost hub, central;
    QVERIFY(hub.load(QStringLiteral("sp")));
    QVERIFY(central.load(QStringLiteral("Blank.htm")));
    SpeakViaPage(&hub, files::programFile(QStringLiteral("Hilfe.txt")), QStringLiteral("Hilfe Text"), QStringLiteral("Hilfe"));
    SpeakViaPage(&central, files::programFile(QStringLiteral("K2.txt")), QStringLiteral("Kanal zwei"), QStringLiteral("user2"));
    QVERIFY(hub.player()->isSpeaking());
    QVERIFY(central.player()->isSpeaking());
    ClickPageElement(&hub, QStringLiteral("stop"));
    QVERIFY(!hub.player()->isSpeaking());
    QVERIFY(central.player()->isSpeaking());
    // The hub is silent by now. Its Pause must not reach across to the speech that is still
    // running for the other host.
    ClickPageElement(&hub, QStringLiteral("Pause"));
    QVERIFY(!central.player()->isPaused());
}

void TestPages::pauseResumeAgain()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sp")));
    auto &service = m_speech->service;
    // The tag stands on the same line as the text, so it has to be split off within the line.
    SpeakViaPage(&host, files::programFile(QStringLiteral("K3.txt")), QStringLiteral("#spd=80%#Langer Text"),
                 QStringLiteral("uUser1"));
    ClickPageElement(&host, QStringLiteral("pause"));
    QVERIFY(host.player()->isPaused());
    ClickPageElement(&host, QStringLiteral("Weiter"));
    QVERIFY(!host.player()->isPaused());
    QVERIFY(host.player()->isSpeaking());
    // Ends the running speech in the test service at once, so the test needs no waiting.
    service.finishAll();
    QVERIFY(!host.player()->isSpeaking());

    // Nochmal speaks the last text again with its settings, also after the file changed
    files::writeLines(files::programFile(QStringLiteral("K3.txt")), {QStringLiteral("Neuer Text")});
    ClickPageElement(&host, QStringLiteral("Nochmal"));
    QCOMPARE(service.records.size(), 2);
    // Reading the file again would have given "Neuer Text" at normal speed. The text kept by the
    // host comes without its tag, and the 80 percent are kept beside it.
    QCOMPARE(service.records[1].text, QStringLiteral("Langer Text"));
    QCOMPARE(service.records[1].settings.speedPercent, 80);
    ClickPageElement(&host, QStringLiteral("STOP"));
    // "finish" comes from finishAll(). Nochmal has no entry of its own and shows as a second
    // "speak".
    QCOMPARE(service.log, QStringList({"speak", "pause", "resume", "finish", "speak", "stop"}));

    // Nochmal on a host that never spoke does nothing
    PageHost fresh;
    QVERIFY(fresh.load(QStringLiteral("sprech.htm")));
    ClickPageElement(&fresh, QStringLiteral("Nochmal"));
    // The service has spoken twice by now, but the last text belongs to each host, so the count
    // stays at 2.
    QCOMPARE(service.records.size(), 2);
}

void TestPages::fileIsReadAtTheClick()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sp")));
    const QString k1 = files::programFile(QStringLiteral("K1.txt"));
    SpeakViaPage(&host, k1, QStringLiteral("erste Nachricht"), QStringLiteral("user1"));
    // the caller overwrites the hand-off file at once
    files::writeSpeechLineFile(k1, {QStringLiteral("zweite Nachricht")});
    // The text was taken from the file during the click, so a later write changes neither this
    // speech nor the repetition below.
    QCOMPARE(m_speech->service.texts(), QStringList({"erste Nachricht"}));
    ClickPageElement(&host, QStringLiteral("Nochmal"));
    QCOMPARE(m_speech->service.texts().last(), QStringLiteral("erste Nachricht"));
}

void TestPages::unwritableHandOffFileSpeaksNothing()
{
    // The new text cannot be written: the page is not clicked, so the older text in the
    // file is not spoken in its place.
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sp")));
    const QString hilfe = files::programFile(QStringLiteral("hilfe.txt"));
    QVERIFY(writeRaw(hilfe, "alter Text\r\n"));
    // This needs an account bound by file permissions; root could write the file all the same.
    QVERIFY(QFile::setPermissions(hilfe, QFile::ReadOwner));
    SpeakViaPage(&host, hilfe, QStringLiteral("neuer Text"), QStringLiteral("Hilfe"));
    // The bare name in the next call is resolved against the working directory, so it must be the
    // program folder. That call covers the quoted layout, with a name that differs in case from
    // the file. cleanup() sets the directory back.
    QDir::setCurrent(files::programFolder());
    SpeakViaPage(&host, QStringLiteral("Hilfe.txt"), QStringLiteral("neuer Text"), QStringLiteral("Hilfe"));
    QVERIFY(m_speech->service.records.isEmpty());
    QCOMPARE(readBytes(hilfe), QByteArray("alter Text\r\n"));
    QFile::setPermissions(hilfe, QFile::ReadOwner | QFile::WriteOwner);
}

void TestPages::badHandOffFiles_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty with "missing" in the name: no file
    QTest::addColumn<QString>("spoken");   // empty: nothing spoken
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("only line ends") << QByteArray("\r\n\r\n") << QString();
    // Tags alone change settings but leave no text, and without text no speech is started.
    QTest::newRow("only tags") << QByteArray("#voice=name:lgx.de.bill#\r\n#spd=120%#\r\n") << QString();
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 gr\xC3\xBC\xC3\x9F\r\n")
                                    << QStringLiteral("λόγος grüß");
    // Byte 80 is the euro sign in Windows-1252. The literal is split before the "e" for the hex
    // escape's sake.
    QTest::newRow("windows-1252") << QByteArray("Gr\xFC\xDF" "e \x80 5\r\n") << QStringLiteral("Grüße € 5");
    // The length is given because the zero byte would otherwise end the data. The three bytes
    // between the letters come out as three blanks.
    QTest::newRow("invalid bytes") << QByteArray("a\x81\x8D\x00z\r\n", 6) << QStringLiteral("a   z");
    // With no closing partner the quote is an ordinary character and is spoken with the text.
    QTest::newRow("unclosed quote") << QByteArray("\"Hallo\r\n") << QStringLiteral("\"Hallo");
}

void TestPages::badHandOffFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, spoken);
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sp")));
    const QString path = files::programFile(QStringLiteral("erkennung.txt"));
    // "missing" and "empty" carry the same empty bytes and differ only by their tag: the first
    // writes no file. Wrapping the tag in a QByteArray compares its characters, not the pointers.
    if (QByteArray(QTest::currentDataTag()) != "missing")
        QVERIFY(writeRaw(path, bytes));
    // The click succeeds in each row, also where there is nothing to speak.
    QVERIFY(host.click(QStringLiteral("erkennung")));
    if (spoken.isEmpty()) {
        QVERIFY(m_speech->service.records.isEmpty());
        QVERIFY(!host.player()->isSpeaking());
    } else {
        QCOMPARE(m_speech->service.texts(), QStringList({spoken}));
    }
}

void TestPages::hugeHandOffFileIsCut()
{
    // One request speaks at most kMaxSpokenChars characters, cut between two words; the
    // page reads no more of the file than it needs for that.
    PageHost host;
    QVERIFY(host.load(QStringLiteral("sprech.htm")));
    // 5 bytes times 600000 make 3,000,000 bytes, so the text must be cut. The two rounds below
    // hold it once as a line with a leading speed tag and once in quotes.
    const QByteArray words = QByteArray("Wort ").repeated(600000); // 3 MB
    for (const QByteArray &bytes : {"#spd=120%#" + words + "\r\n", '"' + words + "\"\r\n"}) {
        QVERIFY(writeRaw(files::programFile(QStringLiteral("Button.txt")), bytes));
        // Emptied in each round, so that the count of 1 below applies to this click alone.
        m_speech->service.records.clear();
        QVERIFY(host.click(QStringLiteral("Button")));
        QCOMPARE(m_speech->service.records.size(), 1);
        const auto &r = m_speech->service.records.first();
        QVERIFY(r.text.size() <= speech::kMaxSpokenChars);
        // The lower bound keeps the cut close to the limit: at most 199 characters may be lost to
        // the word boundary and the markup around the text.
        QVERIFY(r.text.size() > speech::kMaxSpokenChars - 200);
        QVERIFY(r.text.startsWith(QStringLiteral("Wort Wort")));
        QVERIFY(r.text.endsWith(QStringLiteral("Wort")));
        // The first character tells the rounds apart: the one starting with the tag must still
        // have its 120 percent after the cut, the quoted one the normal 100.
        QCOMPARE(r.settings.speedPercent, bytes.startsWith('#') ? 120 : 100);
    }
}

void TestPages::malformedPages_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QStringList>("elements");
    // The length is needed because the data starts with a zero byte, at which a plain literal
    // would end.
    QTest::newRow("garbage") << QByteArray("\x00\xFF\xFE<<<>>>&&&;\x01", 12) << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("text only") << QByteArray("nur Text, keine Form") << QStringList();
    QTest::newRow("unclosed form") << QByteArray("<form><input name=Hilfe data-action=speak data-file=hilfe.txt>")
                                   << QStringList({"Hilfe"});
    // The second element has only an id. It must be listed and clickable under that id, although
    // neither its cell nor the form is closed.
    QTest::newRow("unclosed tags") << QByteArray("<html><body><form><table><tr><td><a name=stop data-action=stop>S<td>"
                                                 "<input id=Nochmal data-action=again><p><b>")
                                   << QStringList({"stop", "Nochmal"});
    // The action is in capitals too, so attribute names and the action value must both be
    // understood whatever their case.
    QTest::newRow("upper case") << QByteArray("<HTML><FORM NAME=F><INPUT NAME=Hilfe DATA-ACTION=SPEAK DATA-FILE=hilfe.txt></FORM>")
                                << QStringList({"Hilfe"});
    QTest::newRow("huge nesting") << QByteArray("<form>") + QByteArray("<div>").repeated(2000)
                                         + QByteArray("<input name=stop data-action=stop>")
                                  << QStringList();
}

void TestPages::malformedPages()
{
    QFETCH(QByteArray, html);
    QFETCH(QStringList, elements);
    const QString path = files::programFile(QStringLiteral("kaputt.htm"));
    QVERIFY(writeRaw(path, html));
    PageHost host;
    QVERIFY(host.load(QStringLiteral("KAPUTT.HTM")));
    QStringList names;
    // The name comes first and the id stands in for a missing name, as the expected lists assume.
    for (const PageElement &e : host.elements())
        names << (e.name.isEmpty() ? e.id : e.name);
    if (QByteArray(QTest::currentDataTag()) == "huge nesting") {
        // the parser's depth limit may drop the deep element; either way no crash
        QVERIFY(names.isEmpty() || names == QStringList({"stop"}));
    } else {
        QCOMPARE(names, elements);
    }
    // For "huge nesting" the expected list is empty, so nothing is clicked there even if the deep
    // element was kept.
    for (const QString &n : elements)
        QVERIFY(host.click(n));
    QVERIFY(!host.click(QStringLiteral("user1")));
}

void TestPages::linksOfThePanelClick()
{
    PageHost host;
    QVERIFY(host.load(QStringLiteral("Blank1.htm")));
    SpeakViaPage(&host, files::programFile(QStringLiteral("K2.txt")), QStringLiteral("Kanal zwei"), QStringLiteral("user2"));
    // Created after SpeakViaPage, so the click made by that call is not in the count of 2 below.
    QSignalSpy clicked(&host, &PageHost::elementClicked);
    // The signal is sent by hand in place of a mouse click; the part after "#" is the name of the
    // element.
    emit host.anchorClicked(QUrl(QStringLiteral("#Pause")));
    QVERIFY(host.player()->isPaused());
    emit host.anchorClicked(QUrl(QStringLiteral("#stop")));
    QVERIFY(!host.player()->isSpeaking());
    // This address ends in "#stop" as well but leads out of the page. The speech has already
    // stopped, so only the count of clicks can show that the link was ignored.
    emit host.anchorClicked(QUrl(QStringLiteral("http://example.org/#stop")));
    QCOMPARE(clicked.size(), 2);
    QVERIFY(!host.toPlainText().isEmpty()); // the panel shows
    QVERIFY(host.toPlainText().contains(QStringLiteral("Nochmal")));
}

QTEST_MAIN(TestPages)
#include "test_pages.moc"

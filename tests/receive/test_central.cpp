// The central unit vergleich with channels 1 and 2, against the real local message server,
// on the virtual clock: polls, stores, speech on the hub's and on the unit's own page,
// markers, roles, the invalid-address scan and banner, the doorbell, start and stop.

#include "tests/support/FileBytes.h"
#include "tests/support/PointerReach.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/WindowTest.h"
#include "LocalServer.h"
#include "PageClicks.h"
#include "UnitServer.h"
#include "RawServer.h"
#include "clock/TestClock.h"
#include "desktop/Pointer.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "forms/TestDialogs.h"
#include "net/AsyncFetch.h"
#include "net/Fetch.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/Doorbell.h"
#include "receive/Klingel1.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/Services.h"
#include "shell/TrayIcon.h"
#include "shell/hilfe1.h"
#include "speech/TestSpeech.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::receive::vergleich;

using talvek::test::writeRaw;

namespace {

QByteArray readBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

// Every file below dir with its size and time, to see what a run wrote.
QStringList snapshot(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        out << fi.filePath() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
                + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

using Click = test::PageClick;

} // namespace

Q_DECLARE_METATYPE(QList<qint64>)

class TestCentral : public talvek::test::WindowTest, test::UnitServer {
    Q_OBJECT

    net::FetchOptions fetchDefaults;

    QList<Click> clicks;
    QString address;

    TestClock &vclock() { return clock(); }
    // Timers counting besides the hub's clock, which runs from the hub's load to the end.
    int armedBesidesTheHubClock()
    {
        const bool hubClock = isLoaded<shell::Form3>() && vclock().isArmed(form<shell::Form3>().Timer7);
        return vclock().armedCount() - (hubClock ? 1 : 0);
    }
    QString k(int n) const { return files::programFile(QStringLiteral("K%1.txt").arg(n)); }
    void message(const QByteArray &bytes, const QString &role = QStringLiteral("Gast.txt"))
    {
        QVERIFY(server.put("z/" + address + "/" + role, bytes));
    }

    // The hub (with its speech page) and the central unit, with the page clicks recorded.
    vergleich &unit()
    {
        auto &hub = form<shell::Form3>();
        auto &z = form<vergleich>();
        test::watchPageClicks(hub.Browser, this, [this](const QString &e) { clicks << Click{vclock().now(), "hub", e}; });
        test::watchPageClicks(z.Browser, this, [this](const QString &e) { clicks << Click{vclock().now(), "vergleich", e}; });
        return z;
    }
    QList<Click> speechClicks() const
    {
        QList<Click> out;
        for (const Click &c : clicks)
            if (c.element.startsWith("user", Qt::CaseInsensitive))
                out << c;
        return out;
    }

private slots:
    void initTestCase()
    {
        startUnitServer();
        fetchDefaults = net::defaultFetchOptions();
    }

    void init()
    {
        if (!startWindowTest())
            return;
        // each poll's answer is in before the next tick runs
        test::answerEachTick(vclock());
        clicks.clear();
        address = QStringLiteral("test-central/%1").arg(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            address += "/" + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
        // the doorbell rings once, without a message box
        QVERIFY(writeRaw(files::programFile("Kling"), "False\r\nFalse\r\nTrue\r\n"));
    }

    void cleanup()
    {
        endWindowTest();
        net::setDefaultFetchOptions(fetchDefaults);
        if (serverError.isEmpty())
            server.settings.save(net::settingsFilePath());
    }

    // The window as the central unit needs it for its channels.
    void windowAndLoadState()
    {
        vergleich &z = unit();
        QCOMPARE(z.caption(), QStringLiteral("Zentrale-Empfangs-Einheit :"));
        QCOMPARE(z.place(), (Place{3000, 285, 8415, 5805}));
        QVERIFY(!z.showInTaskbar());
        QCOMPARE(placeOf(z.Combo1), (Place{1800, 600, 4935, 390}));
        QCOMPARE(placeOf(z.ComboG), (Place{1800, 1080, 4935, 390}));
        QCOMPARE(placeOf(z.start1), (Place{6840, 720, 1335, 300}));
        QCOMPARE(placeOf(z.startzeit2), (Place{6840, 1080, 1335, 300}));
        QCOMPARE(placeOf(z.Command5), (Place{960, 720, 855, 300}));
        QCOMPARE(placeOf(z.Command8), (Place{960, 1200, 855, 300}));
        QCOMPARE(placeOf(z.Picture28), (Place{1800, 360, 4935, 255}));
        const QStringList captions{z.start1->caption(), z.startzeit2->caption(), z.Command5->caption(),
                                   z.Command8->caption(), z.zeitalle->caption(), z.zeitstopalle->caption(),
                                   z.Labellese12->caption(), z.LabelStop->caption(), z.LabelLese->caption(),
                                   z.Label4x->caption(), z.Label5->caption(), z.Label6->caption(),
                                   z.Label9->caption(), z.Label10->caption(), z.Label11->caption(),
                                   z.Label2A->caption(), z.LabelAdresse->caption()};
        QCOMPARE(captions, (QStringList{"Lese Kanal &1", "Lese Kanal &2", "St&op 1", "St&op 2", "Lese   1 &+ 2",
                                        "&Stop 1+2", "  Lese 1+2", "Stop 1+2", "Lese K1:", "Als Gast",
                                        "Als  User1.", "Als User2.", "Als GAST", "Als USER1", "Als USER2",
                                        "Lese K2 als ....", "Adresse ist nicht gültig!"}));
        QCOMPARE(z.start1->toolTip(), QStringLiteral("Lese Kanal 1"));
        QCOMPARE(z.Command5->toolTip(), QStringLiteral("Stop Lese Kanal 1"));
        QCOMPARE(z.zeitstopalle->toolTip(), QStringLiteral("Stop K 1+2"));
        // channel 1 reads the address the hub shows (the hub loads first)
        QCOMPARE(z.Combo1->text(), QStringLiteral("talvek/test"));
        QCOMPARE(z.ComboG->text(), QString(27, ' ') + "Kanal 2:  Auswahl > > >");
        QCOMPARE(z.Text5->text(), QStringLiteral("#dingdong#\n"));
        QCOMPARE(z.Text1->text(), QStringLiteral("Text Kanal 1"));
        QCOMPARE(z.guu->caption(), QStringLiteral("/Gast.txt"));
        QVERIFY(z.Label9->visibleFlag() && !z.Label10->visibleFlag() && !z.Label11->visibleFlag());
        QVERIFY(z.Text3->text().isEmpty());
        QCOMPARE(z.Text2->text(), vergleich::pollUrl(QStringLiteral("talvek/test"), QStringLiteral("/Gast.txt")));
        for (QWidget *w : {(QWidget *)z.Picture3, (QWidget *)z.Picture4, (QWidget *)z.Picture7,
                           (QWidget *)z.Picture8, (QWidget *)z.Picture28, (QWidget *)z.Frame1})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QCOMPARE(z.Browser->pageName().toLower(), QStringLiteral("blank.htm"));
        QVERIFY(z.Browser->element("user2"));
        QCOMPARE(armedBesidesTheHubClock(), 0); // nothing polls until a start
    }

    // No control hides another from the pointer: as loaded, and with everything that can
    // come up over the channel rows shown at once (the banner, the running indicators, the
    // new-text markers, another role's green label). The speaker panel covers the left
    // launcher column on purpose (test_zentrale).
    void noControlHidesAnotherFromThePointer()
    {
        vergleich &z = unit();
        z.show();
        QApplication::setActiveWindow(&z);
        QVERIFY(QTest::qWaitForWindowActive(&z));
        const QStringList rows{"Combo1", "ComboG", "start1", "startzeit2", "Command5", "Command8", "Text9"};
        const auto check = [&z, &rows](const char *layout) {
            const test::PointerReach reach = test::pointerReach(&z);
            for (const QString &name : rows)
                QVERIFY2(reach.checked.contains(name), qPrintable(QString::fromLatin1(layout) + ": " + name));
            QVERIFY2(reach.covered.isEmpty(), qPrintable(QString::fromLatin1(layout) + ": " + reach.covered.join("; ")));
            QVERIFY2(!reach.checked.contains("zeitalle") && !reach.checked.contains("LADE"), "helpers on the screen");
        };
        check("loaded");
        for (QWidget *w : {(QWidget *)z.Picture28, (QWidget *)z.Picture3, (QWidget *)z.Picture4,
                           (QWidget *)z.Picture7, (QWidget *)z.Picture8})
            w->show();
        QTest::mouseClick(z.Label6, Qt::LeftButton);
        QVERIFY(z.Label11->visibleFlag());
        check("everything shown");
    }

    // A new message: stored at the poll, spoken 1000 ms later on the channel's page, the
    // marker shown for 5000 ms; the same text again (in other letters' case) is not new.
    void newMessageStoredSpokenMarked_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("element");
        QTest::newRow("channel 1 on the hub's page") << 1 << "hub" << "user1";
        QTest::newRow("channel 2 on its own page") << 2 << "vergleich" << "user2";
    }
    void newMessageStoredSpokenMarked()
    {
        QFETCH(int, channel);
        QFETCH(QString, host);
        QFETCH(QString, element);
        needServer();
        vergleich &z = unit();
        // Windows-1252, as message files are
        const QByteArray text = "# Standart Sprecher  1#\r\nHallo Welt, gr\xfc\xdf dich\r\n";
        message(text);
        (channel == 1 ? z.Combo1 : z.ComboG)->setText(address);
        auto *marker = channel == 1 ? z.Picture8 : z.Picture7;
        auto *running = channel == 1 ? z.Picture3 : z.Picture4;
        (channel == 1 ? z.start1 : z.startzeit2)->press();
        QVERIFY(running->visibleFlag());
        vclock().advance(2999);
        QCOMPARE(readBytes(k(channel)), QByteArray("<missing>"));
        vclock().advance(1);
        QCOMPARE(readBytes(k(channel)), text + "\r\n");
        QVERIFY(marker->visibleFlag());
        vclock().advance(999);
        QVERIFY(speechClicks().isEmpty());
        vclock().advance(1);
        QCOMPARE(speechClicks(), (QList<Click>{{4000, host, element}}));
        QVERIFY(m_env->speech.service.texts().join("|").contains("Hallo Welt, grüß dich"));
        vclock().advance(3999);
        QVERIFY(marker->visibleFlag());
        vclock().advance(1);
        QVERIFY(!marker->visibleFlag());

        // only the letter case changes: not new
        message("# STANDART sprecher  1#\r\nhallo welt, GR\xdc\xdf dich\r\n");
        vclock().advance(6000);
        QCOMPARE(speechClicks().size(), 1);
        QVERIFY(!marker->visibleFlag());
        QCOMPARE(readBytes(k(channel)), text + "\r\n");
        // a real change is new again
        message("Neu\n");
        vclock().advance(3000);
        QCOMPARE(readBytes(k(channel)), QByteArray("Neu\n\r\n"));
        vclock().advance(1000);
        QCOMPARE(speechClicks().size(), 2);
        QCOMPARE(speechClicks().last().host, host);
        (channel == 1 ? z.Command5 : z.Command8)->press();
        QVERIFY(!running->visibleFlag());
        QCOMPARE(cues(), QStringList{"Pssst"});
        vclock().advance(10000);
        QCOMPARE(speechClicks().size(), 2);
    }

    // 60000 bytes on the server: 50000 bytes of text in K1.txt.
    void longMessageIsCut()
    {
        needServer();
        vergleich &z = unit();
        QByteArray big(60000, 'x');
        for (int i = 0; i < big.size(); i += 80)
            big[i] = ' ';
        message(big);
        z.Combo1->setText(address);
        z.start1->press();
        vclock().advance(3000);
        QCOMPARE(readBytes(k(1)), big.left(50000) + "\r\n");
        QCOMPARE(z.channel1->text().size(), 50000);
    }

    // A new text that K1.txt cannot take: the channel says so once in the help window and
    // speaks nothing; stored when the file can be written again.
    void failedStoreShowsHelp()
    {
        needServer();
        vergleich &z = unit();
        QVERIFY(QDir().mkpath(k(1))); // a folder in the file's place
        message("Neu\n");
        z.Combo1->setText(address);
        z.start1->press();
        vclock().advance(3000 + 1000);
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), receive::storeFailedSentence(receive::channelSpec(1)));
        QVERIFY(speechClicks().isEmpty());
        QVERIFY(QDir().rmdir(k(1)));
        vclock().advance(3000 + 1000);
        QCOMPARE(readBytes(k(1)), QByteArray("Neu\n\r\n"));
        QCOMPARE(speechClicks().size(), 1);
    }

    // "#dingdong#" with one line feed rings the doorbell 2000 ms after the text came, also
    // when channel 1 is stopped meanwhile; with CR LF it does not.
    void doorbell_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("stopAfter");
        QTest::addColumn<bool>("rings");
        QTest::newRow("code and LF") << QByteArray("#dingdong#\n") << false << true;
        QTest::newRow("capitals, stopped at once") << QByteArray("#DINGDONG#\n") << true << true;
        QTest::newRow("code and CR LF") << QByteArray("#dingdong#\r\n") << false << false;
        QTest::newRow("code with more text") << QByteArray("#dingdong#\nHallo\n") << false << false;
    }
    void doorbell()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, stopAfter);
        QFETCH(bool, rings);
        needServer();
        vergleich &z = unit();
        message(text);
        z.Combo1->setText(address);
        z.start1->press();
        vclock().advance(3000);
        QCOMPARE(readBytes(k(1)), text + "\r\n");
        if (stopAfter)
            z.Command5->press();
        vclock().advance(1999);
        QVERIFY(!isLoaded<receive::Klingel1>());
        vclock().advance(1);
        QCOMPARE(isLoaded<receive::Klingel1>(), rings);
        QVERIFY(!z.Timer9->isEnabled() || z.Timer9->interval() == 0 || !z.doorbell->isPending());
    }

    // Stop within 1000 ms of a new text: stored and marked, never spoken.
    void stopBeforeSpeechSpeaksNothing()
    {
        needServer();
        vergleich &z = unit();
        message("Hallo\n");
        z.Combo1->setText(address);
        z.start1->press();
        vclock().advance(3500);
        QCOMPARE(readBytes(k(1)), QByteArray("Hallo\n\r\n"));
        z.Command5->press();
        vclock().advance(20000);
        QVERIFY(speechClicks().isEmpty());
        QVERIFY(!z.Picture8->visibleFlag()); // hidden on time all the same
        QVERIFY(!z.Picture3->visibleFlag());
    }

    // A start on an address the server does not have: its error page is never a text
    // (nothing stored or spoken), and the next start shows the banner and stops the
    // speaker page. An address whose folder is there without a message shows none.
    void missingAddressShowsBanner()
    {
        needServer();
        vergleich &z = unit();
        QVERIFY(QDir().mkpath(server.webRoot + "/z/" + address + "/leer"));
        z.Combo1->setText(address + "/leer");
        z.start1->press();
        vclock().advance(9000);
        z.Command5->press();
        z.start1->press();
        QVERIFY(!z.Picture28->visibleFlag());
        z.Command5->press();

        z.Combo1->setText(address + "/gibtsnicht");
        z.start1->press();
        QVERIFY(!z.Picture28->visibleFlag());
        vclock().advance(9000);
        QCOMPARE(z.channel1->text(), QStringLiteral("Text Kanal 1")); // as it was
        QVERIFY(z.channel1->addressMissing());
        QVERIFY(!QFileInfo::exists(k(1)));
        QVERIFY(speechClicks().isEmpty());
        z.Command5->press();
        clicks.clear();
        z.start1->press();
        QVERIFY(z.Picture28->visibleFlag());
        QCOMPARE(z.LabelAdresse->caption(), QStringLiteral("Adresse ist nicht gültig!"));
        QCOMPARE(clicks, (QList<Click>{{vclock().now(), "vergleich", "stop"}}));
        QVERIFY(z.channel1->isRunning()); // it runs all the same
        // its text only stops the speaker page; the red strip also hides it
        clicks.clear();
        QTest::mouseClick(z.LabelAdresse, Qt::LeftButton);
        QVERIFY(z.Picture28->visibleFlag());
        QTest::mouseClick(z.Picture28, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(!z.Picture28->visibleFlag());
        QCOMPARE(clicks, (QList<Click>{{vclock().now(), "vergleich", "stop"}, {vclock().now(), "vergleich", "stop"}}));
        // any address change hides it
        z.start1->press();
        QVERIFY(z.Picture28->visibleFlag());
        z.ComboG->setText("soz");
        QVERIFY(!z.Picture28->visibleFlag());
    }

    // Characters that a URL would read otherwise stand for themselves in an address: the
    // channel reads the folder of exactly that name.
    void addressCharacters_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks") << "Suche Arbeit  am Ort";
        QTest::newRow("umlauts") << "Bücher/Größe";
        QTest::newRow("fragment mark") << "Nr#1";
        QTest::newRow("query mark") << "wer?wo";
        QTest::newRow("percent") << "100%";
        QTest::newRow("percent escape") << "a%20b";
        QTest::newRow("other marks") << "a+b;c&d=e,f'g(h)!~";
    }
    void addressCharacters()
    {
        QFETCH(QString, folder);
        needServer();
        vergleich &z = unit();
        const QByteArray text = files::toAnsi("Nachricht für " + folder + "\r\n");
        QVERIFY(server.put("z/" + address + "/" + folder + "/Gast.txt", text));
        QVERIFY(server.put("z/" + address + "/Gast.txt", "falscher Ordner"));
        z.Combo1->setText(address + "/" + folder);
        z.start1->press();
        vclock().advance(3000);
        QCOMPARE(readBytes(k(1)), text + "\r\n");
    }

    // The scan of a start: the first word decides; too many words give the box.
    void scan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("tooMany");
        auto words = [](int n) {
            QStringList w;
            for (int i = 0; i < n; ++i)
                w << "w";
            return w.join("  ") + " ";
        };
        QTest::newRow("<?xml and a blank") << "<?xml version=\"1.0\"?>" << true << false;
        QTest::newRow("<?xml alone") << "<?xml" << true << false;
        QTest::newRow("capitals") << "<?XML version" << false << false;
        QTest::newRow("leading blank") << " <?xml version" << false << false;
        QTest::newRow("line end after it") << "<?xml\nversion" << false << false;
        QTest::newRow("501 words") << "<?xml " + words(500) << true << false;
        QTest::newRow("502 words") << "<?xml " + words(501) << false << true;
    }
    void scan()
    {
        QFETCH(QString, text);
        QFETCH(bool, banner);
        QFETCH(bool, tooMany);
        vergleich &z = unit();
        z.ComboG->setText("soz/suche");
        z.channel2->setText(text);
        z.startzeit2->press();
        QCOMPARE(z.Picture28->visibleFlag(), banner);
        QCOMPARE(m_env->dialogs.d.boxes.size(), tooMany ? 1 : 0);
        if (tooMany)
            QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Zu viele Befehle!"));
        else
            QCOMPARE(z.Listscan2->count(), qMin<int>(501, vergleich::scanWords(text, 501, nullptr).size()));
        QVERIFY(z.channel2->isRunning());
    }

    // A server that fails: down, taking the connection and never answering, answering with
    // an error, or cutting its answer short. Each (within the fetch's time-out, shortened
    // here for speed) is no text: nothing is stored or spoken and the text box keeps its
    // text; a 200 answer is the text.
    void serverFaults_data()
    {
        QTest::addColumn<int>("kind"); // 0 nobody listens, 1 never answers, 2 answers reply
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("text");
        const auto answer = [](const QByteArray &head, const QByteArray &body) { return test::httpAnswer(head, body); };
        QTest::newRow("nobody listens") << 0 << QByteArray() << QByteArray();
        QTest::newRow("never answers") << 1 << QByteArray() << QByteArray();
        QTest::newRow("500 with a page") << 2 << answer("500 Internal Server Error", "Fehler im Server\n")
                                         << QByteArray();
        QTest::newRow("200 with a text") << 2 << answer("200 OK", "Hallo vom Server\n")
                                         << QByteArray("Hallo vom Server\n");
        QTest::newRow("answer cut short")
            << 2 << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nnur ein Teil")
            << QByteArray();
    }
    void serverFaults()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, text);
        test::RawServer raw(reply); // silent without a reply: the kernel takes the connection
        net::FetchOptions quick = net::defaultFetchOptions();
        quick.connectTimeoutMs = 500;
        quick.totalTimeoutMs = 1000;
        net::setDefaultFetchOptions(quick);
        net::ServerSettings faulty = server.settings;
        faulty.host = "127.0.0.1";
        faulty.httpPort = kind == 0 ? testing::deadPort() : raw.port();
        QVERIFY(faulty.save(net::settingsFilePath()));
        vergleich &z = unit();
        z.Combo1->setText(address);
        QVERIFY(z.Text2->text().contains(QString::number(faulty.httpPort)));
        QSignalSpy failures(z.channel1, &receive::Channel::fetchFailed);
        z.start1->press();
        vclock().advance(3000);
        // The poll's fetch is over by itself (the tick waits for its answer, and gives up
        // long after the fetch's time-out): nothing is pending any more.
        QCOMPARE(net::runningFetches(), 0);
        QVERIFY(!z.channel1->isFetching());
        const bool failed = text.isEmpty();
        QCOMPARE(failures.size(), failed ? 1 : 0);
        // The silent server: the fetch waited for it and its own time-out ended it.
        if (kind == 1)
            QVERIFY2(failures.at(0).at(0).toString().contains(QLatin1String("timed out"), Qt::CaseInsensitive),
                     qPrintable(failures.at(0).at(0).toString()));
        QCOMPARE(readBytes(k(1)), failed ? QByteArray("<missing>") : text + "\r\n");
        QCOMPARE(z.channel1->text(), failed ? QStringLiteral("Text Kanal 1") : QString::fromLatin1(text));
        QCOMPARE(z.Text1->text(), z.channel1->text());
        QCOMPARE(z.cursor().shape(), Qt::ArrowCursor); // no hourglass once the answer is in
        vclock().advance(1000);
        QCOMPARE(speechClicks().size(), failed ? 0 : 1);
        QVERIFY(z.channel1->isRunning());
    }

    // The hourglass shows while either channel's fetch is pending, and only then.
    void hourglassWhileEitherChannelFetches()
    {
        needServer();
        test::RawServer silent;
        net::FetchOptions quick = net::defaultFetchOptions();
        quick.connectTimeoutMs = quick.totalTimeoutMs = 1000;
        net::setDefaultFetchOptions(quick);
        vergleich &z = unit();
        message("Hallo\n");
        z.ComboG->setText(address);
        z.Text2->setText(QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(silent.port()));
        z.start1->press();
        z.startzeit2->press();
        vclock().setAfterTick(nullptr); // the fetches stay pending
        vclock().advance(3000);
        QVERIFY(z.channel1->isFetching() && z.channel2->isFetching());
        QCOMPARE(z.cursor().shape(), Qt::WaitCursor);
        QTRY_VERIFY(!z.channel2->isFetching());
        QCOMPARE(readBytes(k(2)), QByteArray("Hallo\n\r\n"));
        QVERIFY(z.channel1->isFetching());
        QCOMPARE(z.cursor().shape(), Qt::WaitCursor);
        QTRY_VERIFY(!z.channel1->isFetching());
        QCOMPARE(z.cursor().shape(), Qt::ArrowCursor);
    }

    // Addresses that are no folder name: no crash, no hang, no request, nothing written
    // outside the program folder. Blanks and umlauts are addresses (encoded on the wire).
    void badAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("polls");
        QTest::newRow("blanks") << "soz/suche arbeit" << true;
        QTest::newRow("umlauts") << "soz/Bücher/Größe" << true;
        QTest::newRow("dot dot") << "../../../etc" << false;
        QTest::newRow("dot dot inside") << "soz/../../x" << false;
        QTest::newRow("leading slash") << "/etc/passwd" << false;
        QTest::newRow("control characters") << QString("soz\r\n/x\t") << false;
        QTest::newRow("nul") << QString("soz") + QChar(0) + "x" << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot folders") << "soz/./." << false;
        QTest::newRow("trailing blank") << "Suche Arbeit  am Ort " << false;
        QTest::newRow("direction override") << QString("soz/") + QChar(0x202E) + "x" << false;
        QTest::newRow("backslash") << "soz\\x" << false;
    }
    void badAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, polls);
        needServer();
        vergleich &z = unit();
        const QString outside = m_env->outside();
        const QString prog = files::programFolderPath();
        auto outsideFiles = [&] {
            QStringList all = snapshot(outside);
            all.removeIf([&](const QString &s) { return s.startsWith(prog + "/"); });
            return all;
        };
        const QStringList before = outsideFiles();
        // Other tests send into the address folders (below z/, and the contact programs'
        // number folders) meanwhile; everything else of the server stays as it is.
        const auto serverFiles = [this] {
            QStringList files = snapshot(server.webRoot);
            files.removeIf([this](const QString &f) {
                for (const char *sent : {"/z/", "/p/private/", "/ot/ohnetext/otot/"})
                    if (f.startsWith(server.webRoot + QLatin1String(sent)))
                        return true;
                return false;
            });
            return files;
        };
        const QStringList serverBefore = serverFiles();

        for (auto [box, start] : {std::pair{z.Combo1, z.start1}, std::pair{z.ComboG, z.startzeit2}}) {
            box->setText("x"); // a change even for the empty address
            box->setText(address);
            start->press();
        }
        QCOMPARE(z.Text2->text().isEmpty(), !polls);
        QCOMPARE(z.Text3->text().isEmpty(), !polls);
        QCOMPARE(z.channel1->isRunning(), polls);
        QCOMPARE(z.channel2->isRunning(), polls);
        QCOMPARE(z.Picture28->visibleFlag(), !polls);
        vclock().advance(7000);
        // Polled or not, nothing came: the server's page of a missing file is no text.
        QCOMPARE(z.channel1->text(), QStringLiteral("Text Kanal 1"));
        QVERIFY(!QFileInfo::exists(k(1)));
        QVERIFY(!QFileInfo::exists(k(2)));
        QCOMPARE(outsideFiles(), before);
        QCOMPARE(serverFiles(), serverBefore);
    }

    // Both channels together, with their cues in order.
    void startAndStopBoth()
    {
        vergleich &z = unit();
        z.Combo1->setText("soz/a");
        z.ComboG->setText("soz/b");
        QTest::mouseClick(z.Labellese12, Qt::LeftButton);
        QCOMPARE(cues(), QStringList{"ok"});
        QVERIFY(z.channel1->isRunning() && z.channel2->isRunning());
        QVERIFY(z.Picture3->visibleFlag() && z.Picture4->visibleFlag());
        QTest::mouseClick(z.LabelStop, Qt::LeftButton);
        QCOMPARE(cues(), (QStringList{"ok", "Pssst", "Pssst", "Pssst"}));
        QVERIFY(!z.channel1->isRunning() && !z.channel2->isRunning());
        QVERIFY(!z.Picture3->visibleFlag() && !z.Picture4->visibleFlag());
        z.zeitalle->press();
        QVERIFY(z.channel1->isRunning() && z.channel2->isRunning());
        z.Command8->press();
        QVERIFY(z.channel1->isRunning() && !z.channel2->isRunning());
        z.zeitstopalle->press();
        QCOMPARE(cues(), (QStringList{"ok", "Pssst", "Pssst", "Pssst", "ok", "Pssst", "Pssst", "Pssst", "Pssst"}));
        QCOMPARE(armedBesidesTheHubClock(), 0);
    }

    // The role chooses the file of the address folder; the server answers each role's file.
    void roles()
    {
        needServer();
        vergleich &z = unit();
        const QString base = server.settings.httpUrl("/z/" + address);
        z.Combo1->setText(address);
        QCOMPARE(z.Text2->text(), base + "/Gast.txt");
        QTest::mouseClick(z.Label5, Qt::LeftButton);
        QCOMPARE(z.Text2->text(), base + "/user1.txt");
        QCOMPARE(z.guu->caption(), QStringLiteral("/user1.txt"));
        QVERIFY(!z.Label9->visibleFlag() && z.Label10->visibleFlag() && !z.Label11->visibleFlag());
        z.Combo1->setText(address + "/x"); // typing keeps the role
        QCOMPARE(z.Text2->text(), base + "/x/user1.txt");
        z.Text2->setText("file:///nirgends/K.txt"); // another unit's whole URL is polled unchanged
        QCOMPARE(z.channel1->url(), QStringLiteral("file:///nirgends/K.txt"));
        QTest::mouseClick(z.Label6, Qt::LeftButton); // a role click rebuilds it
        QCOMPARE(z.Text2->text(), base + "/x/user2.txt");
        QVERIFY(z.Label11->visibleFlag() && !z.Label10->visibleFlag());
        QTest::mouseClick(z.Label4x, Qt::LeftButton);
        QCOMPARE(z.Text2->text(), base + "/x/Gast.txt");

        // channel 2: a change is Gast, Enter is User 1 (and starts), Label2A is User 2
        z.show();
        QApplication::setActiveWindow(&z);
        z.ComboG->setText(address);
        QCOMPARE(z.Text3->text(), base + "/Gast.txt");
        QCOMPARE(z.Label2A->caption(), QStringLiteral("Kanal2 = Gast"));
        z.ComboG->setFocus();
        QTest::keyClick(z.ComboG, Qt::Key_Return);
        QCOMPARE(z.Text3->text(), base + "/user1.txt");
        QCOMPARE(z.Label2A->caption(), QStringLiteral("Kanal2 = User1"));
        QVERIFY(z.channel2->isRunning());
        QCOMPARE(z.Text9->text(), address);
        QVERIFY(form<send::Gast1>().Combo2->text() != address);
        QTest::keyClick(z.ComboG, Qt::Key_A);
        QCOMPARE(z.Text3->text(), base + "a/Gast.txt");
        QCOMPARE(z.Label2A->caption(), QStringLiteral("Kanal2 = Gast"));
        QTest::mouseClick(z.Label2A, Qt::LeftButton);
        QCOMPARE(z.Text3->text(), base + "a/user2.txt");
        QCOMPARE(z.Label2A->caption(), QStringLiteral("Kanal2 = User2"));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), address + "a");

        // the poll reads the chosen role's file
        message("Nachricht an User 2\n", "user2.txt");
        message("Nachricht an Gast\n", "Gast.txt");
        z.ComboG->setText(address);
        QTest::mouseClick(z.Label2A, Qt::LeftButton);
        vclock().advance(3000);
        QCOMPARE(readBytes(k(2)), QByteArray("Nachricht an User 2\n\r\n"));

        // Enter in Combo1 starts channel 1 and copies the address into the send unit
        z.Combo1->setText(address);
        z.Combo1->setFocus();
        QTest::keyClick(z.Combo1, Qt::Key_Return);
        QVERIFY(z.channel1->isRunning());
        QCOMPARE(form<send::Gast1>().Combo2->text(), address);
        QCOMPARE(z.Text9->text(), address);
    }

    // Help sentences of the channel controls.
    void helpSentences()
    {
        vergleich &z = unit();
        auto help = [] { return form<shell::hilfe1>().HLabel1->caption(); };
        auto over = [](QWidget *w) {
            QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        };
        const QList<std::pair<QWidget *, QString>> table{
            {z.start1, "Lese Kanal 1"},
            {z.startzeit2, "Lese Kanal 2"},
            {z.Command5, "Stop Kanal 1."},
            {z.Command8, "Stop Kanal 2."},
            {z.Label4x, "Als Gast lesen:"},
            {z.Label5, "Als User1 lesen:"},
            {z.Label6, "Als User2 lesen:"},
            {z.Label9, "Lese jetzt Kanal 1 als Gast:"},
            {z.Label10, "Lese jetzt Kanal 1 als User1:"},
            {z.Label11, "Lese jetzt Kanal 1 als User2 :"},
            {z.Label2A, "Lese K2 als ...."},
            {z.Labellese12, "Lese Kanal 1 und 2:"},
            {z.LabelStop, "Stop das lesen von Kanal 1 und 2 :"},
            {z.zeitalle, "Lese  Kanal 1 und 2."},
            {z.zeitstopalle, "Stop Kanal 1 und  2."},
            {z.Text2, "Adresse von Kanal 1."},
            {z.Text3, "Adresse von Kanal 2."},
            {z.guu, "/Gast.txt"},
        };
        for (const auto &[w, sentence] : table) {
            over(w);
            QCOMPARE(help(), sentence);
        }
        z.Combo1->setText("soz/suche/arbeit");
        QCOMPARE(help(), QStringLiteral("soz/suche/arbeit"));
    }
};

QTEST_MAIN(TestCentral)
#include "test_central.moc"

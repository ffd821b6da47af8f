// The recording unit vergleich2 with channels 3 and 4, against the real local message
// server, on the virtual clock: recordings of channel 3's new texts, roles, start and
// stop, the recordings browser's reading aloud, the layouts.

#include "tests/support/Contrast.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/WindowTest.h"
#include "LocalServer.h"
#include "PageClicks.h"
#include "UnitServer.h"
#include "clock/TestClock.h"
#include "desktop/Sound.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/PopupMenus.h"
#include "net/AsyncFetch.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/RecordingStore.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "shell/Form3.h"
#include "speech/TestSpeech.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::receive::RecordingStore;
using talvek::receive::vergleich2;

namespace {

QByteArray readBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

using Click = test::PageClick;

const QDateTime kWall(QDate(2024, 12, 10), QTime(15, 42, 0));

} // namespace

class TestVergleich2 : public talvek::test::WindowTest, test::UnitServer {
    Q_OBJECT


    QList<Click> clicks;
    QString address;

    TestClock &vclock() { return clock(); }
    QString kasten() const { return RecordingStore().folder(); }
    void message(const QByteArray &bytes, const QString &role = QStringLiteral("Gast.txt"))
    {
        QVERIFY(server.put("z/" + address + "/" + role, bytes));
    }
    QList<Click> speechClicks(const QString &prefix = QString()) const
    {
        QList<Click> out;
        for (const Click &c : clicks)
            if (c.element != "stop" && c.element.startsWith(prefix))
                out << c;
        return out;
    }
    // The recordings in kasten with their bytes.
    QMap<QString, QByteArray> recordings() const
    {
        QMap<QString, QByteArray> out;
        for (const QString &name : QDir(kasten()).entryList({"*.txt"}, QDir::Files))
            out.insert(name, readBytes(kasten() + "/" + name));
        return out;
    }

    // The hub (with its speech page) and the recording unit, with the page clicks recorded.
    vergleich2 &unit()
    {
        auto &hub = form<shell::Form3>();
        auto &w = form<vergleich2>();
        for (auto [host, name] : {std::pair{hub.Browser, QStringLiteral("hub")}, std::pair{w.Browser, QStringLiteral("vergleich2")}})
            test::watchPageClicks(host, this, [this, name](const QString &e) { clicks << Click{vclock().now(), name, e}; });
        return w;
    }
    // Channel 3 on the test's address, started; its first poll is 3000 ms later.
    void start3(vergleich2 &w)
    {
        w.Combo3->setText(address);
        w.start1->press();
        QVERIFY(w.channel3->isRunning());
    }

private slots:
    void initTestCase() { startUnitServer(); }

    void init()
    {
        if (!startWindowTest())
            return;
        test::answerEachTick(vclock());
        vclock().setLocalDateTime(kWall);
        clicks.clear();
        address = QStringLiteral("test-vergleich2/%1").arg(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            address += "/" + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())));
    }

    void cleanup() { endWindowTest(); }

    // As created: short layout, the upper button of each pair, recording off, nothing
    // polling; the layouts switch the height and the pairs.
    void createdAndLayouts()
    {
        vergleich2 &w = unit();
        QCOMPARE(w.caption(), QStringLiteral("Lese Kanal 3+4 + Aufzeichnung:"));
        QCOMPARE(w.place(), (Place{975, 255, 10245, 2025}));
        QVERIFY(!w.showInTaskbar());
        QCOMPARE(w.Frame1->title(), QString()); // no caption at the first creation
        QVERIFY(w.Option1->value() && !w.Option2->value());
        for (QWidget *c : {(QWidget *)w.Label3, (QWidget *)w.mini, (QWidget *)w.KASTENZU, (QWidget *)w.Picture3,
                           (QWidget *)w.Picture4, (QWidget *)w.Picture28, (QWidget *)w.Label9})
            QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
        QVERIFY(!w.Aufzeichenung->isHidden() && !w.kasten->isHidden());
        QVERIFY(w.List2A->items().isEmpty());
        QCOMPARE(w.Timer9->interval(), 0);
        QVERIFY(!w.channel3->isRunning() && !w.channel4->isRunning());
        QCOMPARE(w.Text8->text(), QStringLiteral("Section1"));
        QCOMPARE(w.Browser->pageName().toLower(), QStringLiteral("blank.htm"));
        QVERIFY(form<shell::Form3>().Browser->element(vergleich2::kPlayElement));

        w.Aufzeichenung->press();
        QCOMPARE(w.place().height, 7920);
        QVERIFY(w.Aufzeichenung->isHidden() && !w.mini->isHidden());
        w.mini->press();
        QCOMPARE(w.place().height, 2025);
        QVERIFY(!w.Aufzeichenung->isHidden() && w.mini->isHidden());
        w.kasten->press();
        QCOMPARE(placeOf(w.Frame2).left, 120);
        QVERIFY(w.kasten->isHidden() && !w.KASTENZU->isHidden());
        w.KASTENZU->press();
        QVERIFY(placeOf(w.Frame2).left > 10245);
        QCOMPARE(cues(), (QStringList{"maxi", "mini", "maxi", "mini"}));

        w.Option2->setValue(true);
        QVERIFY(!w.Label3->isHidden());
        w.Option1->setValue(true);
        QVERIFY(w.Label3->isHidden());
    }

    // The recordings browser's fields and lists show their text: a text typed, a line and a
    // recording's name stand out from the field behind them (as drawn, not as set).
    void fieldsShowTheirText()
    {
        vergleich2 &w = unit();
        w.Aufzeichenung->press();
        w.Text6->setText(QStringLiteral("Hallo Welt, das ist meine Nachricht"));
        w.List2A->addItem(QStringLiteral("Eine Zeile der Aufnahme"));
        w.File1->addItem(QStringLiteral("13.12.2026.20.UR58+07.txt"));
        w.Text23->setText(QStringLiteral("13.12.2026.txt"));
        for (QWidget *field : std::initializer_list<QWidget *>{w.Text6, w.List2A, w.File1, w.Text23}) {
            const double contrast = test::textContrast(field);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: contrast %2").arg(field->objectName()).arg(contrast)));
        }
    }

    // Roles of both channels. Channel 4: a typed address read with Enter is User2, with
    // "Lese Kanal &4" Gast, one chosen from the list User1, and Label13 makes it Gast.
    void roleMatrix_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("running");
        QTest::newRow("typed, Enter") << "typeEnter" << "/user2.txt" << "< User2" << true;
        QTest::newRow("typed, start button") << "typeStart" << "/Gast.txt" << "< Gast" << true;
        QTest::newRow("chosen from the list") << "choose" << "/user1.txt" << "< User1" << false;
        QTest::newRow("chosen, then Label13") << "chooseLabel" << "/Gast.txt" << "< Gast" << false;
        QTest::newRow("typed, Enter, then a key") << "typeEnterKey" << "x/Gast.txt" << "< Gast" << true;
    }
    void roleMatrix()
    {
        QFETCH(QString, how);
        QFETCH(QString, role);
        QFETCH(QString, caption);
        QFETCH(bool, running);
        vergleich2 &w = unit();
        w.show();
        QApplication::setActiveWindow(&w);
        const QString base = server.settings.httpUrl("/z/soz/b");
        if (how.startsWith("type")) {
            w.Combo4->setFocus();
            w.Combo4->setText(QString());
            QTest::keyClicks(w.Combo4, "soz/b");
            QCOMPARE(w.Combo4->text(), QStringLiteral("soz/b"));
            if (how.startsWith("typeEnter"))
                QTest::keyClick(w.Combo4, Qt::Key_Return);
            else
                w.startzeit2->press();
            if (how == "typeEnterKey")
                QTest::keyClick(w.Combo4, Qt::Key_X);
        } else {
            w.Combo4->addItem("soz/b");
            w.Combo4->setListIndex(w.Combo4->listCount() - 1);
            if (how == "chooseLabel")
                QTest::mouseClick(w.Label13, Qt::LeftButton);
        }
        QCOMPARE(w.Combo2->text(), base + role);
        QCOMPARE(w.channel4->url(), base + role);
        QCOMPARE(w.Label13->caption(), caption);
        QCOMPARE(w.channel4->isRunning(), running);
        QVERIFY(!w.channel3->isRunning());

        // channel 3: the labels choose, any address change goes back to Gast
        w.Combo3->setText("soz/b");
        QTest::mouseClick(w.Label5, Qt::LeftButton);
        QCOMPARE(w.Combo1->text(), base + "/user1.txt");
        QVERIFY(w.Label10->visibleFlag() && !w.Label9->visibleFlag());
        w.Combo3->setText("soz/c");
        QCOMPARE(w.Combo1->text(), server.settings.httpUrl("/z/soz/c") + "/Gast.txt");
        QVERIFY(w.Label9->visibleFlag() && !w.Label10->visibleFlag() && !w.Label11->visibleFlag());
        QVERIFY(!w.channel3->isRunning()); // a written address does not start it
    }

    // "Lese K 3+4" plays its cue, then starts channel 3, then channel 4; "Stop K 3+4"
    // plays its cue, then stops channel 3, then channel 4, each stop with its own cue.
    void startAndStopBoth()
    {
        vergleich2 &w = unit();
        w.Combo3->setText(address);
        w.Combo4->setText(address);
        QStringList log; // each change of a channel's running state, with the cues before it
        for (auto [ch, n] : {std::pair{w.channel3, 3}, std::pair{w.channel4, 4}})
            connect(ch, &receive::Channel::runningChanged, this, [this, &log, n = n](bool on) {
                log << QStringLiteral("%1 %2 after %3")
                           .arg(QString::number(n), on ? QStringLiteral("an") : QStringLiteral("aus"), cues().join(u','));
            });
        w.zeitalle->press();
        QVERIFY(w.Picture3->visibleFlag() && w.Picture4->visibleFlag());
        w.zeitstopalle->press();
        QVERIFY(!w.channel3->isRunning() && !w.channel4->isRunning());
        QCOMPARE(log, (QStringList{"3 an after ok", "4 an after ok", "3 aus after ok,Pssst", "4 aus after ok,Pssst,Pssst"}));
        QCOMPARE(cues(), (QStringList{"ok", "Pssst", "Pssst", "Pssst"}));
    }

    // The banner Picture28 comes up, and the speech page stops, where an address gives no
    // URL or a scan box holds the server's error-page mark; a new address in either box
    // takes it down. A good address started shows none.
    void banner_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("shown");
        QTest::newRow("channel 3, bad address") << "bad3" << true;
        QTest::newRow("channel 4, bad address") << "bad4" << true;
        QTest::newRow("error page in scan box 1") << "scan1" << true;
        QTest::newRow("error page chosen in scan list 2") << "scan2" << true;
        QTest::newRow("channel 3, good address") << "good3" << false;
    }
    void banner()
    {
        QFETCH(QString, how);
        QFETCH(bool, shown);
        vergleich2 &w = unit();
        if (how == "bad3" || how == "good3") {
            w.Combo3->setText(how == "bad3" ? QStringLiteral("../x") : address);
            w.start1->press();
        } else if (how == "bad4") {
            w.Combo4->setText(QStringLiteral("../x"));
            w.startzeit2->press();
        } else if (how == "scan1") {
            w.TextscannK1->setText(QStringLiteral("<?xml"));
        } else {
            w.Listscan2->addItem(QStringLiteral("<?xml"));
            w.Listscan2->setListIndex(0);
            QCOMPARE(w.TextscannK2->text(), QStringLiteral("<?xml"));
        }
        QCOMPARE(w.Picture28->visibleFlag(), shown);
        QCOMPARE(clicks.contains(Click{0, "hub", "stop"}), shown);
        if (!shown)
            return;
        w.Combo4->setText(address);
        QVERIFY(!w.Picture28->visibleFlag());
        w.Picture28->show();
        w.Combo3->setText(address);
        QVERIFY(!w.Picture28->visibleFlag());
    }

    // The hidden rows: List1 and List2 follow the compare lists of channels 3 and 4;
    // vergleich1 reports a text already there, TREF selects the first entry, loeschList3
    // empties List1; zurueckF narrows the central unit with its cue.
    void hiddenRows()
    {
        vergleich2 &w = unit();
        for (receive::Channel *ch : {w.channel3, w.channel4}) {
            ch->setText(QStringLiteral("Eins"));
            ch->addToCompareList();
            ch->setText(QStringLiteral("Zwei"));
        }
        QVERIFY(w.channel3->compareList().contains(QStringLiteral("Eins")));
        QCOMPARE(w.List1->items(), w.channel3->compareList());
        QCOMPARE(w.List2->items(), w.channel4->compareList());
        w.Text5->setText(QStringLiteral("Zwei"));
        w.vergleich1->press();
        QVERIFY(boxes().isEmpty());
        w.Text5->setText(QStringLiteral("Eins"));
        w.vergleich1->press();
        QCOMPARE(boxes(), QStringList{"Bereits da!"});
        w.TREF->press();
        QCOMPARE(w.List1->listIndex(), 0);
        w.loeschList3->press();
        QVERIFY(w.List1->items().isEmpty());
        QVERIFY(!w.List2->items().isEmpty());
        w.zurueckF->press();
        QVERIFY(qAbs(placeOf(&form<receive::vergleich>()).width - 6490) < 15); // 6490 twips, in whole pixels
        QCOMPARE(cues(), QStringList{"mini"});
    }

    // Two new texts of channel 3 with recording on: two files, named by the suite's wall
    // clock at their writing, each with the header and its own text; spoken by uUser1.
    void recordsNewTexts()
    {
        needServer();
        vergleich2 &w = unit();
        w.Option2->setValue(true);
        message("Hallo\r\nzweite Zeile");
        start3(w);
        vclock().advance(3000);
        QCOMPARE(readBytes(files::programFile("K3.txt")), QByteArray("Hallo\r\nzweite Zeile\r\n"));
        vclock().advance(1000); // spoken and written 1000 ms after the poll
        QCOMPARE(speechClicks(), (QList<Click>{{4000, "hub", "uUser1"}}));
        message("Zweiter Text");
        vclock().advance(3000); // 6000: new, written at 7000
        vclock().advance(3000); // 9000: unchanged, nothing more
        const QMap<QString, QByteArray> expected{
            {"10.12.2024.15.UR42+04.txt", "[Section1]\r\nHallo\r\nzweite Zeile\r\n"},
            {"10.12.2024.15.UR42+07.txt", "[Section1]\r\nZweiter Text\r\n"},
        };
        QCOMPARE(recordings(), expected);
    }

    // Recording switched off, or channel 3 stopped, within the 1000 ms after a new text:
    // the text is still recorded; a stop also keeps it from being spoken.
    void armedRecordingIsWritten_data()
    {
        QTest::addColumn<bool>("stopChannel");
        QTest::newRow("recording switched off") << false;
        QTest::newRow("S&top 3") << true;
    }
    void armedRecordingIsWritten()
    {
        QFETCH(bool, stopChannel);
        needServer();
        vergleich2 &w = unit();
        w.Option2->setValue(true);
        message("Eilig");
        start3(w);
        vclock().advance(3500);
        QCOMPARE(w.Timer9->interval(), 1000);
        QVERIFY(w.Timer9->isEnabled());
        if (stopChannel) {
            w.Command5->press();
            QVERIFY(!w.channel3->isRunning());
            QVERIFY(cues().contains("Pssst"));
        } else {
            w.Option1->setValue(true);
        }
        vclock().advance(5000);
        QVERIFY(!w.Timer9->isEnabled());
        QCOMPARE(speechClicks().isEmpty(), stopChannel);
        QCOMPARE(recordings(), (QMap<QString, QByteArray>{{"10.12.2024.15.UR42+04.txt", "[Section1]\r\nEilig\r\n"}}));
    }

    // Recording off: nothing is armed. An unchanged poll ends an armed recording.
    void recordingOffRecordsNothing()
    {
        needServer();
        vergleich2 &w = unit();
        message("Nicht aufnehmen");
        start3(w);
        vclock().advance(3000);
        QVERIFY(!w.Timer9->isEnabled());
        w.Option2->setValue(true); // too late for this text
        vclock().advance(9000);
        QVERIFY(!w.Timer9->isEnabled());
        QVERIFY(recordings().isEmpty());
    }

    // The opened recording (List2A) stays while channel 3 polls an unchanged text, and a
    // new recording written meanwhile does not replace it either.
    void openedRecordingSurvivesPolls()
    {
        needServer();
        vergleich2 &w = unit();
        const QStringList view{"Gelesene Aufnahme", "Zeile zwei"};
        for (const QString &l : view)
            w.List2A->addItem(l);
        message("Gleich");
        start3(w);
        vclock().advance(12000); // one new, three unchanged polls
        QCOMPARE(w.List2A->items(), view);
        w.Option2->setValue(true);
        message("Neu");
        vclock().advance(3000);
        QCOMPARE(w.recordingBuffer(), QStringList());
        vclock().advance(1000); // written
        QCOMPARE(w.List2A->items(), view);
        QVERIFY(w.recordingBuffer().isEmpty());
    }

    // Play speaks the opened recording by its own element and hand-off file while
    // channel 4 goes on speaking its own text by uuser2.
    void playBesideChannel4()
    {
        needServer();
        vergleich2 &w = unit();
        message("Kanal vier spricht");
        w.Combo4->setText(address);
        w.startzeit2->press();
        for (const char *l : {"[Section1]", "Aufgenommen"})
            w.List2A->addItem(QString::fromLatin1(l));
        vclock().advance(3500); // channel 4 stored, speech at 4000
        w.Play->press();
        QCOMPARE(readBytes(files::programFile("Aufnahme.txt")), QByteArray("[Section1]\r\nAufgenommen\r\n"));
        vclock().advance(500);
        QCOMPARE(readBytes(files::programFile("K4.txt")), QByteArray("Kanal vier spricht\r\n"));
        QCOMPARE(speechClicks(), (QList<Click>{{3500, "hub", "aufnahme"}, {4000, "hub", "uuser2"}}));
        const QString spoken = m_env->speech.service.texts().join("|");
        QVERIFY2(spoken.contains("Aufgenommen") && spoken.contains("Kanal vier spricht"), qPrintable(spoken));
        QVERIFY(w.channel4->isRunning());

        // "&P" adds the opened file's name and reads again
        w.Text23->setText("10.12.2024.15.UR42+04.txt");
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Play2->setFocus();
        QCOMPARE(w.List2A->items().last(), QStringLiteral("10.12.2024.15.UR42+04.txt"));
        QCOMPARE(speechClicks().last().element, QStringLiteral("aufnahme"));
    }

    // Reading by a double click runs on the window's own page; "Stop", "Ton -Stop" and F3
    // stop it there as well as on the hub's page.
    void stopReachesOwnPage_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop") << "Stop";
        QTest::newRow("Ton -Stop") << "picture";
        QTest::newRow("F3") << "F3";
    }
    void stopReachesOwnPage()
    {
        QFETCH(QString, how);
        vergleich2 &w = unit();
        w.show();
        QApplication::setActiveWindow(&w);
        w.List2A->addItem("Eins");
        w.List2A->addItem("Zwei");
        w.List2A->setListIndex(1);
        emit w.List2A->DblClick();
        QCOMPARE(w.Text6->toPlainText(), QStringLiteral("Zwei"));
        QCOMPARE(readBytes(files::programFile("hilfe.txt")), QByteArray("Eins\r\nZwei\r\n"));
        QCOMPARE(clicks, (QList<Click>{{0, "vergleich2", "Hilfe"}}));
        clicks.clear();
        if (how == "Stop")
            w.sprechenstop->press();
        else if (how == "picture")
            QTest::mouseClick(w.Picture1, Qt::LeftButton, {}, QPoint(3, 3));
        else
            QTest::keyClick(w.List2A, Qt::Key_F3);
        QCOMPARE(clicks, (QList<Click>{{0, "hub", "stop"}, {0, "vergleich2", "stop"}}));
    }

    // "&X" and Esc put the window away as closed: the reading on its own page ends with it
    // (nothing else reaches that page), while the hub's page and the channels go on;
    // " &Verstecken" only hides, and the reading goes on.
    void closingEndsOwnReading_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("readsOn");
        QTest::newRow("&X") << "X" << false;
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("&Verstecken") << "hide" << true;
    }
    void closingEndsOwnReading()
    {
        QFETCH(QString, how);
        QFETCH(bool, readsOn);
        needServer();
        vergleich2 &w = unit();
        start3(w);
        w.show();
        QApplication::setActiveWindow(&w);
        w.List2A->addItem("Eins");
        w.List2A->addItem("Zwei");
        w.List2A->setListIndex(0);
        emit w.List2A->DblClick();
        QVERIFY(w.Browser->player()->isSpeaking());
        form<shell::Form3>().Browser->player()->speak(QStringLiteral("Der Hub spricht."));
        clicks.clear();

        if (how == "X")
            w.beenden->press();
        else if (how == "Esc")
            QTest::keyClick(w.List2A, Qt::Key_Escape);
        else
            w.Command11->press();

        QVERIFY(!w.isVisible());
        QCOMPARE(w.Browser->player()->isSpeaking(), readsOn);
        const QList<Click> stopped{{0, "vergleich2", "stop"}};
        QCOMPARE(clicks, readsOn ? QList<Click>() : stopped);
        QVERIFY(form<shell::Form3>().Browser->player()->isSpeaking());
        QVERIFY(w.channel3->isRunning());
    }

    // A missing kasten lists nothing, also with text files in the program folder; it is
    // made when recording is switched on.
    void missingFolder()
    {
        vergleich2 &w = unit();
        QVERIFY(!QFileInfo::exists(kasten()));
        QVERIFY(files::writeText(files::programFile("fremd.txt"), "nicht meins"));
        w.Aufzeichenung->press();
        QCOMPARE(w.File1->listCount(), 0);
        w.Play->press(); // an empty recording: an empty hand-off, no crash
        QCOMPARE(readBytes(files::programFile("Aufnahme.txt")), QByteArray());
        w.Option2->setValue(true);
        QVERIFY(QFileInfo(kasten()).isDir());
    }

    // The recordings list opens the recording selected before a key and reads it back.
    void listOpensRecordings()
    {
        vergleich2 &w = unit();
        QVERIFY(QDir().mkpath(kasten()));
        QVERIFY(test::writeRaw(kasten() + "/01.01.2024.10.UR00+00.txt", "[Section1]\r\nErste\r\n"));
        QVERIFY(test::writeRaw(kasten() + "/02.01.2024.10.UR00+00.txt", "[Section1]\r\nZweite\r\nZeile\r\n"));
        w.show();
        w.Aufzeichenung->press();
        QCOMPARE(w.File1->items(), (QStringList{"01.01.2024.10.UR00+00.txt", "02.01.2024.10.UR00+00.txt"}));
        QCOMPARE(w.List2A->items(), QStringList{"Erste"});
        QTest::keyClick(w.File1, Qt::Key_Down); // opens the first once more, then moves
        QCOMPARE(w.List2A->items(), QStringList{"Erste"});
        QTest::keyClick(w.File1, Qt::Key_Return); // opens the second and plays it
        QCOMPARE(w.List2A->items(), (QStringList{"Zweite", "Zeile"}));
        QCOMPARE(w.Text23->text(), QStringLiteral("02.01.2024.10.UR00+00.txt"));
        QCOMPARE(readBytes(files::programFile("Aufnahme.txt")), QByteArray("Zweite\r\nZeile\r\n"));
    }

    // "&Menü" offers the file menu of the selected recording, and its commands act on
    // that file (here its properties, which name it).
    void menuOfTheSelectedRecording()
    {
        vergleich2 &w = unit();
        QVERIFY(QDir().mkpath(kasten()));
        QVERIFY(test::writeRaw(kasten() + "/01.01.2024.10.UR00+00.txt", "[Section1]\r\nErste\r\n"));
        w.show();
        w.Aufzeichenung->press();
        QCOMPARE(w.File1->text(), QStringLiteral("01.01.2024.10.UR00+00.txt"));
        m_env->popupMenus.m.choices.enqueue(forms::PopupChoice::caption(QStringLiteral("Eigenschaften")));
        w.loeschtxt->press();
        QCOMPARE(m_env->popupMenus.m.shown.size(), 1);
        QVERIFY(m_env->popupMenus.m.shown[0].captions().contains(QStringLiteral("In den &Papierkorb")));
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QVERIFY(m_env->dialogs.d.boxes[0].text.contains(QStringLiteral("01.01.2024.10.UR00+00.txt")));
        QVERIFY(QFile::exists(kasten() + "/01.01.2024.10.UR00+00.txt"));
        QCOMPARE(w.List2A->items(), QStringList{"Erste"});
    }
};

QTEST_MAIN(TestVergleich2)
#include "test_vergleich2.moc"

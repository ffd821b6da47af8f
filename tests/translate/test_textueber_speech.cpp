// The whole-text translator's reading aloud and speech control (offscreen, on the test
// speech service): the result lists spoken on the hub's speech page through Hilfe.txt,
// pause, resume and stop on the hub page's one player, the font boxes and their voice
// tags, the rate into the speed slider, the spoken word marked in the source field, and a
// close ending the window's own reading. One test reads a list on the real thing:
// espeak-ng through the hub's page into a PulseAudio null sink of the test's own.
#include "tests/support/SoundServer.h"
#include "tests/support/UserClose.h"
#include "tests/translate/TranslatorTest.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "speech/SpeechControl.h"
#include "translate/TextUeberA.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTextCursor>
#include <QtTest>

#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::TextUeberA;

namespace {

const QString kHiddenMessage =
    QStringLiteral("Achtung :Sie haben das Text-Übersetzungs Fenster zum falschen Zeitpunkt geschlossen!");

QByteArray handOffBytes()
{
    QFile f(files::programFile(QStringLiteral("Hilfe.txt")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The selection of a multi-line field: where it starts (in the document) and its text with
// line breaks as CR LF.
struct Marked {
    int start;
    QString text;
};
Marked marked(MultiLineTextBox *field)
{
    const QTextCursor c = field->textCursor();
    return {c.selectionStart(), c.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"))};
}

} // namespace

class TestTextueberSpeech : public test::TranslatorTest<> {
    Q_OBJECT
    test::SoundServer m_sound;
    QString m_soundError;

    speech::TestSpeechService &service() { return m_env->speech.service; }
    pages::PageHost *hubPage() { return form<shell::Form3>().Browser; }
    speech::Player *hubPlayer() { return hubPage()->player(); }
    // The channel of the last text spoken.
    speech::TestSpeechChannel *lastChannel() { return service().records.last().channel; }
    QString help() { return form<shell::hilfe1>().HLabel1->caption(); }

    // The window with its speech control open and its font boxes filled, as its load leaves
    // them; the hub and its page are there; nothing recorded yet.
    TextUeberA &ready()
    {
        TextUeberA &w = form<TextUeberA>();
        w.OpenSpeechEngine();
        w.fillSpeechFonts();
        w.HScroll1->setRange(50, 1500); // the slider as designed
        w.HScroll1->setValue(260);
        hubPage();
        service().records.clear();
        service().log.clear();
        m_env->dialogs.d.boxes.clear();
        return w;
    }

    void setList(ListBox *list, const QStringList &items)
    {
        list->clear();
        for (const QString &item : items)
            list->addItem(item);
    }

private slots:
    void initTestCase()
    {
        // Qt Multimedia connects to its sound server once, at its first use: the test's own
        // server must be in place before anything else runs.
        m_soundError = m_sound.start();
        if (m_soundError.isEmpty())
            m_sound.useInThisProcess();
    }
    void cleanupTestCase() { m_sound.stop(); }
    void init() { startTranslatorTest(); }
    void cleanup() { endWindowTest(); }

    // "Speech:" reads List1, "Sprich:" List2: every entry a line of Hilfe.txt (CR LF,
    // Windows-1252; UTF-8 with a byte-order mark where that cannot hold the text), then the
    // hub page's Hilfe speaks it with the head line's voice.
    void listsSpokenOnTheHubPage_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("voice");
        QTest::newRow("Speech: with head line")
            << false << QStringList{"#voice=name:English (Great Britain)#", "house", "is", "red"}
            << QByteArray("#voice=name:English (Great Britain)#\r\nhouse\r\nis\r\nred\r\n") << "\nhouse\nis\nred"
            << "English (Great Britain)";
        QTest::newRow("Sprich: umlauts in Windows-1252")
            << true << QStringList{"#Standar Sprecher#", "Größe", "Haus"}
            << QByteArray("#Standar Sprecher#\r\nGr\xf6\xdf" "e\r\nHaus\r\n") << "\nGröße\nHaus" << "";
        QTest::newRow("Greek as UTF-8")
            << false << QStringList{"#voice=name:German#", "σπίτι"}
            << QByteArray("\xef\xbb\xbf#voice=name:German#\r\n") + QStringLiteral("σπίτι").toUtf8() + "\r\n"
            << "\nσπίτι" << "German";
        QTest::newRow("empty list") << true << QStringList{} << QByteArray() << "" << "";
    }
    void listsSpokenOnTheHubPage()
    {
        QFETCH(bool, german);
        QFETCH(QStringList, items);
        QFETCH(QByteArray, file);
        QFETCH(QString, spoken);
        QFETCH(QString, voice);
        TextUeberA &w = ready();
        setList(german ? w.List2 : w.List1, items);
        setList(german ? w.List1 : w.List2, {"#voice=name:other#", "andere", "Liste"});
        QSignalSpy clicks(hubPage(), &pages::PageHost::elementClicked);

        (german ? w.Command5 : w.Command3)->press();

        QCOMPARE(handOffBytes(), file);
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toString(), QStringLiteral("Hilfe"));
        if (spoken.isEmpty()) {
            QCOMPARE(service().records.size(), 0);
            return;
        }
        QCOMPARE(service().texts(), QStringList{spoken});
        QCOMPARE(service().records[0].settings.voiceTag, voice);
        QVERIFY(hubPlayer()->isSpeaking());
        QCOMPARE(service().speakingCount(), 1);
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath(QStringLiteral("Hilfe.txt"))));
    }

    // A Hilfe.txt that cannot be written is not spoken: the page would speak the old file.
    void unwritableHandOffSpeaksNothing()
    {
        TextUeberA &w = ready();
        QVERIFY(QDir().mkpath(files::programFile(QStringLiteral("Hilfe.txt"))));
        setList(w.List1, {"#voice=name:German#", "Haus"});
        QSignalSpy clicks(hubPage(), &pages::PageHost::elementClicked);
        w.Command3->press();
        QCOMPARE(clicks.size(), 0);
        QCOMPARE(service().records.size(), 0);
        QVERIFY(!w.Logox4->isFollowing());
    }

    // "&Pause" pauses the hub page's player and then resumes it, its caption naming the next
    // action; "St&op" silences the same player through the control alone.
    void pauseTwiceThenStop()
    {
        TextUeberA &w = ready();
        setList(w.List1, {"#voice=name:German#", "Haus", "Baum"});
        w.Command3->press();
        QVERIFY(hubPlayer()->isSpeaking());
        QSignalSpy clicks(hubPage(), &pages::PageHost::elementClicked);

        w.PauseButton->press();
        QCOMPARE(w.PauseButton->caption(), QStringLiteral("Weiter"));
        QVERIFY(hubPlayer()->isPaused());
        QVERIFY(w.Logox4->isPaused());
        w.PauseButton->press();
        QCOMPARE(w.PauseButton->caption(), QStringLiteral("Pause"));
        QVERIFY(!hubPlayer()->isPaused());
        QVERIFY(hubPlayer()->isSpeaking());
        QCOMPARE(service().log, (QStringList{"speak", "pause", "resume"}));
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks[0][0].toString(), QStringLiteral("Pause"));
        QCOMPARE(clicks[1][0].toString(), QStringLiteral("Weiter"));

        w.StopButton->press();
        QVERIFY(!hubPlayer()->isSpeaking());
        QCOMPARE(service().speakingCount(), 0);
        QCOMPARE(clicks.size(), 2); // the page is not clicked
        QCOMPARE(service().log.last(), QStringLiteral("stop"));
    }

    // F3 clicks the page's stop and leaves the control alone; with one player it silences
    // the same reading.
    void f3StopsTheOnePlayer()
    {
        TextUeberA &w = test::showActive<TextUeberA>();
        w.OpenSpeechEngine();
        setList(w.List1, {"#voice=name:German#", "Haus"});
        w.Command3->press();
        QVERIFY(hubPlayer()->isSpeaking());
        QSignalSpy clicks(hubPage(), &pages::PageHost::elementClicked);
        QTest::keyClick(&w, Qt::Key_F3);
        QVERIFY(!hubPlayer()->isSpeaking());
        QCOMPARE(clicks.size(), 1);
        QCOMPARE(clicks[0][0].toString(), QStringLiteral("stop"));
    }

    // Both boxes hold the service's voices in its order, nothing selected, also when filled
    // again; a closed control has none.
    void fontBoxes()
    {
        TextUeberA &w = ready();
        const QStringList voices{"German", "English (Great Britain)"};
        w.fillSpeechFonts();
        for (ComboBox *box : {w.SpeechFontCombo, w.SpeechFontComboE}) {
            QCOMPARE(box->items(), voices);
            QCOMPARE(box->listIndex(), -1);
        }
        QCOMPARE(w.Logox4->selectedFont(), -1);
        w.CloseSpeechEngine();
        w.CloseSpeechEngine();
        w.fillSpeechFonts();
        QCOMPARE(w.SpeechFontCombo->items(), QStringList());
        QCOMPARE(w.SpeechFontComboE->items(), QStringList());
    }

    // A choice from a box's list changes only the voice tag (through the head line's click)
    // and says "Test 1 2 3!" in the voice; typing selects the entry typed (-1 for none) and
    // the typed text still becomes the tag.
    void fontChoiceAndTyping_data()
    {
        QTest::addColumn<bool>("german");
        QTest::newRow("foreign box") << false;
        QTest::newRow("German box") << true;
    }
    void fontChoiceAndTyping()
    {
        QFETCH(bool, german);
        TextUeberA &w = ready();
        ComboBox *box = german ? w.SpeechFontComboE : w.SpeechFontCombo;
        TextBox *cover = german ? w.Text4 : w.Text3;
        Label *head = german ? w.speechX2 : w.speechX1;
        QSignalSpy headClicks(head, &Label::Click);

        box->setListIndex(1); // chosen from the list
        QVERIFY(!cover->visibleFlag());
        QCOMPARE(headClicks.size(), 1);
        QCOMPARE(help(), QStringLiteral("#voice=name:English (Great Britain)#Test 1 2 3!"));
        QCOMPARE(w.Logox4->selectedFont(), -1);

        // typed: "Germa" names no entry, "German" the first
        box->setListIndex(0);
        QLineEdit *edit = box->lineEdit();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(w.Logox4->selectedFont(), -1);
        QTest::keyClick(edit, Qt::Key_N, Qt::NoModifier);
        QCOMPARE(box->text(), QStringLiteral("German"));
        QCOMPARE(w.Logox4->selectedFont(), 0);

        headClicks.clear();
        box->setText(QStringLiteral("Hans"));
        QCOMPARE(w.Logox4->selectedFont(), -1);
        if (german) {
            QCOMPARE(headClicks.size(), 1);
            QCOMPARE(help(), QStringLiteral("  Über das Auswahlfeld können Sie die Stimme mit der, der Text gesprochen werden soll auswählen. "));
        } else {
            QCOMPARE(headClicks.size(), 0);
            QCOMPARE(head->caption(), QStringLiteral("#voice=name:Hans#"));
        }
    }

    // The head lines' clicks build the tags from the boxes (the pass concern's handlers).
    void voiceTagsThroughTheHeadLines()
    {
        TextUeberA &w = ready();
        w.SpeechFontComboE->setListIndex(0);
        QCOMPARE(w.speechX2->caption(), QStringLiteral("#voice=name:German#"));
        w.SpeechFontComboE->setText(QStringLiteral("Hans"));
        QCOMPARE(w.speechX2->caption(), QStringLiteral("#voice=name:Hans#"));
        w.SpeechFontCombo->setListIndex(1);
        QCOMPARE(w.speechX1->caption(), QStringLiteral("#voice=name:English (Great Britain)#"));
    }

    // A click on the speed label takes the rate into the slider when the slider can hold it.
    void rateIntoTheSlider_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("slider");
        QTest::newRow("espeak's 175") << 175 << 175;
        QTest::newRow("lowest") << 50 << 50;
        QTest::newRow("highest") << 1500 << 1500;
        QTest::newRow("below") << 49 << 260;
        QTest::newRow("above") << 1501 << 260;
        QTest::newRow("far above 16 bits") << 70000 << 260;
    }
    void rateIntoTheSlider()
    {
        QFETCH(int, rate);
        QFETCH(int, slider);
        TextUeberA &w = ready();
        QCOMPARE(w.Logox4->rate(), 175);
        service().normalRate = rate;
        QCOMPARE(w.Logox4->rate(), rate);
        emit w.SpeedLabel->Click();
        QCOMPARE(w.HScroll1->value(), slider);
        w.CloseSpeechEngine(); // a closed control has no rate
        service().normalRate = 300;
        emit w.SpeedLabel->Click();
        QCOMPARE(w.HScroll1->value(), slider);
    }

    // A word of a list this window handed over is marked in Text, counted in the list's
    // text (lines ending in CR LF), held to Text.
    void wordMarkedInText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("position"); // in what the player speaks
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("start");    // in Text's document
        QTest::addColumn<QString>("text");
        const QStringList same{"Das Haus ist rot.", "Zweite Zeile"};
        QTest::newRow("first line") << same << 4 << 4 << 4 << "Haus";
        QTest::newRow("second line") << same << 18 << 6 << 18 << "Zweite";
        QTest::newRow("over the line break") << same << 13 << 11 << 13 << "rot.\r\nZweite";
        QTest::newRow("length 0") << same << 4 << 0 << 4 << "";
        QTest::newRow("negative length") << same << 4 << -3 << 4 << "";
        QTest::newRow("running past the end") << QStringList{"Das Haus ist rot.", "Zweite Zeile und mehr"} << 25 << 9
                                              << 25 << "Zeile";
        QTest::newRow("past the end") << QStringList{"Das Haus ist rot.", "Zweite Zeile und noch mehr"} << 35 << 4
                                      << 30 << "";
        QTest::newRow("past the player's text") << same << 500 << 4 << 30 << "";
        // the page speaks what lies inside the quotes: one character on in the list's text
        QTest::newRow("quotes the page drops") << QStringList{"\"Das Haus", "ist rot.\""} << 4 << 4 << 5 << "aus ";
    }
    void wordMarkedInText()
    {
        QFETCH(QStringList, items);
        QFETCH(int, position);
        QFETCH(int, length);
        QFETCH(int, start);
        QFETCH(QString, text);
        TextUeberA &w = ready();
        w.Text->setText(QStringLiteral("Das Haus ist rot.\r\nZweite Zeile"));
        setList(w.List1, items);
        QSignalSpy words(w.Logox4, &speech::SpeechControl::spokenWord);
        w.Command3->press();
        QVERIFY(w.Logox4->isFollowing());
        QVERIFY(!words.isEmpty()); // the test service speaks every word at once

        emit lastChannel()->word(position, length);
        const Marked m = marked(w.Text);
        QCOMPARE(m.text, text);
        QCOMPARE(m.start, start);
        QCOMPARE(w.Text->text(), QStringLiteral("Das Haus ist rot.\r\nZweite Zeile"));
    }

    // The events as the control reports them: counted in the handed-over list text.
    void wordsCountedInTheListText()
    {
        TextUeberA &w = ready();
        setList(w.List1, {"#voice=name:German#", "house", "is", "red"});
        QSignalSpy words(w.Logox4, &speech::SpeechControl::spokenWord);
        w.Command3->press();
        QList<QPair<int, int>> got;
        for (const auto &e : words)
            got.append({e[0].toInt(), e[1].toInt()});
        QCOMPARE(got, (QList<QPair<int, int>>{{21, 5}, {28, 2}, {32, 3}}));
    }

    // The spoken word marks and does nothing else: no lookup button, no clipboard, the
    // lists as they were, the focus where it was.
    void wordTouchesNothingElse()
    {
        TextUeberA &w = test::showActive<TextUeberA>();
        ready();
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        setList(w.List1, {"Das Haus ist rot."});
        setList(w.List2, {"#voice=name:German#", "Haus", "ist", "rot"});
        QApplication::clipboard()->setText(QStringLiteral("des Nutzers Text"));
        w.Text1->setFocus();
        QSignalSpy auto1(w.Command1, &CommandButton::Click), list1(w.List1, &ListBox::Click);
        w.Command3->press();
        emit lastChannel()->word(4, 4);
        QCOMPARE(marked(w.Text).text, QStringLiteral("Haus"));
        QCOMPARE(auto1.size(), 0);
        QCOMPARE(list1.size(), 0);
        QCOMPARE(w.List1->items(), QStringList{"Das Haus ist rot."});
        QCOMPARE(w.List2->items(), (QStringList{"#voice=name:German#", "Haus", "ist", "rot"}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("des Nutzers Text"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w.Text1));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // Words of other texts on the same player are not followed: once the window's text has
    // ended, been stopped or replaced, its events are over.
    void otherTextsIgnored_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("another unit's text") << "other";
        QTest::newRow("spoken again") << "again";
        QTest::newRow("St&op") << "stop";
        QTest::newRow("the page's stop") << "pagestop";
        QTest::newRow("ended") << "end";
        QTest::newRow("engine closed") << "close";
    }
    void otherTextsIgnored()
    {
        QFETCH(QString, what);
        TextUeberA &w = ready();
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        setList(w.List1, {"Das Haus ist rot."});
        w.Command3->press();
        speech::TestSpeechChannel *channel = lastChannel();
        emit channel->word(4, 4);
        QCOMPARE(marked(w.Text).text, QStringLiteral("Haus"));
        w.Text->setTextCursor(QTextCursor(w.Text->document()));
        if (what == "other") {
            QVERIFY(files::writeSpeechLineFile(files::programFile(QStringLiteral("Hilfe.txt")), {"Eine andere Hilfe"}));
            hubPage()->click(QStringLiteral("Hilfe"));
            QCOMPARE(service().records.size(), 2);
        } else if (what == "again") {
            hubPage()->click(QStringLiteral("Nochmal"));
            QCOMPARE(service().records.size(), 2);
        } else if (what == "stop") {
            w.StopButton->press();
        } else if (what == "pagestop") {
            hubPage()->click(QStringLiteral("stop"));
        } else if (what == "end") {
            channel->finish();
        } else {
            w.CloseSpeechEngine();
        }
        QVERIFY(!w.Logox4->isFollowing());
        QSignalSpy words(w.Logox4, &speech::SpeechControl::spokenWord);
        emit channel->word(9, 3);
        QCOMPARE(words.size(), 0);
        QCOMPARE(marked(w.Text).text, QString());

        // the window's next list is followed again
        if (what != "close") {
            w.Command3->press();
            emit lastChannel()->word(9, 3);
            QCOMPARE(marked(w.Text).text, QStringLiteral("ist"));
        }
    }

    // A word while the window is hidden brings it back with the message, once (once more
    // after it is hidden again), and the word is still marked.
    void hiddenWindowShownOnce()
    {
        TextUeberA &w = ready();
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        setList(w.List1, {"Das Haus ist rot."});
        QVERIFY(!w.isVisible());
        w.Command3->press(); // four words at once
        QVERIFY(w.isVisible());
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, kHiddenMessage);
        QCOMPARE(marked(w.Text).text, QStringLiteral("rot"));

        w.hide();
        emit lastChannel()->word(4, 4);
        emit lastChannel()->word(9, 3);
        QVERIFY(w.isVisible());
        QCOMPARE(m_env->dialogs.d.boxes.size(), 2);
        QCOMPARE(marked(w.Text).text, QStringLiteral("ist"));
    }

    // Closing the window ends the reading it handed to the hub's page at once, however the
    // reading began ("Speech:", "Sprich:", the read-after of a "&Start" pass) and however
    // the window is closed (Esc, Alt+F4 and [X] as the window system's close event,
    // "&Beenden", the panel's "X"), just handed over, paused or resumed; a pass closed
    // before its read-after reads nothing later. Later words reach no window, and the hub's
    // page speaks its next text to the end.
    void closingEndsTheReading_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("close");
        QTest::newRow("Speech:, just handed over, Esc") << "Speech:" << "handed" << "Esc";
        QTest::newRow("Speech:, paused, close event") << "Speech:" << "paused" << "event";
        QTest::newRow("Sprich:, resumed, &Beenden") << "Sprich:" << "resumed" << "Beenden";
        QTest::newRow("Sprich:, just handed over, close event") << "Sprich:" << "handed" << "event";
        QTest::newRow("&Start, just handed over, Esc") << "&Start" << "handed" << "Esc";
        QTest::newRow("&Start, just handed over, close event") << "&Start" << "handed" << "event";
        QTest::newRow("&Start, paused, Esc") << "&Start" << "paused" << "Esc";
        QTest::newRow("&Start, resumed, panel X") << "&Start" << "resumed" << "X";
        QTest::newRow("&Start, before its read-after, Esc") << "&Start" << "pass" << "Esc";
        QTest::newRow("&Start, before its read-after, close event") << "&Start" << "pass" << "event";
    }
    void closingEndsTheReading()
    {
        QFETCH(QString, start);
        QFETCH(QString, moment);
        QFETCH(QString, close);
        TextUeberA &w = test::showActive<TextUeberA>();
        ready();
        if (start == "&Start") {
            QTRY_VERIFY_WITH_TIMEOUT(!w.wbrWebBrowser->dictionaryPreparing(), 20000);
            QVERIFY(w.Option1_1->value()); // "Anschließend vorlesen!"
            w.Text->setText(QStringLiteral("Haus hallo Haus"));
            w.SpeakButton->press();
            QCoreApplication::sendPostedEvents();
            clock().advance(moment == "pass" ? 700 : 3000); // read 1500 ms after the last word
        } else {
            setList(start == "Speech:" ? w.List1 : w.List2, {"#voice=name:German#", "Das Haus ist rot.", "Zweite Zeile"});
            (start == "Speech:" ? w.Command3 : w.Command5)->press();
        }
        QPointer<speech::TestSpeechChannel> channel;
        if (moment == "pass") {
            QCOMPARE(service().records.size(), 0);
        } else {
            QCOMPARE(service().records.size(), 1);
            if (start == "&Start") // the pass's answers, read after it
                QVERIFY2(service().texts().constFirst().contains(QStringLiteral("house")), qPrintable(service().texts().constFirst()));
            QVERIFY(hubPlayer()->isSpeaking());
            QVERIFY(w.Logox4->isFollowing());
            channel = lastChannel();
        }
        if (moment == "paused" || moment == "resumed")
            w.PauseButton->press();
        if (moment == "resumed")
            w.PauseButton->press();
        QCOMPARE(hubPlayer()->isPaused(), moment == "paused");
        const qsizetype logged = service().log.size();

        if (close == "Esc")
            QTest::keyClick(&w, Qt::Key_Escape);
        else if (close == "event")
            test::closeAsWindowSystem(&w);
        else if (close == "Beenden")
            w.CloseButton->press();
        else
            w.fensterschlissen->press();

        QVERIFY(!isLoaded<TextUeberA>());
        QVERIFY(!hubPlayer()->isSpeaking());
        QCOMPARE(service().speakingCount(), 0);
        QCOMPARE(service().log.mid(logged), moment == "pass" ? QStringList{} : QStringList{"stop"});
        clock().advance(5000);
        clock().yieldEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(service().records.size(), moment == "pass" ? 0 : 1);
        if (channel)
            emit channel->word(4, 4);
        QVERIFY(!isLoaded<TextUeberA>());
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());

        // The hub's page speaks on: its next text to the end.
        QSignalSpy finished(hubPlayer(), &speech::Player::finished);
        hubPlayer()->speak(QStringLiteral("Ja."));
        QVERIFY(hubPlayer()->isSpeaking());
        lastChannel()->finish();
        QCOMPARE(finished.size(), 1);
    }

    // Closing stops the window's own reading only: a text of another unit that replaced it
    // on the hub's page speaks on, a reading that has ended is not stopped again, and a
    // window put away by "&verstecken" keeps reading.
    void closingLeavesOtherReadings_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("another unit's text") << "other";
        QTest::newRow("the hub's page again") << "again";
        QTest::newRow("the reading ended") << "ended";
        QTest::newRow("hidden, not closed") << "hidden";
    }
    void closingLeavesOtherReadings()
    {
        QFETCH(QString, what);
        TextUeberA &w = test::showActive<TextUeberA>();
        ready();
        setList(w.List1, {"#voice=name:German#", "Das Haus ist rot."});
        w.Command3->press();
        if (what == "other") {
            QVERIFY(files::writeSpeechLineFile(files::programFile(QStringLiteral("Hilfe.txt")), {"Eine andere Hilfe"}));
            hubPage()->click(QStringLiteral("Hilfe"));
        } else if (what == "again") {
            hubPage()->click(QStringLiteral("Nochmal"));
        } else if (what == "ended") {
            lastChannel()->finish();
        }
        const bool speaking = what != "ended";
        QCOMPARE(hubPlayer()->isSpeaking(), speaking);
        const qsizetype logged = service().log.size();

        if (what == "hidden") {
            w.verstecken->press();
            QVERIFY(isLoaded<TextUeberA>());
        } else {
            QTest::keyClick(&w, Qt::Key_Escape);
            QVERIFY(!isLoaded<TextUeberA>());
        }
        QCOMPARE(hubPlayer()->isSpeaking(), speaking);
        QVERIFY(!service().log.mid(logged).contains(QStringLiteral("stop")));
    }

    // The real thing: espeak-ng speaks a list handed to the hub's page into a sound device;
    // its words are marked as they are heard, "&Pause" silences it and "Weiter" brings it
    // back, "St&op" ends it.
    void realSpeechHeardThroughTheHubPage()
    {
        QVERIFY2(m_soundError.isEmpty(), qPrintable(m_soundError));
        const QAudioDevice heard = test::SoundServer::heardDevice();
        QVERIFY(!heard.isNull());
        test::Listener listener;
        QVERIFY(listener.start(heard));
        QTRY_VERIFY_WITH_TIMEOUT(listener.blocks() > 10, 20000);

        speech::EspeakService espeak;
        SeamInstall<speech::SpeechService> real(&espeak);
        TextUeberA &w = test::showActive<TextUeberA>();
        w.OpenSpeechEngine();
        w.fillSpeechFonts();
        QVERIFY(w.SpeechFontCombo->listCount() > 10);
        QCOMPARE(w.Logox4->rate(), 175);
        QStringList items{"#voice=name:German#"};
        for (int i = 0; i < 30; ++i)
            items << QStringLiteral("Das Haus ist rot und der Baum ist grün.");
        setList(w.List1, items);
        w.Text->setText(items.join(QStringLiteral("\r\n")));
        QSignalSpy words(w.Logox4, &speech::SpeechControl::spokenWord);

        w.Command3->press();
        QTRY_VERIFY_WITH_TIMEOUT(listener.loudNow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(words.size() >= 3, 10000);
        const QStringList spokenWords{"Das", "Haus", "ist", "rot", "und", "der", "Baum", "grün"};
        QVERIFY2(spokenWords.contains(marked(w.Text).text), qPrintable(marked(w.Text).text));

        w.PauseButton->press();
        QCOMPARE(w.PauseButton->caption(), QStringLiteral("Weiter"));
        QTRY_VERIFY_WITH_TIMEOUT(listener.silentFor(10), 5000);
        const qsizetype wordsAtPause = words.size();
        const int pausedFrom = listener.blocks();
        QTRY_VERIFY_WITH_TIMEOUT(listener.blocks() > pausedFrom + 50, 10000);
        QCOMPARE(listener.loudSince(pausedFrom), 0);
        QCOMPARE(words.size(), wordsAtPause);

        w.PauseButton->press();
        QCOMPARE(w.PauseButton->caption(), QStringLiteral("Pause"));
        QTRY_VERIFY_WITH_TIMEOUT(listener.loudNow(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(words.size() > wordsAtPause, 5000);

        w.StopButton->press();
        QVERIFY(!hubPlayer()->isSpeaking());
        QTRY_VERIFY_WITH_TIMEOUT(listener.silentFor(10), 5000);
        const int stoppedFrom = listener.blocks();
        QTRY_VERIFY_WITH_TIMEOUT(listener.blocks() > stoppedFrom + 25, 10000);
        QCOMPARE(listener.loudSince(stoppedFrom), 0);
        endWindowTest(); // the hub's player goes before the service
    }
};

QTEST_MAIN(TestTextueberSpeech)
#include "test_textueber_speech.moc"

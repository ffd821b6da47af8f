// Keying in the Morse window on the virtual clock (offscreen): dot, dash and letter gap,
// the word end and what it hands on, the delay sliders and their check, the beeps, the
// three-button, keypad and one-key ways of keying, bad input, and one word keyed from the
// hub's launcher to the speech service.
#include "tests/support/MouseMoves.h"
#include "tests/support/WindowTest.h"
#include "tests/morse/MorseTests.h"

#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

const QString kGapMessage =
    QStringLiteral("Die Leerzeichen Geschwindigkeit:\ndarf nicht höher sein als die Übersetzung Geschwindigkeit!");
const QString kTranslationMessage =
    QStringLiteral("Die Übersetzung Geschwindigkeit:\nmuß höher sein als die Leerzeichen Geschwindigkeit!");
const QString kNumLockMessage =
    QStringLiteral("Achtung: klicken Sie zuerst auf die Taste-[Num] rechts auf ihrer Tastatur!");

} // namespace

class TestMorseEntry : public test::MorseTest<> {
    Q_OBJECT

    // The window shown and active, its field a single blank and nothing pending; the
    // records of speech, cues and boxes start empty.
    MorseWindow &ready()
    {
        MorseWindow &m = test::readyMorseWindow();
        // The hub with its speech page is there before anything is spoken.
        form<shell::Form3>();
        m_env->speech.service.records.clear();
        m_env->sound.player.played.clear();
        m_env->dialogs.d.boxes.clear();
        return m;
    }

    // A whole word typed into the Morse field, then the translation delay.
    void keyWord(const QString &code)
    {
        win().Text1->setText(code);
        advance(win().HScroll1->value());
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void oneDotWithTheDefaultDelays()
    {
        MorseWindow &m = ready();
        QDir::setCurrent(m_env->outside());
        test::clickCentre(m.mausLR, Qt::LeftButton);
        advance(9);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        advance(1);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        QCOMPARE(cues(), QStringList{"pipPunkt"});
        QCOMPARE(help(), QStringLiteral("Punkt Piepton Ein !"));
        QVERIFY(m.mausLR->hasFocus()); // the key keeps the focus: its help is not repeated
        advance(1489);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        advance(1);
        QCOMPARE(m.Text1->text(), QStringLiteral(" . "));
        QCOMPARE(cues(), (QStringList{"pipPunkt", "pipLeer"}));
        advance(2999);
        QVERIFY(spoken().isEmpty());
        advance(1);
        QCOMPARE(spoken(), QStringList{"e"});
        QCOMPARE(handOff(), QByteArray("e\r\n"));
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath(QStringLiteral("Hilfe.txt"))));
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), QStringLiteral("e\r\n"));
        QVERIFY(m.mausLR->hasFocus());
        // Nothing further follows the reset.
        advance(20000);
        QCOMPARE(spoken(), QStringList{"e"});
    }

    // The first symbol of a new window replaces the sample the field was created with.
    void firstSymbolReplacesTheSample()
    {
        MorseWindow &m = show<MorseWindow>();
        QCOMPARE(m.Text1->text(), QStringLiteral(" .... .- .-.. .-.. --- "));
        m.punkt1->press();
        advance(10);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
    }

    void symbolsMakeLettersAndWords_data()
    {
        QTest::addColumn<QList<int>>("at");         // ms after the first symbol
        QTest::addColumn<QList<int>>("buttons");    // mouse button on the Morse key
        QTest::addColumn<QString>("field");         // the field before the word end
        QTest::addColumn<QString>("word");
        const int L = Qt::LeftButton, R = Qt::RightButton;
        QTest::newRow("dot dash within the gap") << QList<int>{0, 500} << QList<int>{L, R} << " .- " << "a";
        QTest::newRow("dot dash apart") << QList<int>{0, 2000} << QList<int>{L, R} << " . - " << "et";
        QTest::newRow("right button alone") << QList<int>{0} << QList<int>{R} << " - " << "t";
        QTest::newRow("four dots, two dots") << QList<int>{0, 300, 600, 900, 2600, 2900}
                                             << QList<int>{L, L, L, L, L, L} << " .... .. " << "hi";
    }
    void symbolsMakeLettersAndWords()
    {
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, buttons);
        QFETCH(QString, field);
        QFETCH(QString, word);
        MorseWindow &m = ready();
        int now = 0;
        for (int i = 0; i < at.size(); ++i) {
            advance(at[i] - now);
            now = at[i];
            test::clickCentre(m.mausLR, Qt::MouseButton(buttons[i]));
        }
        advance(1500); // the last gap
        QCOMPARE(m.Text1->text(), field);
        QVERIFY(spoken().isEmpty());
        advance(3000);
        QCOMPARE(spoken(), QStringList{word});
        QCOMPARE(m.Label2->caption(), word);
    }

    void rightButtonEntersOneDashMiddleButtonUndoes()
    {
        MorseWindow &m = ready();
        test::clickCentre(m.mausLR, Qt::RightButton);
        QCOMPARE(cues(), (QStringList{"pipPunkt", "pipStrich"})); // the dash cue cuts the dot's off
        advance(10);
        QCOMPARE(m.Text1->text(), QStringLiteral(" -"));
        advance(100);
        QCOMPARE(m.Text1->text(), QStringLiteral(" -"));

        advance(4500);
        QCOMPARE(spoken(), QStringList{"t"});

        m.Text1->setText(QStringLiteral(" .-"));
        m.Text1->end(false);
        m_env->sound.player.played.clear();
        test::clickCentre(m.mausLR, Qt::MiddleButton);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        advance(100);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        QVERIFY(cues().isEmpty());
        // The undo is a change: the word end follows it (a letter without its closing
        // blank stays as it was keyed).
        advance(2899);
        QCOMPARE(spoken(), QStringList{"t"});
        advance(1);
        QCOMPARE(spoken(), (QStringList{"t", "."}));
    }

    void beepsOff_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field"); // 1500 ms after the symbol
        QTest::addColumn<QString>("sentence"); // right after the box goes off
        QTest::addColumn<QStringList>("cues");
        QTest::newRow("Punkt") << "Check1" << "punkt1" << " . " << "Punkt Piepton Aus !"
                               << QStringList{"pipLeer"};
        QTest::newRow("Strich") << "Check2" << "strich" << " - " << "Strich Piepton Aus !"
                                << QStringList{"pipLeer"};
        QTest::newRow("Leerzeichen") << "Check3" << "punkt1" << " . " << "Leerzeichen Piepton Aus!"
                                     << QStringList{"pipPunkt"};
    }
    void beepsOff()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, sentence);
        QFETCH(QStringList, cues);
        MorseWindow &m = ready();
        m.control<CheckBox>(box)->setValue(0);
        QCOMPARE(help(), sentence);
        QVERIFY(this->cues().isEmpty());
        m.control<CommandButton>(button)->press();
        if (box != QLatin1String("Check3"))
            QCOMPARE(help(), sentence); // every symbol tells the state of its beep
        advance(1500);
        QCOMPARE(m.Text1->text(), field);
        QCOMPARE(this->cues(), cues);
        if (box == QLatin1String("Check3"))
            QCOMPARE(help(), sentence);
    }

    void beepSwitchesAllThree()
    {
        MorseWindow &m = ready();
        m.Tonaus->press();
        QVERIFY(!m.Check1->value() && !m.Check2->value() && !m.Check3->value());
        QVERIFY(m.tonan->visibleFlag() && !m.Tonaus->visibleFlag());
        QVERIFY(cues().isEmpty());
        QCOMPARE(help(), QStringLiteral("Leerzeichen Piepton Aus!"));
        m.tonan->press();
        QCOMPARE(cues(), (QStringList{"pipPunkt", "pipStrich", "pipLeer"}));
        QVERIFY(m.Tonaus->visibleFlag() && !m.tonan->visibleFlag());
        QCOMPARE(help(), QStringLiteral("Leerzeichen Piepton Ein !"));
    }

    // Each step of the word end in its order, seen from outside.
    void wordEndStepsInOrder()
    {
        MorseWindow &m = ready();
        keyWord(QStringLiteral(" . "));
        QStringList log;
        QObject observers; // the observers end with the test
        auto record = [&](const QString &s) { log << s; };
        connect(m.Text1, &TextBox::Change, &observers, [&] { record("Text1 [" + m.Text1->text() + "]"); });
        connect(m.List1->model(), &QAbstractItemModel::rowsInserted, &observers,
                [&] { record("List1 + " + m.List1->itemText(m.List1->listCount() - 1)); });
        auto emptied = [&] {
            if (m.List1->listCount() == 0)
                record("List1 emptied, spoken " + spoken().join('|'));
        };
        connect(m.List1->model(), &QAbstractItemModel::rowsRemoved, &observers, emptied);
        connect(m.List1->model(), &QAbstractItemModel::modelReset, &observers, emptied);
        // Label2 hands the word on in its own change: the command field shows when.
        connect(m.Text1Be, &TextBox::Change, &observers, [&] {
            record("Text1Be " + m.Text1Be->text() + ", Label2 " + m.Label2->caption() + ", Label4 " +
                   m.Label4->caption().trimmed());
        });
        connect(m.Label4, &Label::Change, &observers, [&] { record("Label4 " + m.Label4->caption().trimmed()); });

        m.Text1->setText(QStringLiteral(" - "));
        log.clear();
        advance(3000);
        QCOMPARE(log, (QStringList{
                          "Text1 [ t+ ]",
                          "Text1 [t]",
                          "List1 + t",
                          "Text1Be t, Label2 t, Label4 e",
                          "Label4 ",
                          "Label4 t",
                          "List1 emptied, spoken e|t",
                          "Text1 [ ]",
                      }));
        // Two seconds after the collected text changed, the reading help.
        form<shell::hilfe1>().HLabel1->setCaption(QStringLiteral("vorher"));
        advance(1999);
        QCOMPARE(help(), QStringLiteral("vorher"));
        advance(1);
        QCOMPARE(help(), QStringLiteral("Den  gemorsten Text lesen"));
    }

    void collectingThenReadingAll()
    {
        MorseWindow &m = ready();
        m.Option1[1]->setValue(true);
        QCOMPARE(help(), QStringLiteral("Den  gemorsten Text lesen"));
        for (const char *code : {" .... . ", " .-.. ", " --- "})
            keyWord(QString::fromLatin1(code));
        QVERIFY(spoken().isEmpty());
        QCOMPARE(m.List1->items(), (QStringList{"he", "l", "o"}));
        QCOMPARE(m.Label4->caption(), QStringLiteral("he\r\nl\r\no\r\n"));
        QCOMPARE(m.Text1Be->text(), QStringLiteral("o"));
        m.Option1[0]->setValue(true);
        QCOMPARE(spoken(), QStringList{"he\nl\no"});
        QCOMPARE(handOff(), QByteArray("he\r\nl\r\no\r\n"));
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), QStringLiteral("he\r\nl\r\no\r\n"));

        // "&Clear" empties the list and leaves the collected text to the next word.
        m.Option1[1]->setValue(true);
        keyWord(QStringLiteral(" .- "));
        m.Command3->press();
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), QStringLiteral("a\r\n"));
    }

    void listFocusHoldsTheWord()
    {
        MorseWindow &m = ready();
        m.Text1->setText(QStringLiteral(" .- "));
        advance(1000);
        m.List1->setFocus();
        advance(10000);
        QVERIFY(spoken().isEmpty());
        QCOMPARE(m.Text1->text(), QStringLiteral(" .- "));
    }

    void enterDecodesAtOnce()
    {
        MorseWindow &m = ready();
        m.Text1->setFocus();
        m.Text1->setText(QStringLiteral(" .- "));
        QTest::keyClick(m.Text1, Qt::Key_Return);
        QCOMPARE(m.Text1->text(), QStringLiteral("a"));
        advance(3000);
        QCOMPARE(spoken(), QStringList{"a"});
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
    }

    void delayCheck_data()
    {
        QTest::addColumn<QStringList>("moves"); // "t" translation or "g" gap, then the value
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("1000/320") << QStringList{"g320", "t1000"} << QStringList{};
        QTest::newRow("3000/3000 by the gap") << QStringList{"g3000"} << QStringList{kGapMessage};
        QTest::newRow("3000/3000 by the translation")
            << QStringList{"t4000", "g3000", "t3000"} << QStringList{kTranslationMessage};
        QTest::newRow("gap 4000, translation 3000") << QStringList{"g4000"} << QStringList{kGapMessage};
        QTest::newRow("slider ends") << QStringList{"g320", "t1000", "t6000", "g5000"} << QStringList{};
        QTest::newRow("translation below the gap") << QStringList{"t1000"} << QStringList{kTranslationMessage};
    }
    void delayCheck()
    {
        QFETCH(QStringList, moves);
        QFETCH(QStringList, messages);
        MorseWindow &m = ready();
        for (const QString &mv : moves)
            (mv[0] == 't' ? m.HScroll1 : m.HScroll2)->setValue(mv.mid(1).toInt());
        QCOMPARE(boxes(), messages);
        for (const auto &b : m_env->dialogs.d.boxes) {
            QCOMPARE(b.buttons, MsgButtons::OK);
            QCOMPARE(b.title, programTitle());
        }
        // The values stay as set.
        QCOMPARE(m.Label7->caption(), QString::number(m.HScroll1->value()));
        QCOMPARE(m.Label6->caption(), QString::number(m.HScroll2->value()));
    }

    void sliderCaptionsAndResets()
    {
        MorseWindow &m = ready();
        m.HScroll1->setValue(4000);
        QCOMPARE(m.SpeedLabel->caption(), QStringLiteral("Speed: 4000 Millisekunden"));
        m.HScroll2->setValue(2000);
        QCOMPARE(m.Label1->caption(), QStringLiteral("Leerzeichen:2000 Millisekunden"));
        m.HScroll3->setValue(8000);
        QCOMPARE(m.Label5->caption(), QStringLiteral("Auswahl:8000 Millisekunden"));

        emit m.SpeedLabel->Click();
        QCOMPARE(m.HScroll1->value(), 3000);
        QCOMPARE(m.SpeedLabel->caption(), QStringLiteral("Speed: 3000 Millisekunden"));
        emit m.Label1->Click();
        QCOMPARE(m.HScroll2->value(), 1500);
        QCOMPARE(m.Label1->caption(), QStringLiteral("Leerzeichen:1500 Millisekunden"));
        emit m.Label1->Click(); // no change of value: its own form stays
        QCOMPARE(m.Label1->caption(), QStringLiteral("Leer: 1500 Millisekunden"));
        emit m.Label5->Click();
        QCOMPARE(m.HScroll3->value(), 1000);
        QCOMPARE(m.Label5->caption(), QStringLiteral("Auswahl:1000 Millisekunden"));
    }

    // Moving the translation slider enters nothing, restarts a running countdown with the
    // new delay and starts none where none runs.
    void translationSliderOnlyChangesTheDelay()
    {
        MorseWindow &m = show<MorseWindow>();
        m.HScroll1->setValue(2000);
        advance(10000);
        QVERIFY(spoken().isEmpty());
        QCOMPARE(m.Text1->text(), QStringLiteral(" .... .- .-.. .-.. --- "));

        ready();
        m.punkt1->press();
        advance(10);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        advance(90);
        m.HScroll1->setValue(4000);
        advance(100);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        advance(1300); // the gap at 1500 ms
        QCOMPARE(m.Text1->text(), QStringLiteral(" . "));
        advance(3999);
        QVERIFY(spoken().isEmpty());
        advance(1);
        QCOMPARE(spoken(), QStringList{"e"});
    }

    void threeButtonPanelOpensAndCloses()
    {
        MorseWindow &m = ready();
        m.Command5->press();
        QCOMPARE(m.outerHeight(), 5910);
        QVERIFY(m.Frame3->visibleFlag() && m.Command6->visibleFlag());
        QVERIFY(!m.Command5->visibleFlag() && !m.Frame2->visibleFlag() && !m.framauf->visibleFlag());
        QVERIFY(!m.Frame6->visibleFlag());
        QVERIFY(m.Text6->hasFocus());
        m.Command6->press();
        QCOMPARE(m.outerHeight(), 4860);
        QVERIFY(!m.Frame3->visibleFlag() && !m.Command6->visibleFlag());
        QVERIFY(m.Command5->visibleFlag() && m.framauf->isVisible());
    }

    // The text line shows the Morse line as it stood before the last key.
    void threeButtonReadingLagsOneKey()
    {
        MorseWindow &m = ready();
        m.Command5->press();
        test::clickCentre(m.dreitastmaus, Qt::LeftButton);
        test::clickCentre(m.dreitastmaus, Qt::RightButton);
        QCOMPARE(m.Text6->text(), QStringLiteral(".-"));
        QCOMPARE(m.Text9->text(), talvek::morse::toText(QStringLiteral(".")));
        QCOMPARE(cues(), (QStringList{"pipPunkt", "pipStrich"}));
        // The hand-off file goes into the program folder, wherever the current folder is.
        QDir::setCurrent(m_env->outside());
        test::clickCentre(m.dreitastmaus, Qt::MiddleButton);
        QCOMPARE(m.Text6->text(), QStringLiteral(".- "));
        const QString reading = talvek::morse::toText(QStringLiteral(".-"));
        QCOMPARE(m.Text9->text(), reading);
        QCOMPARE(m.Text1Be->text(), reading);
        advance(1999);
        QVERIFY(spoken().isEmpty());
        advance(1);
        QCOMPARE(m.Text6->text(), QString());
        QCOMPARE(spoken(), QStringList{reading});
        QCOMPARE(handOff(), QByteArray("\"" + reading.toLatin1() + "\"\r\n"));
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath(QStringLiteral("Hilfe.txt"))));
        QCOMPARE(help(), QStringLiteral("Den  gemorsten Text lesen"));
        QCOMPARE(m.List1->listCount(), 0); // nothing of this panel is collected
        advance(10000);
        QCOMPARE(spoken().size(), 1);
    }

    void threeButtonReadsLetters()
    {
        MorseWindow &m = ready();
        m.Command5->press();
        test::clickCentre(m.dreitastmaus, Qt::LeftButton);
        test::clickCentre(m.dreitastmaus, Qt::RightButton);
        QCOMPARE(m.Text9->text(), QStringLiteral("e"));
        test::clickCentre(m.dreitastmaus, Qt::MiddleButton);
        QCOMPARE(m.Text9->text(), QStringLiteral("a"));
        advance(2000);
        QCOMPARE(spoken(), QStringList{"a"});
        // Typed text is shown as Morse, one key behind.
        m.Text9->setText(QStringLiteral("so"));
        m.Text9->end(false);
        QTest::keyClick(m.Text9, Qt::Key_S);
        QCOMPARE(m.Text6->text(), talvek::morse::toMorse(QStringLiteral("so")));
        QVERIFY(!m.Text6->text().isEmpty());
    }

    void threeButtonCancelAndHeldUndo()
    {
        MorseWindow &m = ready();
        m.Command5->press();
        test::clickCentre(m.dreitastmaus, Qt::LeftButton);
        test::clickCentre(m.dreitastmaus, Qt::MiddleButton);
        advance(1000);
        test::clickCentre(m.dreitastmaus, Qt::LeftButton); // within the 2000 ms: no word end
        advance(5000);
        QVERIFY(spoken().isEmpty());
        QCOMPARE(m.Text6->text(), QStringLiteral(". ."));

        // A left press held 3000 ms takes its dot away again, and one more each 3000 ms.
        m.Text6->setText(QStringLiteral("-"));
        m.Text6->end(false);
        QTest::mousePress(m.dreitastmaus, Qt::LeftButton);
        QCOMPARE(m.Text6->text(), QStringLiteral("-."));
        advance(2999);
        QCOMPARE(m.Text6->text(), QStringLiteral("-."));
        advance(1);
        QCOMPARE(m.Text6->text(), QStringLiteral("-"));
        QTest::mouseRelease(m.dreitastmaus, Qt::LeftButton);
        advance(9000);
        QCOMPARE(m.Text6->text(), QStringLiteral("-"));

        // Enter in the Morse line types the blank and starts the word end.
        m.Text6->setFocus();
        QTest::keyClick(m.Text6, Qt::Key_Return);
        QCOMPARE(m.Text6->text(), QStringLiteral("- "));
        advance(2000);
        QCOMPARE(spoken().size(), 1);
        QCOMPARE(m.Text6->text(), QString());
    }

    void keypadKeys_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("after"); // 10 ms after the key, and still 1000 ms later
        QTest::newRow("Entf: dot") << " " << int(Qt::Key_Delete) << " .";
        QTest::newRow("Einfg: dash") << " ." << int(Qt::Key_Insert) << " .-";
        QTest::newRow("3: gap") << " .-" << int(Qt::Key_PageDown) << " .- ";
        QTest::newRow("1: undo") << " .-" << int(Qt::Key_End) << " .";
        QTest::newRow("other key") << " ." << int(Qt::Key_Left) << " .";
    }
    void keypadKeys()
    {
        QFETCH(QString, line);
        QFETCH(int, key);
        QFETCH(QString, after);
        MorseWindow &m = ready();
        m.TextMM->setText(line);
        m.TextMM->end(false);
        m.TextM->setFocus();
        QTest::keyClick(m.TextM, Qt::Key(key), Qt::KeypadModifier);
        advance(10);
        QCOMPARE(m.TextMM->text(), after);
        QCOMPARE(m.Text1->text(), after);
        advance(1000);
        QCOMPARE(m.TextMM->text(), after);
        QCOMPARE(m.TextM->text(), QString());
        QVERIFY(m.TextM->hasFocus());
        QVERIFY(boxes().isEmpty());
        QVERIFY(cues().isEmpty());
    }

    void keypadEnterReadsTheWord()
    {
        MorseWindow &m = ready();
        m.TextM->setFocus();
        for (Qt::Key k : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_PageDown}) {
            QTest::keyClick(m.TextM, k, Qt::KeypadModifier);
            advance(100);
        }
        QCOMPARE(m.Text1->text(), QStringLiteral(" .- "));
        QTest::keyClick(m.TextM, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(spoken(), QStringList{"a"});
        QCOMPARE(m.TextMM->text(), QStringLiteral(" "));
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(m.TextM->hasFocus());
        advance(10000);
        QCOMPARE(spoken(), QStringList{"a"});

        // The next keypad word starts afresh, also after a word end by the delay alone.
        QTest::keyClick(m.TextM, Qt::Key_Insert, Qt::KeypadModifier);
        advance(10);
        QCOMPARE(m.TextMM->text(), QStringLiteral(" -"));
        QTest::keyClick(m.TextM, Qt::Key_PageDown, Qt::KeypadModifier);
        advance(3010);
        QCOMPARE(spoken(), (QStringList{"a", "t"}));
        QCOMPARE(m.TextMM->text(), QStringLiteral(" "));
    }

    // A word keyed on the keypad reads as the letters keyed, whether Enter ("Lesen = [ Enter ]")
    // or the translation delay ends it: the letter keyed since the last gap is closed first, so
    // the dots and dashes are never read out as such, and a line without a symbol is no word
    // (nothing read, nothing collected, no empty word later).
    void keypadWordEndReadsTheKeyedLetters_data()
    {
        QTest::addColumn<QList<int>>("keys");  // keypad keys before the end, 100 ms apart
        QTest::addColumn<int>("lastPause");    // ms between the last key and Enter
        QTest::addColumn<bool>("collect");     // "Nicht vorlesen: Sammeln für Brief:"
        QTest::addColumn<QString>("word");     // "": no word at all
        QTest::addColumn<bool>("byEnter");     // ended by Enter, or by the translation delay
        const int dot = Qt::Key_Delete, dash = Qt::Key_Insert, gap = Qt::Key_PageDown, undo = Qt::Key_End;
        for (const bool byEnter : {true, false}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(QString::fromLatin1(name) + (byEnter ? ", Enter" : ", pause")));
            };
            row("Entf Entf Entf") << QList<int>{dot, dot, dot} << 100 << false << "s" << byEnter;
            row("Einfg Entf Einfg") << QList<int>{dash, dot, dash} << 100 << false << "k" << byEnter;
            row("sos, letters apart by 3") << QList<int>{dot, dot, dot, gap, dash, dash, dash, gap, dot, dot, dot}
                                           << 100 << false << "sos" << byEnter;
            row("closed by 3 before the end") << QList<int>{dash, dot, dash, gap} << 100 << false << "k" << byEnter;
            row("collected for the letter") << QList<int>{dash, dot, dash} << 100 << true << "k" << byEnter;
            if (byEnter)
                row("within 10 ms of the last key") << QList<int>{dot, dash} << 0 << false << "a" << byEnter;
            row("1 takes a symbol back") << QList<int>{dot, dot, undo, dash} << 100 << false << "a" << byEnter;
            row("nothing keyed") << QList<int>{} << 100 << false << "" << byEnter;
            row("nothing keyed, collecting") << QList<int>{} << 100 << true << "" << byEnter;
            row("1 undid the word") << QList<int>{dot, undo} << 100 << false << "" << byEnter;
            row("1 undid the word, collecting") << QList<int>{dot, dash, undo, undo} << 100 << true << "" << byEnter;
            row("1 pressed past the start") << QList<int>{dot, undo, undo, undo} << 100 << false << "" << byEnter;
            row("only gaps") << QList<int>{gap, gap} << 100 << true << "" << byEnter;
        }
    }
    void keypadWordEndReadsTheKeyedLetters()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, lastPause);
        QFETCH(bool, collect);
        QFETCH(QString, word);
        QFETCH(bool, byEnter);
        MorseWindow &m = ready();
        if (collect)
            m.Option1[1]->setValue(true);
        m_env->speech.service.records.clear();
        const QString labelBefore = m.Label2->caption();
        m.TextM->setFocus();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QTest::keyClick(m.TextM, Qt::Key(keys[i]), Qt::KeypadModifier);
            advance(i + 1 < keys.size() ? 100 : lastPause);
        }
        if (byEnter) {
            QTest::keyClick(m.TextM, Qt::Key_Enter, Qt::KeypadModifier);
        } else {
            advance(10); // the last symbol reaches the line
            if (!keys.isEmpty()) {
                QVERIFY(spoken().isEmpty() && m.List1->listCount() == 0); // nothing before the delay
                QCOMPARE(m.Text1->text(), m.TextMM->text());
            }
            advance(m.HScroll1->value());
        }
        const QStringList words = word.isEmpty() ? QStringList() : QStringList{word};
        if (collect) {
            QCOMPARE(m.List1->items(), words);
        } else {
            QCOMPARE(spoken(), words);
            QCOMPARE(m.List1->listCount(), 0);
        }
        QCOMPARE(m.Label2->caption(), word.isEmpty() ? labelBefore : word); // shown
        QCOMPARE(m.TextMM->text(), QStringLiteral(" "));
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(m.TextM->hasFocus());
        QVERIFY(boxes().isEmpty());

        // Nothing follows: no second reading, no empty word by the delay.
        advance(10000);
        if (collect)
            QCOMPARE(m.List1->items(), words);
        else
            QCOMPARE(spoken(), words);
        QVERIFY(!m.List1->items().contains(QString()));

        // The next word keyed on the keypad reads as itself.
        for (Qt::Key k : {Qt::Key_Insert, Qt::Key_Enter}) {
            QTest::keyClick(m.TextM, k, Qt::KeypadModifier);
            advance(100);
        }
        if (collect)
            QCOMPARE(m.List1->items(), words + QStringList{QStringLiteral("t")});
        else
            QCOMPARE(spoken(), words + QStringList{QStringLiteral("t")});
    }

    // Entf three times and no Enter: after the translation delay the word is shown and
    // spoken as its letter, and the keypad keeps the keys.
    void keypadWordEndedByThePauseIsSpoken()
    {
        MorseWindow &m = ready();
        m.TextM->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(m.TextM, Qt::Key_Delete, Qt::KeypadModifier);
            advance(300);
        }
        QCOMPARE(m.Text1->text(), QStringLiteral(" ..."));
        advance(2709);
        QVERIFY(spoken().isEmpty());
        advance(1);
        QCOMPARE(m.Label2->caption(), QStringLiteral("s"));
        QCOMPARE(m.Text1Be->text(), QStringLiteral("s"));
        QCOMPARE(m.Label4->caption(), QStringLiteral("s\r\n"));
        QCOMPARE(spoken(), QStringList{"s"});
        QCOMPARE(handOff(), QByteArray("s\r\n"));
        QCOMPARE(m.TextMM->text(), QStringLiteral(" "));
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(m.TextM->hasFocus());
        QCOMPARE(m.TextMM->cursorPosition(), 1);
        advance(10000);
        QCOMPARE(spoken(), QStringList{"s"});
    }

    // The word end of the other ways of keying is not the keypad's: a letter the delay ends
    // before its gap blank is passed on as keyed, and "Lösch" passes an empty word on, also
    // on a field the keypad filled. Every word is collected, so empty ones show too.
    void otherWaysEndTheirWordsAsKeyed_data()
    {
        QTest::addColumn<QString>("way");   // "key": the Morse key, "typed": into the Morse field
        QTest::addColumn<QString>("code");  // "." and "-" 100 ms apart; "L": "Lösch"; "K": keypad Entf
        QTest::addColumn<int>("delay");     // translation delay
        QTest::addColumn<QStringList>("words");
        QTest::newRow("Morse key, gap before the end") << "key" << "..." << 3000 << QStringList{"s"};
        QTest::newRow("Morse key, the end before the gap")
            << "key" << "..." << 1000 << QStringList{"...", ""}; // the late blank is a word of its own
        QTest::newRow("typed into the Morse field") << "typed" << "..." << 3000 << QStringList{"..."};
        QTest::newRow("typed, with its gap") << "typed" << "-.- " << 3000 << QStringList{"k"};
        QTest::newRow("Lösch on a keyed field") << "key" << ".-L" << 3000 << QStringList{""};
        QTest::newRow("Lösch on a keypad field") << "key" << "KKL" << 3000 << QStringList{""};
        QTest::newRow("Morse key after the keypad") << "key" << "KK." << 3000 << QStringList{"s"};
    }
    void otherWaysEndTheirWordsAsKeyed()
    {
        QFETCH(QString, way);
        QFETCH(QString, code);
        QFETCH(int, delay);
        QFETCH(QStringList, words);
        MorseWindow &m = ready();
        m.HScroll1->setValue(delay);
        m.Option1[1]->setValue(true);
        m.List1->clear();
        if (way == QLatin1String("typed")) {
            m.Text1->setFocus();
            m.Text1->end(false);
        }
        for (QChar c : code) {
            if (c == QLatin1Char('L'))
                m.leer->press();
            else if (c == QLatin1Char('K'))
                QTest::keyClick(m.TextM, Qt::Key_Delete, Qt::KeypadModifier);
            else if (way == QLatin1String("typed"))
                QTest::keyClicks(m.Text1, QString(c));
            else
                test::clickCentre(m.mausLR, c == QLatin1Char('.') ? Qt::LeftButton : Qt::RightButton);
            advance(100);
        }
        advance(10000);
        QCOMPARE(m.List1->items(), words);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
    }

    void keypadWithNumLockOnWarns()
    {
        MorseWindow &m = ready();
        m.TextM->setFocus();
        QTest::keyClick(m.TextM, Qt::Key_1, Qt::KeypadModifier);
        QCOMPARE(boxes(), QStringList{kNumLockMessage});
        QCOMPARE(m_env->dialogs.d.boxes.last().title, programTitle());
        QCOMPARE(m.TextM->text(), QStringLiteral(" "));
        QTest::keyClicks(m.TextM, QStringLiteral("0,"));
        QCOMPARE(boxes().size(), 3);
        QCOMPARE(m.TextM->text(), QStringLiteral(" "));
        advance(10000);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(spoken().isEmpty());
    }

    void keypadPanelHelpers()
    {
        MorseWindow &m = ready();
        m.TextMM->setText(QStringLiteral(" .-"));
        m.TextMM->end(false);
        m.eintasteLeer->press();
        QCOMPARE(m.TextMM->text(), QStringLiteral(" . "));
        emit m.Label11->DblClick();
        QCOMPARE(m.TextMM->text(), QStringLiteral(" . -"));
        QCOMPARE(m.Text1->text(), QStringLiteral(" . -"));

        m.Command5->press();
        m.zu1->show();
        m.zu1->press();
        QCOMPARE(m.outerHeight(), 4860);
        QVERIFY(m.framauf->visibleFlag() && !m.zu1->visibleFlag());
        QVERIFY(m.Frame2->visibleFlag() && !m.Frame3->visibleFlag());
        QVERIFY(m.Command5->visibleFlag() && m.Command6->visibleFlag());
    }

    void oneKeyClickAndDoubleClick()
    {
        MorseWindow &m = ready();
        m.eintaste->setFocus();
        m.eintaste->press();
        QVERIFY(!m.eintaste->visibleFlag() && m.eintasteAUS->visibleFlag());
        advance(10);
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
        advance(40);
        m.eintasteAUS->press(); // the second click of a double click
        QCOMPARE(m.Text1->text(), QStringLiteral(" -"));
        QVERIFY(!m.eintasteAUS->visibleFlag());
        advance(100);
        QVERIFY(m.eintaste->visibleFlag());
        QVERIFY(cues().contains(QStringLiteral("pipOk")));
        // The first click of the window's life set the delays, without a message.
        QCOMPARE(m.HScroll1->value(), 4500);
        QCOMPARE(m.HScroll2->value(), 3000);
        QVERIFY(boxes().isEmpty());
        advance(1350); // the dot's gap: the new gap delay takes the next symbol
        QCOMPARE(m.Text1->text(), QStringLiteral(" - "));
        advance(4499);
        QVERIFY(spoken().isEmpty());
        advance(1);
        QCOMPARE(spoken(), QStringList{"t"});

        // A single click, and the repeating step puts the dot button back on top.
        m.eintaste->setFocus();
        m.eintaste->press();
        QVERIFY(!m.eintaste->visibleFlag());
        advance(1000);
        QVERIFY(m.eintaste->visibleFlag() && m.eintasteAUS->visibleFlag());
        QCOMPARE(m.Text1->text(), QStringLiteral(" ."));
    }

    void oneKeyPresetOncePerLoad()
    {
        MorseWindow &m = ready();
        m.eintaste->press();
        advance(100);
        QCOMPARE(m.HScroll1->value(), 4500);
        m.HScroll1->setValue(3500);
        m.HScroll2->setValue(1000);
        m.eintaste->press();
        advance(200);
        QCOMPARE(m.HScroll1->value(), 3500);
        QCOMPARE(m.HScroll2->value(), 1000);

        unload<MorseWindow>();
        clock().yieldEvents();
        MorseWindow &again = ready();
        QCOMPARE(again.HScroll1->value(), 3000);
        again.eintaste->press();
        advance(100);
        QCOMPARE(again.HScroll1->value(), 4500);
        QCOMPARE(again.HScroll2->value(), 3000);
        QVERIFY(boxes().isEmpty());
    }

    void symbolsLeaveTheClipboardAlone()
    {
        QClipboard *cb = QGuiApplication::clipboard();
        cb->setText(QStringLiteral("Brief an Oma"));
        MorseWindow &m = ready();
        test::clickCentre(m.mausLR, Qt::LeftButton);
        advance(20);
        test::clickCentre(m.mausLR, Qt::RightButton);
        advance(20);
        m.eintaste->press();
        advance(20);
        m.eintasteAUS->press();
        QTest::keyClick(m.TextM, Qt::Key_Delete, Qt::KeypadModifier);
        advance(20);
        QCOMPARE(cb->text(), QStringLiteral("Brief an Oma"));
        advance(10000);
        QCOMPARE(cb->text(), QStringLiteral("Brief an Oma"));
    }

    void badInputEndsInAWord()
    {
        MorseWindow &m = ready();
        QRandomGenerator rng(13);
        const QString symbols = QStringLiteral(".- ");
        QString typed;
        for (int i = 0; i < 10000; ++i)
            typed += symbols[rng.bounded(3)];
        m.Text1->setFocus();
        m.Text1->end(false);
        QTest::keyClicks(m.Text1, typed);
        QCOMPARE(m.Text1->text().size(), 10001);
        advance(3000);
        QCOMPARE(spoken().size(), 1);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QCOMPARE(m.List1->listCount(), 0);

        // Pasted nonsense, eight dots, and codes that mean nothing.
        for (const char *code : {" ........ ", " ..--.- ", "--------", " .  -  .-.-.-.-.-.-.-.-", "x y\tz", ""})
            keyWord(QString::fromLatin1(code));
        m.Text1->setText(typed + typed + typed);
        QTest::keyClick(m.Text1, Qt::Key_Return);
        advance(3000);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(boxes().isEmpty());
        QCOMPARE(spoken().at(1), QStringLiteral("HH"));
    }

    void threeWaysAtOnce()
    {
        MorseWindow &m = ready();
        m.Command5->press();
        m.TextM->setFocus();
        for (int i = 0; i < 20; ++i) {
            test::clickCentre(m.mausLR, i % 2 ? Qt::RightButton : Qt::LeftButton);
            QTest::keyClick(m.TextM, i % 3 ? Qt::Key_Delete : Qt::Key_PageDown, Qt::KeypadModifier);
            test::clickCentre(m.dreitastmaus, i % 4 ? Qt::LeftButton : Qt::MiddleButton);
            m.eintaste->press();
            m.eintasteAUS->press();
            advance(i * 97 % 700);
        }
        advance(20000);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QVERIFY(boxes().isEmpty());
    }

    // From the hub's launcher to the speech service, as the user goes.
    void wordFromTheHubIsSpoken()
    {
        shell::Form3 &hub = show<shell::Form3>();
        m_env->speech.service.records.clear();
        hub.control<CommandButton>(QStringLiteral("morsenundsprechen"))->press();
        QVERIFY(isLoaded<MorseWindow>());
        MorseWindow &m = form<MorseWindow>();
        QVERIFY(m.isVisible());
        QApplication::setActiveWindow(&m);
        QVERIFY(QTest::qWaitForWindowActive(&m));
        test::clickCentre(m.mausLR, Qt::LeftButton);
        advance(4499);
        QVERIFY(!spoken().contains(QStringLiteral("e")));
        advance(1);
        QCOMPARE(spoken().last(), QStringLiteral("e"));
    }
};

QTEST_MAIN(TestMorseEntry)
#include "test_morse_entry.moc"

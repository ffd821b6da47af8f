// The collected list on the virtual clock (offscreen): words in the two reading modes,
// choosing a mode, the list's column ("lese", "lösche", "hoch", "runter", "&Clear", the
// double click), the list's focus against a waiting word end, the letter choice and the
// text it hands to the letter, the read-or-letter help after a change of the collected
// text, the focus help of the list's controls, and large and odd collected texts.
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"
#include "tests/morse/MorseTests.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

const QString kCollectHelp = QStringLiteral("Nicht das gemorste vorlesen, den Text sammeln für Brief !");
const QString kReadHelp = QStringLiteral("Den  gemorsten Text lesen");
const QString kLetterHelp = QStringLiteral("Den gemorsten Text als Brief sammeln um ihn später auszudrucken ");

QString colourName(QWidget *w) { return QColor(backColor(w)).name(); }

} // namespace

class TestMorseCollect : public test::MorseTest<> {
    Q_OBJECT
    QStringList m_hubClicks; // elements clicked on the program's speech page
    QStringList m_helps;     // every help sentence written, in order

    // The window shown and active, its field a single blank, nothing pending, the records
    // empty and no hand-off file yet.
    MorseWindow &ready()
    {
        MorseWindow &m = test::readyMorseWindow();
        shell::Form3 &hub = form<shell::Form3>();
        test::logClicks(hub.Browser, this, m_hubClicks);
        connect(form<shell::hilfe1>().HLabel1, &Label::Change, this,
                [this] { m_helps << form<shell::hilfe1>().HLabel1->caption(); });
        m.mausLR->setFocus();
        QFile::remove(files::programFile(QStringLiteral("Hilfe.txt")));
        m_env->speech.service.records.clear();
        m_hubClicks.clear();
        m_helps.clear();
        return m;
    }

    // A whole word keyed into the Morse field, then the translation delay.
    void keyWord(const QString &word)
    {
        win().Text1->setText(morse::encode(word));
        advance(win().HScroll1->value());
    }

    // Three words collected in the collecting mode, the help step after them done.
    MorseWindow &collected(const QStringList &words = {"eins", "zwei", "drei"})
    {
        MorseWindow &m = ready();
        m.Option1[1]->setValue(true);
        for (const QString &w : words)
            keyWord(w);
        advance(2000);
        m_env->speech.service.records.clear();
        m_hubClicks.clear();
        m_helps.clear();
        return m;
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        endWindowTest();
        m_hubClicks.clear();
        m_helps.clear();
    }

    void threeWordsInEachReadingMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("spokenWords");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("label4");
        QTest::addColumn<QByteArray>("hilfe");
        QTest::addColumn<QStringList>("helps"); // the sentences the last word writes at once
        QTest::newRow("Automatisch vorlesen:")
            << 0 << QStringList{"eins", "zwei", "drei"} << QStringList{} << "drei\r\n" << QByteArray("drei\r\n")
            << QStringList{};
        QTest::newRow("Nicht vorlesen: Sammeln für Brief:")
            << 1 << QStringList{} << QStringList{"eins", "zwei", "drei"} << "eins\r\nzwei\r\ndrei\r\n"
            << QByteArray("<missing>") << QStringList{kCollectHelp, kReadHelp};
    }
    void threeWordsInEachReadingMode()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, spokenWords);
        QFETCH(QStringList, list);
        QFETCH(QString, label4);
        QFETCH(QByteArray, hilfe);
        QFETCH(QStringList, helps);
        MorseWindow &m = ready();
        m.Option1[mode]->setValue(true);
        QFile::remove(files::programFile(QStringLiteral("Hilfe.txt")));
        m_env->speech.service.records.clear();
        m_hubClicks.clear();
        keyWord(QStringLiteral("eins"));
        keyWord(QStringLiteral("zwei"));
        m.Text1->setText(morse::encode(QStringLiteral("drei")));
        advance(m.HScroll1->value() - 1);
        common::ShowHelpText(QStringLiteral("vorher"));
        m_helps.clear();
        advance(1);
        // Each word was spoken on its own, as it ended.
        QCOMPARE(spoken(), spokenWords);
        QCOMPARE(m_hubClicks.size(), spokenWords.size());
        QCOMPARE(m.List1->items(), list);
        QCOMPARE(m.Label4->caption(), label4);
        QCOMPARE(m.Label2->caption(), QStringLiteral("drei"));
        QCOMPARE(handOff(), hilfe);
        QCOMPARE(m.Text1->text(), QStringLiteral(" "));
        QCOMPARE(m_helps, helps);
        // The read-or-letter help follows 2000 ms after the last change of the collected text.
        common::ShowHelpText(QStringLiteral("vorher"));
        advance(1999);
        QCOMPARE(help(), QStringLiteral("vorher"));
        advance(1);
        QCOMPARE(help(), kReadHelp);
        QVERIFY(!m.Timer23->isEnabled());
        common::ShowHelpText(QStringLiteral("vorher"));
        advance(20000);
        QCOMPARE(help(), QStringLiteral("vorher"));
        QCOMPARE(m.List1->items(), list);
    }

    // Choosing "Automatisch vorlesen:" speaks the collected words once, in one go.
    void choosingAutomaticSpeaksTheCollectedWordsOnce_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("by code") << false;
        QTest::newRow("by a click") << true;
    }
    void choosingAutomaticSpeaksTheCollectedWordsOnce()
    {
        QFETCH(bool, byClick);
        MorseWindow &m = collected();
        if (byClick)
            QTest::mouseClick(m.Option1[0], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            m.Option1[0]->setValue(true);
        QCOMPARE(common::SelectedOptionIndex(m.Option1), 0);
        QCOMPARE(handOff(), QByteArray("eins\r\nzwei\r\ndrei\r\n"));
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(spoken(), QStringList{"eins\nzwei\ndrei"});
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), QStringLiteral("eins\r\nzwei\r\ndrei\r\n"));
        advance(10000);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        // The next word is spoken alone.
        keyWord(QStringLiteral("vier"));
        QCOMPARE(spoken(), (QStringList{"eins\nzwei\ndrei", "vier"}));
        QCOMPARE(m.Label4->caption(), QStringLiteral("vier\r\n"));
    }

    void choosingCollectingWritesItsHelp()
    {
        MorseWindow &m = ready();
        m.List1->addItem(QStringLiteral("alt"));
        QTest::mouseClick(m.Option1[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The button's own focus help first, then the choice's sentences.
        QCOMPARE(m_helps, (QStringList{QStringLiteral("Automatisch das gemorste vorlesen !"), kCollectHelp, kReadHelp}));
        QCOMPARE(m.List1->items(), QStringList{"alt"});
        QVERIFY(m_hubClicks.isEmpty());
    }

    // "lese" speaks the list and keeps it; "lsl"'s step speaks it and empties it.
    void readingTheList_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QByteArray>("hilfe");
        QTest::newRow("three words") << QStringList{"eins", "zwei", "drei"} << QByteArray("eins\r\nzwei\r\ndrei\r\n");
        QTest::newRow("empty list") << QStringList{} << QByteArray("");
    }
    void readingTheList()
    {
        QFETCH(QStringList, words);
        QFETCH(QByteArray, hilfe);
        MorseWindow &m = collected(words);
        const QString label4 = m.Label4->caption();
        m.speichernList2->press();
        QCOMPARE(handOff(), hilfe);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(m.List1->items(), words);
        QCOMPARE(m.Label4->caption(), label4);

        m.SpeakCollectedList();
        QCOMPARE(handOff(), hilfe);
        QCOMPARE(m_hubClicks, (QStringList{"Hilfe", "Hilfe"}));
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), label4);
    }

    // A hand-off file that cannot be written speaks nothing; the list is emptied all the same.
    void unwritableHandOffSpeaksNothing()
    {
        MorseWindow &m = collected();
        const QString path = files::programFile(QStringLiteral("Hilfe.txt"));
        QFile::remove(path);
        QVERIFY(QDir().mkdir(path)); // a folder in the file's place
        m.speichernList2->press();
        m.SpeakCollectedList();
        QVERIFY(m_hubClicks.isEmpty());
        QCOMPARE(m.List1->listCount(), 0);
    }

    void clearLeavesTheCollectedTextUntilTheNextWord()
    {
        MorseWindow &m = collected({"eins", "zwei"});
        m.Command3->press();
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), QStringLiteral("eins\r\nzwei\r\n"));
        advance(5000);
        QCOMPARE(m.Label4->caption(), QStringLiteral("eins\r\nzwei\r\n"));
        keyWord(QStringLiteral("drei"));
        QCOMPARE(m.List1->items(), QStringList{"drei"});
        QCOMPARE(m.Label4->caption(), QStringLiteral("drei\r\n"));
    }

    // "lösche" and the double click take out the selected word only; the letter stays.
    void removingTheSelectedWord_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("lösche the middle word") << 1 << false << QStringList{"eins", "drei"};
        QTest::newRow("lösche the last word") << 2 << false << QStringList{"eins", "zwei"};
        QTest::newRow("lösche without a selection") << -1 << false << QStringList{"eins", "zwei", "drei"};
        QTest::newRow("double click on the first word") << 0 << true << QStringList{"zwei", "drei"};
    }
    void removingTheSelectedWord()
    {
        QFETCH(int, selected);
        QFETCH(bool, doubleClick);
        QFETCH(QStringList, list);
        MorseWindow &m = collected();
        m.Text7->setText(QStringLiteral("Lieber Hans"));
        if (doubleClick) {
            const QRect r = m.List1->visualItemRect(m.List1->item(selected));
            QTest::mouseDClick(m.List1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        } else {
            m.List1->setListIndex(selected);
            m.ausListeentfern->press();
        }
        QCOMPARE(m.List1->items(), list);
        QString label4;
        for (const QString &w : list)
            label4 += w + QStringLiteral("\r\n");
        QCOMPARE(m.Label4->caption(), label4);
        QVERIFY(m.List1->hasFocus());
        QCOMPARE(m.Text7->text(), QStringLiteral("Lieber Hans"));
    }

    void upAndDownMoveTheSelection()
    {
        MorseWindow &m = collected();
        QList<int> seen;
        const auto press = [&](CommandButton *b) {
            m.mausLR->setFocus();
            b->press();
            QVERIFY(m.List1->hasFocus());
            seen << m.List1->listIndex();
        };
        press(m.runter); // no selection: the first entry
        press(m.runter);
        press(m.runter);
        press(m.runter); // stays on the last
        press(m.hoch);
        press(m.hoch);
        press(m.hoch); // stays on the first
        QCOMPARE(seen, (QList<int>{0, 1, 2, 2, 1, 0, 0}));
        m.List1->setListIndex(-1);
        press(m.hoch);
        QCOMPARE(seen.last(), 0);
        QCOMPARE(m.List1->listCount(), 3);

        m.Command3->press();
        press(m.runter);
        QCOMPARE(seen.last(), -1);
    }

    // The list taking the focus cancels a waiting word end; the next change starts it again.
    void listFocusCancelsTheWaitingWordEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click into the list") << "click";
        QTest::newRow("hoch") << "hoch";
        QTest::newRow("runter") << "runter";
        QTest::newRow("lösche") << "loesche";
    }
    void listFocusCancelsTheWaitingWordEnd()
    {
        QFETCH(QString, how);
        MorseWindow &m = collected({"eins"});
        m.Text1->setText(QStringLiteral(" .- "));
        advance(1000);
        if (how == QLatin1String("click"))
            QTest::mouseClick(m.List1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 60));
        else if (how == QLatin1String("hoch"))
            m.hoch->press();
        else if (how == QLatin1String("runter"))
            m.runter->press();
        else
            m.ausListeentfern->press();
        QVERIFY(m.List1->hasFocus());
        advance(20000);
        QCOMPARE(m.Label2->caption(), QStringLiteral("eins"));
        QCOMPARE(m.Text1->text(), QStringLiteral(" .- "));
        const int before = m.List1->listCount();
        // The next change of the Morse field waits the whole delay again.
        m.Text1->setText(QStringLiteral(" .- -... "));
        advance(m.HScroll1->value() - 1);
        QCOMPARE(m.List1->listCount(), before);
        advance(1);
        QCOMPARE(m.List1->listCount(), before + 1);
        QCOMPARE(m.List1->itemText(before), QStringLiteral("ab"));
    }

    // The letter choice opens the letter (as "&Briefschreiben: ") and then gives its help, and the
    // letter choice hands the three-button text to the letter.
    void letterChoiceOpensTheLetterThenHelps_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("label8");
        QTest::newRow("Brief schreiben by code") << 1 << false << kLetterHelp << "hallo welt";
        QTest::newRow("Brief schreiben by a click") << 1 << true << kLetterHelp << "hallo welt";
        QTest::newRow("Nur lesen by code") << 0 << false << kReadHelp << "";
        QTest::newRow("Nur lesen by a click") << 0 << true << kReadHelp << "";
    }
    void letterChoiceOpensTheLetterThenHelps()
    {
        QFETCH(int, choice);
        QFETCH(bool, byClick);
        QFETCH(QString, sentence);
        QFETCH(QString, label8);
        MorseWindow &m = ready();
        m.Command5->press(); // the three-button panel, where the choice lies
        m.Option3[1 - choice]->setValue(true);
        m.Label8->setCaption(QString());
        m.Text9->setText(QStringLiteral("hallo welt"));
        QStringList order;
        connect(m.brief, &CommandButton::Click, this, [&] { order << QStringLiteral("brief"); });
        connect(m.Label8, &Label::Change, this, [&] { order << QStringLiteral("Label8"); });
        connect(form<shell::hilfe1>().HLabel1, &Label::Change, this,
                [&] { order << form<shell::hilfe1>().HLabel1->caption(); });
        if (byClick)
            QTest::mouseClick(m.Option3[choice], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        else
            m.Option3[choice]->setValue(true);
        QCOMPARE(common::SelectedOptionIndex(m.Option3), choice);
        // The letter is opened (collecting mode, letter area in view), then the help of the
        // choice is the last word.
        QCOMPARE(order.count(QStringLiteral("brief")), 1);
        QCOMPARE(common::SelectedOptionIndex(m.Option1), 1);
        QCOMPARE(m.outerHeight(), 8235);
        QCOMPARE(help(), sentence);
        QCOMPARE(m.Label8->caption(), label8);
    }

    // Only a different text reaches the letter: handing the same text again changes nothing.
    void equalLabel8InsertsNothing()
    {
        MorseWindow &m = ready();
        m.Option3[1]->setValue(true);
        m.Text9->setText(QStringLiteral("abc"));
        QSignalSpy changes(m.Label8, &Label::Change);
        m.ShowReadOrLetterHelp();
        m.ShowReadOrLetterHelp();
        advance(2000);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(m.Label8->caption(), QStringLiteral("abc"));
        m.Text9->setText(QStringLiteral("abcd"));
        m.ShowReadOrLetterHelp();
        QCOMPARE(changes.count(), 2);
    }

    // The help step 2000 ms after the last change of the collected text; a change within
    // the wait starts it again.
    void readOrLetterHelpFollowsTheLastChange()
    {
        MorseWindow &m = ready();
        common::ShowHelpText(QStringLiteral("vorher"));
        m.Label4->setCaption(QStringLiteral("a\r\n"));
        advance(1500);
        m.Label4->setCaption(QStringLiteral("b\r\n"));
        advance(1999);
        QCOMPARE(help(), QStringLiteral("vorher"));
        advance(1);
        QCOMPARE(help(), kReadHelp);
        QVERIFY(!m.Timer23->isEnabled());
        // With "Brief schreiben" the step hands the three-button text to the letter.
        m.Option3[1]->setValue(true);
        m.Text9->setText(QStringLiteral("gruss"));
        m.Label4->setCaption(QStringLiteral("c\r\n"));
        advance(2000);
        QCOMPARE(help(), kLetterHelp);
        QCOMPARE(m.Label8->caption(), QStringLiteral("gruss"));
        // A click on the label rebuilds it from the list.
        m.List1->clear();
        m.List1->addItem(QStringLiteral("x"));
        emit m.Label4->Click();
        QCOMPARE(m.Label4->caption(), QStringLiteral("x\r\n"));
    }

    void focusHelpOfTheListControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("leave");
        const QString grey = QColor(bgr(0x00E0E0E0)).name();
        QTest::newRow("List1") << "List1" << "Sammel Liste" << grey;
        QTest::newRow("lese") << "speichernList2" << "Liste lesen !" << grey;
        QTest::newRow("lösche") << "ausListeentfern" << "Markierte Auswahl löschen" << grey;
        QTest::newRow("hoch") << "hoch" << "Markierte Auswahl hoch" << grey;
        QTest::newRow("runter") << "runter" << "Markierte Auswahl runter" << grey;
    }
    void focusHelpOfTheListControls()
    {
        QFETCH(QString, control);
        QFETCH(QString, sentence);
        QFETCH(QString, leave);
        MorseWindow &m = ready();
        QWidget *c = m.control(control);
        QVERIFY(c);
        common::ShowHelpText(QStringLiteral("vorher"));
        c->setFocus(Qt::TabFocusReason);
        QVERIFY(c->hasFocus());
        QCOMPARE(help(), sentence);
        QCOMPARE(c->accessibleDescription(), sentence);
        QCOMPARE(colourName(c), QColor(colors::LightYellow).name());
        QVERIFY(m_hubClicks.isEmpty()); // "Hilfe nicht lesen !"
        m.mausLR->setFocus(Qt::TabFocusReason);
        QCOMPARE(colourName(c), leave);
        m.Option5[1]->setValue(true);
        m_hubClicks.clear();
        c->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
    }

    void readingModeButtonsColourEachOther()
    {
        MorseWindow &m = ready();
        const QString yellow = QColor(colors::LightYellow).name();
        const QString face = QColor(buttonFace()).name();
        for (int i : {0, 1}) {
            common::ShowHelpText(QStringLiteral("vorher"));
            m.Option1[i]->setFocus(Qt::TabFocusReason);
            QCOMPARE(help(), QStringLiteral("Automatisch das gemorste vorlesen !"));
            QCOMPARE(m.Option1[i]->accessibleDescription(), QStringLiteral("Automatisch das gemorste vorlesen !"));
            QCOMPARE(colourName(m.Option1[0]), yellow);
            QCOMPARE(colourName(m.Option1[1]), yellow);
            m.mausLR->setFocus(Qt::TabFocusReason);
            QCOMPARE(colourName(m.Option1[0]), face);
            QCOMPARE(colourName(m.Option1[1]), face);
        }
        // From one button to the other both stay yellow.
        m.Option1[0]->setFocus(Qt::TabFocusReason);
        m.Option1[1]->setFocus(Qt::TabFocusReason);
        QCOMPARE(colourName(m.Option1[0]), yellow);
        QCOMPARE(colourName(m.Option1[1]), yellow);
    }

    // A long collected text and characters that mean something elsewhere (markup, a
    // parent folder, NUL) pass through the list, the collected text and the hand-off file
    // unchanged.
    void largeAndOddCollectedTexts()
    {
        MorseWindow &m = ready();
        m.Option1[1]->setValue(true);
        QStringList words;
        for (int i = 0; i < 9999; ++i)
            words << QStringLiteral("w%1").arg(i);
        words << QStringLiteral("<b>") << QStringLiteral("a&b") << QStringLiteral("..") << QString(QChar(0))
              << QStringLiteral("&&x");
        for (const QString &w : words)
            m.List1->addItem(w);
        keyWord(QStringLiteral("ende"));
        words << QStringLiteral("ende");
        QCOMPARE(m.List1->items(), words);
        QString label4;
        for (const QString &w : words)
            label4 += w + QStringLiteral("\r\n");
        QCOMPARE(m.Label4->caption(), label4);

        m.speichernList2->press();
        QByteArray expected = label4.toLatin1();
        QCOMPARE(handOff(), expected);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(m.List1->listCount(), words.size());

        m.Option1[0]->setValue(true);
        QCOMPARE(handOff(), expected);
        QCOMPARE(m.List1->listCount(), 0);
        QCOMPARE(m.Label4->caption(), label4);
        // Nothing lands outside the program folder.
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath(QStringLiteral("Hilfe.txt"))));
    }

    // The command and keying help pages reach the program folder, where the command words
    // open them; every command word stands once in the command table, in its working spelling.
    void helpPagesAreInstalled()
    {
        const auto read = [](const QString &name) {
            QFile f(files::programFile(QStringLiteral("hilfe/") + name));
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const QString commands = read(QStringLiteral("morsebefehle.html"));
        const QString keying = read(QStringLiteral("morseerkennnung1.htm"));
        for (const QString &page : {commands, keying}) {
            QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
            QVERIFY(page.contains(QStringLiteral("</html>")));
        }
        QVERIFY(keying.contains(QStringLiteral("Übersetzung-Geschwindigkeit:")));
        static const QRegularExpression cell(QStringLiteral("<tr><td><code>([a-z0-9]+)</code></td><td>[^<]+</td></tr>"));
        QStringList words;
        for (auto it = cell.globalMatch(commands); it.hasNext();)
            words << it.next().captured(1);
        QCOMPARE(words.size(), 72);
        QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 72);
        for (const char *w : {"xzen", "xsen", "xdru", "xu1", "lsl", "oal", "onl", "xbzu"})
            QVERIFY2(words.contains(QString::fromUtf8(w)), w);
        for (const char *w : {"xzent", "xsend", "xdruck"})
            QVERIFY2(!words.contains(QString::fromUtf8(w)), w);
    }
};

QTEST_MAIN(TestMorseCollect)
#include "test_morse_collect.moc"

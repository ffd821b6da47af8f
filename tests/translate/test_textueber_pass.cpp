// The whole-text translator's passes on the virtual clock: the run starters, the stepping
// through the word list, the lookups on the dictionary page in wbrWebBrowser (the installed
// T2 page on a small fixture word list, or on the real German-English list), the result
// lists, read-after, "Stop", the yellow-field fill and closing mid-pass.
#include "tests/support/WindowTest.h"

#include "pages/PageHost.h"
#include "translate/TextUeberA.h"
#include "dictionary/WordLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::TextUeberA;

namespace {

const QString kHead = QStringLiteral("#Standar Sprecher#");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The German-English word list as a user's machine could hold it, indexed as its page's
// first use has it made.
void writeFixtureList()
{
    const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    writeFile(list, QStringLiteral("das\tthe\nhaus\thouse\nist\tis\nrot\tred\nder\tthe\n.\t.\n"
                                   "hallo\thello\nwelt\tworld\n")
                        .toUtf8());
    QVERIFY(dictionary::Dictionary::buildIndexFile(list, dictionary::Dictionary::indexPathFor(list), false, nullptr));
}

// Waits until the page's dictionary is opened on its worker (only against a hang).
void pageReady(pages::PageHost *page) { QTRY_VERIFY_WITH_TIMEOUT(!page->dictionaryPreparing(), 20000); }

void runPosted() { QCoreApplication::sendPostedEvents(); }

} // namespace

class TestTextueberPass : public test::WindowTest {
    Q_OBJECT



    // The window with the German-English page on the fixture list; read-after off.
    TextUeberA &window(bool readAfter = false)
    {
        writeFixtureList();
        TextUeberA &w = form<TextUeberA>();
        w.wbrWebBrowser->load(QStringLiteral("T2"));
        pageReady(w.wbrWebBrowser);
        (readAfter ? w.Option1_1 : w.Option1_0)->setValue(true);
        (readAfter ? w.Option1E_3 : w.Option1E_2)->setValue(true);
        return w;
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    // One German pass of two words: the lookup 40 ms after the word, the answers 100 ms
    // later, the next word after the slider's 260 ms; the stepping ends at the last word.
    void germanPassChain()
    {
        TextUeberA &w = window();
        QVERIFY(w.wbrWebBrowser->hasForm());
        QCOMPARE(w.HScroll1->minimum(), 50);
        QCOMPARE(w.HScroll1->maximum(), 1500);
        QCOMPARE(w.HScroll1->value(), 260);
        w.Text->setText(QStringLiteral("Das Haus"));
        QCOMPARE(w.Text1DD->text(), QStringLiteral("Das Haus"));
        w.SpeakButton->press();
        QCOMPARE(w.List1D->listIndex(), -1); // the step key comes after the handler
        runPosted();
        QCOMPARE(w.List1D->items(), (QStringList{"Das", "Haus"}));
        QCOMPARE(w.List1D->listIndex(), 0);
        QCOMPARE(w.Text1->text(), QStringLiteral("das"));
        QCOMPARE(w.List1->items(), QStringList{kHead});
        QCOMPARE(w.List2->items(), QStringList{kHead});

        clock().advance(39);
        QCOMPARE(w.wbrWebBrowser->field(0, QStringLiteral("SuchDeu")), QString());
        clock().advance(1);
        QCOMPARE(w.wbrWebBrowser->field(0, QStringLiteral("SuchDeu")), QStringLiteral("das"));
        clock().advance(99);
        QCOMPARE(w.List1->listCount(), 1);
        clock().advance(1); // 140 ms
        QCOMPARE(w.List1->items(), (QStringList{kHead, "the"}));
        QCOMPARE(w.List2->items(), (QStringList{kHead, "das"}));
        QCOMPARE(w.lblText->caption(), QStringLiteral("the"));
        QCOMPARE(w.Label1->caption(), QStringLiteral("das"));
        clock().advance(119); // 259 ms
        QCOMPARE(w.List1D->listIndex(), 0);
        clock().advance(1); // 260 ms: the step
        QCOMPARE(w.List1D->listIndex(), 1);
        QCOMPARE(w.Text1->text(), QStringLiteral("haus"));
        clock().advance(140);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "the", "house"}));
        QCOMPARE(w.List2->items(), (QStringList{kHead, "das", "haus"}));
        clock().advance(260); // the last word's step: nothing more
        QCOMPARE(w.List1D->listIndex(), 1);
        QVERIFY(!w.Timer1D->isEnabled());
        clock().advance(5000);
        QCOMPARE(w.List1->listCount(), 3);
        QCOMPARE(clock().armedCount(), 0);

        // A second pass empties the lists and the word list, and starts afresh.
        w.Text->setText(QStringLiteral("Welt"));
        w.start2->press();
        runPosted();
        QCOMPARE(w.List1D->items(), QStringList{"Welt"});
        clock().advance(140);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "world"}));
    }

    // Equal words, and a first word equal to the field's text, are looked up once only;
    // Enter in the field looks its word up again.
    void equalWordsOnce()
    {
        TextUeberA &w = window();
        w.Text1->setText(QStringLiteral("hallo"));
        w.Text->setText(QStringLiteral("hallo der der Welt"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(4 * 260 + 200);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "the", "world"}));
        // The first word equals the field's text: no lookup. A word that differs in case
        // only is a change: lower-cased, it is looked up again.
        w.Text->setText(QStringLiteral("welt Welt"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(2 * 260 + 200);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "world"}));

        QTest::keyClick(w.Text1, Qt::Key_Return);
        QCOMPARE(w.Text1->text(), QStringLiteral("welt")); // Enter is swallowed
        clock().advance(100);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "world", "world"}));
    }

    // Words reach the single-word field as they stand: a trailing CR, the line-break
    // marker; the working copy keeps the CR of a CR LF line break as it is.
    void wordsAsTheyStand()
    {
        TextUeberA &w = window();
        w.Text->setText(QStringLiteral("Tag\r\nWelt"));
        w.SpeakButton->press();
        runPosted();
        QCOMPARE(w.List1D->items(), (QStringList{"Tag\r", "\u0060\u00B4", "Welt"}));
        QCOMPARE(w.Text1->text(), QStringLiteral("tag\r"));
        QCOMPARE(w.wbrWebBrowser->field(0, QStringLiteral("SuchDeu")), QString());
        clock().advance(40);
        QCOMPARE(w.wbrWebBrowser->field(0, QStringLiteral("SuchDeu")), QStringLiteral("tag\r"));
        clock().advance(260);
        QCOMPARE(w.Text1->text(), QStringLiteral("\u0060\u00B4"));
        clock().advance(1000);
        QCOMPARE(w.List1->listCount(), 4);
        // A second pass on the prepared copy gives the same words.
        w.SpeakButton->press();
        runPosted();
        QCOMPARE(w.List1D->items(), (QStringList{"Tag\r", "\u0060\u00B4", "Welt"}));
    }

    // A page that alters the query input: the write-back is a change of its own, and a
    // second lookup of the altered word follows 40 ms later.
    void pageAltersInput()
    {
        TextUeberA &w = window();
        connect(w.wbrWebBrowser, &pages::PageHost::elementClicked, &w, [&w](const QString &name) {
            if (name == QStringLiteral("suchenfeld") && w.wbrWebBrowser->field(0, "SuchDeu") == "häuser")
                w.wbrWebBrowser->setField(0, QStringLiteral("SuchDeu"), QStringLiteral("Haus"));
        });
        w.Text->setText(QStringLiteral("Häuser"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(40);
        QCOMPARE(w.Text1->text(), QStringLiteral("haus")); // read back, lower-cased
        clock().advance(40); // the second lookup
        QCOMPARE(w.wbrWebBrowser->field(0, QStringLiteral("SuchDeu")), QStringLiteral("haus"));
        clock().advance(100);
        // Both lookups armed the one result timer: one reading, of the second answer.
        QCOMPARE(w.List1->items(), (QStringList{kHead, "house"}));
    }

    // "Stop" ends the stepping and drops the due reading, but a lookup already due still runs
    // and its reading appends its pair.
    void stopLeavesDueLookup()
    {
        TextUeberA &w = window();
        w.Text->setText(QStringLiteral("das Haus ist"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(20);
        w.stopteim->press();
        QVERIFY(!w.Timer1D->isEnabled());
        clock().advance(2000);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "the"}));
        QCOMPARE(w.List1D->listIndex(), 0);

        // Stop while the answers are due: they are never read.
        w.Text1->setText(QStringLiteral("rot"));
        clock().advance(60);
        w.stopteim->press();
        clock().advance(1000);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "the"}));
    }

    // Both passes at once: each side steps its own list with its own timers, the pairs of
    // both sides land in the shared lists in arrival order.
    void twoSidesInterleave()
    {
        TextUeberA &w = window();
        w.Text->setText(QStringLiteral("Haus Rot"));
        w.TextE->setText(QStringLiteral("world-is"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(150);
        QCOMPARE(w.List1->items(), (QStringList{kHead, "house"}));
        w.SpeakButtonE->press(); // empties both result lists, new head lines
        runPosted();
        QCOMPARE(w.List1DE->items(), (QStringList{"world", "is"}));
        QCOMPARE(w.List1D->items(), (QStringList{"Haus", "Rot"}));
        QCOMPARE(w.List1->items(), QStringList{kHead});
        clock().advance(2000);
        // foreign "world" read at 290, German "rot" at 400, foreign "is" at 550
        QCOMPARE(w.List1->items(), (QStringList{kHead, "world", "red", "is"}));
        QCOMPARE(w.List2->items(), (QStringList{kHead, "welt", "rot", "ist"}));
        QCOMPARE(w.Text1->text(), QStringLiteral("rot"));
        QCOMPARE(w.Text1E->text(), QStringLiteral("is"));
        QCOMPARE(clock().armedCount(), 0);
    }

    // The slider at 50 ms over a full list of 1501 words: every word reaches the field in
    // turn; the steps outrun the 100 ms reading, so one reading comes after the last word.
    void fastSliderFullList()
    {
        TextUeberA &w = window();
        QStringList words;
        for (int i = 0; i < 1501; ++i)
            words << QStringLiteral("w%1").arg(i);
        w.Text->setText(words.join(QLatin1Char(' ')));
        w.HScroll1->setValue(50);
        QCOMPARE(w.SpeedLabel->caption(), QStringLiteral("Speed: 50 Millisekunden"));
        QCOMPARE(w.Timer1D->interval(), 50);
        QCOMPARE(w.Timer1DE->interval(), 50);
        w.SpeakButton->press();
        runPosted();
        QCOMPARE(w.List1D->listCount(), 1501);
        clock().advance(700 * 50 + 10);
        QCOMPARE(w.List1D->listIndex(), 700);
        QCOMPARE(w.Text1->text(), QStringLiteral("w700"));
        clock().advance(1501 * 50);
        QCOMPARE(w.List1D->listIndex(), 1500);
        QCOMPARE(w.Text1->text(), QStringLiteral("w1500"));
        // The test list knows none of these words: each stands for itself.
        QCOMPARE(w.List1->items(), (QStringList{kHead, QStringLiteral("w1500")}));
        QCOMPARE(clock().armedCount(), 0);
    }

    // Too many words: the message, an empty word list, only the head lines; the prepared
    // text stays in the working copy. A source that never changed gives one empty word.
    void tooManyAndEmptySource()
    {
        TextUeberA &w = window();
        QCOMPARE(w.Text1DD->text(), QString());
        QCOMPARE(w.Text1EE->text(), QString());
        w.SpeakButtonE->press();
        runPosted();
        QCOMPARE(w.List1DE->items(), QStringList{QString()});
        QCOMPARE(w.Text1E->text(), QString());
        clock().advance(300);
        QCOMPARE(w.List1->items(), (QStringList{kHead, QString()}));

        w.Text->setText(QStringLiteral("a ").repeated(1501) + QStringLiteral("b"));
        w.SpeakButton->press();
        runPosted();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.last().text, QStringLiteral("Zu viele Worte!"));
        QCOMPARE(w.List1D->listCount(), 0);
        QCOMPARE(w.List1->items(), QStringList{kHead});
        QVERIFY(w.Text1DD->text().endsWith(QStringLiteral("a b")));
        clock().advance(2000);
        QCOMPARE(w.List1->items(), QStringList{kHead});
    }

    // Closing mid-pass, also before the first step key arrives: no timer runs afterwards.
    void closingMidPass()
    {
        {
            TextUeberA &w = window();
            w.Text->setText(QStringLiteral("das Haus ist rot"));
            w.SpeakButton->press();
            runPosted();
            clock().advance(300);
            QVERIFY(clock().armedCount() > 0);
            QVERIFY(w.unload());
            QCOMPARE(clock().armedCount(), 0);
            clock().advance(5000);
            runPosted();
            QCOMPARE(clock().armedCount(), 0);
        }
        {
            TextUeberA &w = window();
            w.Text->setText(QStringLiteral("das Haus"));
            w.SpeakButton->press();
            QVERIFY(w.unload()); // the step key is still queued
            runPosted();
            QCOMPARE(clock().armedCount(), 0);
            clock().advance(1000);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A page that cannot be read gives empty answers, not the last ones again.
    void missingPageGivesEmptyAnswers()
    {
        TextUeberA &w = window();
        w.Text1->setText(QStringLiteral("haus"));
        clock().advance(140);
        QCOMPARE(w.lblText->caption(), QStringLiteral("house"));
        QVERIFY(QFile::remove(files::programFile(QStringLiteral("T3"))));
        QVERIFY(!w.wbrWebBrowser->load(QStringLiteral("T3")));
        w.Text->setText(QStringLiteral("Haus rot"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(1000);
        QCOMPARE(w.List1->items(), (QStringList{kHead, QString(), QString()}));
        QCOMPARE(w.List2->items(), (QStringList{kHead, QString(), QString()}));
        QCOMPARE(w.lblText->caption(), QString());
        QCOMPARE(w.Text1->text(), QStringLiteral("rot"));
    }

    // Read-after: every word restarts the side's read-after timer, which falls due 1500 ms
    // after the last word; "nicht vorlesen" switches it off. The other side's stays off.
    void readAfterTimers()
    {
        TextUeberA &w = window(true);
        w.Text->setText(QStringLiteral("das Haus"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(1000);
        QVERIFY(clock().isArmed(w.sprich1));
        QVERIFY(!clock().isArmed(w.sprich1E));
        clock().advance(759); // 1759: 1499 ms after the last word
        QVERIFY(clock().isArmed(w.sprich1));
        clock().advance(1);
        QVERIFY(!clock().isArmed(w.sprich1));

        w.Option1E_2->setValue(true);
        w.Text1E->setText(QStringLiteral("house"));
        QVERIFY(!clock().isArmed(w.sprich1E));
        w.Option1E_3->setValue(true);
        w.Text1E->setText(QStringLiteral("world"));
        QVERIFY(clock().isArmed(w.sprich1E));
        w.Option1E_2->setValue(true);
        w.Text1E->setText(QStringLiteral("is"));
        QVERIFY(!clock().isArmed(w.sprich1E));
    }

    // A German pass ends with the foreign list read aloud, a foreign one with the German list.
    void readAfterReadsOtherList()
    {
        TextUeberA &w = window(true);
        const QString hilfe = files::programFile(QStringLiteral("Hilfe.txt"));
        auto spoken = [&] {
            QFile f(hilfe);
            if (!f.open(QIODevice::ReadOnly))
                return QStringList();
            QString t = QString::fromUtf8(f.readAll());
            if (t.startsWith(QChar(0xFEFF)))
                t.remove(0, 1);
            QStringList lines = t.split(QStringLiteral("\r\n"));
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            return lines;
        };
        w.Text->setText(QStringLiteral("das Haus"));
        w.SpeakButton->press();
        runPosted();
        clock().advance(2000);
        QCOMPARE(spoken(), (QStringList{kHead, "the", "house"}));
        w.TextE->setText(QStringLiteral("red world"));
        w.SpeakButtonE->press();
        runPosted();
        clock().advance(2000);
        QCOMPARE(spoken(), (QStringList{kHead, "rot", "welt"}));
    }

    // The yellow field gets a list joined with CR LF, as text: markup and "&" survive. A
    // double click removes the item, the yellow field keeps it until the next fill.
    void yellowFillAndRemoval()
    {
        TextUeberA &w = window();
        w.List1->addItem(kHead);
        w.List1->addItem(QStringLiteral("Tom & Jerry <b>"));
        w.List1->addItem(QStringLiteral("&amp;"));
        w.hrml->press();
        const QString joined = kHead + "\r\n" + "Tom & Jerry <b>\r\n&amp;\r\n";
        QCOMPARE(w.Text2->text(), joined);
        QCOMPARE(w.Label2->caption(), joined);
        QVERIFY(w.WebBrowser1->toPlainText().contains(QStringLiteral("Tom & Jerry <b>")));

        w.List2->addItem(QStringLiteral("rot"));
        w.List2->setListIndex(0);
        QCOMPARE(w.Text2->text(), QStringLiteral("rot\r\n"));
        QCOMPARE(w.Label3->caption(), QStringLiteral("rot\r\n"));
        w.List1->setListIndex(1); // the click's selection change fills first
        QCOMPARE(w.Text2->text(), joined);
        emit w.List1->DblClick();
        QCOMPARE(w.List1->items(), (QStringList{kHead, "&amp;"}));
        QCOMPARE(w.Text2->text(), joined);
        w.html2->press();
        QCOMPARE(w.Text2->text(), QStringLiteral("rot\r\n"));

        w.Label1->setCaption(QStringLiteral("Haus"));
        emit w.Label1->Click();
        QCOMPARE(w.Label1->caption(), QString());
    }

    // The head lines follow the chosen fonts; every pass puts them at the top of both lists.
    void headLines()
    {
        TextUeberA &w = window();
        w.SpeechFontCombo->setText(QStringLiteral("Anna"));
        w.SpeechFontComboE->setText(QStringLiteral("Mark"));
        emit w.speechX1->Click();
        emit w.speechX2->Click();
        QCOMPARE(w.speechX1->caption(), QStringLiteral("#voice=name:Anna#"));
        QCOMPARE(w.speechX2->caption(), QStringLiteral("#voice=name:Mark#"));
        w.SpeakButtonE->press();
        QCOMPARE(w.List1->items(), QStringList{"#voice=name:Anna#"});
        QCOMPARE(w.List2->items(), QStringList{"#voice=name:Mark#"});
    }

    // "auto1": in a hidden window the source field cannot take the focus: the window is
    // shown with the message. Otherwise it shortens the next German lookup wait to 10 ms.
    void auto1()
    {
        TextUeberA &w = window();
        w.Command1->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.last().text,
                 QStringLiteral("Achtung :Sie haben das Text-Übersetzungs Fenster zum falschen Zeitpunkt geschlossen!"));
        QVERIFY(w.isVisible());
        w.Command1->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(w.Timer1->interval(), 10);
        // Timer1 has never fired, so it is still on: the interval starts it.
        clock().advance(110);
        QCOMPARE(w.List1->items(), QStringList{"hello"});
    }

    // One German pass on the German-English list made from Debian's dictionaries.
    void realGermanEnglishList()
    {
        if (!QFile::exists(QStringLiteral("/usr/share/trans/de-en")))
            QSKIP("Debian's German-English dictionary (trans-de-en) is not installed");
        TextUeberA &w = form<TextUeberA>();
        QVERIFY(w.wbrWebBrowser->load(QStringLiteral("T2")));
        pageReady(w.wbrWebBrowser);
        QVERIFY2(w.wbrWebBrowser->dictionaryProblem().isEmpty(), qPrintable(w.wbrWebBrowser->dictionaryProblem()));
        w.Option1_0->setValue(true);
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        w.SpeakButton->press();
        runPosted();
        QCOMPARE(w.List1D->items(), (QStringList{"Das", "Haus", "ist", "rot", "."}));
        clock().advance(5 * 260 + 200);
        QCOMPARE(w.List1->listCount(), 6);
        QCOMPARE(w.List2->listCount(), 6);
        QVERIFY2(w.List1->itemText(2).contains(QStringLiteral("house"), Qt::CaseInsensitive),
                 qPrintable(w.List1->itemText(2)));
        QVERIFY2(w.List1->itemText(4).contains(QStringLiteral("red"), Qt::CaseInsensitive),
                 qPrintable(w.List1->itemText(4)));
        QCOMPARE(clock().armedCount(), 0);
    }
};

QTEST_MAIN(TestTextueberPass)
#include "test_textueber_pass.moc"

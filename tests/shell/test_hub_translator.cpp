// The hub's talking word translator on the offscreen platform, on virtual time: lookups in
// both directions and their one read 500 ms after the last query, nothing stale spoken when
// no dictionary answers, the query and dictation fields, the wildcard step, opening,
// widening and closing, the language choice, a user's own page and the word lists opened
// in the text editor.

#include "tests/support/MouseMoves.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"
#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "clock/TestClock.h"
#include "dictionary/Dictionary.h"
#include "desktop/Shell.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "forms/TestDialogs.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "speech/TestSpeech.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;
using talvek::test::readBytes;

namespace {

QString helpSentence() { return form<hilfe1>().HLabel1->caption(); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The word list of the German-English page, as the user's machine would hold it.
void writeEnglishWordList()
{
    const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
    writeFile(list, QStringLiteral("hallo\thello\nhaus\thouse\ttwo-storey\n").toUtf8());
    // Indexed, as the page's first use has it made on a worker.
    QVERIFY(dictionary::Dictionary::buildIndexFile(list, dictionary::Dictionary::indexPathFor(list), false, nullptr));
}

// What was spoken since index `from`, less the progress of a dictionary's index that is
// still being made beside the test (a busy machine may announce it after the answer).
QStringList answersSpoken(const QStringList &spoken, int from = 0)
{
    QStringList said = spoken.mid(from);
    said.removeIf([](const QString &s) { return s.contains(QLatin1String(" wird vorbereitet: ")); });
    return said;
}

// Whether the page in the dictionary browser answers through its fields.
bool pageAnswers(Form3 &h)
{
    bool ok = false;
    ReadPageField(h.WebBrowser1, 1, QStringLiteral("Textfeld"), &ok);
    return ok;
}

const QString kMinimalPage = QStringLiteral(
    "<html><body><form><input name=\"SuchDeu\"><input type=\"button\" name=\"suchenfeld\">"
    "<input name=\"SuchEng\"><input type=\"button\" name=\"englichsuche\"></form></body></html>");

} // namespace

class TestHubTranslator : public test::WindowTest {
    Q_OBJECT

    void advance(int ms) { clock().advance(ms); }
    // The clicks of the speech page's element "erkennung".
    static int recognitionClicks(const QSignalSpy &spy)
    {
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += args.at(0).toString().compare(QLatin1String("erkennung"), Qt::CaseInsensitive) == 0;
        return n;
    }
    // The hub with its translator open on the German-English page.
    Form3 &openHub()
    {
        Form3 &h = show<Form3>();
        h.TRANS->press();
        // The page's dictionary is opened on a worker (a time-out only against a hang).
        if (!QTest::qWaitFor([&h] { return !h.WebBrowser1->dictionaryPreparing(); }, 20000))
            QTest::qFail("the dictionary page was not opened", __FILE__, __LINE__);
        return h;
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void lookupShowsAndSpeaksTheOtherLanguage_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("handOff");
        QTest::newRow("German hallo") << true << "hallo" << "hello";
        QTest::newRow("foreign hello") << false << "hello" << "hallo";
    }
    void lookupShowsAndSpeaksTheOtherLanguage()
    {
        QFETCH(bool, german);
        QFETCH(QString, query);
        QFETCH(QString, handOff);
        writeEnglishWordList();
        Form3 &h = openHub();
        QVERIFY(pageAnswers(h));
        QSignalSpy clicks(h.Browser, &pages::PageHost::elementClicked);
        (german ? h.TextD : h.TextEng)->setText(query);
        (german ? h.suche : h.englisch)->press();
        advance(499);
        QCOMPARE(recognitionClicks(clicks), 0);
        advance(1);
        QCOMPARE(h.Label21G->caption(), QStringLiteral("hallo"));
        QCOMPARE(h.lblText->caption(), QStringLiteral("hello"));
        QCOMPARE(h.Label21->caption(), QString());
        QCOMPARE(readBytes(files::programFile(QStringLiteral("erkennung.txt"))), (handOff + QStringLiteral("\r\n")).toLatin1());
        QCOMPARE(recognitionClicks(clicks), 1);
        QCOMPARE(answersSpoken(spoken()).last(), handOff);
        QCOMPARE(h.List3->listCount() + h.List4->listCount(), 1); // the spoken list is emptied
        advance(2000);
        QCOMPARE(recognitionClicks(clicks), 1);
    }

    // A word the dictionary does not know is not silent: the word itself stands in both
    // result labels with the note beside it, and it is spoken.
    void unknownWordIsShownAndSpoken()
    {
        writeEnglishWordList();
        Form3 &h = openHub();
        QVERIFY(pageAnswers(h));
        QSignalSpy clicks(h.Browser, &pages::PageHost::elementClicked);
        h.TextD->setText(QStringLiteral("xyzzy"));
        h.suche->press();
        advance(500);
        QCOMPARE(h.Label21G->caption(), QStringLiteral("xyzzy"));
        QCOMPARE(h.lblText->caption(), QStringLiteral("xyzzy"));
        QCOMPARE(h.Label21->caption(), QStringLiteral("nicht im Wörterbuch"));
        QCOMPARE(readBytes(files::programFile(QStringLiteral("erkennung.txt"))), QByteArray("xyzzy\r\n"));
        QCOMPARE(recognitionClicks(clicks), 1);
        QCOMPARE(answersSpoken(spoken()).last(), QStringLiteral("xyzzy"));
    }

    void greekTranslationIsHandedOffAsUtf8()
    {
        // Windows-1252 cannot hold a Greek word: the hand-off file is UTF-8 with its mark.
        Form3 &h = show<Form3>();
        const QString word = QStringLiteral("καλημέρα");
        h.List3->addItem(word);
        h.speichD->press();
        QCOMPARE(readBytes(files::programFile(QStringLiteral("erkennung.txt"))),
                 QByteArray("\xEF\xBB\xBF") + (word + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(spoken().last(), word);
    }

    void noAnswerShowsAndSpeaksNothingStale_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<bool>("withPage"); // a page without answer fields, or none
        QTest::newRow("German, no page") << true << false;
        QTest::newRow("foreign, no page") << false << false;
        QTest::newRow("German, page without answer") << true << true;
        QTest::newRow("foreign, page without answer") << false << true;
    }
    void noAnswerShowsAndSpeaksNothingStale()
    {
        QFETCH(bool, german);
        QFETCH(bool, withPage);
        Form3 &h = show<Form3>();
        if (withPage)
            h.WebBrowser1->setPage(kMinimalPage.toUtf8(), QStringLiteral("T2"));
        else
            QVERIFY(!h.WebBrowser1->hasDocument()); // as the hub's load leaves it
        // The answer to an earlier word.
        h.Label21G->setCaption(QStringLiteral("hallo"));
        h.lblText->setCaption(QStringLiteral("hello"));
        h.Label21->setCaption(QStringLiteral("Gruß"));
        QSignalSpy clicks(h.Browser, &pages::PageHost::elementClicked);
        const int spokenBefore = int(spoken().size());
        (german ? h.TextD : h.TextEng)->setText(QStringLiteral("haus"));
        (german ? h.suche : h.englisch)->press();
        advance(500);
        QCOMPARE(h.Label21G->caption(), QString());
        QCOMPARE(h.lblText->caption(), QString());
        QCOMPARE(h.Label21->caption(), QString());
        QCOMPARE(recognitionClicks(clicks), 0);
        QVERIFY(!QFileInfo::exists(files::programFile(QStringLiteral("erkennung.txt"))));
        QCOMPARE(helpSentence(), Form3::kNoDictionaryAnswer);
        const QStringList said = answersSpoken(spoken(), spokenBefore);
        for (const QString &s : said)
            QVERIFY2(!s.contains(QStringLiteral("hello")) && !s.contains(QStringLiteral("hallo")), qPrintable(s));
        QCOMPARE(said, QStringList{Form3::kNoDictionaryAnswer});
        QCOMPARE(h.List3->listCount() + h.List4->listCount(), 0);
    }

    void missingWordListIsSaid()
    {
        // The page is there, its word list is not: the page's own sentence is the help. (A
        // list of its own name: a missing built-in list would be made from Debian's
        // dictionaries at once.)
        Form3 &h = openHub();
        QFile page(files::programFile(QStringLiteral("T2")));
        QVERIFY(page.open(QIODevice::ReadOnly));
        h.WebBrowser1->setPage(page.readAll().replace("TranslateDeGb/DeEn.txt", "TranslateDeGb/Fehlt.txt"),
                               QStringLiteral("T2"));
        QTRY_VERIFY_WITH_TIMEOUT(!h.WebBrowser1->dictionaryPreparing(), 20000);
        const QString problem = h.WebBrowser1->dictionaryProblem();
        QVERIFY(h.WebBrowser1->hasDocument());
        QVERIFY(!problem.isEmpty());
        h.lblText->setCaption(QStringLiteral("hello"));
        QSignalSpy clicks(h.Browser, &pages::PageHost::elementClicked);
        h.TextD->setText(QStringLiteral("hallo"));
        h.suche->press();
        advance(500);
        QCOMPARE(h.lblText->caption(), QString());
        QCOMPARE(recognitionClicks(clicks), 0);
        QCOMPARE(helpSentence(), problem);
    }

    void lookupsWithinTheWaitReadOnce()
    {
        Form3 &h = show<Form3>();
        QSignalSpy germanReads(h.Timer1T, &talvek::Timer::timeout);
        QSignalSpy foreignReads(h.Timer2T, &talvek::Timer::timeout);
        h.suche->press();
        advance(200);
        h.suche->press();
        h.englisch->press();
        advance(200);
        h.englisch->press();
        advance(299);
        QCOMPARE(germanReads.size(), 0);
        advance(1); // 500 ms after the second German query
        QCOMPARE(germanReads.size(), 1);
        QCOMPARE(foreignReads.size(), 0);
        advance(200);
        QCOMPARE(foreignReads.size(), 1);
        advance(3000);
        QCOMPARE(germanReads.size(), 1);
        QCOMPARE(foreignReads.size(), 1);
    }

    void queryFieldsTakeLowerCaseAndEnter()
    {
        writeEnglishWordList();
        Form3 &h = openHub();
        QTest::keyClicks(h.TextD, QStringLiteral("Hallo"));
        QCOMPARE(h.TextD->text(), QStringLiteral("hallohallo")); // after the design text
        h.TextD->setText(QStringLiteral("HaLLo"));
        QCOMPARE(h.TextD->text(), QStringLiteral("hallo"));
        QCOMPARE(h.TextD->cursorPosition(), 5);
        QTest::keyClick(h.TextD, Qt::Key_Return);
        QCOMPARE(h.TextD->text(), QString()); // emptied; the lookup has taken the word
        QVERIFY(h.Timer1T->isEnabled());
        h.TextEng->setText(QStringLiteral("HELLO"));
        QCOMPARE(h.TextEng->text(), QStringLiteral("hello"));
        QTest::keyClick(h.TextEng, Qt::Key_Enter);
        QCOMPARE(h.TextEng->text(), QString());
        QVERIFY(h.Timer2T->isEnabled());
        // The buttons leave their field as it is; the pictures empty it.
        h.TextD->setText(QStringLiteral("haus"));
        h.suche->press();
        QCOMPARE(h.TextD->text(), QStringLiteral("haus"));
        emit h.Picture1U1->Click();
        QCOMPARE(h.TextD->text(), QString());
        h.TextEng->setText(QStringLiteral("house"));
        emit h.Picture13G->Click();
        QCOMPARE(h.TextEng->text(), QString());
        QVERIFY(pageAnswers(h));
        {
            h.TextD->setText(QStringLiteral("haus"));
            QTest::keyClick(h.TextD, Qt::Key_Return);
            advance(500);
            QCOMPARE(h.lblText->caption(), QStringLiteral("house"));
            QCOMPARE(h.Label21->caption(), QStringLiteral("two-storey"));
        }
    }

    void dictationLooksUpAfterThePauseOrABlank()
    {
        writeEnglishWordList();
        Form3 &h = openHub();
        QApplication::setActiveWindow(&h);
        h.HScroll3->setValue(1500);
        QCOMPARE(h.Label22->caption(), QStringLiteral("1500"));
        QCOMPARE(h.Timer4->interval(), 1500);
        QCOMPARE(h.Timer5->interval(), 1500);
        // Switching dictation on looks the design text up after 600 ms, whatever the slider.
        emit h.Label24->Click();
        QVERIFY(h.Text2->isVisibleTo(&h) && !h.TextD->isVisibleTo(&h));
        QVERIFY(h.Label25->isVisibleTo(&h) && !h.Label24->isVisibleTo(&h));
        QVERIFY(h.HScroll3->isVisibleTo(&h) && h.Check2->isVisibleTo(&h) && h.Check3->isVisibleTo(&h));
        QCOMPARE(h.Text2->text(), QStringLiteral("hallo"));
        advance(599);
        QCOMPARE(h.Text2->text(), QStringLiteral("hallo"));
        advance(1);
        QCOMPARE(h.Text2->text(), QString());
        QVERIFY(!h.Timer4->isEnabled());
        QVERIFY(h.Timer1T->isEnabled());
        advance(500);

        // A dictated word is looked up once after the slider's pause without input.
        h.Text2->setText(QStringLiteral("Haus"));
        QCOMPARE(h.Text2->text(), QStringLiteral("haus"));
        advance(1000);
        h.Text2->setText(QStringLiteral("haus")); // same text: no change, the count goes on
        QTest::keyClick(h.Text2, Qt::Key_Shift); // a key restarts the pause
        advance(1499);
        QCOMPARE(h.Text2->text(), QStringLiteral("haus"));
        advance(1);
        QCOMPARE(h.Text2->text(), QString());
        QVERIFY(h.Timer1T->isEnabled());
        advance(500);
        QCOMPARE(h.lblText->caption(), QStringLiteral("house"));

        // With the blank box ticked, a blank looks the word up at once and stays in the field.
        QSignalSpy reads(h.Timer1T, &talvek::Timer::timeout);
        h.Check3->setValue(1); // ticking searches at once (the empty field)
        QVERIFY(h.Timer1T->isEnabled());
        advance(500);
        QCOMPARE(reads.size(), 1);
        QTest::keyClicks(h.Text2, QStringLiteral("haus "));
        QCOMPARE(h.Text2->text(), QStringLiteral(" "));
        QVERIFY(h.Timer1T->isEnabled());
        advance(500);
        QCOMPARE(reads.size(), 2);
        QCOMPARE(h.lblText->caption(), QStringLiteral("house"));

        // Off again: the typed field is back and the pause timer stopped.
        emit h.Label25->Click();
        QVERIFY(!h.Text2->isVisibleTo(&h) && h.TextD->isVisibleTo(&h));
        QVERIFY(!h.Timer4->isEnabled());
        QVERIFY(!h.HScroll3->isVisibleTo(&h));
    }

    void wildcardStepPutsTheStarBehindTheCaret()
    {
        Form3 &h = openHub();
        QApplication::setActiveWindow(&h);
        emit h.Label24->Click();
        h.Check2->setValue(0);
        h.Check2->setValue(1); // ticked by hand: the keys go to the dictation field at once
        QCoreApplication::sendPostedEvents();
        QCOMPARE(h.Text2->text(), QStringLiteral("hallo*"));
        QCOMPARE(h.Text2->cursorPosition(), 0);
        // After the pause the word is looked up and the field emptied; the keys follow.
        h.Text2->setText(QStringLiteral("haus"));
        advance(h.HScroll3->value());
        QVERIFY(h.Timer1T->isEnabled());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(h.Text2->text(), QStringLiteral("*"));
        QCOMPARE(h.Text2->cursorPosition(), 0);
        // Unticked, the pause leaves the field empty.
        h.Check2->setValue(0);
        h.Text2->setText(QStringLiteral("maus"));
        advance(h.HScroll3->value());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(h.Text2->text(), QString());
    }

    void foreignDictationSharesTheSliderAndTheWildcardBox()
    {
        Form3 &h = openHub();
        emit h.Label24->Click();
        emit h.Label28->Click();
        QVERIFY(h.Text3->isVisibleTo(&h) && !h.TextEng->isVisibleTo(&h));
        QVERIFY(h.Label29->isVisibleTo(&h) && !h.Label28->isVisibleTo(&h));
        advance(600);
        QCOMPARE(h.Text3->text(), QString()); // the design text "hello" looked up
        QVERIFY(h.Timer2T->isEnabled());
        emit h.Label29->Click();
        // German dictation stays on, but its slider and wildcard box went with the foreign mode.
        QVERIFY(h.Text2->isVisibleTo(&h));
        QVERIFY(!h.HScroll3->isVisibleTo(&h) && !h.Check2->isVisibleTo(&h));
    }

    void openWidenAndClose()
    {
        Form3 &h = show<Form3>();
        QVERIFY(!h.Frame2->isVisibleTo(&h));
        QTest::mouseClick(h.control("Label17"), Qt::LeftButton);
        QVERIFY(h.Frame2->isVisibleTo(&h));
        QCOMPARE(h.Frame2->pos(), QPoint(133, 64));
        QCOMPARE(h.WebBrowser1->pageName(), QStringLiteral("T2"));
        QVERIFY(h.Label1->caption().startsWith(QStringLiteral("Sprechendes Translator Wörterbuch.")));
        QVERIFY(h.TextD->isVisibleTo(&h) && !h.Command7->isVisibleTo(&h));
        QTest::mouseClick(h.Label23, Qt::LeftButton);
        QCOMPARE(cues().last(), QStringLiteral("maxi"));
        QCOMPARE(h.place().width, 12465);
        QCOMPARE(h.place().left, 0);
        emit h.land1->Click();
        QCOMPARE(h.Frame4->y(), 100);
        QTest::mouseClick(h.Label22ZU, Qt::LeftButton);
        QVERIFY(!h.Frame2->isVisibleTo(&h));
        QCOMPARE(h.Frame2->x(), 568);
        QCOMPARE(cues().last(), QStringLiteral("mini"));
        QCOMPARE(h.place().width, 8355);
        QCOMPARE(h.Frame4->y(), 344);
        // The page stays for the lookups of other units.
        QCOMPARE(h.WebBrowser1->pageName(), QStringLiteral("T2"));
        // "buch" opens and looks up at once; schlTrans closes the frame only.
        h.buch->press();
        QVERIFY(h.Frame2->isVisibleTo(&h));
        QVERIFY(h.Timer1T->isEnabled());
        emit h.land1->Click();
        h.schlTrans->press();
        QVERIFY(!h.Frame2->isVisibleTo(&h));
        QCOMPARE(h.Frame4->y(), 100);
        h.TRANS->press();
        h.TransZu->press();
        QCOMPARE(h.Frame4->y(), 344);
    }

    void resultLabelsSpeakOnClick()
    {
        Form3 &h = openHub();
        QSignalSpy clicks(h.Browser, &pages::PageHost::elementClicked);
        for (Label *l : {h.Label21G, h.lblText, h.Label21}) {
            l->setCaption(l->objectName() + QStringLiteral(" Wort"));
            QTest::mouseClick(l, Qt::LeftButton);
            QCOMPARE(readBytes(files::programFile(QStringLiteral("hilfe.txt"))),
                     (l->objectName() + QStringLiteral(" Wort\r\n")).toLatin1());
            QCOMPARE(clicks.last().at(0).toString().toLower(), QStringLiteral("hilfe"));
        }
    }

    void languageButtonsShowOnlyTheLastPicture()
    {
        Form3 &h = openHub();
        const struct {
            CommandButton *button;
            const char *page;
            const char *language;
            PictureBox *picture;
        } rows[] = {
            {h.DeIt, "T3", "Italienisch", h.PictureIt}, {h.deGr, "T5", "Griechisch", h.PictureGr},
            {h.DeEn, "T2", "Englisch", h.Picture13G},   {h.DeSp, "T6", "Spanisch", h.PictureSp},
            {h.DeFr, "T4", "Französisch", h.PictureFr}, {h.DeIt, "T3", "Italienisch", h.PictureIt},
        };
        const QList<PictureBox *> all{h.Picture13G, h.PictureIt, h.PictureFr, h.PictureGr, h.PictureSp};
        for (const auto &r : rows) {
            emit h.land1->Click();
            h.lblText->setCaption(QStringLiteral("hello"));
            h.Label21G->setCaption(QStringLiteral("hallo"));
            r.button->press();
            QCOMPARE(h.WebBrowser1->pageName(), QString::fromLatin1(r.page));
            QCOMPARE(h.lblText->caption(), QString::fromUtf8(r.language));
            QCOMPARE(h.Label21G->caption(), QStringLiteral("Deutsch"));
            QCOMPARE(h.Frame4->y(), 344);
            for (PictureBox *p : all)
                QCOMPARE(p->isVisibleTo(&h), p == r.picture);
            QVERIFY(!r.picture->picture().isNull());
        }
        // Opening the translator loads the English page again but keeps the language shown.
        h.TRANS->press();
        QCOMPARE(h.WebBrowser1->pageName(), QStringLiteral("T2"));
        QCOMPARE(h.lblText->caption(), QStringLiteral("Italienisch"));
        QVERIFY(h.PictureIt->isVisibleTo(&h));
    }

    void ownDictionaryPage()
    {
        Form3 &h = openHub();
        h.DeIt->press();
        // Cancelled: nothing opens, the language stays.
        QTest::mouseClick(h.laenderfenster, Qt::LeftButton);
        QCOMPARE(m_env->dialogs.d.fileDialogs.size(), 1);
        const FileDialogRequest r = m_env->dialogs.d.fileDialogs.first();
        QVERIFY(!r.save);
        QCOMPARE(r.title, QStringLiteral("Programm wählen"));
        QCOMPARE(r.filter, QStringLiteral("Wörterbuch Auswahl(*.buch)|*.buch"));
        QCOMPARE(h.TextLink->text(), QString());
        QVERIFY(h.TextLink->isVisibleTo(&h));
        QCOMPARE(h.WebBrowser1->pageName(), QStringLiteral("T3"));
        QCOMPARE(h.lblText->caption(), QStringLiteral("Italienisch"));
        QVERIFY(h.PictureIt->isVisibleTo(&h));
        QCOMPARE(h.Frame4->y(), 344);

        // Chosen: the page from its full path, the path in view.
        const QString own = QDir(m_env->outside()).filePath(QStringLiteral("eigen.buch"));
        writeFile(own, kMinimalPage.toUtf8());
        m_env->dialogs.d.fileAnswers.enqueue(own);
        emit h.land1->Click();
        h.laenderfenster->press();
        QCOMPARE(h.TextLink->text(), own);
        QCOMPARE(h.WebBrowser1->pageName(), own);
        QVERIFY(h.WebBrowser1->hasForm());
        QCOMPARE(h.lblText->caption(), QStringLiteral("Italienisch"));

        // A path typed into the path field and Enter.
        writeFile(files::programFile(QStringLiteral("mein.buch")), kMinimalPage.toUtf8());
        emit h.land1->Click();
        h.TextLink->setText(QStringLiteral("mein.buch"));
        QTest::keyClick(h.TextLink, Qt::Key_Return);
        QCOMPARE(h.WebBrowser1->pageName(), QStringLiteral("mein.buch"));
        QVERIFY(h.WebBrowser1->hasForm());
        QVERIFY(h.TextLink->isVisibleTo(&h));
        QCOMPARE(h.TextLink->text(), QStringLiteral("mein.buch"));
        QCOMPARE(h.Frame4->y(), 344);
        // The country frame's "X" hides the path field again.
        emit h.land1->Click();
        h.landzu->press();
        QVERIFY(!h.TextLink->isVisibleTo(&h));
    }

    void wordListsOpenInTheTextEditor_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << "Label35" << "DeEn.txt";
        QTest::newRow("Italian") << "Label36" << "DeIt.txt";
        QTest::newRow("French") << "Label37" << "DeFr.txt";
        QTest::newRow("Greek") << "Label38" << "DeGr.txt";
        QTest::newRow("Spanish") << "Label39" << "DeSp.txt";
        QTest::newRow("help") << "Label23H" << "hilfeT.txt";
    }
    void wordListsOpenInTheTextEditor()
    {
        QFETCH(QString, label);
        QFETCH(QString, file);
        // A settings file of this test's own, with an editor whose name has a blank.
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QDir(m_env->outside()).filePath(QStringLiteral("config")).toUtf8());
        auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
        Form3 &h = openHub();
        emit h.land1->Click();
        desktop::TestShell &shell = m_env->shellOpen.shell;
        QTest::mouseClick(h.control(label), Qt::LeftButton);
        QCOMPARE(shell.starts.size(), 1);
        QCOMPARE(shell.starts.last().program, QStringLiteral("xdg-open"));
        const QString path = QDir(m_env->folder()).filePath(QStringLiteral("TranslateDeGb/") + file);
        QCOMPARE(shell.starts.last().arguments, QStringList{path});
        QVERIFY(shell.calls.isEmpty());

        files::ProgramSettings s;
        s.textEditor = QStringLiteral("/opt/my editor/edit");
        QVERIFY(s.save(files::settingsFilePath()));
        QTest::mouseClick(h.control(label), Qt::LeftButton);
        QCOMPARE(shell.starts.last().program, QStringLiteral("/opt/my editor/edit"));
        QCOMPARE(shell.starts.last().arguments, QStringList{path});
    }

    // "Wörterbücher bearbeiten:" shows the word lists' folder in the talking browser itself
    // (its listing links each list), also when the browser was open on another page; the
    // desktop's opener is not asked, so a desktop without a file manager shows it too.
    void wordListFolderShowsInTheTalkingBrowser()
    {
        browser::FakeWebViewGuard fake;
        Form3 &h = openHub();
        for (int round = 0; round < 2; ++round) {
            QTest::mouseClick(h.Label22W, Qt::LeftButton);
            auto &b = form<browser::Browser1B>();
            QVERIFY(b.isVisible());
            auto *view = static_cast<browser::FakeWebView *>(b.BrowserW);
            QVERIFY(view);
            const QUrl shown = view->loads.last();
            QVERIFY2(shown.isLocalFile(), qPrintable(shown.toString()));
            QCOMPARE(QFileInfo(shown.toLocalFile()).canonicalFilePath(),
                     QFileInfo(QDir(m_env->folder()).filePath(QStringLiteral("TranslateDeGb"))).canonicalFilePath());
            QVERIFY(QFileInfo(shown.toLocalFile()).isDir());
            if (round == 0)
                view->load(QUrl(QStringLiteral("http://127.0.0.1:9/anders.htm")));
        }
        QVERIFY(m_env->shellOpen.shell.calls.isEmpty());
    }

    void hoverAndFocusTexts()
    {
        Form3 &h = show<Form3>();
        const auto moveOver = [](QWidget *w) { test::moveOver(w, QPoint(2, 2)); };
        moveOver(h.control("Label17"));
        QCOMPARE(helpSentence(), QStringLiteral("Sprechendes Translator-Wörterbuch  deutsch-englisch! "));
        QVERIFY(h.control("Picture8R")->isVisibleTo(&h) && !h.control("Picture8")->isVisibleTo(&h));
        moveOver(h.buch);
        QVERIFY(h.Label1->caption().startsWith(QStringLiteral("Sprechendes Translator-Wörterbuch deutsch-englisch! Eine")));
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(h.buch, &in);
        QVERIFY(helpSentence().startsWith(QStringLiteral("Sprechendes Wörterbuch deutsch-englisch! Eine")));
        QCOMPARE(helpSentence().size(), 380);
        QCOMPARE(foreColor(h.control("Label17")), colors::Red);
        moveOver(h.Check4);
        QCOMPARE(h.Label21->caption(),
                 QStringLiteral("[Unteres Textfeld:] Nach jedem Leerzeichen automatisch Suchvorgang starten!"));
        moveOver(h.DeIt);
        QCOMPARE(helpSentence(), QStringLiteral("Sprechendes Wörterbuch Laden... Deutsch Italienisch!"));
        QCOMPARE(backColor(h.DeIt), colors::LightYellow);
        moveOver(h.Frame4);
        QCOMPARE(helpSentence(), QString());
        QCOMPARE(backColor(h.DeIt), QApplication::palette().color(QPalette::Button).rgb());
    }
};

QTEST_MAIN(TestHubTranslator)
#include "test_hub_translator.moc"

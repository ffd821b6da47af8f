// The talking browser's translator frames (offscreen, virtual clock, a scripted web view):
// marked text through the clipboard into the whole-text translator and the yellow send
// field 500 ms after the copy, nothing taken when nothing was marked, transED's failure,
// the translator's two layouts, Frame2's places and heights, "lese Text", the web
// translator's window and address, the menus and help sentences.
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingServices.h"
#include "tests/browser/BrowserTest.h"
#include "tests/translate/SmallWordLists.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "clock/Seam.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Logox4.h"
#include "translate/TextUeberA.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using browser::Browser1B;
using browser::FakeWebView;
using translate::TextUeberA;

namespace {

void runPosted() { QCoreApplication::sendPostedEvents(); }

QByteArray fileBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

// The pixel a place in twips lands on (what placeOf() gives back).
int px(int twipsValue) { return forms::twips(twipsValue); }

bool armed(const talvek::Timer *t) { return t->isEnabled() && t->interval() > 0; }

} // namespace

class TestTranslatorFrames : public test::BrowserTest {
    Q_OBJECT

    void advance(int ms) { clock().advance(ms); }

    // The browser shown with a page; the translator's lists on small fixtures.
    Browser1B &shownBrowser()
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        QApplication::setActiveWindow(&b);
        return b;
    }

private slots:
    void init()
    {
        if (!startBrowserTest())
            return;
        QVERIFY(test::writeSmallWordLists());
        QGuiApplication::clipboard()->setText(QStringLiteral("Alter Inhalt"));
        runPosted();
    }
    void cleanup() { endBrowserTest(); }

    // A marked text reaches the field 500 ms after the copy, not before; its change hands
    // it to the translator (the field of the run's side, both lists emptied, the run
    // started from that side) or leaves it in the yellow send field.
    void markedTextArrivesAfter500ms_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("side"); // 0 German run, 1 foreign run, -1 no translator
        QTest::addColumn<QString>("timer");
        QTest::newRow("transDE") << "transDE" << "TextDE" << 0 << "Timer8";
        QTest::newRow("transED") << "transED" << "TextED" << 1 << "Timer9";
        QTest::newRow("transG1") << "transG1" << "Text2" << -1 << "Timer10";
    }
    void markedTextArrivesAfter500ms()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(int, side);
        QFETCH(QString, timer);
        Browser1B &b = shownBrowser();
        auto *pasteTimer = b.findChild<talvek::Timer *>(timer);
        QVERIFY(pasteTimer && !armed(pasteTimer));
        view()->setSelection(QStringLiteral("Das Haus"));
        QVERIFY(b.control<CommandButton>(button)->press());
        QCOMPARE(view()->copyCount, 1);
        runPosted(); // the copy arrives on the clipboard
        advance(499);
        auto *target = b.control<MultiLineTextBox>(field);
        QCOMPARE(target->text(), QString());
        advance(1);
        QCOMPARE(target->text(), QStringLiteral("Das Haus"));
        if (side < 0) {
            QVERIFY(!isLoaded<TextUeberA>());
        } else {
            TextUeberA &t = form<TextUeberA>();
            QCOMPARE((side == 0 ? t.Text : t.TextE)->text(), QStringLiteral("Das Haus"));
            QCOMPARE((side == 0 ? t.TextE : t.Text)->text(), QString());
            runPosted();
            QCOMPARE((side == 0 ? t.List1D : t.List1DE)->items(), (QStringList{"Das", "Haus"}));
            QVERIFY(!t.isVisible());
        }
        // One tick only: the timer switched itself off.
        QVERIFY(!armed(pasteTimer));
        advance(5000);
        QCOMPARE(target->text(), QStringLiteral("Das Haus"));
    }

    // Nothing marked: the copy leaves the clipboard as it was, and its old text is neither
    // pasted nor translated; the field keeps what it held.
    void nothingMarkedTakesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::newRow("transDE") << "transDE" << "TextDE";
        QTest::newRow("transED") << "transED" << "TextED";
        QTest::newRow("transG1") << "transG1" << "Text2";
    }
    void nothingMarkedTakesNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        Browser1B &b = shownBrowser();
        auto *target = b.control<MultiLineTextBox>(field);
        if (field == QLatin1String("Text2"))
            target->setText(QStringLiteral("Mein Text"));
        QVERIFY(b.control<CommandButton>(button)->press());
        runPosted();
        advance(500);
        QCOMPARE(target->text(), field == QLatin1String("Text2") ? QStringLiteral("Mein Text") : QString());
        QVERIFY(!isLoaded<TextUeberA>());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Alter Inhalt"));

        // A second press within 500 ms re-arms the same timer: one paste, 500 ms after it.
        view()->setSelection(QStringLiteral("neu"));
        b.control<CommandButton>(button)->press();
        runPosted();
        advance(300);
        b.control<CommandButton>(button)->press();
        runPosted();
        advance(499);
        QCOMPARE(target->text(), field == QLatin1String("Text2") ? QStringLiteral("Mein Text") : QString());
        advance(1);
        QCOMPARE(target->text(), QStringLiteral("neu"));
    }

    // The translator's language choice renames the buttons; transDE still runs from German.
    void italianCaptionStillRunsFromGerman()
    {
        Browser1B &b = shownBrowser();
        TextUeberA &t = form<TextUeberA>();
        t.DeIt->press();
        QCOMPARE(b.transDE->caption(), QStringLiteral("Deutsch-Italienisch"));
        QCOMPARE(b.transED->caption(), QStringLiteral("Italienisch-Deutsch"));
        QCOMPARE(b.transDE->parentWidget(), b.Frame1);
        view()->setSelection(QStringLiteral("Haus"));
        b.transDE->press();
        runPosted();
        advance(500);
        QCOMPARE(t.Text->text(), QStringLiteral("Haus"));
        QCOMPARE(t.TextE->text(), QString());
        runPosted();
        QCOMPARE(t.List1D->items(), QStringList{"Haus"});
        QCOMPARE(t.List1DE->listCount(), 0);
    }

    // transED where the page cannot be copied from: "Achtung :FEHLER!", nothing armed;
    // transDE goes on quietly and finds nothing new.
    void transEDFailsWithoutPage_data()
    {
        QTest::addColumn<bool>("noView");
        QTest::newRow("window hidden") << false;
        QTest::newRow("no web view") << true;
    }
    void transEDFailsWithoutPage()
    {
        QFETCH(bool, noView);
        m_web->factory.refuse = noView;
        Browser1B &b = noView ? shownBrowser() : form<Browser1B>();
        b.transED->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.last().text, QStringLiteral("Achtung :FEHLER!"));
        QVERIFY(!armed(b.Timer9));
        b.transDE->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        advance(500);
        QCOMPARE(b.TextDE->text(), QString());
        QVERIFY(!isLoaded<TextUeberA>());
    }

    // "Web-Text-Übersetzer" shows the translator in its compact layout and Frame1;
    // "[ Beende ]" gives back the full layout, hides both and keeps the translator loaded.
    void translatorLayouts()
    {
        Browser1B &b = shownBrowser();
        QVERIFY(b.Frame1->isHidden());
        QVERIFY(b.Translator->press());
        TextUeberA &t = form<TextUeberA>();
        QVERIFY(t.isVisible());
        QVERIFY(!b.Frame1->isHidden());
        QCOMPARE(t.outerWidth(), 4600);
        QCOMPARE(t.Frame2->x(), px(50));
        QVERIFY(t.Picture7->isHidden());
        QVERIFY(!t.Picture8->isHidden());

        emit b.Label5->Click();
        QVERIFY(b.Frame1->isHidden());
        QVERIFY(isLoaded<TextUeberA>());
        QVERIFY(!t.isVisible());
        QCOMPARE(t.outerWidth(), 9045);
        QCOMPARE(t.Frame2->x(), px(4440));
        QVERIFY(t.Picture8->isHidden());
        QVERIFY(!t.Picture7->isHidden());
        QVERIFY(m_env->sound.player.cues().contains(QStringLiteral("verstecken1")));

        // Label9 and Textueber1 show it again (Textueber1 with the hub).
        emit b.Label9->Click();
        QVERIFY(t.isVisible());
        t.hide();
        b.Textueber1->press();
        QVERIFY(t.isVisible());
        QVERIFY(form<shell::Form3>().isVisible());
        QVERIFY(b.Textuebersetzer->press());
    }

    // Frame2's left by the chosen option, in the window's units; a double click puts it at
    // 5040 units; "[Text]" and " zu" set its height; the send field keeps its text.
    void frame2PlacesAndHeights_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("leftTwips");
        QTest::newRow("Option1(0)") << 0 << 0;
        QTest::newRow("Option1(1)") << 1 << 461;
        QTest::newRow("Option1(2)") << 2 << 3934;
        QTest::newRow("Option1(3)") << 3 << 4714;
        QTest::newRow("Option1(4)") << 4 << 6182;
        QTest::newRow("Option1(5)") << 5 << 8913;
    }
    void frame2PlacesAndHeights()
    {
        QFETCH(int, option);
        QFETCH(int, leftTwips);
        Browser1B &b = shownBrowser();
        QVERIFY(b.WebTranslator->press());
        QCOMPARE(b.Frame2->x(), px(840));
        QCOMPARE(b.Frame2->height(), px(975));
        QVERIFY(b.Option1.at(2)->value());
        if (option == 2)
            b.Option1.at(0)->setValue(true);
        auto *o = b.control<OptionButton>(QStringLiteral("Option1(%1)").arg(option));
        QCOMPARE(o, b.Option1.at(option));
        o->setValue(true);
        QCOMPARE(b.Frame2->x(), px(leftTwips));
        QCOMPARE(Browser1B::unitsAcrossToTwips(Browser1B::kFrame2Lefts[option]), leftTwips);

        emit b.Frame2->DblClick();
        QCOMPARE(b.Frame2->x(), px(3934));

        b.Text2->setText(QStringLiteral("bleibt"));
        emit b.Label7->Click();
        QCOMPARE(b.Frame2->height(), px(1544));
        emit b.Label8->Click();
        QCOMPARE(b.Frame2->height(), px(945));
        emit b.Label6->Click();
        QVERIFY(b.Frame2->isHidden());
        QCOMPARE(b.Text2->text(), QStringLiteral("bleibt"));
    }

    // "  lese Text:" writes the send field as one line into Hilfe.txt and clicks Hilfe on
    // the program's speech page; an empty field writes one empty line.
    void leseText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray("\r\n");
        QTest::newRow("text") << "Grüße" << QByteArray("Gr\xfc\xdf" "e\r\n");
    }
    void leseText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        test::RecordingSpeechPage page({QStringLiteral("Hilfe")});
        SeamInstall<common::SpeechPage> install(&page);
        Browser1B &b = form<Browser1B>();
        b.Text2->setText(text);
        emit b.Label9T2->Click();
        QCOMPARE(fileBytes(files::programFile(QStringLiteral("Hilfe.txt"))), bytes);
        QCOMPARE(page.clicked, QStringList{"Hilfe"});
        QCOMPARE(b.List2->items(), QStringList{text});
    }

    // The web translator: Frame2 and the cue "mini", the window at 0, 0 in 9945 x 9300
    // twips whatever it was, the suite's own page (or the set service's), the send window.
    void webTranslatorOpens_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("caption");
        QTest::newRow("default") << "" << "" << "talvek://uebersetzer/translate_t" << "Wörterbuch";
        QTest::newRow("service set") << "uebersetzen.example:8080" << "Dienst"
                                     << "http://uebersetzen.example:8080/translate_t" << "Dienst";
        QTest::newRow("no host in the setting") << "a b/c?d" << "" << "talvek://uebersetzer/translate_t"
                                                << "Wörterbuch";
    }
    void webTranslatorOpens()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, caption);
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebTranslatorHost"), host));
        QVERIFY(files::writeProgramSetting(QStringLiteral("WebTranslatorName"), name));
        Browser1B &b = form<Browser1B>();
        b.setPlace({2000, 1500, 6000, 4000});
        QCOMPARE(b.WebTranslator->caption(), caption + QStringLiteral("-Translator"));
        QCOMPARE(b.Frame2->caption(), QStringLiteral("Über-Translator-") + caption);
        QVERIFY(b.WebTranslator->press());
        QVERIFY(b.isVisible());
        QVERIFY(!b.Frame2->isHidden());
        QCOMPARE(m_env->sound.player.cues().value(0), QStringLiteral("mini"));
        QCOMPARE(b.place(), (Place{0, 0, 9945, 9300}));
        QCOMPARE(view()->loads.last(), QUrl(address));
        QCOMPARE(Browser1B::webTranslatorAddress(), QUrl(address));
        QVERIFY(form<send::Gast1>().isVisible());
        // The browser's own load hides both frames again.
        b.unload();
        runPosted();
        Browser1B &again = form<Browser1B>();
        QVERIFY(again.Frame1->isHidden());
        QVERIFY(again.Frame2->isHidden());
    }

    // Names, the menu and the help sentences as designed.
    void namesAndHelp()
    {
        Browser1B &b = form<Browser1B>();
        QCOMPARE(b.menuItem(QStringLiteral("buch")), b.mnuWoerterbuch);
        QCOMPARE(b.mnuWoerterbuch->caption(), QStringLiteral("&Wörterbuch"));
        QCOMPARE(b.Translator->caption(), QStringLiteral("Web-Text-Übersetzer"));
        QCOMPARE(b.Textuebersetzer->caption(), QStringLiteral("Text-Übersetzer"));
        QCOMPARE(b.Frame1->caption(), QStringLiteral("[ Web -Translator ]"));
        QCOMPARE(b.controlArray<OptionButton>(QStringLiteral("Option1")).size(), 6);
        QCOMPARE(b.Option1.at(0)->toolTip(), QStringLiteral("Ja"));
        QCOMPARE(b.Option1.at(1)->toolTip(), QStringLiteral("Nein"));
        const std::pair<QWidget *, const char *> help[] = {
            {b.Label9, "  Web-Translator: Öffnet das Web-Translator Text-Übersetzer Programm Fenster!"},
            {b.transG1, " [Markierter Text-aufnehmen und als:] Kopiert ihren Markierten Text und fügt ihn in das "
                        "gelbe [Sende-Textfeld] ein. "},
            {b.alsgastsenden, " Als Gast senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte Adresse "
                              "in der [Sende-Einheit]! "},
            {b.alsuser1senden, " Als User 1 senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte "
                               "Adresse in der [Sende-Einheit]! "},
            {b.alsuser2sendn, " Als User 2 senden : Verschickt den Text im [Sende-Textfeld] an die ausgewählte "
                              "Adresse in der [Sende-Einheit]! "},
            {b.stimmMuster, " Sende-Stimm-Muster: Öffnet ein Einstellungsfenster um ihre Textnachrichten "
                            "automatisch mit Ihrem Individuellem Stimm-Muster vorlesen zu lassen. "},
            {b.Label7, " Text: Zeigt den Inhalt vom [Sende-Textfeld]! "},
            {b.Label8, " Zu: Schließt das [Sende-Textfeld]! "},
            {b.Label6, "  Beende: Schließt das Web-Translator Fenster. "},
            {b.Label9T2, " Lese Text: Liest den Text im [Sende-Textfeld]! "},
            {b.Option1.at(4), " Verschiebt das Translator-Fenster  Horizontal! "},
        };
        for (const auto &[control, sentence] : help)
            QCOMPARE(Control::of(control)->help(), QString::fromUtf8(sentence));
        // The voice-pattern editor.
        b.stimmMuster->press();
        QVERIFY(isLoaded<shell::Logox4>());
    }
};

QTEST_MAIN(TestTranslatorFrames)
#include "test_translator_frames.moc"

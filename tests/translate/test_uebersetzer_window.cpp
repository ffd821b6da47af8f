// The sending word translator's window (offscreen, virtual clock, test speech service):
// its load with the voice tags and the speech fonts, the voice buttons and the tag field,
// keys, closing, the wide and narrow layouts with the dictionary view, minimising and the
// openers' show, the word-list editor, "Translator", dragging and the help sentences.

#include "tests/support/MouseMoves.h"
#include "tests/support/VoiceListService.h"
#include "tests/translate/TranslatorTest.h"

#include "clock/Seam.h"
#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Units.h"
#include "shell/hilfe1.h"
#include "speech/SpeechControl.h"
#include "translate/uebersetzer.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::test::VoiceListService;
using talvek::translate::uebersetzer;

namespace {

const QString kEnglishTag = QStringLiteral("#voice=name:lgx.en.bill#");
const QString kGermanTag = QStringLiteral("#voice=name:lgx.de.bill#");

const QList<speech::VoiceInfo> kSuiteVoices = {
    {QStringLiteral("lgx.en.bill"), QStringLiteral("gmw/en"), QStringLiteral("en")},
    {QStringLiteral("lgx.de.bill"), QStringLiteral("gmw/de"), QStringLiteral("de")},
    {QStringLiteral("lgx.de.silke"), QStringLiteral("gmw/de+f1"), QStringLiteral("de")},
};

using Action = std::function<void(uebersetzer &)>;

// Whether any of w lies inside its window's client area.
bool inSight(const QWidget *w, const QWidget *window)
{
    if (!w->isVisibleTo(window))
        return false;
    const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    return r.intersects(window->rect());
}

} // namespace

Q_DECLARE_METATYPE(Action)

class TestUebersetzerWindow : public test::TranslatorTest<> {
    Q_OBJECT
    std::unique_ptr<VoiceListService> voices;
    std::unique_ptr<SeamInstall<speech::SpeechService>> voicesInstalled;

    static QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }
    static QStringList items(ListBox *list) { return list->items(); }
    void useVoices(const QList<speech::VoiceInfo> &list) { voices->list = list; }

private slots:
    void init()
    {
        if (!startTranslatorTest())
            return;
        voices = std::make_unique<VoiceListService>();
        voices->list = kSuiteVoices;
        voicesInstalled = std::make_unique<SeamInstall<speech::SpeechService>>(voices.get());
    }
    void cleanup()
    {
        forms::destroyAllForms();
        voicesInstalled.reset();
        voices.reset();
        endWindowTest();
    }

    // The load: the window as designed, page T2 in the view, the English tag at the head of
    // both lists, the German voice (the current font) in the tag field and in the help
    // label, the wide layout with the view out of sight; not shown.
    void loadState()
    {
        uebersetzer &w = form<uebersetzer>();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.caption(), QStringLiteral("Übersetzer:"));
        QVERIFY(w.isBorderless());
        QVERIFY(!w.showInTaskbar());
        QVERIFY(w.keyPreview());
        QCOMPARE(w.place(), (Place{1605, 150, 9120, 7740}));
        QCOMPARE(w.wbrWebBrowser->pageName().toUpper(), QStringLiteral("T2"));
        QCOMPARE(w.txtName->text(), QStringLiteral("hallo"));
        QCOMPARE(w.TextEng->text(), QStringLiteral("hello"));
        QCOMPARE(w.TextU1->text(), QStringLiteral("hallo"));
        QCOMPARE(items(w.ListT), QStringList{kEnglishTag});
        QCOMPARE(items(w.ListT2), QStringList{kEnglishTag});
        QCOMPARE(w.SpeechFontCombo->items(), (QStringList{"lgx.en.bill", "lgx.de.bill", "lgx.de.silke"}));
        QCOMPARE(w.SpeechFontCombo->listIndex(), 1);
        QCOMPARE(w.Logox4->selectedFont(), 1);
        QCOMPARE(w.TextStmmEN->text(), kGermanTag);
        QCOMPARE(helpSentence(), kGermanTag + QStringLiteral("Test 1 2 3!"));
        QCOMPARE(w.lblText->caption(), QStringLiteral("Anzeige Feld "));
        QVERIFY(w.Picture3->visibleFlag() && !w.Picture4->visibleFlag());
        QVERIFY(w.Picture6->visibleFlag() && !w.Picture5->visibleFlag());
        QCOMPARE(placeOf(w.Frame3).top, 7920);
        QCOMPARE(w.TextStmmEN->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // Input fields and lists in bold 12-point letters; the lists' and labels' colours.
        for (QWidget *entry : std::initializer_list<QWidget *>{w.TextStmmEN, w.ListT, w.ListT2, w.txtName, w.TextU1,
                                                               w.TextU2, w.TextEng}) {
            QVERIFY2(entry->font().bold(), qPrintable(entry->objectName()));
            QCOMPARE(entry->font().pixelSize(), 16);
        }
        QCOMPARE(backColor(w.ListT), colors::Yellow);
        QCOMPARE(backColor(w.ListT2), colors::Black);
        QCOMPARE(foreColor(w.ListT2), colors::LightYellow);
        QCOMPARE(foreColor(w.lblText), colors::Yellow);
        QCOMPARE(backColor(w.beende3), colors::Red);
        QCOMPARE(backColor(w.hilfeL1), colors::Yellow);
    }

    // The font list changes no list: a new tag reaches them only when it is taken over.
    // A list without any voice, or without a German one, leaves the English tag in the field.
    void fontChoice()
    {
        uebersetzer &w = form<uebersetzer>();
        w.ListT->addItem(QStringLiteral("house"));
        const QStringList before = items(w.ListT);
        const QStringList before2 = items(w.ListT2);
        w.SpeechFontCombo->setListIndex(2);
        QCOMPARE(w.TextStmmEN->text(), QStringLiteral("#voice=name:lgx.de.silke#"));
        QCOMPARE(helpSentence(), QStringLiteral("#voice=name:lgx.de.silke#Test 1 2 3!"));
        QCOMPARE(w.Logox4->selectedFont(), 2);
        QCOMPARE(items(w.ListT), before);
        QCOMPARE(items(w.ListT2), before2);
        w.uebernehmeStmm->press();
        QCOMPARE(items(w.ListT), before + QStringList{"#voice=name:lgx.de.silke#"});
        QCOMPARE(items(w.ListT2).last(), QStringLiteral("#voice=name:lgx.de.silke#"));
    }
    void fewVoices_data()
    {
        QTest::addColumn<QList<speech::VoiceInfo>>("list");
        QTest::newRow("no voices") << QList<speech::VoiceInfo>{};
        QTest::newRow("no German voice")
            << QList<speech::VoiceInfo>{{QStringLiteral("lgx.en.bill"), QStringLiteral("gmw/en"), QStringLiteral("en")}};
    }
    void fewVoices()
    {
        QFETCH(QList<speech::VoiceInfo>, list);
        useVoices(list);
        common::ShowHelpText(QStringLiteral("vorher"));
        uebersetzer &w = test::showActive<uebersetzer>();
        QCOMPARE(w.SpeechFontCombo->count(), int(list.size()));
        QCOMPARE(w.SpeechFontCombo->listIndex(), -1);
        QCOMPARE(w.TextStmmEN->text(), kEnglishTag);
        QCOMPARE(items(w.ListT), QStringList{kEnglishTag});
        QCOMPARE(helpSentence(), QStringLiteral("vorher"));
        w.uebernehmeStmm->press();
        QCOMPARE(items(w.ListT2), (QStringList{kEnglishTag, kEnglishTag}));
        QVERIFY(w.isVisible());
    }

    // Each voice button sets its tag and appends it behind the words so far; Enter in the
    // field appends the field's text as typed and goes no further.
    void voiceButtons_data()
    {
        QTest::addColumn<Action>("act");
        QTest::addColumn<QString>("tag");
        QTest::newRow("Gast") << Action([](uebersetzer &w) { w.HINZUsTMMbILL->press(); }) << kEnglishTag;
        QTest::newRow("User 1") << Action([](uebersetzer &w) { w.Command2UEN->press(); }) << kEnglishTag;
        QTest::newRow("User 2") << Action([](uebersetzer &w) { w.Command2U2EN->press(); }) << kEnglishTag;
        QTest::newRow("deutsch") << Action([](uebersetzer &w) { w.deutsch->press(); }) << kGermanTag;
        QTest::newRow("Übernehme >") << Action([](uebersetzer &w) { w.uebernehmeStmm->press(); }) << kGermanTag;
        QTest::newRow("Enter in the field") << Action([](uebersetzer &w) {
            w.TextStmmEN->setFocus();
            w.TextStmmEN->setText(QStringLiteral("#voice=name:eigene#"));
            QTest::keyClick(w.TextStmmEN, Qt::Key_Return);
        }) << QStringLiteral("#voice=name:eigene#");
    }
    void voiceButtons()
    {
        QFETCH(Action, act);
        QFETCH(QString, tag);
        uebersetzer &w = test::showActive<uebersetzer>();
        for (const char *word : {"the", "house"}) {
            w.ListT->addItem(QString::fromLatin1(word));
            w.ListT2->addItem(QString::fromLatin1(word));
        }
        QSignalSpy returns(w.TextStmmEN, &QLineEdit::returnPressed);
        act(w);
        QCOMPARE(items(w.ListT), (QStringList{kEnglishTag, "the", "house", tag}));
        QCOMPARE(items(w.ListT2), (QStringList{kEnglishTag, "the", "house", tag}));
        QCOMPARE(w.TextStmmEN->text(), tag);
        QCOMPARE(returns.count(), 0);
        QVERIFY(isLoaded<uebersetzer>());
    }

    // F1 shows the help window, F2 speaks the help sentence, F3 stops the speech page,
    // whatever control has the focus; the window stays.
    void helpKeys()
    {
        uebersetzer &w = test::showActive<uebersetzer>();
        pages::PageHost *page = common::SpeechPage::current().host();
        QVERIFY(page);
        QStringList clicked;
        connect(page, &pages::PageHost::elementClicked, &w, [&](const QString &e) { clicked << e; });
        w.txtName->setFocus();
        const auto key = [&w](Qt::Key k) {
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : static_cast<QWidget *>(&w), k);
        };
        key(Qt::Key_F3);
        QCOMPARE(clicked, QStringList{QStringLiteral("stop")});
        QVERIFY(!form<shell::hilfe1>().isVisible());
        key(Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());
        common::ShowHelpText(QStringLiteral("Hallo Hilfe"));
        const int before = m_env->speech.service.records.size() + voices->records.size();
        key(Qt::Key_F2);
        QTRY_VERIFY(m_env->speech.service.records.size() + voices->records.size() > before);
        QVERIFY(isLoaded<uebersetzer>());
        QVERIFY(!cues().contains(QStringLiteral("Tschuess")));
    }

    // "&X", Esc (also in the narrow window, where "&X" is out of sight) and other units'
    // close all say "Tschuess" and unload the window; the next touch loads it afresh.
    void closePaths_data()
    {
        QTest::addColumn<Action>("close");
        QTest::newRow("&X") << Action([](uebersetzer &w) { w.beende3->press(); });
        QTest::newRow("Esc") << Action([](uebersetzer &w) { QTest::keyClick(w.txtName, Qt::Key_Escape); });
        QTest::newRow("Esc, narrow") << Action([](uebersetzer &w) {
            emit w.Picture6->Click();
            QTest::keyClick(w.ListT, Qt::Key_Escape);
        });
        QTest::newRow("other units") << Action([](uebersetzer &) { shell::closeWordTranslator(); });
    }
    void closePaths()
    {
        QFETCH(Action, close);
        uebersetzer &w = test::showActive<uebersetzer>();
        w.deutsch->press();
        m_env->sound.player.played.clear();
        close(w);
        QVERIFY(!isLoaded<uebersetzer>());
        QCOMPARE(cues().count(QStringLiteral("Tschuess")), 1);
        QCOMPARE(cues().last(), QStringLiteral("Tschuess"));
        uebersetzer &again = form<uebersetzer>();
        QCOMPARE(items(again.ListT), QStringList{kEnglishTag});
        QCOMPARE(again.place().width, 9120);
    }

    // Narrow: the left half only; the close button, the English frame, the additional list
    // and the dictionary view (also when brought into sight) are out of sight. The page
    // view follows every change of size.
    void layouts()
    {
        uebersetzer &w = test::showActive<uebersetzer>();
        const auto viewFits = [&w] {
            return w.wbrWebBrowser->width() == w.width() && w.wbrWebBrowser->height() == twips(w.place().height - 100);
        };
        QVERIFY(viewFits());
        for (QWidget *c : std::initializer_list<QWidget *>{w.beende3, w.Frame2, w.ListT2, w.ListT, w.Frame1})
            QVERIFY2(inSight(c, &w), qPrintable(c->objectName()));
        QVERIFY(!inSight(w.Frame3, &w));

        emit w.Picture3->Click();
        QCOMPARE(w.Frame3->y(), twips(2060));
        QVERIFY(inSight(w.Frame3, &w));
        QVERIFY(!w.Picture3->visibleFlag() && w.Picture4->visibleFlag());

        m_env->sound.player.played.clear();
        emit w.Picture6->Click();
        QCOMPARE(w.place().width, 4680);
        QCOMPARE(w.width(), twips(4680));
        QVERIFY(viewFits());
        QVERIFY(w.Picture5->visibleFlag() && !w.Picture6->visibleFlag());
        for (QWidget *c : std::initializer_list<QWidget *>{w.beende3, w.Frame2, w.ListT2, w.Frame3})
            QVERIFY2(!inSight(c, &w), qPrintable(c->objectName()));
        for (QWidget *c : std::initializer_list<QWidget *>{w.ListT, w.Frame1, w.GastM, w.Picture5, w.Picture8ue})
            QVERIFY2(inSight(c, &w), qPrintable(c->objectName()));

        emit w.Picture5->Click();
        QCOMPARE(w.place().width, 9120);
        QVERIFY(w.Picture6->visibleFlag() && !w.Picture5->visibleFlag());
        emit w.Picture4->Click();
        QCOMPARE(w.Frame3->y(), twips(8040));
        QVERIFY(!inSight(w.Frame3, &w));
        QVERIFY(w.Picture3->visibleFlag() && !w.Picture4->visibleFlag());
        QCOMPARE(cues(), (QStringList{"mini", "maxi"}));
    }

    // Minimised, the window comes back as it was with each opener's show.
    void openersRestore_data()
    {
        QTest::addColumn<Action>("open");
        QTest::newRow("hub") << Action([](uebersetzer &) { form<shell::Form3>().uebersetzerT->press(); });
        QTest::newRow("central unit") << Action([](uebersetzer &) { form<receive::vergleich>().uebersetzer1->press(); });
        QTest::newRow("send window") << Action([](uebersetzer &) { form<send::Gast1>().uebersetzen->press(); });
    }
    void openersRestore()
    {
        QFETCH(Action, open);
        uebersetzer &w = test::showActive<uebersetzer>();
        w.ListT->addItem(QStringLiteral("house"));
        emit w.Picture27->Click();
        QVERIFY(w.isMinimized());
        open(w);
        QVERIFY(isLoaded<uebersetzer>());
        QCOMPARE(&form<uebersetzer>(), &w);
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        QCOMPARE(items(w.ListT), (QStringList{kEnglishTag, "house"}));
    }

    // "&Wörterbuch bearbeiten" opens the German-English word list in the text editor and
    // does nothing more when it does not start; "Translator" shows the hub and presses its
    // TRANS; the title and its label drag the window with the left button.
    void otherControls()
    {
        uebersetzer &w = test::showActive<uebersetzer>();
        w.woerterbuch1->press();
        QCOMPARE(m_env->shellOpen.shell.starts.size(), 1);
        QCOMPARE(m_env->shellOpen.shell.starts[0].arguments,
                 QStringList{files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"))});
        m_env->shellOpen.shell.startResult = false;
        w.woerterbuch1->press();
        QVERIFY(isLoaded<uebersetzer>());
        QCOMPARE(m_env->dialogs.d.boxes.size(), 0);

        shell::Form3 &hub = form<shell::Form3>();
        hub.hide();
        QSignalSpy trans(hub.TRANS, &CommandButton::Click);
        w.Command1T->press();
        QVERIFY(hub.isVisible());
        QCOMPARE(trans.count(), 1);

        emit w.Picture9->MouseDown(Qt::RightButton, {}, {});
        QCOMPARE(m_env->windowOps.ops.moves.size(), 0);
        emit w.Picture9->MouseDown(Qt::LeftButton, {}, {});
        emit w.Label8->MouseDown(Qt::LeftButton, {}, {});
        QCOMPARE(m_env->windowOps.ops.moves.size(), 2);
        QCOMPARE(m_env->windowOps.ops.moves[0].data(), &w);
    }

    // The help sentences, word for word, written on mouse moves (and, for "&G", on focus);
    // the minimise picture's also into the hub's middle text.
    void helpSentences()
    {
        const QString search = QStringLiteral("Suchen:Übersetzt den geschriebenen Text.");
        const QString send = QStringLiteral(
            "Senden:Den übersetzten Text an Empfängeradresse senden.[ Siehe Empfängeradresse Sende-Einheit.]");
        const QList<std::pair<QString, QString>> rows = {
            {"", "ü"},
            {"Picture9", "Mit gedrückter linkem-Maus kann das Fenster verschoben werden !"},
            {"beende3", "Übersetzungs Fenster schließen!!"},
            {"hilfeL1", "Hilfefenster."},
            {"loeschenA", "Markierte Auswahl loeschen."},
            {"loeschenfeld", "Alles entfernen"},
            {"uebernehmeStmm", "Übernehme von Sprecher bezeichnungsfeld."},
            {"TextStmmEN", "#voice=name:lgx.de.bill#Sprecher bezeichnungsfeld.!"},
            {"ListT", "Sendeliste. Mit Doppelklick Eintrag entfernen."},
            {"ListT2", "Zusatzliste. Mit Doppelklick Eintrag entfernen."},
            {"txtName", "Textfeld deutsche Eingabe ! Als  Gast mit Enter  in Englisch-Senden."},
            {"TextU1", "Textfeld deutsche Eingabe ! Als User 1 mit Enter  in Englisch-Senden."},
            {"TextU2", "Textfeld deutsche Eingabe ! Als User2 mit Enter in Englisch-Senden."},
            {"TextEng", "Text Englisch Input ! Als Gast mit Enter in  Deutsch-Senden."},
            {"zureck", search},
            {"CommandU1", search},
            {"CommandU2", search},
            {"englisch", "Scan:Übersetzt den geschriebenen Text."},
            {"sendenG", send},
            {"sendenGEN", "Go.Den übersetzten Text an Empfängeradresse senden.[ Siehe Empfängeradresse Sende-Einheit.]"},
            {"HINZUsTMMbILL", "Mit englischer Stimme sprechen !"},
            {"deutsch", "Mit deutscher Stimme sprechen !"},
            {"GastM", "Text als Gast senden."},
            {"user1", "Text als  User 1. senden."},
            {"user2", "Text als  User 2. senden."},
            {"Label7", "Ohne Übersetzung übertragen.[F5]"},
            {"Picture10", "Ohne Übersetzung übertragen.[F6]"},
            {"Picture7", "Sendeliste vorsprechen:Oder Lese sende Liste mit [F7]."},
            {"PictureS", "Zusatzliste vorsprechen:"},
            {"speicherngast", "Text in der Gelber Liste speichern. Um mit der Talvek-Home Version mit [Strg+S] den Text "
                              "zu senden!"},
            {"Frame3", "Im Wörterbuch vorhanden :"},
            {"ueber", "Mit Doppelklick Word  Markieren  danach Klick auf  übernehmen!"},
            {"Picture3", "Vom Wörterbuch doppelte Worte  und begriffe anzeigen."},
            {"Picture4", "Schließe: Wörterbuch doppelte Worte  und begriffe anzeigen."},
            {"Picture5", "Fenster größer machen."},
            {"Picture6", "Fenster kleiner machen."},
            {"Picture27", "Das Fenster minimieren und  auf den Desktop links unten ablegen!"},
            {"woerterbuch1", "Sprechendes Wörterbuch bearbeiten.Text-Datei *.TXT"},
        };
        uebersetzer &w = test::showActive<uebersetzer>();
        for (const auto &[control, sentence] : rows) {
            QWidget *c = control.isEmpty() ? static_cast<QWidget *>(&w) : w.control(control);
            QVERIFY2(c, qPrintable(control));
            common::ShowHelpText(QString());
            test::moveOverView(c);
            QVERIFY2(helpSentence() == sentence, qPrintable(control + QStringLiteral(": ") + helpSentence()));
        }
        QCOMPARE(form<shell::Form3>().Label1->caption(), w.Picture27->help());
        common::ShowHelpText(QString());
        w.speicherngast->setFocus();
        QCOMPARE(helpSentence(), w.speicherngast->help());
    }
    // Controls without a sentence of their own leave the last one standing.
    void noSentence()
    {
        uebersetzer &w = test::showActive<uebersetzer>();
        for (QWidget *c : std::initializer_list<QWidget *>{w.Command1T, w.Picture1, w.Picture2, w.sendenU1, w.Command2UEN,
                                                           w.Picture8}) {
            common::ShowHelpText(QStringLiteral("vorher"));
            test::moveOverView(c);
            QVERIFY2(helpSentence() == QStringLiteral("vorher"), qPrintable(c->objectName()));
        }
    }
};

QTEST_MAIN(TestUebersetzerWindow)
#include "test_uebersetzer_window.moc"

// The whole-text translator's window: its load, keys, closing paths and hiding, the four
// layouts, the yellow field (copy, print, save, hand-over to the send unit, the latter
// against the local message server), and the language choice with the word lists.

#include "tests/support/FileBytes.h"
#include "tests/support/SendWindow.h"
#include "tests/support/PdfText.h"
#include "tests/translate/TranslatorTest.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "shell/Units.h"
#include "shell/hilfe1.h"
#include "speech/SpeechControl.h"
#include "translate/TextUeberA.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::testing::LocalServer;
using talvek::translate::TextUeberA;

namespace {

using Action = std::function<void(TextUeberA &)>;

// A close as the user or the window system makes it (a spontaneous close event).
void closeAsUser(QWidget *w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

QByteArray fileBytes(const QString &path) { return test::readBytes(path); }

// Every file below folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(path, fileBytes(path));
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(talvek::forms::PrintOutcome)

class TestTextueberWindow : public test::TranslatorTest<> {
    Q_OBJECT
    QTemporaryDir config;
    LocalServer server;
    QString serverError;

    static QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }
    // The window's outer size in twips.
    static QSize outer(const TextUeberA &w) { return QSize(w.outerWidth(), w.outerHeight()); }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        if (server.ensure(&serverError))
            QVERIFY(server.settings.save(net::settingsFilePath()));
    }
    void init() { startTranslatorTest(); }
    void cleanup() { endWindowTest(); }

    // The load: page T2 in the dictionary browser and the scratch page in the other, the
    // wide and tall layout with its pictures, "Go" and the country frame hidden, the
    // design's captions, options and speed; not shown.
    void loadState()
    {
        TextUeberA &w = form<TextUeberA>();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.caption(), QStringLiteral("  Text-Übersetzer:"));
        QCOMPARE(w.place().width, 8940);
        QCOMPARE(w.place().height, 8595);
        QCOMPARE(outer(w), QSize(9045, 8940));
        QVERIFY(w.keyPreview());
        QCOMPARE(w.wbrWebBrowser->pageName().toUpper(), QStringLiteral("T2"));
        QVERIFY(w.wbrWebBrowser->element(QStringLiteral("SuchDeu")));
        QCOMPARE(w.WebBrowser1->pageName().toLower(), QStringLiteral("text.htm"));
        QVERIFY(w.WebBrowser1->hasDocument());
        QVERIFY(w.Picture7->visibleFlag());
        QVERIFY(w.Picture9->visibleFlag());
        QVERIFY(w.Picture10->visibleFlag());
        QVERIFY(!w.Picture8->visibleFlag());
        QVERIFY(!w.start2->visibleFlag());
        QVERIFY(!w.Frame4_0->visibleFlag());
        QCOMPARE(placeOf(w.Frame2).left, 4440);
        QCOMPARE(w.Frame3->caption(), QStringLiteral(" Englisch-Deutsch"));
        QCOMPARE(w.Frame6->caption(), QStringLiteral(" Englisch-Deutsch"));
        QCOMPARE(w.Command8->caption(), QStringLiteral("&Englischer-Text-Einfügen"));
        QCOMPARE(w.Text3->text(), QStringLiteral(" Englische-Stimme >"));
        QCOMPARE(w.Text1->text(), QStringLiteral("hallo"));
        QCOMPARE(w.Text1E->text(), QStringLiteral("hello"));
        QVERIFY(w.Option1_1->value() && !w.Option1_0->value());
        QVERIFY(w.Option1E_3->value() && !w.Option1E_2->value());
        QCOMPARE(w.HScroll1->value(), 260);
        QCOMPARE(w.HScroll1->minimum(), 50);
        QCOMPARE(w.HScroll1->maximum(), 1500);
        // The working copies start empty: a start on an empty source has nothing to translate.
        QCOMPARE(w.Text1DD->text(), QString());
        QCOMPARE(w.Text1EE->text(), QString());
        QCOMPARE(backColor(w.Text2), bgr(0x00C0FFFF));
        QCOMPARE(w.speicherngast->help(),
                 QStringLiteral("Text in der Gelber Liste speichern. Um mit der Talvek-Home Version mit [Strg+S] den "
                                "Text zu senden!"));
    }

    // Esc closes; F1 shows the help window; F2 speaks the current help sentence; F3 stops
    // the hub's speech page and leaves the speech control alone. Every key reaches the
    // window first, whatever control has the focus.
    void keys()
    {
        TextUeberA &w = test::showActive<TextUeberA>();
        pages::PageHost *page = common::SpeechPage::current().host();
        QVERIFY(page);
        QStringList clicked;
        connect(page, &pages::PageHost::elementClicked, &w, [&](const QString &e) { clicked << e; });
        w.Text->setFocus();
        // Keys go to the focused field; the window sees them first.
        const auto key = [&w](Qt::Key k) {
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : static_cast<QWidget *>(&w), k);
        };

        key(Qt::Key_F3);
        QCOMPARE(clicked, QStringList{QStringLiteral("stop")});
        QVERIFY(isLoaded<TextUeberA>());

        QVERIFY(!isLoaded<shell::hilfe1>() || !form<shell::hilfe1>().isVisible());
        key(Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());

        common::ShowHelpText(QStringLiteral("Hallo Hilfe"));
        const int before = m_env->speech.service.records.size();
        key(Qt::Key_F2);
        QTRY_VERIFY(m_env->speech.service.records.size() > before);
        QVERIFY(m_env->speech.service.records.last().text.contains(QStringLiteral("Hallo Hilfe")));

        key(Qt::Key_Escape);
        QVERIFY(!isLoaded<TextUeberA>());
        QVERIFY(!cues().contains(QStringLiteral("Tschuess")));
    }

    // Every way of closing unloads the window after closing the speech control, also when
    // it was closed before (a second and third close do no harm); the panel's "X" alone
    // plays "Tschuess". No timer of the window runs after the close, and the next touch
    // makes a fresh window in its first layout.
    void closePaths_data()
    {
        QTest::addColumn<Action>("close");
        QTest::addColumn<bool>("goodbye");
        QTest::newRow("&Beenden") << Action([](TextUeberA &w) { w.CloseButton->press(); }) << false;
        QTest::newRow("Esc") << Action([](TextUeberA &w) { QTest::keyClick(&w, Qt::Key_Escape); }) << false;
        QTest::newRow("title bar") << Action([](TextUeberA &w) { closeAsUser(&w); }) << false;
        QTest::newRow("panel X") << Action([](TextUeberA &w) { w.fensterschlissen->press(); }) << true;
        QTest::newRow("close-all of other units") << Action([](TextUeberA &) { shell::closeTextTranslator(); }) << false;
    }
    void closePaths()
    {
        QFETCH(Action, close);
        QFETCH(bool, goodbye);
        TextUeberA &w = test::showActive<TextUeberA>();
        emit w.Picture7->Click(); // compact, forgotten by the close
        w.Text->setText(QStringLiteral("Das Haus"));
        w.CloseSpeechEngine(); // closed before: the close paths close it again
        QPointer<speech::SpeechControl> control = w.Logox4;
        QVERIFY(control);
        int ticks = 0;
        for (talvek::Timer *t : {w.Timer1D, w.Timer1, w.Timer2, w.sprich1, w.Timer1DE, w.Timer1E, w.Timer2E, w.sprich1E}) {
            connect(t, &talvek::Timer::timeout, [&ticks] { ++ticks; });
            t->setInterval(100);
            t->setEnabled(true);
        }
        m_env->sound.player.played.clear();

        close(w);
        QVERIFY(!isLoaded<TextUeberA>());
        if (control)
            QVERIFY(!control->isOpen());
        QCOMPARE(cues().contains(QStringLiteral("Tschuess")), goodbye);
        clock().advance(5000);
        QCOMPARE(ticks, 0);
        clock().yieldEvents();

        TextUeberA &again = form<TextUeberA>();
        QCOMPARE(again.Text->text(), QString());
        QCOMPARE(outer(again), QSize(9045, 8940));
        QCOMPARE(placeOf(again.Frame2).left, 4440);
        QCOMPARE(again.wbrWebBrowser->pageName().toUpper(), QStringLiteral("T2"));
    }

    // "&verstecken" hides the window with its cue and keeps everything: texts, lists, the
    // yellow field, the layout and the speech control.
    void hideKeepsState()
    {
        TextUeberA &w = test::showActive<TextUeberA>();
        emit w.Picture9->Click();
        w.Text->setText(QStringLiteral("Das Haus ist rot."));
        w.List1->addItem(QStringLiteral("house"));
        w.Text2->setText(QStringLiteral("gelb"));
        QPointer<speech::SpeechControl> control = w.Logox4;
        QVERIFY(control && control->isOpen());
        const bool wasOpen = control && control->isOpen();
        m_env->sound.player.played.clear();

        w.verstecken->press();
        QVERIFY(!w.isVisible());
        QVERIFY(isLoaded<TextUeberA>());
        QCOMPARE(cues(), QStringList{QStringLiteral("verstecken1")});
        show<TextUeberA>();
        QCOMPARE(&form<TextUeberA>(), &w);
        QCOMPARE(w.Text->text(), QStringLiteral("Das Haus ist rot."));
        QCOMPARE(w.List1->itemText(0), QStringLiteral("house"));
        QCOMPARE(w.Text2->text(), QStringLiteral("gelb"));
        QCOMPARE(outer(w), QSize(9045, 1125));
        if (control)
            QCOMPARE(control->isOpen(), wasOpen);
    }

    // The four layouts, each from the window as the steps before left it: outer size,
    // panel place, which pictures and "Go" show, and the cue of the last step.
    void layouts_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QSize>("outerSize");
        QTest::addColumn<int>("panelLeft");
        QTest::addColumn<QString>("shown"); // of 7, 8, 9, 10 and G (start2)
        QTest::addColumn<QString>("cue");
        QTest::newRow("load") << QStringList{} << QSize(9045, 8940) << 4440 << "7 9 10" << "";
        QTest::newRow("compact") << QStringList{"Picture7"} << QSize(4600, 8940) << 50 << "8 10" << "mini";
        QTest::newRow("wide again") << QStringList{"Picture7", "Picture8"} << QSize(9045, 8940) << 4440 << "7 9 10"
                                    << "maxi";
        QTest::newRow("short") << QStringList{"Picture9"} << QSize(9045, 1125) << 4440 << "9 10 G" << "mini";
        QTest::newRow("tall again") << QStringList{"Picture9", "Picture10"} << QSize(9045, 8940) << 4440 << "7 9 10"
                                    << "maxi";
        QTest::newRow("fensterklein") << QStringList{"fensterklein"} << QSize(4600, 8940) << 50 << "8 10" << "mini";
        QTest::newRow("Land? from compact") << QStringList{"Picture7", "land1"} << QSize(9045, 8940) << 4440
                                            << "7 9 10" << "maxi";
    }
    void layouts()
    {
        QFETCH(QStringList, steps);
        QFETCH(QSize, outerSize);
        QFETCH(int, panelLeft);
        QFETCH(QString, shown);
        QFETCH(QString, cue);
        TextUeberA &w = show<TextUeberA>();
        for (const QString &step : steps) {
            if (auto *p = w.control<PictureBox>(step))
                emit p->Click();
            else
                QVERIFY(w.control<CommandButton>(step)->press());
        }
        QCOMPARE(outer(w), outerSize);
        QCOMPARE(w.size(), QSize(twips(outerSize.width() - 105), twips(outerSize.height() - 345)));
        QCOMPARE(w.Frame2->x(), twips(panelLeft)); // 50 twips: the nearest pixel
        QStringList visible;
        const std::pair<QWidget *, const char *> marks[] = {
            {w.Picture7, "7"}, {w.Picture8, "8"}, {w.Picture9, "9"}, {w.Picture10, "10"}, {w.start2, "G"}};
        for (const auto &[c, mark] : marks)
            if (!c->isHidden())
                visible << QString::fromLatin1(mark);
        QCOMPARE(visible.join(QLatin1Char(' ')), shown);
        QCOMPARE(cues().value(cues().size() - 1), cue);
        QCOMPARE(w.Frame4_0->visibleFlag(), steps.contains(QStringLiteral("land1")));
        // The window keeps its size: the user cannot drag it larger.
        QCOMPARE(w.minimumSize(), w.size());
        QCOMPARE(w.maximumSize(), w.size());
    }

    // "Deutsch-Spanisch": page T6, the foreign captions and the talking browser's two
    // buttons; the frame closes. A reopened window starts on T2 with the English captions
    // while the browser keeps the last choice. "Deutsch-Englisch" names the foreign frame
    // after the pair, and its paste button has no access key any more.
    void languageChoice()
    {
        TextUeberA &w = form<TextUeberA>();
        w.land1->press();
        QVERIFY(w.Frame4_0->visibleFlag());
        w.Text->setText(QStringLiteral("bleibt"));
        w.DeSp->press();
        QCOMPARE(w.wbrWebBrowser->pageName().toUpper(), QStringLiteral("T6"));
        QCOMPARE(w.Frame3->caption(), QStringLiteral("Deutsch-Spanisch"));
        QCOMPARE(w.Frame6->caption(), QStringLiteral("Deutsch-Spanisch"));
        QCOMPARE(w.Command8->caption(), QStringLiteral("Spanisch-Text-Einfügen"));
        QCOMPARE(w.Text3->text(), QStringLiteral(" Stimme-Auswählen>"));
        QCOMPARE(w.Text->text(), QStringLiteral("bleibt"));
        QVERIFY(!w.Frame4_0->visibleFlag());
        QCOMPARE(helpSentence(), QStringLiteral("Schließe Länder Auswahl!"));
        QCOMPARE(backColor(w.landzu), colors::Red);
        QVERIFY(isLoaded<browser::Browser1B>());
        QVERIFY(!form<browser::Browser1B>().isVisible());
        QCOMPARE(form<browser::Browser1B>().transDE->caption(), QStringLiteral("Deutsch-Spanisch"));
        QCOMPARE(form<browser::Browser1B>().transED->caption(), QStringLiteral("Spanisch-Deutsch"));

        w.CloseButton->press();
        clock().yieldEvents();
        TextUeberA &again = form<TextUeberA>();
        QCOMPARE(again.wbrWebBrowser->pageName().toUpper(), QStringLiteral("T2"));
        QCOMPARE(again.Frame3->caption(), QStringLiteral(" Englisch-Deutsch"));
        QCOMPARE(again.Command8->caption(), QStringLiteral("&Englischer-Text-Einfügen"));
        QCOMPARE(form<browser::Browser1B>().transDE->caption(), QStringLiteral("Deutsch-Spanisch"));
        QCOMPARE(form<browser::Browser1B>().transED->caption(), QStringLiteral("Spanisch-Deutsch"));

        again.DeEn->press();
        QCOMPARE(again.Frame3->caption(), QStringLiteral("Deutsch-Englisch"));
        QCOMPARE(again.Command8->caption(), QStringLiteral("Englisch-Text-Einfügen"));
        QCOMPARE(again.Text3->text(), QStringLiteral(" Englische-Stimme >"));
        QCOMPARE(form<browser::Browser1B>().transED->caption(), QStringLiteral("Englisch-Deutsch"));
    }

    // The " Buch" label of the Greek row opens its word list in the user's text editor,
    // the path as one argument, whatever pair is chosen.
    void greekBookLabel()
    {
        TextUeberA &w = form<TextUeberA>();
        w.DeSp->press();
        emit w.Label38->Click();
        QCOMPARE(m_env->shellOpen.shell.starts.size(), 1);
        const auto &start = m_env->shellOpen.shell.starts.last();
        QCOMPARE(start.program, files::ProgramSettings::load().textEditor);
        QCOMPARE(start.arguments,
                 QStringList{QDir(m_env->folder()).filePath(QStringLiteral("TranslateDeGb/DeGr.txt"))});
        // An editor that does not start changes nothing.
        m_env->shellOpen.shell.startResult = false;
        emit w.Label35->Click();
        QCOMPARE(m_env->shellOpen.shell.starts.last().arguments.value(0).section(QLatin1Char('/'), -1),
                 QStringLiteral("DeEn.txt"));
        QVERIFY(isLoaded<TextUeberA>());
        QCOMPARE(boxes(), QStringList());
    }

    // Help sentences on the pointer, with the country frame's colours: a highlight stays
    // until the pointer crosses the frame's background, which clears the line.
    void helpAndColours()
    {
        TextUeberA &w = form<TextUeberA>();
        const auto hover = [](QWidget *c) { QTest::mouseMove(c); QCoreApplication::processEvents(); };
        show<TextUeberA>();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.land1->press();

        emit w.Option1_1->MouseMove({}, {}, {});
        QCOMPARE(helpSentence(), QStringLiteral("  Anschließend nicht vorlesen! "));
        emit w.einfGB->MouseMove({}, {}, {});
        QCOMPARE(helpSentence(), QStringLiteral("  Ein  Wort aus der Zwischenablage einfügen und übersetzen!"));
        emit w.fensterschlissen->MouseMove({}, {}, {});
        QCOMPARE(helpSentence(), QStringLiteral("  Fenster schließen! "));
        emit w.fensterschlissen->GotFocus();
        QCOMPARE(helpSentence(), QStringLiteral(" Fenster schließen! "));
        w.HScroll1->setValue(300);
        emit w.Label4->MouseMove({}, {}, {});
        QCOMPARE(helpSentence(), w.SpeedLabel->caption());
        emit w.speicherngast->GotFocus();
        QCOMPARE(helpSentence(), w.speicherngast->help());
        w.Text2->setText(QStringLiteral("Tom & Jerry"));
        emit w.Text2->MouseDown(Qt::LeftButton, {}, {});
        QCOMPARE(helpSentence(), QStringLiteral("Gelbes Textfeld:Tom & Jerry"));

        hover(w.DeEn);
        QCOMPARE(helpSentence(), QStringLiteral("Sprechendes Wörterbuch Laden... Deutsch Englisch!"));
        QCOMPARE(backColor(w.DeEn), colors::LightYellow);
        hover(w.Label39);
        QCOMPARE(helpSentence(), QStringLiteral("Sprechendes Wörterbuch bearbeiten. Mit Klick öffnen !"));
        QCOMPARE(backColor(w.Label39), colors::LightYellow);
        QCOMPARE(backColor(w.DeEn), colors::LightYellow);
        hover(w.landzu);
        QCOMPARE(backColor(w.landzu), colors::Red);
        emit w.Frame4_0->MouseMove({}, {}, {});
        QCOMPARE(helpSentence(), QString());
        QCOMPARE(backColor(w.DeEn), buttonFace());
        QCOMPARE(backColor(w.Label39), buttonFace());
        QCOMPARE(backColor(w.landzu), bgr(0x008080FF));
    }

    // The paste buttons: "<V" inserts at the single-word field's caret; the source fields'
    // buttons empty the field first, their pictures insert at the caret; the clear buttons.
    void pasteAndClear()
    {
        TextUeberA &w = form<TextUeberA>();
        QGuiApplication::clipboard()->setText(QStringLiteral("Haus"));
        w.einfDE->press();
        QCOMPARE(w.Text1->text().toLower(), QStringLiteral("hallohaus"));
        w.Text->setText(QStringLiteral("alt "));
        w.Text->moveCursor(QTextCursor::End);
        emit w.Picture1->Click();
        QCOMPARE(w.Text->text(), QStringLiteral("alt Haus"));
        w.Command6->press();
        QCOMPARE(w.Text->text(), QStringLiteral("Haus"));
        w.Command9->press();
        QCOMPARE(w.Text->text(), QString());
        w.TextE->setText(QStringLiteral("old"));
        w.Command8->press();
        QCOMPARE(w.TextE->text(), QStringLiteral("Haus"));
        w.Command10->press();
        QCOMPARE(w.TextE->text(), QString());

        for (ListBox *l : {w.List1, w.List2})
            l->addItem(QStringLiteral("x"));
        w.Command11->press();
        QCOMPARE(w.List1->count(), 0);
        QCOMPARE(w.List2->count(), 1);
        w.List1->addItem(QStringLiteral("x"));
        w.Command12->press();
        QCOMPARE(w.List2->count(), 0);
        QCOMPARE(w.List1->count(), 1);
        w.List2->addItem(QStringLiteral("x"));
        w.Command16->press();
        QCOMPARE(w.List1->count() + w.List2->count(), 0);
    }

    // The yellow field keeps markup and "&" as text: in the field, in "Gast.txt" (one
    // entry, its line break kept, CR LF, Windows-1252) and in the send unit's fields; a
    // text without ".." waits there.
    void yellowTextKeptAsText()
    {
        TextUeberA &w = form<TextUeberA>();
        const QString text = QStringLiteral("Tom & Jerry <b>\r\nGrüße &amp;");
        w.Text2->setText(text);
        w.speicherngast->press();
        w.speicherngast->press();
        QCOMPARE(w.Text2->text(), text);
        QCOMPARE(fileBytes(files::programFile(QStringLiteral("Gast.txt"))),
                 QByteArray("Tom & Jerry <b>\r\nGr\xfc\xdf" "e &amp;\r\n"));
        w.sag->press();
        w.su->press();
        w.SU2->press();
        send::Gast1 &g = form<send::Gast1>();
        QVERIFY(!g.isVisible());
        for (TextBox *field : {g.TextS, g.Text6, g.Text7})
            QCOMPARE(field->text(), text);
        QCOMPARE(boxes(), QStringList());
    }

    // A "Gast.txt" that cannot be written says so and writes nothing anywhere.
    void gastNotWritable_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read-only file") << false;
        QTest::newRow("a folder") << true;
    }
    void gastNotWritable()
    {
        QFETCH(bool, folder);
        const QString gast = files::programFile(QStringLiteral("Gast.txt"));
        QFile::remove(gast);
        if (folder) {
            QVERIFY(QDir().mkpath(gast));
        } else {
            QFile f(gast);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("alt\r\n");
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        TextUeberA &w = form<TextUeberA>();
        w.Text2->setText(QStringLiteral("neu"));
        const auto before = filesBelow(m_env->outside());
        w.speicherngast->press();
        QCOMPARE(boxes(), QStringList{QStringLiteral("Achtung : Schreibschutz entfernen [Gast.txt]!")});
        QCOMPARE(filesBelow(m_env->outside()), before);
        QCOMPARE(QFileInfo(gast).isDir(), folder);
        QFile(gast).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    // Printing: printed, the cue and the confirmation; no printer, or a job that fails:
    // the no-printer message alone.
    void printOutcomes_data()
    {
        QTest::addColumn<PrintOutcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("cue");
        QTest::newRow("printed") << PrintOutcome::Printed
                                 << QStringList{"Achtung :Text im gelbem Textfeld wird zum Drucker übertragen!"} << true;
        QTest::newRow("no printer") << PrintOutcome::NoPrinter << QStringList{"Achtung :Kein Kontakt zum Drucker!"}
                                    << false;
        QTest::newRow("failed") << PrintOutcome::Failed << QStringList{"Achtung :Kein Kontakt zum Drucker!"} << false;
    }
    void printOutcomes()
    {
        QFETCH(PrintOutcome, outcome);
        QFETCH(QStringList, messages);
        QFETCH(bool, cue);
        m_env->printer.printer.outcome = outcome;
        TextUeberA &w = form<TextUeberA>();
        w.Text2->setText(QStringLiteral("Tom & Jerry <b>"));
        emit w.Picture6->Click();
        QCOMPARE(boxes(), messages);
        QCOMPARE(cues().contains(QStringLiteral("ausdrucken")), cue);
        QCOMPARE(m_env->printer.printer.jobs.size(), cue ? 1 : 0);
        if (cue) {
            const QString printed = test::pdfText(m_env->printer.printer.jobs[0].pdf);
            QVERIFY2(!printed.isNull(), "pdftotext is missing (poppler-utils)");
            QVERIFY(printed.contains(QStringLiteral("Tom & Jerry <b>")));
        }
    }

    // A text of three pages is printed on three pages, every word of it.
    void printsEveryPage()
    {
        TextUeberA &w = form<TextUeberA>();
        QStringList lines;
        for (int i = 1; i <= kThreePageLines; ++i)
            lines << QStringLiteral("Zeile%1 Wort%1a").arg(i, 3, 10, QLatin1Char('0'));
        w.Text2->setText(lines.join(QStringLiteral("\r\n")));
        emit w.Picture6->Click();
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
        const QString printed = test::pdfText(m_env->printer.printer.jobs[0].pdf);
        QVERIFY2(!printed.isNull(), "pdftotext is missing (poppler-utils)");
        QCOMPARE(printed.count(QLatin1Char('\f')), 3);
        for (const QString &line : lines)
            for (const QString &word : line.split(QLatin1Char(' ')))
                QVERIFY2(printed.contains(word), qPrintable(word));
    }

    // "Kopiere" and its picture copy the yellow field as it stands, the user's edits
    // included.
    void copiesTheEditedYellowField()
    {
        TextUeberA &w = form<TextUeberA>();
        w.Text2->setText(QStringLiteral("#Standar Sprecher#\r\nhouse\r\n"));
        w.Text2->moveCursor(QTextCursor::End);
        QTest::keyClicks(w.Text2, QStringLiteral("Tom & <b>"));
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        w.kop1->press();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#Standar Sprecher#\nhouse\nTom & <b>"));
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        emit w.Picture5->Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("#Standar Sprecher#\nhouse\nTom & <b>"));
    }

    // "Gast" with a yellow text holding "..": the send unit sends it at once in the guest
    // role, over its open session, to the local message server.
    void guestSendReachesTheServer()
    {
        if (!serverError.isEmpty())
            QFAIL(qPrintable("no local message server: " + serverError));
        const QString address = server.freshAddress(QStringLiteral("test-textueber"), QStringLiteral("gast"));
        send::Gast1 &g = test::connectedSendWindow(address);
        TextUeberA &w = form<TextUeberA>();
        w.Text2->setText(QStringLiteral("Tom & Jerry <b> kommen.. heute"));
        w.sag->press();
        QTRY_VERIFY(fileBytes(server.onServer(address, QStringLiteral("Gast.txt"))).contains("Tom & Jerry <b> kommen.. heute"));
        QVERIFY(!g.isVisible());
    }

private:
    // Lines of the test text that fill three printed pages (size 10, A4 or Letter).
    static constexpr int kThreePageLines = 150;
};

QTEST_MAIN(TestTextueberWindow)
#include "test_textueber_window.moc"

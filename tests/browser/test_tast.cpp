// The mouse keyboard (offscreen, virtual clock): the keyboard page's keys and field, the
// hand-over to the fourteen targets with their change steps and follow-up buttons (no
// target window shown), a text that cannot be read, paste, copy all and undo through the
// page's field, reading aloud, the help sentences, the keys and the pointer kept inside the
// window; inputs that must not crash it.

#include "tests/support/MouseMoves.h"
#include "tests/browser/BrowserTest.h"
#include "tests/translate/SmallWordLists.h"

#include "addresses/Adressen.h"
#include "addresses/BuchAA.h"
#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "browser/tast.h"
#include "browser/tastTargets.h"
#include "common/HelpSink.h"
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "translate/uebersetzer.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::tast;

namespace {

// The units a target lies in, by name (touching one creates it hidden).
QWidget *unit(const QString &name)
{
    static const QHash<QString, std::function<QWidget *()>> units{
        {"Gast1", [] { return static_cast<QWidget *>(&form<send::Gast1>()); }},
        {"vergleich", [] { return static_cast<QWidget *>(&form<receive::vergleich>()); }},
        {"vergleich2", [] { return static_cast<QWidget *>(&form<receive::vergleich2>()); }},
        {"uebersetzer", [] { return static_cast<QWidget *>(&form<translate::uebersetzer>()); }},
        {"Form3", [] { return static_cast<QWidget *>(&form<shell::Form3>()); }},
        {"Browser1B", [] { return static_cast<QWidget *>(&form<browser::Browser1B>()); }},
        {"BuchAA", [] { return static_cast<QWidget *>(&form<addresses::BuchAA>()); }},
    };
    return units.value(name, [] { return nullptr; })();
}

// "unit.control": the text of a text or combo box.
QString textOf(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    QWidget *w = unit(parts.value(0));
    QWidget *c = w ? w->findChild<QWidget *>(parts.value(1)) : nullptr;
    if (auto *t = qobject_cast<TextBox *>(c))
        return t->text();
    if (auto *b = qobject_cast<ComboBox *>(c))
        return b->text();
    return QStringLiteral("<no field %1>").arg(path);
}

bool timerArmed(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('.'));
    QWidget *w = unit(parts.value(0));
    auto *t = w ? w->findChild<talvek::Timer *>(parts.value(1)) : nullptr;
    return t && t->isEnabled() && t->interval() > 0;
}

QStringList shownWindows()
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        // The address splash is the units' own load step, and closes itself.
        if (w->isVisible() && !dynamic_cast<addresses::Adressen *>(w))
            out << w->objectName() + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/')
                    + w->windowTitle();
    return out;
}

QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

QLineEdit *textfeld(tast &w) { return w.WebBrowser1->liveField(0, tast::kField); }

CommandButton *targetButton(tast &w, const QString &name) { return w.findChild<CommandButton *>(name); }

} // namespace

class TestTast : public test::BrowserTest {
    Q_OBJECT

    void yield() { clock().yieldEvents(); }
    QString programFileText(const QString &name) const
    {
        QFile f(files::programFile(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        if (startBrowserTest(WithSharedConfig))
            QVERIFY(test::writeSmallWordLists()); // the dictionary pages' lists, small and at hand
    }
    void cleanup() { endBrowserTest(); }

    // The load shows the keyboard page live: Textfeld is a line edit, empty; the keys lie
    // inside the part of the view the frame lets be seen and under no target button.
    void pageIsLiveAndItsKeysAreInSight()
    {
        tast &w = show<tast>();
        QVERIFY(w.WebBrowser1->isLive());
        QLineEdit *field = textfeld(w);
        QVERIFY(field);
        QCOMPARE(w.typedText(), QString());
        QCOMPARE(placeOf(w.WebBrowser1).width, tast::kViewWidth);
        const QRect frame(w.Frame1->mapTo(&w, QPoint(0, 0)), w.Frame1->size());
        QCOMPARE(frame.size(), QSize(twips(4215), twips(3975)));
        const QList<QAbstractButton *> keys = w.WebBrowser1->keys();
        QVERIFY(keys.size() > 60);
        QList<QWidget *> inSight{field};
        for (QAbstractButton *k : keys)
            inSight << k;
        for (QWidget *k : inSight) {
            const QRect r(k->mapTo(&w, QPoint(0, 0)), k->size());
            QVERIFY2(frame.contains(r), qPrintable(k->objectName() + " " + k->property("pageText").toString()));
            for (CommandButton *b : w.targets)
                QVERIFY2(!r.intersects(b->geometry()), qPrintable(b->objectName()));
            if (k != field)
                QCOMPARE(k->focusPolicy(), Qt::NoFocus);
        }
        // A German layout with the signs of addresses.
        for (const QString t : {"ä", "ö", "ü", "ß", "0", "9", " ", ".", "/", ":", "-", "_", "@"})
            QVERIFY2(w.WebBrowser1->key(t), qPrintable(t));
        QVERIFY(w.WebBrowser1->key(QStringLiteral("backspace")));
        QVERIFY(w.WebBrowser1->key(QStringLiteral("shift")));
    }

    // Keys type at the caret of Textfeld, which keeps the focus; shift makes the next
    // letter a capital; backspace deletes.
    void keysTypeIntoTextfeld()
    {
        tast &w = test::showActive<tast>();
        pages::PageHost *page = w.WebBrowser1;
        QVERIFY(page->focusField(0, tast::kField));
        QCOMPARE(QApplication::focusWidget(), textfeld(w));
        const auto press = [&](const QString &k) {
            QAbstractButton *b = page->key(k);
            QVERIFY2(b, qPrintable(k));
            QTest::mouseClick(b, Qt::LeftButton);
        };
        for (const QString k : {"shift", "g", "r", "ü", "ß", " ", "a", "@", "x", ".", "d", "e", "backspace"})
            press(k);
        QCOMPARE(w.typedText(), QStringLiteral("Grüß a@x.d"));
        press(QStringLiteral("shift"));
        press(QStringLiteral("ß")); // no capital: ß stays and shift stays on for the next letter
        press(QStringLiteral("ö"));
        QCOMPARE(w.typedText(), QStringLiteral("Grüß a@x.dßÖ"));
        QCOMPARE(QApplication::focusWidget(), textfeld(w));
        QCOMPARE(page->key(QStringLiteral("a"))->text(), QStringLiteral("a"));
    }

    // Every target: the typed text becomes the field's text, the field's change step runs,
    // the five with a follow-up button press it; no window is shown.
    void targets_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");    // unit.control
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("holds");    // the field's text afterwards
        QTest::addColumn<QString>("effect");   // unit.control changed by the change step
        QTest::addColumn<QString>("effectHas");
        QTest::addColumn<QString>("followUp"); // unit.timer armed by the follow-up, or file: written
        // The send unit has no session here: the text written and sent comes back into its field.
        QTest::newRow("send text") << "Command3" << "Gast1.TextS" << "hallo" << "hallo" << "" << "" << "file:Gast.txt";
        QTest::newRow("send address") << "Command9" << "Gast1.Combo2" << "soz/neu" << "soz/neu" << "" << "" << "";
        QTest::newRow("channel 1") << "Command12" << "vergleich.Combo1" << "soz/eins" << "soz/eins" << "vergleich.Text2"
                                   << "/z/soz/eins/" << "";
        QTest::newRow("channel 2") << "Command13" << "vergleich.ComboG" << "soz/zwei" << "soz/zwei" << "vergleich.Text3"
                                   << "/z/soz/zwei/Gast.txt" << "";
        QTest::newRow("photo") << "Command14" << "vergleich.Text9" << "soz/foto" << "soz/foto" << "vergleich.Text8"
                               << "/z/soz/foto/Foto.bmp" << "";
        QTest::newRow("translator German") << "Command5" << "uebersetzer.txtName" << "Haus" << "haus" << "" << ""
                                           << "uebersetzer.Timer1T";
        QTest::newRow("translator English") << "Command17" << "uebersetzer.TextEng" << "House" << "house" << "" << ""
                                            << "uebersetzer.Timer2T";
        QTest::newRow("hub German") << "Command6" << "Form3.TextD" << "Haus" << "haus" << "" << "" << "Form3.Timer1T";
        QTest::newRow("hub English") << "Command16" << "Form3.TextEng" << "house" << "house" << "" << ""
                                     << "Form3.Timer2T";
        QTest::newRow("browser address") << "Command10" << "Browser1B.Text1" << "localhost/a.htm" << "localhost/a.htm"
                                         << "" << "" << "";
        QTest::newRow("address book") << "Command8" << "BuchAA.txtFilter" << "soz" << "soz" << "" << "" << "";
        QTest::newRow("favourite") << "Command7" << "Form3.Combo1" << "soz/fav" << "soz/fav" << "vergleich.Combo1"
                                   << "soz/fav" << "";
        QTest::newRow("channel 3") << "Command11" << "vergleich2.Combo3" << "soz/drei" << "soz/drei"
                                   << "vergleich2.Combo1" << "/z/soz/drei/Gast.txt" << "";
        QTest::newRow("channel 4") << "Command15" << "vergleich2.Combo4" << "soz/vier" << "soz/vier"
                                   << "vergleich2.Combo2" << "/z/soz/vier/Gast.txt" << "";
    }
    void targets()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, holds);
        QFETCH(QString, effect);
        QFETCH(QString, effectHas);
        QFETCH(QString, followUp);
        tast &w = form<tast>();
        QVERIFY(w.WebBrowser1->setField(0, tast::kField, typed));
        QVERIFY(targetButton(w, button)->press());
        QCOMPARE(textOf(field), holds);
        if (!effect.isEmpty())
            QVERIFY2(textOf(effect).contains(effectHas), qPrintable(textOf(effect)));
        if (followUp.startsWith(QLatin1String("file:")))
            QVERIFY2(programFileText(followUp.mid(5)).contains(typed), qPrintable(programFileText(followUp.mid(5))));
        else if (!followUp.isEmpty())
            QVERIFY(timerArmed(followUp));
        // The typed text stays; nothing is shown, the mouse keyboard included.
        QCOMPARE(w.typedText(), typed);
        QVERIFY2(shownWindows().isEmpty(), qPrintable(shownWindows().join(", ")));
    }

    // The follow-up buttons are pressed only by their own targets.
    void followUpsOnlyForTheirTargets()
    {
        tast &w = form<tast>();
        w.WebBrowser1->setField(0, tast::kField, QStringLiteral("wort"));
        for (const char *b : {"Command9", "Command12", "Command10", "Command7"})
            QVERIFY(targetButton(w, QString::fromLatin1(b))->press());
        for (const char *t : {"uebersetzer.Timer1T", "uebersetzer.Timer2T", "Form3.Timer1T", "Form3.Timer2T"})
            QVERIFY2(!timerArmed(QString::fromLatin1(t)), t);
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Gast.txt"))));
    }

    // An empty typed text empties the field; the send unit's "senden" is still pressed,
    // and sends nothing for the empty field (no message is even written).
    void emptyTextEmptiesTheTarget()
    {
        tast &w = form<tast>();
        form<receive::vergleich>().Combo1->setText(QStringLiteral("soz/alt"));
        form<send::Gast1>().TextS->setText(QStringLiteral("alt"));
        QVERIFY(targetButton(w, QStringLiteral("Command12"))->press());
        QCOMPARE(textOf(QStringLiteral("vergleich.Combo1")), QString());
        QVERIFY(targetButton(w, QStringLiteral("Command3"))->press());
        QCOMPARE(textOf(QStringLiteral("Gast1.TextS")), QString());
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Gast.txt"))));
    }

    // A typed text that cannot be read (no page, a page without Textfeld, the page file
    // missing) writes no target and presses no follow-up button.
    void unreadableTextPressesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("no page") << "none";
        QTest::newRow("page without Textfeld") << "nofield";
        QTest::newRow("tas.htm missing") << "missing";
    }
    void unreadableTextPressesNothing()
    {
        QFETCH(QString, how);
        if (how == QLatin1String("missing"))
            QVERIFY(QFile::remove(files::programFile(QStringLiteral("tas.htm"))));
        tast &w = form<tast>();
        if (how == QLatin1String("none"))
            w.WebBrowser1->clearPage();
        else if (how == QLatin1String("nofield"))
            w.WebBrowser1->setPage("<html><body><form data-live=\"281x265\"><input name=\"anders\"></form></body></html>",
                                   QStringLiteral("tas.htm"));
        bool ok = true;
        w.typedText(&ok);
        QVERIFY(!ok);
        form<translate::uebersetzer>().txtName->setText(QStringLiteral("alt"));
        form<send::Gast1>().TextS->setText(QStringLiteral("alt"));
        for (CommandButton *b : w.targets)
            QVERIFY(b->press());
        QCOMPARE(textOf(QStringLiteral("uebersetzer.txtName")), QStringLiteral("alt"));
        QCOMPARE(textOf(QStringLiteral("Gast1.TextS")), QStringLiteral("alt"));
        QVERIFY(!timerArmed(QStringLiteral("uebersetzer.Timer1T")));
        QVERIFY(!timerArmed(QStringLiteral("Form3.Timer1T")));
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Gast.txt"))));
        // Paste, copy and reading aloud do nothing either.
        const QString before = helpSentence();
        QTest::keyClick(&w, Qt::Key_F8);
        QTest::keyClick(&w, Qt::Key_F7);
        yield();
        QCOMPARE(helpSentence(), before);
        QVERIFY2(shownWindows().isEmpty(), qPrintable(shownWindows().join(", ")));
    }

    // Paste (the picture, F7), copy all and undo (both labels) work on Textfeld, after the
    // running handler; a picture on the clipboard pastes nothing.
    void editingThroughThePage_data()
    {
        QTest::addColumn<QString>("control"); // clicked, or a key
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("typedAfter");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::newRow("paste ImageG") << "ImageG" << "welt" << "hallo welt" << "welt";
        QTest::newRow("paste F7") << "F7" << "welt" << "hallo welt" << "welt";
        QTest::newRow("paste a picture") << "ImageG" << "<picture>" << "hallo " << "<picture>";
        QTest::newRow("copy all") << "Picture2" << "alt" << "hallo " << "hallo ";
        QTest::newRow("undo Label1") << "Label1" << "" << "hallo" << "";
        QTest::newRow("undo Label4") << "Label4" << "" << "hallo" << "";
    }
    void editingThroughThePage()
    {
        QFETCH(QString, control);
        QFETCH(QString, clipboard);
        QFETCH(QString, typedAfter);
        QFETCH(QString, clipboardAfter);
        tast &w = test::showActive<tast>();
        QClipboard *cb = QGuiApplication::clipboard();
        if (clipboard == QLatin1String("<picture>")) {
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::red);
            cb->setImage(picture);
        } else {
            cb->setText(clipboard);
        }
        // "hallo" typed, then a blank: one input to undo.
        QVERIFY(w.WebBrowser1->setField(0, tast::kField, QStringLiteral("hallo")));
        QTest::mouseClick(w.WebBrowser1->key(QStringLiteral(" ")), Qt::LeftButton);
        if (control == QLatin1String("F7"))
            QTest::keyClick(&w, Qt::Key_F7);
        else
            QTest::mouseClick(w.findChild<QWidget *>(control), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), textfeld(w));
        if (control != QLatin1String("Picture2"))
            QCOMPARE(w.typedText(), QStringLiteral("hallo ")); // queued: not yet
        yield();
        QCOMPARE(w.typedText(), typedAfter);
        if (clipboardAfter == QLatin1String("<picture>"))
            QVERIFY(!cb->image().isNull());
        else
            QCOMPARE(cb->text(), clipboardAfter);
    }

    // F8 and "&Play:" make the typed text the help sentence and press the help window's
    // pla, which speaks it through the hub's speech page.
    void readAloud_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F8") << true;
        QTest::newRow("Play") << false;
    }
    void readAloud()
    {
        QFETCH(bool, byKey);
        tast &w = test::showActive<tast>();
        w.WebBrowser1->setField(0, tast::kField, QStringLiteral("Guten Tag"));
        const int before = m_env->speech.service.records.size();
        if (byKey)
            QTest::keyClick(&w, Qt::Key_F8);
        else
            QVERIFY(w.sprech->press());
        QCOMPARE(helpSentence(), QStringLiteral("Guten Tag"));
        QTRY_VERIFY(m_env->speech.service.records.size() > before);
        QVERIFY(m_env->speech.service.records.last().text.contains(QStringLiteral("Guten Tag")));
    }

    // Help sentences on mouse moves: each control's own, the background and the page's
    // frame the typed text.
    void helpSentences_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("title") << "Picture1" << "Mit gedrückter linkem-Maus kann das Fenster verschoben werden !";
        QTest::newRow("minimise") << "Label3" << "Fenster minimieren ";
        QTest::newRow("X") << "Label2" << "Schließe:Maus-Tastatur Fenster:[Esc-Taste]";
        QTest::newRow("&X") << "beende3" << "Schließe:Maus-Tastatur Fenster:[Esc-Taste]";
        QTest::newRow("?") << "hilfeL1" << "Hilfe-Fenster öffnen!";
        QTest::newRow("Play") << "sprech" << "Play: lese Text:[F8]";
        QTest::newRow("paste") << "ImageG" << "Text aus der Zwischenablage einfügen ! [F7]";
        QTest::newRow("copy") << "Picture2" << "Text in Zwischenablage aufnehmen! Kopiere !";
        QTest::newRow("undo") << "Label1" << "Eingabe rückgängig machen:";
        QTest::newRow("undo last") << "Label4" << "Letzte Eingabe rückgängig machen!";
        QTest::newRow("background") << "Picture5M" << "getippt";
        QTest::newRow("frame") << "Frame1" << "getippt";
        QTest::newRow("window") << "tast" << "getippt";
        for (const browser::TastTarget &t : browser::tastTargets)
            QTest::newRow(t.button) << QString::fromLatin1(t.button) << QString::fromUtf8(t.help);
    }
    void helpSentences()
    {
        QFETCH(QString, control);
        QFETCH(QString, sentence);
        tast &w = form<tast>();
        w.WebBrowser1->setField(0, tast::kField, QStringLiteral("getippt"));
        QWidget *c = control == QLatin1String("tast") ? &w : w.findChild<QWidget *>(control);
        QVERIFY(c);
        test::moveOver(c);
        QCOMPARE(helpSentence(), sentence);
    }

    // The target buttons as designed: captions, two columns of seven.
    void targetButtons()
    {
        tast &w = form<tast>();
        QCOMPARE(w.targets.size(), 14);
        const QStringList captions{"&Sende-Einheit Textfeld:", "Sende-&Einheit Adresse:", "Zentrale Kanal &1:",
                                   "Zentrale Kanal &2:",       "Zentrale &Foto:",         "Übersetzer &Deutsch:",
                                   "Übersetzer &Englisch:",    "&Translator Deutsch:",    "&Translator Englisch:",
                                   "&Browser-Adresse:",        "&Adressbuch:",            "&Favorit-Adresse",
                                   "Aufnahme Kanal &3:",       "Aufnahme Kanal &4:"};
        for (int i = 0; i < 14; ++i) {
            QCOMPARE(w.targets[i]->caption(), captions[i]);
            const Place p = placeOf(w.targets[i]);
            QCOMPARE(p.width, 2175);
            QCOMPARE(p.top, 4080 + (i % 7) * 240);
            QCOMPARE(p.left, i < 7 ? placeOf(w.targets[0]).left : placeOf(w.targets[7]).left);
        }
    }

    // F12 keeps the pointer inside the panel; F10 frees it; "&X" and Esc free it and
    // close; "X" on the title picture closes, and the closing frees the pointer as well;
    // so does hiding or minimising the window.
    void pointer_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("closed");
        QTest::newRow("F10") << "F10" << false;
        QTest::newRow("&X") << "beende3" << true;
        QTest::newRow("Esc") << "Esc" << true;
        QTest::newRow("X after F12") << "Label2" << true;
        QTest::newRow("hidden") << "hide" << false;
        QTest::newRow("minimised") << "Label3" << false;
    }
    void pointer()
    {
        QFETCH(QString, end);
        QFETCH(bool, closed);
        tast &w = test::showActive<tast>();
        QTest::keyClick(&w, Qt::Key_F12);
        const QRect panel(w.Picture5M->mapToGlobal(w.Picture5M->contentsRect().topLeft()),
                          w.Picture5M->contentsRect().size());
        QCOMPARE(m_env->pointer.pointer.clip, panel);
        if (end == QLatin1String("F10"))
            QTest::keyClick(&w, Qt::Key_F10);
        else if (end == QLatin1String("Esc"))
            QTest::keyClick(&w, Qt::Key_Escape);
        else if (end == QLatin1String("beende3"))
            QVERIFY(w.beende3->press());
        else if (end == QLatin1String("hide"))
            w.hide();
        else
            QTest::mouseClick(w.findChild<QWidget *>(end), Qt::LeftButton);
        yield();
        QCOMPARE(m_env->pointer.pointer.clip, QRect());
        QCOMPARE(isLoaded<tast>(), !closed);
    }

    // The help keys: F1 shows the help window, F2 presses pla, F3 clicks stop.
    void helpKeys()
    {
        tast &w = test::showActive<tast>();
        QStringList clicked;
        pages::PageHost *page = form<shell::Form3>().Browser;
        connect(page, &pages::PageHost::elementClicked, &w, [&](const QString &e) { clicked << e; });
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(clicked, QStringList{QStringLiteral("stop")});
        QTest::keyClick(&w, Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());
        common::ShowHelpText(QStringLiteral("Hallo Hilfe"));
        const int before = m_env->speech.service.records.size();
        QTest::keyClick(&w, Qt::Key_F2);
        QTRY_VERIFY(m_env->speech.service.records.size() > before);
    }

    // Closing unloads; the next opening loads the page afresh: the text starts empty.
    void reopenStartsEmpty()
    {
        tast &w = show<tast>();
        w.WebBrowser1->setField(0, tast::kField, QStringLiteral("weg"));
        QVERIFY(w.beende3->press());
        yield();
        QVERIFY(!isLoaded<tast>());
        QCOMPARE(show<tast>().typedText(), QString());
    }

    // Long, multi-line, control-character and ".." texts go to every target without a
    // crash or a window shown.
    void badTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("10000 characters") << QString(10000, u'x');
        QTest::newRow("CR LF") << "eins\r\nzwei";
        QTest::newRow("control characters") << QString::fromUtf8("a\x01\x02\x1b\x7f b\tc");
        QTest::newRow("..") << "../../etc";
    }
    void badTexts()
    {
        QFETCH(QString, text);
        tast &w = form<tast>();
        QVERIFY(w.WebBrowser1->setField(0, tast::kField, text));
        for (CommandButton *b : w.targets) {
            QVERIFY(b->press());
            clock().advance(1000);
        }
        QCOMPARE(w.typedText(), text);
        QVERIFY2(shownWindows().isEmpty(), qPrintable(shownWindows().join(", ")));
    }

    // A left press on the title picture or the background drags the window through the
    // desktop's window move; other buttons do not.
    void dragging_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("left");
        QTest::newRow("title") << "Picture1" << true;
        QTest::newRow("panel") << "Picture5M" << true;
        QTest::newRow("window") << "tast" << true;
        QTest::newRow("title, right button") << "Picture1" << false;
    }
    void dragging()
    {
        QFETCH(QString, control);
        QFETCH(bool, left);
        tast &w = show<tast>();
        QWidget *c = control == QLatin1String("tast") ? &w : w.findChild<QWidget *>(control);
        QVERIFY(c);
        QTest::mousePress(c, left ? Qt::LeftButton : Qt::RightButton, {}, QPoint(2, 2));
        QCOMPARE(m_env->windowOps.ops.moves.size(), left ? 1 : 0);
        if (left)
            QCOMPARE(m_env->windowOps.ops.moves.first().data(), static_cast<QWidget *>(&w));
    }

    // F12, then Esc: the pointer is free and the window gone.
    void f12ThenEsc()
    {
        tast &w = test::showActive<tast>();
        QTest::keyClick(&w, Qt::Key_F12);
        QTest::keyClick(&w, Qt::Key_Escape);
        yield();
        QVERIFY(!isLoaded<tast>());
        QCOMPARE(m_env->pointer.pointer.clip, QRect());
    }
};

QTEST_MAIN(TestTast)
#include "test_tast.moc"

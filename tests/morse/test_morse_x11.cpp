// The Morse window on the shared X server: pictures of it as the user sees it (at start,
// with the help options in view, with the keypad panel open, with collected words), the
// real pointer on the Morse key once the window shows, kept inside the key's box by F11
// against a device's motion and freed by F12; real presses of the mouse buttons keyed at
// a person's pace, fast enough that the X server's clock makes double clicks of them; and
// the numeric keypad's keys, caught at once after a real click on "Manuell Num".
#include "tests/support/WindowPictures.h"

#include "common/Helpers.h"
#include "desktop/Keys.h"
#include "desktop/Pointer.h"
#include "morse/Markers.h"
#include "morse/morse.h"
#include "forms/Captions.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>
#include <cmath>
#include <memory>

#include "tests/support/ConfinedPointerTest.h"
#include "tests/support/XWindows.h"
#include "tests/morse/MorseTests.h"

#include <X11/XKBlib.h>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

// Counts the double clicks Qt makes of a widget's presses.
class DoubleClicks : public QObject {
public:
    explicit DoubleClicks(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }
};

int symbolCount(const QString &field) { return int(field.count(QLatin1Char('.')) + field.count(QLatin1Char('-'))); }

// Relative luminance and contrast ratio of two colours (WCAG 2).
double luminance(QColor c)
{
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestMorseX11 : public test::ConfinedPointerTest {
    Q_OBJECT

    // A press and release of a mouse button where the pointer is, as the device sends it.
    void button(unsigned int b)
    {
        XTestFakeButtonEvent(x.d, b, True, CurrentTime);
        XTestFakeButtonEvent(x.d, b, False, CurrentTime);
        XSync(x.d, False);
    }

    // Waits ms of real time, the window's clock going along by the same amount: the X
    // server stamps the presses with real time, the window's timers run on the clock.
    void pace(int ms)
    {
        QElapsedTimer t;
        t.start();
        qint64 done = 0;
        while (done < ms) {
            QTest::qWait(int(qMin<qint64>(5, ms - done)));
            const qint64 now = qMin<qint64>(t.elapsed(), ms);
            if (now > done) {
                clock().advance(now - done);
                done = now;
            }
        }
    }

    // A press (press(true) down, press(false) up) held for hold ms, then the rest of the
    // interval until the next.
    template <typename Press>
    void heldEvery(const Press &press, int interval, int hold)
    {
        press(true);
        XSync(x.d, False);
        pace(hold);
        press(false);
        XSync(x.d, False);
        pace(interval - hold);
    }

    // A press of button b held for hold ms, then the rest of the interval until the next.
    void pressEvery(unsigned int b, int interval, int hold = 70)
    {
        heldEvery([&](bool down) { XTestFakeButtonEvent(x.d, b, down, CurrentTime); }, interval, hold);
    }

    // Keys Morse code (".", "-", " " a letter gap) on a key that takes left for a dot and
    // right for a dash, one press every interval ms.
    void keyCode(const QString &code, int interval)
    {
        for (QChar c : code) {
            if (c == QLatin1Char(' '))
                pace(1500); // the letter gap: the window appends the blank by itself
            else
                pressEvery(c == QLatin1Char('.') ? 1 : 3, interval);
        }
    }

    // A key of the keyboard pressed and held for hold ms, then the rest of the interval.
    void keyEvery(KeySym key, int interval, int hold = 70)
    {
        const KeyCode code = XKeysymToKeycode(x.d, key);
        QVERIFY(code != 0);
        heldEvery([&](bool down) { XTestFakeKeyEvent(x.d, code, down, CurrentTime); }, interval, hold);
    }

    MorseWindow &shown()
    {
        MorseWindow &w = show<MorseWindow>();
        raiseActive(w);
        return w;
    }

    void keep(MorseWindow &w, const char *name)
    {
        w.raise();
        QVERIFY(!test::keptPictureOf(&w, QString::fromLatin1(name), w.frameGeometry().size()).isNull());
    }

private slots:
    void initTestCase() { startOnXServerWithDevices(); }
    void init() { startRealPointerTest(); }
    void cleanup() { endConfinedPointerTest(); }

    void showingPutsThePointerOnTheMorseKey()
    {
        deviceMotion({2, 2});
        MorseWindow &w = form<MorseWindow>();
        QCoreApplication::processEvents();
        QCOMPARE(QCursor::pos(), QPoint(2, 2)); // created, not shown: the pointer stays

        shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        QVERIFY(w.mausLR->rect().contains(w.mausLR->mapFromGlobal(QCursor::pos())));
        keep(w, "morse");

        // "Hilfe": the help window above, the help options in the window's lower left corner;
        // a second later the Morse window is back in front.
        w.hilfe2->press();
        clock().advance(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        keep(w, "morse-help-options");

        w.hilfeoptionfensterzu->press();
        form<shell::hilfe1>().hide();
        w.framauf->press();
        keep(w, "morse-keypad");

        // The letter open, a letter written and the letterhead shown above it.
        w.zu1->press();
        w.brief->press();
        w.Text7->setText(QStringLiteral("Liebe Anna,\r\nmorgen komme ich um drei."));
        w.kopf->press(); // no letterhead stored yet: its message box is answered by the test
        w.briefkopf->setText(QStringLiteral("Max Muster, Gartenweg 5"));
        QCOMPARE(w.outerHeight(), 8235);
        keep(w, "morse-letter");
    }

    // The user's road with the real pointer: the window put it on the Morse key, the left
    // button keys a dot, the right button a dash, and the word is read out as "a".
    void realButtonsOnTheKeyKeyAWord()
    {
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        button(1);
        QTRY_VERIFY(w.Timer1->isEnabled() && w.Timer1->interval() == 10);
        clock().advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" ."));
        button(3);
        QTRY_VERIFY(w.Timer1->isEnabled());
        clock().advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" .-"));
        button(2); // the middle button takes the dash back
        QTRY_COMPARE(w.Text1->text(), QStringLiteral(" ."));
        button(3);
        QTRY_VERIFY(w.Timer1->isEnabled());
        clock().advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" .-"));
        clock().advance(1500 + 3000);
        QCOMPARE(m_env->speech.service.texts(), QStringList{QStringLiteral("a")});
        QCOMPARE(w.Text1->text(), QStringLiteral(" "));
    }

    // "Manuell Num" clicked with the real pointer, then the keys of the numeric keypad with
    // Num Lock off, as the panel's caption names them, and no click on the key field: Entf
    // (the keypad's comma key) a dot, Einfg (its 0) a dash, 3 (Page Down with Num Lock off)
    // a letter gap, and Enter or the translation delay reads the word with its last letter
    // closed.
    void keypadKeysWorkRightAfterManuellNum()
    {
        const unsigned int numLock = XkbKeysymToModifiers(x.d, XK_Num_Lock);
        QVERIFY(numLock != 0);
        XkbStateRec state{};
        XkbGetState(x.d, XkbUseCoreKbd, &state);
        const unsigned int lockedBefore = state.locked_mods & numLock;
        XkbLockModifiers(x.d, XkbUseCoreKbd, numLock, 0);
        XSync(x.d, False);
        const auto restoreNumLock = qScopeGuard([&] {
            XkbLockModifiers(x.d, XkbUseCoreKbd, numLock, lockedBefore);
            XSync(x.d, False);
        });

        form<shell::Form3>(); // the hub with its speech page, there before anything is read
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        QVERIFY(w.rect().contains(w.mapFromGlobal(centreOf(w.framauf))));
        deviceMotion(centreOf(w.framauf));
        pace(300);
        pressEvery(1, 500);
        QTRY_VERIFY(w.zu1->isVisible());
        QCOMPARE(w.TextMM->text(), QStringLiteral(" "));
        QTRY_VERIFY(w.TextM->hasFocus());

        // Each key found by a symbol it carries (KP_Decimal would find a key outside the keypad).
        const KeySym dot = XK_KP_Delete, dash = XK_KP_Insert, gap = XK_KP_3;
        for (KeySym k : {dot, dot, dot, gap, dash, dash, dash, gap, dot, dot, dot})
            keyEvery(k, 300);
        QCOMPARE(w.TextMM->text(), QStringLiteral(" ... --- ..."));
        QCOMPARE(w.Text1->text(), QStringLiteral(" ... --- ..."));
        QVERIFY(w.Label2->caption() != QLatin1String("sos"));
        keyEvery(XK_KP_Enter, 300);
        QCOMPARE(w.Label2->caption(), QStringLiteral("sos")); // shown, and handed to the speech page
        QCOMPARE(test::handOffBytes(), QByteArray("sos\r\n"));
        QCOMPARE(m_env->speech.service.texts(), QStringList{QStringLiteral("sos")});
        QCOMPARE(w.TextMM->text(), QStringLiteral(" "));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty()); // no Num Lock warning: the keys were caught
        QVERIFY(w.TextM->hasFocus());

        // The next word straight after, Enter reading a letter keyed without a gap.
        for (KeySym k : {dash, dot, dash})
            keyEvery(k, 300);
        keyEvery(XK_KP_Enter, 300);
        QCOMPARE(w.Label2->caption(), QStringLiteral("k"));
        QCOMPARE(test::handOffBytes(), QByteArray("k\r\n"));
        // Nothing follows: no empty word by the delay.
        pace(3500);
        QCOMPARE(m_env->speech.service.texts(), (QStringList{QStringLiteral("sos"), QStringLiteral("k")}));
        QCOMPARE(w.Label2->caption(), QStringLiteral("k"));

        // A word without Enter: the translation delay ends it, and it reads as its letter too.
        for (KeySym k : {dot, dot, dot})
            keyEvery(k, 300);
        QCOMPARE(w.Text1->text(), QStringLiteral(" ..."));
        pace(2500);
        QCOMPARE(w.Label2->caption(), QStringLiteral("k"));
        pace(1000);
        QCOMPARE(w.Label2->caption(), QStringLiteral("s"));
        QCOMPARE(test::handOffBytes(), QByteArray("s\r\n"));
        QCOMPARE(m_env->speech.service.texts(),
                 (QStringList{QStringLiteral("sos"), QStringLiteral("k"), QStringLiteral("s")}));
        QCOMPARE(w.TextMM->text(), QStringLiteral(" "));
        QVERIFY(w.TextM->hasFocus());
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // The address panel's marker step (the last step of "Adress" once the panel is at 530)
    // puts the real pointer on the marker's screen point, which lies on "Auswahl 4".
    void addressMarkerPutsTheRealPointerOnAuswahl4()
    {
        MorseWindow &w = shown();
        Place p = placeOf(w.Frame7);
        p.top = 530;
        forms::setPlace(w.Frame7, p);
        QVERIFY(w.mausFAdressen->press());
        const QPoint point = w.clientArea()->mapToGlobal(morse::markerPixel(morse::markerPlace(w, 6)));
        QTRY_COMPARE(QCursor::pos(), point);
        QVERIFY(QRect(w.auswahl4->mapToGlobal(QPoint(0, 0)), w.auswahl4->size()).contains(QCursor::pos()));
    }

    // With a window of another program active, a scan tick types one TAB into it, through
    // the X server as a keyboard would (xev prints the keys its window receives).
    void scanTickTypesIntoAnotherProgram()
    {
        SeamInstall<desktop::Keys> realKeys(&desktop::Keys::real());
        QProcess xev;
        xev.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-name"),
                                             QStringLiteral("talvek-other-program"), QStringLiteral("-geometry"),
                                             QStringLiteral("200x150+600+500"), QStringLiteral("-event"),
                                             QStringLiteral("keyboard")});
        QVERIFY(xev.waitForStarted());
        MorseWindow &w = shown();
        QTest::mousePress(w.tabulatorForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(w.tabulatorForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(w.Timer20->isEnabled());

        const Window root = DefaultRootWindow(x.d);
        Window other = 0;
        QTRY_VERIFY((other = test::findWindow(x.d, root, "talvek-other-program")) != 0);
        QTRY_VERIFY(test::isViewable(x.d, other));
        XSetInputFocus(x.d, other, RevertToParent, CurrentTime);
        XSync(x.d, False);
        QTRY_COMPARE(QApplication::activeWindow(), nullptr);

        QByteArray seen;
        clock().advance(w.Timer20->interval());
        QTRY_VERIFY((seen += xev.readAllStandardOutput()).contains("KeyRelease"));
        QCOMPARE(seen.count("KeyPress event"), 1);
        QVERIFY(seen.contains("Tab)"));
        w.TS->press();
        xev.kill();
        xev.waitForFinished();
    }

    // Every press on the Morse key and on the browser menu's "Maus" key is a symbol, also
    // when the presses come so fast that Qt makes double clicks of them (its interval is
    // 400 ms). Prints, for each pace, how many presses Qt reported as double clicks.
    void everyPressIsASymbol_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("interval");
        for (int ms : {150, 250, 350, 600})
            QTest::addRow("Maus Links . Rechts -, %d ms", ms) << QStringLiteral("mausLR") << ms;
        for (int ms : {150, 250})
            QTest::addRow("browser menu Maus, %d ms", ms) << QStringLiteral("Command12") << ms;
    }
    void everyPressIsASymbol()
    {
        QFETCH(QString, key);
        QFETCH(int, interval);
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        CommandButton *k = w.mausLR;
        if (key == QLatin1String("Command12")) {
            emit w.Frame5B->Click(); // the browser menu into view
            k = w.Command12;
            QVERIFY(w.rect().contains(w.mapFromGlobal(centreOf(k))));
            deviceMotion(centreOf(k));
        }
        DoubleClicks doubles(k);
        pace(500);
        const QString code = QStringLiteral("....--");
        keyCode(code, interval);
        pace(50);
        qInfo("%s at %d ms: %lld presses, %d symbols entered, %d presses Qt reported as double clicks",
              qPrintable(key), interval, code.size(), symbolCount(w.Text1->text()), doubles.count);
        QCOMPARE(w.Text1->text(), QLatin1Char(' ') + code);
        if (interval <= 250)
            QVERIFY2(doubles.count >= 2, "Qt made no double clicks: the test missed the path it is for");
        if (interval >= 600)
            QCOMPARE(doubles.count, 0);
    }

    // Words keyed at 250 ms a press, letters apart by the letter gap, read out as keyed.
    void wordsKeyedFastAreReadAsKeyed()
    {
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        DoubleClicks doubles(w.mausLR);
        pace(500);
        const struct {
            const char *code;
            const char *word;
        } words[] = {{".... .- .-.. .-.. ---", "hallo"}, {"...-- .-", "3a"}, {"--. ..- -", "gut"}};
        QStringList spoken;
        for (const auto &word : words) {
            keyCode(QString::fromLatin1(word.code), 250);
            pace(1500 + 3000 + 20); // letter gap and word end
            spoken << QString::fromLatin1(word.word);
            QCOMPARE(m_env->speech.service.texts(), spoken);
            QCOMPARE(w.Text1->text(), QStringLiteral(" "));
        }
        QVERIFY(doubles.count >= 3);
    }

    // A real double click on a collected word removes that word, once.
    void doubleClickOnTheListRemovesOneWord()
    {
        MorseWindow &w = shown();
        for (const char *word : {"eins", "zwei", "drei"})
            w.List1->addItem(QString::fromLatin1(word));
        emit w.Label4->Click();
        DoubleClicks doubles(w.List1->viewport());
        deviceMotion(w.List1->viewport()->mapToGlobal(w.List1->visualItemRect(w.List1->item(1)).center()));
        pressEvery(1, 150, 50);
        pressEvery(1, 400, 50);
        QCOMPARE(doubles.count, 1);
        QCOMPARE(w.List1->items(), (QStringList{QStringLiteral("eins"), QStringLiteral("drei")}));
        QCOMPARE(w.Label4->caption(), QStringLiteral("eins\r\ndrei\r\n"));
    }

    // Presses of all three buttons within 100 ms, then one more: each press acts once,
    // nothing stays held.
    void mixedButtonsInAFlurry()
    {
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        pace(500);
        pressEvery(1, 600);
        QCOMPARE(w.Text1->text(), QStringLiteral(" ."));
        pressEvery(1, 35, 15);
        pressEvery(3, 35, 15);
        pressEvery(2, 30, 15);
        pace(600);
        // One dot before, a dot, a dash and an undo: two symbols, or one where a symbol came
        // before the 10 ms of the one before it were over (the newer one takes its place).
        const int after = symbolCount(w.Text1->text());
        QVERIFY2(after >= 1 && after <= 2, qPrintable(w.Text1->text()));
        QVERIFY(!w.mausLR->isDown());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        pressEvery(1, 600);
        QCOMPARE(symbolCount(w.Text1->text()), after + 1);
        QVERIFY(w.Text1->text().endsWith(QLatin1Char('.')));
    }

    // A button held down while the window hides: the press counts once, nothing repeats
    // while the window is away, and once it shows again the next press is one symbol.
    void pressWhileTheWindowHides_data()
    {
        QTest::addColumn<bool>("threeButtonKey");
        QTest::newRow("Maus Links . Rechts -") << false;
        QTest::newRow("3-Maus") << true;
    }
    void pressWhileTheWindowHides()
    {
        QFETCH(bool, threeButtonKey);
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        CommandButton *k = w.mausLR;
        TextBox *field = w.Text1;
        if (threeButtonKey) {
            w.Command5->press();
            k = w.dreitastmaus;
            field = w.Text6;
        }
        deviceMotion(centreOf(k));
        pace(500);
        pressEvery(1, 600); // the first symbol takes the field's sample away
        const int before = symbolCount(field->text());
        XTestFakeButtonEvent(x.d, 1, True, CurrentTime);
        XSync(x.d, False);
        pace(100);
        w.hide();
        pace(100);
        XTestFakeButtonEvent(x.d, 1, False, CurrentTime);
        XSync(x.d, False);
        pace(100);
        QCOMPARE(symbolCount(field->text()), before + 1);
        QVERIFY(!w.Timer24->isEnabled());
        if (threeButtonKey) {
            const QString held = field->text();
            clock().advance(10000); // three undo steps, were the key still held
            QCOMPARE(field->text(), held);
        }

        shown();
        QVERIFY(!k->isDown());
        deviceMotion(centreOf(k));
        pace(100);
        pressEvery(1, 600);
        QCOMPARE(symbolCount(field->text()), before + 2);
    }

    // The collected words in the lower left corner, dark red on the window's colour, in
    // front of everything there; more words than lines keep the newest in sight.
    void collectedWordsAreInSight()
    {
        MorseWindow &w = shown();
        w.Option1[1]->setValue(true); // "Nicht vorlesen: Sammeln für Brief:"
        QStringList words;
        const auto collect = [&](const char *code, const char *word) {
            w.Text1->setText(QString::fromLatin1(code));
            clock().advance(3000);
            words << QString::fromLatin1(word);
        };
        collect(" --. ..- - ", "gut");
        collect(" .... .- .-.. .-.. --- ", "hallo");
        collect(" ...-- .- ", "3a");
        QCOMPARE(w.Label4->caption(), words.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

        // Where each shown word lies on the screen, the label being what is seen there.
        const auto shownLines = [&] {
            const forms::CaptionPlace place = *forms::captionPlaceOf(w.Label4);
            const forms::CaptionLines lines = forms::layoutCaption(place);
            const QList<QRect> rects = forms::lineRects(place, lines);
            QStringList seen;
            for (qsizetype i = 0; i < rects.size(); ++i) {
                if (!w.Label4->rect().contains(rects[i]) || lines.lines[i].isEmpty())
                    continue;
                const QPoint g = w.Label4->mapToGlobal(rects[i].center());
                QWidget *top = w.childAt(w.mapFromGlobal(g));
                if (top != w.Label4)
                    return QStringList{QStringLiteral("covered by ") + (top ? top->objectName() : QStringLiteral("?"))};
                seen << lines.lines[i];
            }
            return seen;
        };
        QVERIFY(w.Label4->isVisible());
        const QRect label(w.Label4->mapTo(&w, QPoint(0, 0)), w.Label4->size());
        QVERIFY(w.rect().contains(label));
        QVERIFY(label.left() < w.width() / 4 && label.top() > w.height() / 2); // lower left
        QCOMPARE(shownLines(), words);
        keep(w, "morse-collected");

        // Dark red bold on the window's colour, as the X server shows it.
        QVERIFY(w.Label4->font().bold());
        const QImage picture = test::pictureOfWindow(&w);
        const QPoint origin = w.frameGeometry().topLeft();
        const QRect onPicture(w.Label4->mapToGlobal(QPoint(0, 0)) - origin, w.Label4->size());
        const QColor back = picture.pixelColor(onPicture.bottomRight() - QPoint(2, 2));
        QColor text = back;
        for (int y = onPicture.top(); y <= onPicture.bottom(); ++y)
            for (int xx = onPicture.left(); xx <= onPicture.right(); ++xx)
                if (luminance(picture.pixelColor(xx, y)) < luminance(text))
                    text = picture.pixelColor(xx, y);
        qInfo("collected text %s on %s: contrast %.1f", qPrintable(text.name()), qPrintable(back.name()),
              contrast(text, back));
        QVERIFY(contrast(text, back) >= 4.5);
        QVERIFY(text.red() > 2 * text.green() && text.red() > 2 * text.blue());

        // More words than the label has lines: the newest at its foot.
        const char *more[][2] = {{" ... --- ", "so"}, {" .. ... - ", "ist"}, {" . ... ", "es"},
                                 {" --. ..- - ", "gut"}, {" -.. .- -. -.- . ", "danke"}};
        for (const auto &m : more)
            collect(m[0], m[1]);
        const QStringList seen = shownLines();
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(QLatin1Char('|'))));
        QCOMPARE(seen, words.mid(words.size() - seen.size()));
        keep(w, "morse-collected-many");
    }

    void f11KeepsThePointerInTheKeyBoxF12FreesIt()
    {
        MorseWindow &w = shown();
        QTest::keyClick(&w, Qt::Key_F11);
        const QRect box = test::screenRectOf(w.PictureM);
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        QVERIFY(box.contains(QCursor::pos()));
        const QRect screen = w.screen()->geometry();
        for (const QPoint to : {screen.topLeft(), screen.bottomRight(), QPoint(box.left() - 50, box.center().y()),
                                QPoint(box.center().x(), box.bottom() + 50)})
            QVERIFY2(box.contains(deviceMotion(to)), qPrintable(QStringLiteral("%1,%2").arg(to.x()).arg(to.y())));
        // Inside the box it moves freely.
        QCOMPARE(deviceMotion(box.topLeft() + QPoint(3, 3)), box.topLeft() + QPoint(3, 3));

        QTest::keyClick(&w, Qt::Key_F12);
        QCOMPARE(deviceMotion({4, 5}), QPoint(4, 5));

        // Escape closes the window and frees a pointer kept in its box.
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(box.contains(deviceMotion({4, 5})));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(deviceMotion({4, 5}), QPoint(4, 5));
    }
};

QTEST_MAIN(TestMorseX11)
#include "test_morse_x11.moc"

// The dictation window on the virtual clock: dictated text split into words and fed one by
// one into the hub's dictation field, parking text that arrives during a run, the end of a
// run, the pace, closing, and the hub's buttons that show and close the window.
#include "tests/support/WindowTest.h"

#include "shell/Form3.h"
#include "translate/Speaking.h"
#include "translate/TextSplit.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::Speaking;

namespace {

struct Fed {
    qint64 at;
    QString word;
};

} // namespace

class TestSpeaking : public test::WindowTest {
    Q_OBJECT

    QList<Fed> m_fed;   // every non-empty text the hub's dictation field was given
    int m_emptied = 0;  // times it was emptied


    // The window, with the hub's dictation field watched.
    Speaking &window()
    {
        shell::Form3 &hub = form<shell::Form3>();
        hub.Text2->setText(QString()); // its design text
        connect(hub.Text2, &TextBox::Change, this, [this, &hub] {
            const QString t = hub.Text2->text();
            if (t.isEmpty())
                ++m_emptied;
            else if (m_fed.isEmpty() || m_fed.last().word != t.toLower())
                m_fed.append({clock().now(), t.toLower()});
        });
        return form<Speaking>();
    }
    QStringList fedWords() const
    {
        QStringList out;
        for (const Fed &f : m_fed)
            out << f.word;
        return out;
    }
    void advance(qint64 ms)
    {
        clock().advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    int cues(const QString &name) const
    {
        int n = 0;
        for (const QString &p : m_env->sound.player.played)
            n += p.contains(name);
        return n;
    }

private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        m_fed.clear();
        m_emptied = 0;
    }
    void cleanup() { endWindowTest(); }

    void designState()
    {
        Speaking &w = window();
        QCOMPARE(w.windowTitle(), QStringLiteral("Diktier-Textfeld:"));
        QCOMPARE(w.VScroll1->minimum(), 5);
        QCOMPARE(w.VScroll1->maximum(), 2000);
        QCOMPARE(w.VScroll1->value(), 700);
        QCOMPARE(w.Label1->caption(), QStringLiteral("700 ms"));
        QCOMPARE(w.Check1->value(), 1);
        QCOMPARE(w.Option1[0]->value(), true);
        QVERIFY(!w.Timerverschieben->isEnabled());
        QVERIFY(!w.TimerVerschib8->isEnabled());
        QCOMPARE(w.zu1->help(), QStringLiteral(" Fenster schließen"));
        QCOMPARE(w.TextD8->help(), QStringLiteral("Diktier-Textfeld: Dragon NaturallySpeaking 8.0 Kompatibel"));
    }

    // Words reach the hub one pace plus 100 ms apart, in order; equal neighbours once; a
    // leading blank's empty entry is stepped over; the end marker ends the run with the
    // cue, the "[OK]" caption and an empty queue.
    void feedsWordsAtPace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<qint64>>("times");
        QTest::newRow("three words") << "das haus ist" << QStringList{"das", "haus", "ist"}
                                     << QList<qint64>{800, 1600, 2400};
        QTest::newRow("equal words once") << "rot rot welt" << QStringList{"rot", "welt"}
                                          << QList<qint64>{800, 2400};
        QTest::newRow("leading blank") << " hallo  welt " << QStringList{"hallo", "welt"}
                                       << QList<qint64>{1600, 2400};
    }
    void feedsWordsAtPace()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(QList<qint64>, times);
        Speaking &w = window();
        w.Text1->setText(text);
        QCOMPARE(w.windowTitle(), Speaking::busyCaption());
        QVERIFY(w.Text1->text().isEmpty());
        QVERIFY(w.Timerverschieben->isEnabled());
        advance(10000);
        QCOMPARE(fedWords(), words);
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(m_fed[i].at, times[i]);
        QCOMPARE(m_emptied >= 1, true);
        QCOMPARE(w.windowTitle(), QStringLiteral("Diktier-Textfeld [OK]"));
        QCOMPARE(cues(QStringLiteral("D8")), 1);
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
        QVERIFY(!w.TimerVerschib8->isEnabled());
        QCOMPARE(w.Option1[0]->value(), true);
    }

    void endWithoutCheck1()
    {
        Speaking &w = window();
        w.Check1->setValue(0);
        m_env->sound.player.played.clear();
        w.Text1->setText(QStringLiteral("eins zwei"));
        advance(10000);
        QCOMPARE(fedWords(), (QStringList{"eins", "zwei"}));
        QCOMPARE(w.windowTitle(), Speaking::busyCaption());
        QCOMPARE(cues(QStringLiteral("D8")), 0);
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
    }

    // Text the dictation program writes during a run, into Text1 or into TextD8, is parked
    // and fed as the next run, after the words of the running one.
    void parkedTextIsFedAfterTheRun()
    {
        Speaking &w = window();
        w.Text1->setText(QStringLiteral("eins zwei"));
        advance(300);
        w.TextD8->setText(QStringLiteral("drei"));
        QCOMPARE(w.List1D8->items(), (QStringList{"eins", "zwei", ""}));
        QCOMPARE(w.Text3->text(), QStringLiteral("drei"));
        advance(600); // the first word is out, the focus back in Text1
        w.Text1->setText(QStringLiteral("vier"));
        w.Text1->setText(QStringLiteral("vier fünf"));
        QCOMPARE(w.Text1->text(), QStringLiteral("vier fünf"));
        QCOMPARE(w.Text3->text(), QStringLiteral("drei vier fünf"));
        advance(20000);
        QCOMPARE(fedWords(), (QStringList{"eins", "zwei", "drei", "vier", "fünf"}));
        // The parked run starts as the first one ends, one pace plus 100 ms per word.
        QCOMPARE(m_fed[2].at - m_fed[1].at, 1600);
        QCOMPARE(m_fed[3].at - m_fed[2].at, 800);
        QVERIFY(w.Text1->text().isEmpty());
        QVERIFY(w.Text3->text().isEmpty());
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
        // The next text starts a run at once.
        w.Text1->setText(QStringLiteral("sechs"));
        advance(800);
        QCOMPARE(fedWords().last(), QStringLiteral("sechs"));
    }

    // A text with no word to feed ends its run at the first take instead of stepping over
    // empty entries for ever; a text of 1502 words is refused with the message.
    void textWithoutWordsEndsTheRun_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("boxes");
        QTest::newRow("blanks only") << "     " << 0;
        QStringList many;
        for (int i = 0; i < translate::kWordSlots + 1; ++i)
            many << QStringLiteral("w%1").arg(i);
        QTest::newRow("1502 words") << many.join(QLatin1Char(' ')) << 1;
    }
    void textWithoutWordsEndsTheRun()
    {
        QFETCH(QString, text);
        QFETCH(int, boxes);
        Speaking &w = window();
        w.Text1->setText(text);
        QCOMPARE(m_env->dialogs.d.boxes.size(), boxes);
        if (boxes)
            QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Zu viele Worte!"));
        advance(800);
        QVERIFY(!w.Timerverschieben->isEnabled());
        QVERIFY(!w.TimerVerschib8->isEnabled());
        QCOMPARE(w.List1D8->listCount(), 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Diktier-Textfeld [OK]"));
        QVERIFY(fedWords().isEmpty());
        advance(5000);
        QVERIFY(!w.Timerverschieben->isEnabled());
        QCOMPARE(w.List1D8->listCount(), 0);
        // Words dictated next are fed as usual.
        w.Text1->setText(QStringLiteral("hallo"));
        advance(800);
        QCOMPARE(fedWords(), QStringList{"hallo"});
    }

    // The pace sets the step timer and the label; the hub's slider takes only 10 to 3500.
    void pace()
    {
        Speaking &w = window();
        shell::Form3 &hub = form<shell::Form3>();
        const int before = hub.HScroll3->value();
        w.VScroll1->setValue(5);
        QCOMPARE(w.Label1->caption(), QStringLiteral("5ms"));
        QCOMPARE(w.Timerverschieben->interval(), 5);
        QCOMPARE(hub.HScroll3->value(), before);
        w.Text1->setText(QStringLiteral("a b"));
        advance(1000);
        QCOMPARE(fedWords(), (QStringList{"a", "b"}));
        QCOMPARE(m_fed[0].at, 105);
        QCOMPARE(m_fed[1].at, 210);

        w.VScroll1->setValue(2000);
        QCOMPARE(w.Label1->caption(), QStringLiteral("2000ms"));
        QCOMPARE(hub.HScroll3->value(), 2000);
        m_fed.clear();
        const qint64 t0 = clock().now();
        w.Text1->setText(QStringLiteral("c d"));
        advance(10000);
        QCOMPARE(fedWords(), (QStringList{"c", "d"}));
        QCOMPARE(m_fed[0].at - t0, 2100);
        QCOMPARE(m_fed[1].at - t0, 4200);

        emit w.Label1->Click();
        QCOMPARE(w.VScroll1->value(), 700);
        QCOMPARE(hub.HScroll3->value(), 700);
    }

    void stopAndClear()
    {
        Speaking &w = window();
        w.Text1->setText(QStringLiteral("eins zwei drei"));
        advance(900);
        w.Command5->press();
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
        advance(5000);
        QCOMPARE(fedWords(), QStringList{"eins"});
    }

    // Closing during a run stops its timers: nothing reaches the hub afterwards, and the
    // next window starts afresh.
    void closingMidRun()
    {
        Speaking &w = window();
        w.VScroll1->setValue(300);
        w.Text1->setText(QStringLiteral("eins zwei drei"));
        advance(450);
        QCOMPARE(fedWords(), QStringList{"eins"});
        QTest::keyClick(&w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Speaking>());
        advance(10000);
        QCOMPARE(fedWords(), QStringList{"eins"});
        Speaking &again = form<Speaking>();
        QCOMPARE(again.VScroll1->value(), 700);
        QCOMPARE(again.List1D8->listCount(), 0);
        QCOMPARE(again.Option1[0]->value(), true);
    }

    // The hub's dictation buttons show, hide and close the window.
    void hubButtons()
    {
        shell::Form3 &hub = form<shell::Form3>();
        hub.TRANS->press();
        QVERIFY(!isLoaded<Speaking>());
        emit hub.Label24->Click(); // "über Spracherkennung:"
        QVERIFY(isLoaded<Speaking>());
        QVERIFY(form<Speaking>().isVisible());
        form<Speaking>().Text1->setText(QStringLiteral("eins zwei"));
        emit hub.Label25->Click(); // "Spracherkennung Ende:"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Speaking>());
        advance(5000);
        QVERIFY(m_fed.isEmpty());

        hub.Command7->press(); // "Speaking 8.0"
        QVERIFY(form<Speaking>().isVisible());
        hub.TRANS->press(); // the translator frame opens: hidden, not closed
        QVERIFY(isLoaded<Speaking>());
        QVERIFY(!form<Speaking>().isVisible());
        hub.Command7->press();
        QVERIFY(form<Speaking>().isVisible());
        emit hub.Label22ZU->Click(); // "schließe [x]"
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Speaking>());
    }
};

QTEST_MAIN(TestSpeaking)
#include "test_speaking.moc"

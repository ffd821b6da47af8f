// The pointer text reader on the virtual clock with a text source the test scripts: it
// shows what lies under the pointer at each 50 ms pass and hands a text to the program's
// speech page once it has stayed for 500 ms.

#include "browser/mauszeiger.h"
#include "files/ProgramFolder.h"
#include "pages/PageHost.h"
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace talvek;
using namespace talvek::browser;
using namespace talvek::forms;

class TestMauszeiger : public test::WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        QVERIFY(test::logSpeechPageClicks(this, m_hubClicks));
    }
    void cleanup() { endWindowTest(); }

    // Passing over three captions within 500 ms speaks only the third, 500 ms after the
    // pointer reached it; resting speaks nothing more; away and back speaks it again.
    void speaksWhereThePointerRests()
    {
        mauszeiger &m = open();
        QVERIFY(m.isVisible());
        QCOMPARE(m_env->windowOps.ops.topmostCalls.last().state, -1);
        at("Erster", 150);
        QCOMPARE(m.Label1->caption(), QStringLiteral("Erster"));
        at("Zweiter", 150);
        at("Dritter", 450);
        QCOMPARE(m.Label1->caption(), QStringLiteral("Dritter"));
        QVERIFY(m_hubClicks.isEmpty());
        at("Dritter", 100);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(spoken(), QStringList{"Dritter"});
        QCOMPARE(handOff(), QByteArray("Dritter\r\n"));

        at("Dritter", 5000); // resting
        QCOMPARE(spoken().size(), 1);
        at("Anderswo", 200);
        at("Dritter", 600);
        QCOMPARE(spoken(), QStringList({"Dritter", "Dritter"}));
    }

    // The desktop shows an empty bar and hands over an empty line; F2 afterwards hands over
    // an empty file; F3 stops the speech page.
    void desktopAndKeys()
    {
        mauszeiger &m = open();
        at("Knopf", 600);
        at("", 600);
        QCOMPARE(m.Label1->caption(), QString());
        QCOMPARE(m_hubClicks, QStringList({"Hilfe", "Hilfe"}));
        QCOMPARE(handOff(), QByteArray("\r\n"));

        QTest::keyClick(&m, Qt::Key_F2);
        QCOMPARE(m_hubClicks.size(), 3);
        QCOMPARE(handOff(), QByteArray());
        QTest::keyClick(&m, Qt::Key_F3);
        QCOMPARE(m_hubClicks.last(), QStringLiteral("stop"));
    }

    // What the bar shows of long texts, line breaks and NULs: one line of at most 99
    // characters, the same in the hand-off file.
    void longAndBrokenTexts_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("150") << QString(150, u'x') << QString(99, u'x');
        QTest::newRow("10000") << QString(10000, u'y') << QString(99, u'y');
        QTest::newRow("line breaks") << QStringLiteral("Zeile 1\r\nZeile 2\tEnde") << QStringLiteral("Zeile 1  Zeile 2 Ende");
        QTest::newRow("NUL") << QStringLiteral("vor") + QChar(0) + QStringLiteral("nach") << QStringLiteral("vor nach");
        // No half of a character at the cut.
        QTest::newRow("surrogate at 99") << QString(98, u'a') + QString::fromUtf8("😀") + QStringLiteral("b")
                                         << QString(98, u'a');
    }
    void longAndBrokenTexts()
    {
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        mauszeiger &m = open();
        at(raw, 600);
        QCOMPARE(m.Label1->caption(), shown);
        QCOMPARE(handOff(), shown.toUtf8() + "\r\n");
    }

    // A program that does not answer: no pass has a text, the bar keeps its last one and
    // speaks nothing new; the clock goes on.
    void noAnswerKeepsTheText()
    {
        mauszeiger &m = open();
        at("Zuletzt", 600);
        m_env->pointerText.source.text.reset();
        const int before = m_env->pointerText.source.passes;
        clock().advance(2000);
        QCOMPARE(m_env->pointerText.source.passes, before + 40);
        QCOMPARE(m.Label1->caption(), QStringLiteral("Zuletzt"));
        QCOMPARE(spoken(), QStringList{"Zuletzt"});
    }

    // The bar's own title: the speech page reads a '#'-enclosed text as silence.
    void ownTitleIsSilent()
    {
        open();
        at("#Maus-Text-Sprechen#", 600);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(handOff(), QByteArray("#Maus-Text-Sprechen#\r\n"));
        QVERIFY(spoken().join(QString()).trimmed().isEmpty());
    }

    // Where other programs cannot be read the bar names the cause (and speaks it), on one
    // line of the bar, and no pass runs.
    void withoutDesktopReading_data()
    {
        QTest::addColumn<bool>("x11");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no X11 session") << false << mauszeiger::kNoX11Session;
        QTest::newRow("X11 without the accessibility bus") << true << mauszeiger::kNoAccessibilityBus;
    }
    void withoutDesktopReading()
    {
        QFETCH(bool, x11);
        QFETCH(QString, shown);
        m_env->pointerText.source.available = false;
        m_env->pointerText.source.x11 = x11;
        mauszeiger &m = open();
        clock().advance(1000);
        QCOMPARE(m.Label1->caption(), shown);
        QCOMPARE(m_env->pointerText.source.passes, 0);
        QCOMPARE(spoken(), QStringList{shown});
        QVERIFY2(m.Label1->fontMetrics().horizontalAdvance(shown) <= m.Label1->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(m.Label1->fontMetrics().horizontalAdvance(shown))
                                .arg(m.Label1->contentsRect().width())));
    }

    // A hand-off file that cannot be written: nothing is spoken (the page would speak the
    // older text), the list is emptied and the delay stops; the next text is spoken again
    // once the file can be written.
    void handOffNotWritable()
    {
        mauszeiger &m = open();
        at("Alt", 600);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        const QString file = files::programFile(QString::fromLatin1(mauszeiger::kHandOffFile));
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        at("Neu", 600);
        QCOMPARE(m_hubClicks, QStringList{"Hilfe"});
        QCOMPARE(spoken(), QStringList{"Alt"});
        QCOMPARE(m.List1->count(), 0);
        QVERIFY(!m.Timer1->isEnabled());
        QVERIFY(QDir().rmdir(file));
        at("Wieder", 600);
        QCOMPARE(spoken(), QStringList({"Alt", "Wieder"}));
    }

    // Esc, the close button and the window's close box end the reading: no pass after, no
    // delayed speech, the source closed; opening again starts with an empty bar.
    void closing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Command3") << 1;
        QTest::newRow("close box") << 2;
    }
    void closing()
    {
        QFETCH(int, how);
        mauszeiger &m = open();
        at("Offen", 100);
        if (how == 0)
            QTest::keyClick(&m, Qt::Key_Escape);
        else if (how == 1)
            m.Command3->press();
        else
            m.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<mauszeiger>());
        QCOMPARE(m_env->pointerText.source.closes, 1);
        QVERIFY(!m_env->pointerText.source.isOpen);
        const int passes = m_env->pointerText.source.passes;
        clock().advance(1000);
        QCOMPARE(m_env->pointerText.source.passes, passes);
        QVERIFY(m_hubClicks.isEmpty());

        mauszeiger &again = open();
        QCOMPARE(again.Label1->caption(), QString());
        QCOMPARE(m_env->pointerText.source.opens, 2);
    }

    // "Immer im Vordergrund" takes the bar out of the topmost band and puts it back.
    void alwaysOnTop()
    {
        mauszeiger &m = open();
        QCOMPARE(m.Check1->value(), 1);
        m.Check1->setValue(0);
        QCOMPARE(m_env->windowOps.ops.topmostCalls.last().state, 0);
        m.Check1->setValue(1);
        QCOMPARE(m_env->windowOps.ops.topmostCalls.last().state, -1);
    }

private:
    mauszeiger &open()
    {
        mauszeiger &m = show<mauszeiger>();
        if (!m_env->pointerText.source.isOpen)
            qWarning("the text source was not opened");
        return m;
    }
    // The pointer over text for ms milliseconds.
    void at(const QString &text, int ms)
    {
        m_env->pointerText.source.text = text;
        clock().advance(ms);
    }
    static QByteArray handOff()
    {
        QFile f(files::programFile(QString::fromLatin1(mauszeiger::kHandOffFile)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }

    QStringList m_hubClicks;
};

QTEST_MAIN(TestMauszeiger)
#include "test_mauszeiger.moc"

// Words collected in the Morse window and sent by a command word, against the real local
// message server through the send window's own session: "hallo" and "welt" collected, then
// "xu1" keyed, upload one User 1 message holding both words, each on its line, and not the
// command word.
#include "tests/support/UploadTest.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"

#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;
using talvek::send::Gast1;
using talvek::send::SenderRole;

class TestMorseSend : public test::UploadTest {
    Q_OBJECT

    void keyWord(MorseWindow &m, const QString &word)
    {
        m.Text1->setText(morse::encode(word));
        clock().advance(m.HScroll1->value());
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void collectedWordsGoAsOneUser1Message_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("lines"); // the message's lines after the voice pattern
        QTest::newRow("two words") << QStringList{"hallo", "welt"} << QStringList{"hallo", "welt"};
        // ".." makes the send field send at once: the button press after it sends nothing over it.
        QTest::newRow("a word with ..") << QStringList{"hallo", "welt.."} << QStringList{"hallo", "welt.."};
    }
    void collectedWordsGoAsOneUser1Message()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, lines);
        const test::Upload up = freshUpload(QStringLiteral("test-morse"), QStringLiteral("xu1"));
        QVERIFY(up.window);

        MorseWindow &m = test::showActive<MorseWindow>();
        m.leer_Click();
        m.Option1[1]->setValue(true); // "Nicht vorlesen: Sammeln für Brief:"
        for (const QString &w : words)
            keyWord(m, w);
        const QString roleFile = Gast1::roleFile(SenderRole::User1);
        const QString onServer = server.onServer(up.address, roleFile);
        QVERIFY(!QFile::exists(onServer));
        keyWord(m, QStringLiteral("xu1"));
        QTRY_VERIFY(QFile::exists(onServer));

        const std::optional<QByteArray> local = uploaded(up, roleFile);
        QVERIFY(local);
        // The voice-pattern line, then the two words on lines of their own.
        QStringList sent = QString::fromLatin1(*local).split(QStringLiteral("\r\n"));
        QVERIFY2(sent.size() > lines.size(), local->constData());
        sent.removeFirst(); // the voice pattern
        QCOMPARE(sent.mid(0, lines.size()), lines);
        QVERIFY(!local->contains("xu1"));
        QVERIFY(!up.window->isVisible());
        // The word is collected after its command ran: the list holds it now.
        QCOMPARE(m.List1->items(), words + QStringList{"xu1"});
    }
};

QTEST_MAIN(TestMorseSend)
#include "test_morse_send.moc"

// Two installations of talvek, each a process of its own (e2e_peer) with its own program
// folder, against one local message server, on the real clock: a message put together word
// by word in the sending word translator of one is heard at the other in the English voice
// that the message's first line names, and that line itself is never spoken. The receiver
// speaks through a PulseAudio server of its own, which the test listens to (one sound server
// per test process: the sound layer keeps the first server it reaches).

#include "tests/support/FileBytes.h"
#include "tests/support/SoundServer.h"
#include "E2eServer.h"
#include "HeardSpeech.h"
#include "PeerProcess.h"
#include "speech/EspeakEngine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek::test;

namespace {

constexpr int kWholeExchangeMs = 60000;

} // namespace

class TestE2eWords : public QObject, talvek::test::E2eServer {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }

    // German words looked up one by one in the sending word translator and sent with Enter:
    // the message on the server is the voice tag and the English words; the receiver speaks
    // the words, without the tag, in the English voice, and its sound server plays them.
    void translatedWordsInTheEnglishVoice()
    {
        SoundServer receiverSound;
        const QString error = receiverSound.startForThisProcess();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Listener listener;
        QVERIFY(listener.startOnHeardDevice());

        const QString address = QStringLiteral("soz/suche/englisch");
        const QString folder = emptyAddressFolder(address);
        QVERIFY(!folder.isEmpty());

        Installation receiver("receiver", config.path(),
                              {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", receiverSound.address()}});
        Installation sender("wordsender", config.path());
        QVERIFY(receiver.home.isValid() && sender.home.isValid());
        // The sender's word lists: small ones, so that its dictionary page answers at once.
        QVERIFY(QDir().mkpath(sender.file("TranslateDeGb")));
        for (const char *name : {"DeEn.txt", "DeIt.txt", "DeFr.txt", "DeGr.txt", "DeSp.txt"})
            QVERIFY(writeRaw(sender.file("TranslateDeGb/") + name, "Haus\thouse\nhallo\thello\ngarten\tgarden\n"));
        const QDeadlineTimer deadline(kWholeExchangeMs);
        const auto both = [&] { return logs(receiver, sender); };

        QVERIFY2(receiveAndSend(QStringLiteral(TALVEK_E2E_PEER), receiver, {"receiver", address}, sender,
                                {"wordsender", address, "hallo haus garten"}, address, deadline),
                 qPrintable(both()));
        QStringList words;
        for (const Event &e : sender.events("WORD"))
            words << e.details;
        QCOMPARE(words, QStringList({"hello", "house", "garden"}));
        const QByteArray message("#voice=name:lgx.en.bill#\nhello\nhouse\ngarden\n"); // stored as text
        QCOMPARE(readAll(folder + "/Gast.txt"), message);

        const auto speak = receiver.waitFor("SPEAK", QStringLiteral("garden"), deadline);
        QVERIFY2(speak, qPrintable(both()));
        QVERIFY2(!speak->details.contains(u'#') && !speak->details.contains(QStringLiteral("voice")), qPrintable(speak->details));
        const QList<Event> voices = receiver.events("VOICE");
        QVERIFY(!voices.isEmpty());
        QCOMPARE(voices.last().details, QStringLiteral("lgx.en.bill"));
        QVERIFY2(receiver.waitFor("SPOKEN_END", QString(), deadline), qPrintable(both()));
        const qint64 end = receiver.events("SPOKEN_END").last().ms;
        QTRY_VERIFY_WITH_TIMEOUT(listener.heardUntil(end + 1000), 5000);
        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(receiver.quit(), qPrintable(both()));
        QVERIFY2(receiver.events("MSGBOX").isEmpty() && sender.events("MSGBOX").isEmpty(), qPrintable(both()));

        // The engine speaks the tag's voice name in its English voice; the receiver's sound
        // server played about as much sound as the words take in that voice.
        talvek::speech::VoiceSettings english;
        english.voiceTag = voices.last().details;
        auto &engine = talvek::speech::EspeakEngine::instance();
        const auto spoken = engine.synthesize(speak->details, english);
        QVERIFY2(spoken.voice.startsWith(QStringLiteral("gmw/en")), qPrintable(spoken.voice));
        const int loud = talvek::test::loudBlocks(spoken.pcm);
        const int heard = listener.loudBetween(listener.blockAt(speak->ms), listener.blockAt(end) + 10);
        QVERIFY2(talvek::test::heardWhole(heard, loud),
                 qPrintable(QStringLiteral("%1 loud blocks heard of %2").arg(heard).arg(loud)));
        QFile::remove(folder + "/Gast.txt");
    }

};

QTEST_MAIN(TestE2eWords)
#include "test_e2e_words.moc"

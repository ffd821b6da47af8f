// The speech service: voice tags, voice names, the player and the espeak-ng engine.
#include "speech/EspeakEngine.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "speech/TestSpeech.h"
#include "speech/VoiceTags.h"

#include <QSignalSpy>
#include <condition_variable>
#include <mutex>
#include <QtTest>

using namespace talvek::speech;

// Tests speech from the inside out: tag parsing, word positions and voice names as plain
// functions, then Player on a recording test service, and last the real espeak-ng engine and its
// service. A slot ending in _data fills the table that Qt Test feeds row by row to the slot of the
// same name. The player tests hold a TestSpeechGuard and read what reached its service from the
// records and log there. The engine tests share the one EspeakEngine instance, so voice and
// settings go along with the request. The slots run in the order declared here; the last one sets
// an environment variable that stays set for the process.
class TestSpeechArea : public QObject {
    Q_OBJECT
private slots:
    void tags_data();
    void tags();
    void echoTag();
    void hugeNumbersAreHeld_data();
    void hugeNumbersAreHeld();
    void wordPositionsMapBack();
    void longTextIsCut();
    void voiceNames_data();
    void voiceNames();

    void playerAppliesTagsAndReportsWords();
    void playerPauseResumeAgainStop();
    void playersAreIndependent();
    void playerIgnoresTextWithNothingToSay();

    void engineSynthesizesGerman();
    void engineVoiceList();
    void engineSettingsChangeTheAudio();
    void engineUsesTheVoice_data();
    void engineUsesTheVoice();
    void engineRoughness();
    void engineLongTextInSegments();
    void enginePacesAndTakesTurns();
    void realChannelSpeaksAndStops();
};

// Besides the text, a row lists the settings expected after parsing. A text without tags gives the
// defaults: no voice, speed 100, pitch 50, base pitch 10, volume 100, roughness 0.
void TestSpeechArea::tags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spoken");
    QTest::addColumn<QString>("voice");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("basePitch");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("roughness");

    QTest::newRow("plain") << "Hallo Welt" << "Hallo Welt" << "" << 100 << 50 << 10 << 100 << 0;
    // Text between hashes that names no known setting is removed all the same and leaves the
    // defaults as they are.
    QTest::newRow("default pattern") << "# Standart Sprecher  1#\r\nGuten Tag" << "Guten Tag" << "" << 100 << 50 << 10
                                     << 100 << 0;
    QTest::newRow("voice then text") << "#voice=name:lgx.de.bill#Test 1 2 3!" << "Test 1 2 3!" << "lgx.de.bill" << 100
                                     << 50 << 10 << 100 << 0;
    // The two pitch tags are easily swapped: #bpit=80Hz# ends up in the pitch column (80) and
    // #pit=40Hz# in basePitch (40). The echo values of the #AFX tag are not compared here but in
    // echoTag().
    QTest::newRow("full pattern") << "#voice=name:lgx.de.bill#\r\n#VOL=120%dB#\r\n#AFX =DL122=1:$123=50.0,$124=0.4,$125=0.0;#"
                                     "\r\n#bpit=80Hz#\r\n#spd=130%#\r\n#pit=40Hz#\r\n#BINT=20%#\r\nTest"
                                  << "Test" << "lgx.de.bill" << 130 << 80 << 40 << 120 << 20;
    QTest::newRow("empty lines between tags") << "#voice=name:lgx.de.silke#\r\n\r\n\r\n\r\n#spd=120%#\r\n\r\n\r\nTest"
                                              << "Test" << "lgx.de.silke" << 120 << 50 << 10 << 100 << 0;
    QTest::newRow("doorbell code alone") << "#dingdong#\n" << "" << "" << 100 << 50 << 10 << 100 << 0;
    // A tag inside a sentence leaves one blank. With the blanks on either side of it that makes
    // three, and words that touch a tag cannot run together.
    QTest::newRow("hidden word inside") << "Es klingelt #dingdong# jetzt" << "Es klingelt   jetzt" << "" << 100 << 50
                                        << 10 << 100 << 0;
    // Two hashes alone do not make a tag: the text between these stays, although the default
    // pattern above also has a blank after its first hash.
    QTest::newRow("hash in sentence stays") << "Nummer # 5 und # 6" << "Nummer # 5 und # 6" << "" << 100 << 50 << 10
                                            << 100 << 0;
    QTest::newRow("unclosed tag is text") << "#spd=120% Hallo" << "#spd=120% Hallo" << "" << 100 << 50 << 10 << 100
                                          << 0;
    // A value that cannot be read still costs the tag its place in the text; only the setting
    // stays at 100.
    QTest::newRow("bad number keeps default") << "#spd=schnell#Hallo" << "Hallo" << "" << 100 << 50 << 10 << 100 << 0;
}

void TestSpeechArea::tags()
{
    QFETCH(QString, text);
    QFETCH(QString, spoken);
    const TaggedText t = parseTaggedText(text);
    // Trimmed because line breaks around the tags may remain in the spoken text; the rows give
    // just the words.
    QCOMPARE(t.spoken.trimmed(), spoken);
    QTEST(t.settings.voiceTag, "voice");
    QTEST(t.settings.speedPercent, "speed");
    QTEST(t.settings.pitchHz, "pitch");
    QTEST(t.settings.basePitchHz, "basePitch");
    QTEST(t.settings.volumePercent, "volume");
    QTEST(t.settings.roughnessPercent, "roughness");
    QVERIFY(!t.spoken.contains(QLatin1Char('#')) || spoken.contains(QLatin1Char('#')));
}

// Tags come with received messages: a number of any size is held to the tag reader's range
// [0, 100000] (an echo to 60000 ms and level 1) before it becomes an int, never wrapped to a
// negative value or left undefined.
void TestSpeechArea::hugeNumbersAreHeld_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("basePitch");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("roughness");
    QTest::addColumn<double>("echoMs");
    QTest::addColumn<double>("echoLevel");

    const QString thousandDigits(1000, QLatin1Char('9'));
    // The largest int is 2147483647, so this value has to be held while it is still a wider
    // number. As in tags_data(), #pit belongs to the basePitch column.
    QTest::newRow("base pitch beyond int") << "#pit=18888888888#x" << 100 << 50 << 100000 << 100 << 0 << 0.0 << 0.4;
    QTest::newRow("speed beyond int") << "#spd=242222222222220%#x" << 100000 << 50 << 10 << 100 << 0 << 0.0 << 0.4;
    // Reading stops at the "e", which gives volume 1, not the upper limit of 100000.
    QTest::newRow("exponent is no part of the number") << "#vol=1e84#x" << 100 << 50 << 10 << 1 << 0 << 0.0 << 0.4;
    // A decimal comma is accepted in the number; the value is held to 100000 like the others.
    QTest::newRow("pitch with decimals") << "#bpit=99999999999,5Hz#x" << 100 << 100000 << 10 << 100 << 0 << 0.0 << 0.4;
    // One more than the largest int: a plain 32-bit wrap would turn it into -2147483648.
    QTest::newRow("roughness just above int") << "#BINT=2147483648%#x" << 100 << 50 << 10 << 100 << 100000 << 0.0 << 0.4;
    // A double ends near 1.8e308, so a thousand digits overflow even that. The result must still
    // be the upper limit, not the default.
    QTest::newRow("volume too big for a double") << "#VOL=" + thousandDigits + "%dB#x" << 100 << 50 << 10 << 100000
                                                 << 0 << 0.0 << 0.4;
    // The limit belongs to the range: 100000 passes unchanged.
    QTest::newRow("largest number kept") << "#spd=100000%#x" << 100000 << 50 << 10 << 100 << 0 << 0.0 << 0.4;
    // Delay and level have limits of their own, 60000 and 1. The level comes out as 1 whether
    // "1e300" is read as 1 or as the huge number.
    QTest::newRow("echo beyond every range") << "#AFX =DL122=1:$123=" + thousandDigits + ".0,$124=1e300;#x" << 100
                                             << 50 << 10 << 100 << 0 << 60000.0 << 1.0;
    QTest::newRow("echo level above one") << "#AFX =DL122=1:$123=50.0,$124=7.5;#x" << 100 << 50 << 10 << 100 << 0
                                          << 50.0 << 1.0;
    // The parts of the echo tag are read one by one: the unreadable delay becomes 0, and the level
    // 0.5 after it still counts.
    QTest::newRow("echo that is no number") << "#AFX =DL122=1:$123=1.2.3,$124=0.5;#x" << 100 << 50 << 10 << 100 << 0
                                            << 0.0 << 0.5;
}

void TestSpeechArea::hugeNumbersAreHeld()
{
    QFETCH(QString, text);
    const TaggedText t = parseTaggedText(text);
    // Compared without trimming: a tag at the very start leaves nothing behind, unlike one within
    // a sentence, which leaves a blank.
    QCOMPARE(t.spoken, QStringLiteral("x"));
    QTEST(t.settings.speedPercent, "speed");
    QTEST(t.settings.pitchHz, "pitch");
    QTEST(t.settings.basePitchHz, "basePitch");
    QTEST(t.settings.volumePercent, "volume");
    QTEST(t.settings.roughnessPercent, "roughness");
    QTEST(t.settings.echoMs, "echoMs");
    QTEST(t.settings.echoLevel, "echoLevel");
}

// $123 is the echo's delay in milliseconds and $124 its level. A delay of 0 is kept as 0 even when
// a level is given with it.
void TestSpeechArea::echoTag()
{
    const TaggedText t = parseTaggedText(QStringLiteral("#AFX =DL122=1:$123=120.0,$124=0.25,$125=0.0;#Echo"));
    QCOMPARE(t.spoken, QStringLiteral("Echo"));
    QCOMPARE(t.settings.echoMs, 120.0);
    QCOMPARE(t.settings.echoLevel, 0.25);
    QCOMPARE(parseTaggedText(QStringLiteral("#AFX =DL122=1:$123=0.0,$124=0.4,$125=0.0;#x")).settings.echoMs, 0.0);
}

// Words are found in the spoken text, but users of the positions need them in the text with its
// tags. toOriginal() changes position and length in place from the one to the other.
void TestSpeechArea::wordPositionsMapBack()
{
    const QString text = QStringLiteral("#spd=120%#\r\nHallo #dingdong# schöne Welt");
    const TaggedText t = parseTaggedText(text);
    for (const WordEvent &w : splitWords(t.spoken)) {
        int pos = w.position, len = w.length;
        t.toOriginal(pos, len);
        QCOMPARE(text.mid(pos, len), t.spoken.mid(w.position, w.length));
    }
    // The loop compares only the words' letters; this checks the place itself. "Welt" stands at 36
    // in the original, after two tags (10 characters each), the line break, two words and three
    // blanks.
    int pos = int(t.spoken.indexOf(QStringLiteral("Welt"))), len = 4;
    t.toOriginal(pos, len);
    QCOMPARE(pos, int(text.indexOf(QStringLiteral("Welt"))));
    QCOMPARE(len, 4);
}

void TestSpeechArea::longTextIsCut()
{
    QString text = QStringLiteral("#spd=150%#");
    while (text.size() < 100000)
        text += QStringLiteral("Wort ");
    const TaggedText t = parseTaggedText(text, kMaxSpokenChars);
    QVERIFY(t.spoken.size() <= kMaxSpokenChars);
    // The cut goes back to the end of a word, so the result may be somewhat below the limit, but
    // not by much.
    QVERIFY(t.spoken.size() > kMaxSpokenChars - 200);
    QVERIFY(t.spoken.endsWith(QStringLiteral("Wort"))); // no word broken
    QCOMPARE(t.settings.speedPercent, 150);
    // One entry more than there are spoken characters, so the position just past the last one has
    // an entry too.
    QCOMPARE(t.origin.size(), t.spoken.size() + 1);
}

// The speaker's name selects an espeak variant (bill m1, silke f1, johanna f4, martin m3) and the
// middle part the language. What is not recognised falls back piece by piece, in the end to plain
// "de".
void TestSpeechArea::voiceNames_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("voice");
    QTest::newRow("empty") << "" << "de";
    QTest::newRow("bill") << "lgx.de.bill" << "de+m1";
    QTest::newRow("silke") << "lgx.de.silke" << "de+f1";
    QTest::newRow("johanna upper") << "LGX.DE.JOHANNA" << "de+f4";
    QTest::newRow("martin") << "lgx.de.martin" << "de+m3";
    QTest::newRow("other lgx") << "lgx.de.klaus" << "de";
    QTest::newRow("english bill") << "lgx.en.bill" << "gmw/en+m1";
    QTest::newRow("english, upper") << "LGX.EN.SILKE" << "gmw/en+f1";
    QTest::newRow("english, other speaker") << "lgx.en.klaus" << "gmw/en";
    QTest::newRow("language with region") << "lgx.en-gb.johanna" << "gmw/en+f4";
    // The list used here has no French voice, so the language falls back to German while bill's
    // variant m1 is kept.
    QTest::newRow("language without a voice") << "lgx.fr.bill" << "de+m1";
    QTest::newRow("language part empty") << "lgx..bill" << "de+m1";
    QTest::newRow("default pattern") << " Standart Sprecher  1" << "de";
    // A name from the voice list gives that voice's identifier, "gmw/de", whereas the fallback is
    // the bare language "de".
    QTest::newRow("list name") << "german" << "gmw/de";
    QTest::newRow("list name with blanks") << "English (Great Britain)" << "gmw/en";
    QTest::newRow("list identifier") << "gmw/en" << "gmw/en";
    QTest::newRow("list language") << "en-GB" << "gmw/en";
    QTest::newRow("with variant") << "German+f2" << "gmw/de+f2";
    // A variant that is not a plain name is dropped and the voice before it kept, so no path gets
    // into the resolved name.
    QTest::newRow("variant naming a path") << "German+../../../etc/passwd" << "gmw/de";
    QTest::newRow("unknown") << "lgx.fr.pierre.x/../y" << "de";
    QTest::newRow("unknown, not of the original") << "Klingon" << "de";
}

void TestSpeechArea::voiceNames()
{
    QFETCH(QString, tag);
    TestSpeechService service;
    // The rows fit the test service's voice list; engineVoiceList() asks the same function with
    // the engine's own list.
    QTEST(resolveVoiceName(tag, service.voices()), "voice");
}

void TestSpeechArea::playerAppliesTagsAndReportsWords()
{
    TestSpeechGuard guard;
    Player player;
    QSignalSpy words(&player, &Player::wordStarted);
    const QString text = QStringLiteral("#voice=name:lgx.de.silke#\r\n#spd=120%#\r\nGuten #dingdong# Morgen");
    player.speak(text);
    QCOMPARE(guard.service.records.size(), 1);
    const SpeechRecord &r = guard.service.records.first();
    QCOMPARE(r.text.simplified(), QStringLiteral("Guten Morgen"));
    QCOMPARE(r.settings.voiceTag, QStringLiteral("lgx.de.silke"));
    QCOMPARE(r.settings.speedPercent, 120);
    QVERIFY(r.audioBytes > 0);
    // Both words are already there when speak() returns: the test service reports them at once, so
    // no event loop has to run.
    QCOMPARE(words.size(), 2);
    // Positions count from the start of the text with its tags: "Guten" is at 39 and, past the
    // hidden word, "Morgen" at 56.
    QCOMPARE(words[0][0].toInt(), int(text.indexOf(QStringLiteral("Guten"))));
    QCOMPARE(words[1][0].toInt(), int(text.indexOf(QStringLiteral("Morgen"))));
    QCOMPARE(words[1][1].toInt(), 6);
}

void TestSpeechArea::playerPauseResumeAgainStop()
{
    TestSpeechGuard guard;
    Player player;
    QSignalSpy finished(&player, &Player::finished);
    QSignalSpy started(&player, &Player::textStarted), stopped(&player, &Player::stopped);
    // With no text spoken yet, none of these four calls may reach the service or send a signal.
    player.pause();
    player.resume();
    player.again(); // nothing spoken yet
    player.stop();
    QVERIFY(guard.service.log.isEmpty());
    QCOMPARE(started.size() + stopped.size(), 0);

    player.speak(QStringLiteral("#VOL=80%dB#Eins zwei"));
    player.pause();
    QVERIFY(player.isSpeaking());
    QVERIFY(player.isPaused());
    // A second pause is swallowed by the player, which is why the log below holds a single
    // "pause".
    player.pause();
    player.resume();
    QVERIFY(!player.isPaused());
    player.stop();
    QVERIFY(!player.isSpeaking());
    QCOMPARE(guard.service.log, QStringList({"speak", "pause", "resume", "stop"}));
    QCOMPARE(started.size(), 1);
    QCOMPARE(stopped.size(), 1);
    player.stop(); // nothing left to stop
    QCOMPARE(stopped.size(), 1);

    // again() also works after stop() and brings back the settings of the tags, here the volume of
    // 80.
    player.again();
    QCOMPARE(guard.service.records.size(), 2);
    QCOMPARE(guard.service.records[1].text, QStringLiteral("Eins zwei"));
    QCOMPARE(guard.service.records[1].settings.volumePercent, 80);
    guard.service.finishAll();
    // Still one: the stopped text did not count as finished, only the repeated one that ran to its
    // end.
    QCOMPARE(finished.size(), 1);

    // a new text replaces the one being spoken
    player.speak(QStringLiteral("drei"));
    player.speak(QStringLiteral("vier"));
    // The service does get a stop between the two texts, though the player keeps it to itself: the
    // stopped count below stays at 1.
    QCOMPARE(guard.service.log.mid(guard.service.log.size() - 3), QStringList({"speak", "stop", "speak"}));
    QCOMPARE(player.lastText(), QStringLiteral("vier"));
    // each text that begins says so (again() too); a replaced text is not reported stopped
    QCOMPARE(started.size(), 4);
    QCOMPARE(stopped.size(), 1);
}

void TestSpeechArea::playersAreIndependent()
{
    TestSpeechGuard guard;
    Player a, b;
    a.speak(QStringLiteral("Kanal eins"));
    b.speak(QStringLiteral("Kanal zwei"));
    QCOMPARE(guard.service.speakingCount(), 2);
    a.stop();
    QVERIFY(!a.isSpeaking());
    QVERIFY(b.isSpeaking());
    b.pause();
    QVERIFY(!a.isPaused());
}

// A text without words is dropped before it touches anything: the text being spoken goes on, and
// lastText(), which again() relies on, keeps its value.
void TestSpeechArea::playerIgnoresTextWithNothingToSay()
{
    TestSpeechGuard guard;
    Player player;
    player.speak(QStringLiteral("Erster Text"));
    QSignalSpy started(&player, &Player::textStarted);
    for (const QString &t : {QString(), QStringLiteral("   \r\n"), QStringLiteral("#spd=120%#\r\n#VOL=50%dB#"),
                             QStringLiteral("#dingdong#\n")})
        player.speak(t);
    QCOMPARE(guard.service.records.size(), 1);
    QCOMPARE(started.size(), 0);
    QVERIFY(player.isSpeaking());
    QCOMPARE(player.lastText(), QStringLiteral("Erster Text"));
}

void TestSpeechArea::engineSynthesizesGerman()
{
    EspeakEngine &engine = EspeakEngine::instance();
    QVERIFY(engine.available());
    QVERIFY(engine.sampleRate() > 8000);
    const QString text = QStringLiteral("Grüße aus München, liebe Freunde.");
    const auto result = engine.synthesize(text);
    // more than half a second of audio, and not silence
    QVERIFY(result.pcm.size() > engine.sampleRate());
    const auto *s = reinterpret_cast<const qint16 *>(result.pcm.constData());
    int loud = 0;
    for (qsizetype i = 0; i < result.pcm.size() / 2; ++i)
        loud += qAbs(s[i]) > 1000;
    QVERIFY(loud > 100);
    QCOMPARE(result.words.size(), 5);
    const QStringList expected = {"Grüße", "aus", "München", "liebe", "Freunde"};
    // Starts at -1 so that a first word at offset 0 passes the strict comparison.
    qint64 lastOffset = -1;
    for (int i = 0; i < result.words.size(); ++i) {
        const EngineWord &w = result.words[i];
        // Positions count characters of the QString, not UTF-8 bytes: "aus" is at 6, while in
        // UTF-8 it would be at 8, as ü and ß take two bytes each.
        QCOMPARE(text.mid(w.position, w.length), expected[i]);
        QVERIFY(w.byteOffset > lastOffset);
        lastOffset = w.byteOffset;
    }
}

void TestSpeechArea::engineVoiceList()
{
    const auto voices = EspeakEngine::instance().voices();
    QVERIFY(voices.size() > 10);
    bool german = false;
    for (const auto &v : voices) {
        german = german || v.language == QLatin1String("de");
        // Identifiers with "mb/" are MBROLA voices, which need voice data of their own to speak,
        // so the engine keeps them off its list.
        QVERIFY(!v.identifier.startsWith(QLatin1String("mb/")));
    }
    QVERIFY(german);
    QCOMPARE(resolveVoiceName(QStringLiteral("lgx.de.johanna"), voices), QStringLiteral("de+f4"));
}

void TestSpeechArea::engineSettingsChangeTheAudio()
{
    EspeakEngine &engine = EspeakEngine::instance();
    const QString text = QStringLiteral("Das ist ein Test mit mehreren Wörtern.");
    VoiceSettings slow, fast, quiet;
    slow.speedPercent = 60;
    fast.speedPercent = 200;
    quiet.volumePercent = 20;
    const auto a = engine.synthesize(text, slow);
    const auto b = engine.synthesize(text, fast);
    // The speeds differ by more than three to one, but only half as much audio again is asked for,
    // as the length need not follow the percentage exactly.
    QVERIFY(a.pcm.size() > b.pcm.size() * 3 / 2);
    const auto normal = engine.synthesize(text);
    const auto q = engine.synthesize(text, quiet);
    auto peak = [](const QByteArray &pcm) {
        int p = 0;
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            p = qMax(p, qAbs(int(s[i])));
        return p;
    };
    QVERIFY(peak(q.pcm) < peak(normal.pcm) / 2);

    // pitch ("Höhe - Tiefe"): the voice's fundamental, taken from the loud frames
    auto fundamental = [&](const QByteArray &pcm) {
        // A frame is 40 ms, 882 samples at a rate of 22050.
        const int rate = engine.sampleRate(), frame = rate / 25;
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        QList<double> f0;
        // Two whole frames must be left, because the comparison below reads up to one lag past the
        // frame. The longest lag, rate / 40, is shorter than a frame.
        for (qsizetype at = 0; at + 2 * frame < pcm.size() / 2; at += frame) {
            int loud = 0;
            for (int i = 0; i < frame; ++i)
                loud = qMax(loud, qAbs(int(s[at + i])));
            if (loud < 3000)
                continue;
            double best = 0;
            int bestLag = 0;
            // Lags from 1/500 to 1/40 of a second look for voices between 500 and 40 Hz, at 22050
            // samples a second 44 to 551 samples. The lag at which the frame resembles itself most
            // is taken as the period.
            for (int lag = rate / 500; lag <= rate / 40; ++lag) {
                double c = 0;
                for (int i = 0; i < frame; ++i)
                    c += double(s[at + i]) * s[at + i + lag];
                if (c > best)
                    best = c, bestLag = lag;
            }
            if (bestLag)
                f0.append(double(rate) / bestLag);
        }
        // The median is taken, so a few frames with a wrongly found period do not move the result.
        std::sort(f0.begin(), f0.end());
        return f0.isEmpty() ? 0.0 : f0[f0.size() / 2];
    };
    VoiceSettings low, high;
    low.pitchHz = 15;
    high.pitchHz = 400;
    const double lowF0 = fundamental(engine.synthesize(text, low).pcm);
    const double highF0 = fundamental(engine.synthesize(text, high).pcm);
    QVERIFY2(highF0 > lowF0 * 1.5, qPrintable(QStringLiteral("%1 Hz, %2 Hz").arg(lowF0).arg(highF0)));

    // echo: the voice rings on into the pause after the last word
    auto tailEnergy = [](const QByteArray &pcm) {
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        const qsizetype n = pcm.size() / 2;
        double e = 0;
        // Sums the squares over the last quarter of the audio. A square near full scale is about
        // 1.07e9, so an int would overflow after a few samples; hence the double.
        for (qsizetype i = n - n / 4; i < n; ++i)
            e += double(s[i]) * s[i];
        return e;
    };
    VoiceSettings echo;
    echo.echoMs = 120;
    echo.echoLevel = 0.8;
    const double dry = tailEnergy(engine.synthesize(QStringLiteral("Ja."), {}).pcm);
    const double wet = tailEnergy(engine.synthesize(QStringLiteral("Ja."), echo).pcm);
    QVERIFY2(wet > dry * 4, qPrintable(QStringLiteral("%1, %2").arg(dry).arg(wet)));

    // a stored pattern with a voice of the original suite still speaks
    VoiceSettings bill;
    bill.voiceTag = QStringLiteral("lgx.de.bill");
    bill.echoMs = 50;
    QVERIFY(engine.synthesize(text, bill).pcm.size() > engine.sampleRate());
}

void TestSpeechArea::engineUsesTheVoice_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("voice");
    QTest::newRow("default") << "" << "de";
    QTest::newRow("bill") << "lgx.de.bill" << "de+m1";
    QTest::newRow("johanna") << "lgx.de.johanna" << "de+f4";
    QTest::newRow("font list name") << "English (Great Britain)" << "gmw/en";
    QTest::newRow("language") << "en-gb" << "gmw/en";
    // A voice from the engine's list together with a variant: the list name becomes the identifier
    // and "+m2" stays attached.
    QTest::newRow("with variant") << "French (France)+m2" << "roa/fr+m2";
}

void TestSpeechArea::engineUsesTheVoice()
{
    // the voice espeak took, not a silent fall-back to the German voice
    QFETCH(QString, tag);
    VoiceSettings s;
    s.voiceTag = tag;
    const auto r = EspeakEngine::instance().synthesize(QStringLiteral("Guten Tag"), s);
    QTEST(r.voice, "voice");
    QVERIFY(r.pcm.size() > 1000);
}

void TestSpeechArea::engineRoughness()
{
    // espeak takes roughness only from a voice file: the voice's language, its variant
    // and the roughness
    VoiceSettings s;
    s.voiceTag = QStringLiteral("lgx.de.bill");
    s.roughnessPercent = 250;
    const auto rough = EspeakEngine::instance().synthesize(QStringLiteral("Guten Tag"), s);
    QVERIFY(rough.pcm.size() > 1000);
    // With roughness set, the reported voice is the path of the voice file made for it, not a
    // voice name.
    QFile file(rough.voice);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(rough.voice));
    const QByteArray content = file.readAll();
    QVERIFY(content.contains("language de"));
    QVERIFY(content.contains("flutter 5")); // of the variant m1
    // The variant's own language line must not be copied in, or the file would name a second
    // language beside "de".
    QVERIFY(!content.contains("language variant"));
    QVERIFY(content.trimmed().endsWith("roughness 7"));

    s.roughnessPercent = 100;
    QFile lighter(EspeakEngine::instance().synthesize(QStringLiteral("Guten Tag"), s).voice);
    QVERIFY(lighter.open(QIODevice::ReadOnly));
    QVERIFY(lighter.readAll().trimmed().endsWith("roughness 4"));
    // Without roughness no file is needed, and the plain name comes back although the requests
    // before used one.
    s.roughnessPercent = 0; // the voice's own roughness
    QCOMPARE(EspeakEngine::instance().synthesize(QStringLiteral("Guten Tag"), s).voice, QStringLiteral("de+m1"));
}

void TestSpeechArea::engineLongTextInSegments()
{
    // a text of many segments: every word comes once, in order, its audio inside the audio
    QString text;
    QStringList expected;
    for (int i = 0; i < 60; ++i) {
        const QString w = QStringLiteral("Satz%1").arg(QChar('a' + i % 26));
        text += w + QStringLiteral(" hat Wörter ohne Ende ");
        expected << w << QStringLiteral("hat") << QStringLiteral("Wörter") << QStringLiteral("ohne") << QStringLiteral("Ende");
        // The line break wins where both conditions hold, as at i = 20. Where neither does, the
        // sentence runs on into the next, so the pieces differ in length.
        text += (i % 7 == 6) ? QStringLiteral("\r\n") : (i % 3 == 2 ? QStringLiteral(". ") : QString());
    }
    QVERIFY(text.size() > 1500);
    const auto r = EspeakEngine::instance().synthesize(text);
    QStringList heard;
    qint64 last = -1;
    for (const EngineWord &w : r.words) {
        heard << text.mid(w.position, w.length);
        // Offsets count from the start of the whole audio. If they began again with a new segment,
        // this would fail at its first word.
        QVERIFY(w.byteOffset > last);
        last = w.byteOffset;
    }
    QCOMPARE(heard, expected);
    QVERIFY(last < r.pcm.size());
    // the last word starts within its share of the audio, not past the end
    QVERIFY(last > r.pcm.size() / 2);
}

void TestSpeechArea::enginePacesAndTakesTurns()
{
    // A paced request stays a few seconds of audio ahead of its device; another request
    // meanwhile is spoken at once.
    EspeakEngine &engine = EspeakEngine::instance();
    // In bytes: samples per second, two bytes a sample, times the seconds of lead.
    const qint64 ahead = qint64(engine.sampleRate()) * 2 * EspeakEngine::kAheadSeconds;
    QString text;
    while (text.size() < 20000)
        text += QStringLiteral("Ein langer Satz, der nicht enden will. ");

    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        qint64 bytes = 0;
        bool last = false;
    };
    // Shared with the callback, which runs on another thread: a failed check leaves this function
    // early, and the state must live on for chunks still to come.
    auto a = std::make_shared<State>();
    auto job = engine.submit(text, {}, [a](SynthChunk &&c) {
        std::lock_guard lock(a->mutex);
        a->bytes += c.pcm.size();
        a->last = a->last || c.last;
        a->changed.notify_all();
    }, true);
    // Runs the condition with the mutex held, so the conditions passed in read the state without
    // locking. Gives false after 30 seconds.
    auto waitFor = [&](auto done) {
        std::unique_lock lock(a->mutex);
        return a->changed.wait_for(lock, std::chrono::seconds(30), done);
    };
    QVERIFY(waitFor([&] { return a->bytes >= ahead; }));

    // the device has taken nothing: the long text waits, a short one is spoken
    const auto b = engine.synthesize(QStringLiteral("Dazwischen"));
    QVERIFY(b.pcm.size() > 0);
    qint64 stalled;
    {
        // Locked only within this block: waitFor() takes the same mutex again below, and a
        // std::mutex must not be locked twice by one thread.
        std::lock_guard lock(a->mutex);
        stalled = a->bytes;
        QVERIFY(!a->last);
    }
    // The lead may be overshot, since audio arrives in whole chunks, but by less than the lead
    // itself.
    QVERIFY2(stalled < ahead + ahead, qPrintable(QString::number(stalled)));

    // the device takes audio: the synthesis goes on
    engine.played(*job, stalled);
    QVERIFY(waitFor([&] { return a->bytes >= stalled + ahead; }));
    engine.cancel(*job);
    // A cancelled request still ends with a chunk marked last; waiting for it makes sure the byte
    // count below is final.
    QVERIFY(waitFor([&] { return a->last; }));
    std::lock_guard lock(a->mutex);
    QVERIFY(a->bytes < qint64(text.size()) * 1000); // far from the whole text
}

void TestSpeechArea::realChannelSpeaksAndStops()
{
    // The espeak-ng service with no sound device: silent, yet the words come and it ends.
    qputenv("TALVEK_NO_AUDIO", "1");
    EspeakService service;
    SpeechChannel *a = service.openChannel(this);
    SpeechChannel *b = service.openChannel(this);
    QSignalSpy wordsA(a, &SpeechChannel::word), doneA(a, &SpeechChannel::finished);
    QSignalSpy audioB(b, &SpeechChannel::audio), doneB(b, &SpeechChannel::finished);
    QString longText;
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("Ein langer Satz zum Anhalten. ");
    // The long text goes first, so the short one on the other channel has to get its turn in
    // between.
    b->speak({longText, {}});
    a->speak({QStringLiteral("Hallo Welt"), {}});
    // wait() sees only signals that arrive while it runs; the size covers audio that came before.
    QVERIFY(audioB.wait(20000) || audioB.size() > 0);
    b->stop();
    QVERIFY(!b->isSpeaking());
    QVERIFY(doneA.wait(20000));
    QCOMPARE(wordsA.size(), 2);
    QCOMPARE(wordsA[1][0].toInt(), 6);
    QVERIFY(!a->isSpeaking());
    // b was stopped: it never finishes and stays quiet
    QCoreApplication::processEvents();
    // The pending events have been handled by now, so a finished signal still queued for b would
    // have been counted.
    QCOMPARE(doneB.size(), 0);
    QVERIFY(!b->isSpeaking());
    // The channels have this test object as parent and would outlive the local service that opened
    // them, so they are deleted before it goes.
    delete a;
    delete b;
}

QTEST_MAIN(TestSpeechArea)
#include "test_speech.moc"

// The sound cues on a real sound server: the test starts its own PulseAudio server with a
// null sink, plays the suite's cue files through the real player, and records every sample
// the sink plays from its monitor. A cue is heard whole unless the next one cuts it on
// purpose, nothing of a cut cue follows, and no stream is left on the server.
#include "desktop/Sound.h"
#include "tests/support/FileBytes.h"
#include "tests/support/MonitorRecorder.h"
#include "tests/support/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

using talvek::desktop::SoundPlayer;
using namespace talvek::test;

namespace {

constexpr int kRate = MonitorRecorder::kRate;

QString cueFile(const QString &name)
{
    return qEnvironmentVariable("TALVEK_DATA_DIR") + QStringLiteral("/Sounds/") + name + QStringLiteral(".wav");
}

// The tone cues of the cue table that make a sound, each with its length in ms: its parts'
// synth lengths added. ("Leer", one silent part, is not listed.)
QList<std::pair<QString, double>> toneCues()
{
    QFile f(qEnvironmentVariable("TALVEK_SOURCE_DIR") + QStringLiteral("/data/sounds/cues.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression synth(QStringLiteral("synth\\s+([0-9.]+)\\s+(\\S+)\\s+(\\S+)"));
    QList<std::pair<QString, double>> out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (line.startsWith(QLatin1Char('#')) || fields.size() != 3 || fields[1].trimmed() != QLatin1String("tone"))
            continue;
        double ms = 0;
        bool sounds = false;
        for (const QString &part : fields[2].split(QLatin1Char(';'))) {
            const QRegularExpressionMatch m = synth.match(part);
            ms += m.captured(1).toDouble() * 1000;
            sounds = sounds || m.captured(3) != QLatin1String("0"); // frequency 0: silence
        }
        if (sounds)
            out.append({fields[0].trimmed(), ms});
    }
    return out;
}

// The loud stretch of a cue file as made (16-bit mono, as the build makes them): from its
// first sample beyond MonitorRecorder::kLoud to its last, in ms, and its whole length in ms.
// A fade that sinks below that line early ends the stretch early, at the sink just as here.
std::pair<double, double> fileLoudness(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    const QByteArray b = f.readAll();
    const qsizetype data = b.indexOf("data");
    if (data < 0 || qFromLittleEndian<quint16>(b.constData() + 22) != 1 || qFromLittleEndian<quint16>(b.constData() + 34) != 16)
        return {0, 0};
    const double rate = qFromLittleEndian<quint32>(b.constData() + 24);
    const auto *s = reinterpret_cast<const qint16 *>(b.constData() + data + 8);
    const qsizetype n = (b.size() - data - 8) / 2;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < n; ++i)
        if (qAbs(int(s[i])) > MonitorRecorder::kLoud) {
            first = first < 0 ? i : first;
            last = i;
        }
    return {first < 0 ? 0 : (last + 1 - first) * 1000 / rate, n * 1000 / rate};
}

// A WAV file of 16-bit mono at 22050 Hz, as the cues are made: ms of a 440 Hz tone.
QByteArray toneWav(int ms)
{
    const int rate = 22050;
    QByteArray pcm;
    for (int i = 0; i < rate * ms / 1000; ++i) {
        const auto s = qint16(12000 * std::sin(2 * M_PI * 440 * i / rate));
        pcm.append(reinterpret_cast<const char *>(&s), 2);
    }
    QByteArray h("RIFF");
    const auto le = [&](quint32 v, int bytes) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, bytes);
    };
    le(quint32(36 + pcm.size()), 4);
    h += "WAVEfmt ";
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(rate, 4);
    le(rate * 2, 4);
    le(2, 2);
    le(16, 2);
    h += "data";
    le(quint32(pcm.size()), 4);
    return h + pcm;
}

bool writeFile(const QString &path, const QByteArray &bytes) { return talvek::test::writeRaw(path, bytes); }

double ms(qint64 frames) { return frames * 1000.0 / kRate; }

QString describe(const QList<LoudRun> &runs)
{
    QStringList out;
    for (const LoudRun &r : runs)
        out << QStringLiteral("%1 ms").arg(ms(r.frames()), 0, 'f', 1);
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void gainAloneStartsNothing(); // first: before any cue
    void everyToneCueIsHeardWhole_data();
    void everyToneCueIsHeardWhole();
    void dotClicksInARowEachWhole();
    void dashRightAfterDotCutsIt();
    void runningCueIsCut_data();
    void runningCueIsCut();
    void gainActsOnTheCueThatSounds();
    void badFilesGiveSilence();
    void serverGoneAndBack(); // last: ends the first sound server

private:
    // Waits until the sink has been quiet for quietMs, and gives the frame reached.
    qint64 quiet(int quietMs = 200);
    // Waits until ms more of the sink have been recorded after frame from.
    void recordUntil(qint64 from, int ms);
    // The loud runs from frame from on, once the sink has been quiet for a while after them.
    QList<LoudRun> heardFrom(qint64 from);
    bool noStreamLeft();
    // A new sound server for this process, its sink recorded from the start.
    void startServer();

    std::unique_ptr<SoundServer> m_server;
    MonitorRecorder m_recorder;
    QTemporaryDir m_dir;
};

void TestSound::startServer()
{
    m_server = std::make_unique<SoundServer>();
    const QString error = m_server->startForThisProcess();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(m_recorder.start(m_server->address()));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder.frames() > kRate / 5, 20000);
}

void TestSound::initTestCase()
{
    startServer();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::exists(cueFile(QStringLiteral("pipPunkt"))));
    QVERIFY(m_dir.isValid());
}

void TestSound::cleanupTestCase()
{
    SoundPlayer::real().setGain(1, 1);
    SoundPlayer::real().stop();
    m_recorder.stop();
    if (m_server)
        m_server->stop();
}

qint64 TestSound::quiet(int quietMs)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_recorder.silentFor(quietMs), 10000); }();
    return m_recorder.frames();
}

void TestSound::recordUntil(qint64 from, int ms)
{
    const qint64 until = from + qint64(ms) * kRate / 1000;
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_recorder.frames() >= until, 10000); }();
}

QList<LoudRun> TestSound::heardFrom(qint64 from)
{
    // some sound comes, then a quarter second of quiet
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!m_recorder.runs(from).isEmpty(), 5000); }();
    quiet(250);
    // a short silent stretch inside a cue (pipOk's 40 ms) is part of it
    return m_recorder.runs(from, -1, 60);
}

bool TestSound::noStreamLeft()
{
    return QTest::qWaitFor([&] { return sinkInputs(m_server->address()) == 0; }, 5000);
}

// The threads of this process by name.
static QStringList threadNames()
{
    QStringList names;
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromUtf8(comm.readAll()).trimmed();
    }
    return names;
}

// A program that sets its gain but plays no cue (every program at its start) makes no
// connection to the sound server and no thread for it; the first cue makes both and is
// heard whole.
void TestSound::gainAloneStartsNothing()
{
    SoundPlayer::real().setGain(0.5, 0.5);
    SoundPlayer::real().stop();
    QVERIFY(!threadNames().contains(QStringLiteral("talvek-cues")));
    SoundPlayer::real().setGain(1, 1);
    const qint64 from = quiet(200);
    SoundPlayer::real().play(cueFile(QStringLiteral("pipPunkt")));
    QCOMPARE(heardFrom(from).size(), 1);
    QVERIFY(threadNames().contains(QStringLiteral("talvek-cues"))); // names itself once it runs
}

void TestSound::everyToneCueIsHeardWhole_data()
{
    QTest::addColumn<QString>("cue");
    QTest::addColumn<double>("length"); // ms
    const auto cues = toneCues();
    QVERIFY(cues.size() >= 10);
    for (const auto &[name, length] : cues)
        QTest::newRow(qPrintable(name)) << name << length;
}

void TestSound::everyToneCueIsHeardWhole()
{
    // Each tone of the cue table, played alone: the sink plays it from its first loud
    // sample to its last as long as the file holds it (within a fifth; a silent part inside
    // counts as part of the cue), and the stream is gone afterwards.
    QFETCH(QString, cue);
    QFETCH(double, length);
    const auto [loud, whole] = fileLoudness(cueFile(cue));
    QVERIFY2(qAbs(whole - length) < 1, qPrintable(QStringLiteral("the file holds %1 ms").arg(whole)));
    QVERIFY(loud > 0);
    const qint64 from = quiet();
    SoundPlayer::real().play(cueFile(cue));
    recordUntil(from, int(whole) + 300);
    const QList<LoudRun> runs = heardFrom(from);
    QVERIFY(!runs.isEmpty());
    const double heard = ms(runs.last().end - runs.first().begin);
    qInfo("%s: %.1f ms loud in the file, %.1f ms heard", qPrintable(cue), loud, heard);
    QVERIFY2(qAbs(heard - loud) <= loud / 5, qPrintable(QStringLiteral("%1 ms loud in the file, heard %2").arg(loud).arg(describe(runs))));
    QVERIFY(noStreamLeft());
}

void TestSound::dotClicksInARowEachWhole()
{
    // A user keying Morse: 24 dots about 300 ms apart, each heard whole, none missing.
    const qint64 from = quiet();
    for (int i = 0; i < 24; ++i) {
        const qint64 pressed = m_recorder.frames();
        SoundPlayer::real().play(cueFile(QStringLiteral("pipPunkt")));
        recordUntil(pressed, 250 + 10 * (i % 6));
    }
    const QList<LoudRun> runs = heardFrom(from);
    QVERIFY2(runs.size() == 24, qPrintable(describe(runs)));
    for (const LoudRun &r : runs)
        QVERIFY2(qAbs(ms(r.frames()) - 60) <= 12, qPrintable(describe(runs)));
    QVERIFY(noStreamLeft());
}

void TestSound::dashRightAfterDotCutsIt()
{
    // The Morse key's right button: the dot cue, and the dash cue at once after it. Only
    // the dash is heard: one tone of 250 ms, no dot before it.
    for (int round = 0; round < 5; ++round) {
        const qint64 from = quiet();
        SoundPlayer::real().play(cueFile(QStringLiteral("pipPunkt")));
        SoundPlayer::real().play(cueFile(QStringLiteral("pipStrich")));
        const QList<LoudRun> runs = heardFrom(from);
        QVERIFY2(runs.size() == 1 && qAbs(ms(runs[0].frames()) - 250) <= 50, qPrintable(describe(runs)));
    }
    QVERIFY(noStreamLeft());
}

void TestSound::runningCueIsCut_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("stop()") << "stop";
    QTest::newRow("the silent cue") << "Leer";
    QTest::newRow("a missing file") << "fehlt";
}

void TestSound::runningCueIsCut()
{
    // A long cue (3 s of steady tone) cut after about 300 ms of sound: the sink falls quiet
    // long before the cue's end, and the tone is not heard again. A steady tone, because a
    // cue with pauses (the doorbell's second tone comes after a fade) could be cut inside a
    // pause on a loaded machine and then seem to sound on.
    QFETCH(QString, by);
    const QString tone = m_dir.filePath(QStringLiteral("Lang.wav"));
    QVERIFY(QFile::exists(tone) || writeFile(tone, toneWav(3000)));
    const qint64 from = quiet();
    SoundPlayer::real().play(tone);
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder.runs(from).isEmpty(), 5000);
    recordUntil(m_recorder.runs(from).first().begin, 300);
    if (by == QLatin1String("stop"))
        SoundPlayer::real().stop();
    else
        SoundPlayer::real().play(cueFile(by));
    const QList<LoudRun> runs = heardFrom(from);
    // (The tone sounded a good while before the cut: the recorder's and the sink's clocks
    // may stand some 50 ms apart on a busy machine, so the run is not held to the full 300.)
    QVERIFY2(runs.size() == 1 && ms(runs[0].frames()) >= 150 && ms(runs[0].frames()) < 2000, qPrintable(describe(runs)));
    QVERIFY(noStreamLeft());
}

void TestSound::gainActsOnTheCueThatSounds()
{
    // A second of tone; after a third of it the right channel goes to a quarter. The rest
    // of that very cue is quieter on the right, the left stays as it was.
    const QString tone = m_dir.filePath(QStringLiteral("Ton.wav"));
    QVERIFY(writeFile(tone, toneWav(1000)));
    SoundPlayer &player = SoundPlayer::real();
    player.setGain(1, 1);
    const qint64 from = quiet();
    player.play(tone);
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder.runs(from).isEmpty(), 5000);
    const qint64 begin = m_recorder.runs(from).first().begin;
    recordUntil(begin, 330);
    player.setGain(1, 0.25);
    const QList<LoudRun> runs = heardFrom(from);
    player.setGain(1, 1);
    QVERIFY2(runs.size() == 1 && qAbs(ms(runs[0].frames()) - 1000) <= 200, qPrintable(describe(runs)));
    const auto [beforeL, beforeR] = m_recorder.levels(begin + kRate / 20, begin + kRate / 4);
    const auto [afterL, afterR] = m_recorder.levels(begin + kRate * 6 / 10, begin + kRate * 9 / 10);
    qInfo("levels L/R: before %.0f/%.0f, after %.0f/%.0f", beforeL, beforeR, afterL, afterR);
    QVERIFY(beforeL > 7000 && qAbs(beforeR - beforeL) < beforeL / 20);
    QVERIFY(qAbs(afterL - beforeL) < beforeL / 20);
    QVERIFY2(afterR > beforeR * 0.2 && afterR < beforeR * 0.3, "a quarter of the gain");
    QVERIFY(noStreamLeft());
}

void TestSound::badFilesGiveSilence()
{
    // Files that are no cue: nothing sounds, no stream stays, and a file that becomes a cue
    // later (or stops being one) is taken as it is now, not as it was read before.
    const QString bad = m_dir.filePath(QStringLiteral("Schlecht.wav"));
    const QByteArray tone = toneWav(200);
    const QList<std::pair<const char *, QByteArray>> files = {
        {"empty", QByteArray()},
        {"not a WAV", QByteArray("Dies ist kein Klang, nur Text.\n").repeated(20)},
        {"a WAV without audio", tone.left(44 - 8)},
        {"a WAV of 24-bit samples", QByteArray(tone).replace(34, 2, QByteArray("\x18\x00", 2))},
        {"compressed audio", QByteArray(tone).replace(20, 2, QByteArray("\x55\x00", 2))},
    };
    SoundPlayer &player = SoundPlayer::real();
    for (const auto &[what, bytes] : files) {
        QVERIFY(writeFile(bad, bytes));
        const qint64 from = quiet();
        for (int i = 0; i < 3; ++i)
            player.play(bad);
        player.play(m_dir.filePath(QStringLiteral("fehlt.wav")));
        player.play(m_dir.path());
        recordUntil(from, 400);
        QVERIFY2(m_recorder.runs(from).isEmpty(), what);
        QVERIFY2(noStreamLeft(), what);
    }

    // the same path, now rewritten as a cue: heard
    QVERIFY(writeFile(bad, tone));
    qint64 from = quiet();
    player.play(bad);
    const QList<LoudRun> runs = heardFrom(from);
    QVERIFY2(runs.size() == 1 && qAbs(ms(runs[0].frames()) - 200) <= 40, qPrintable(describe(runs)));
    // and garbage again: silent
    QVERIFY(writeFile(bad, QByteArray(tone.size(), 'x')));
    QFile(bad).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    from = quiet();
    player.play(bad);
    recordUntil(from, 400);
    QVERIFY(m_recorder.runs(from).isEmpty());
    QVERIFY(noStreamLeft());
}

void TestSound::serverGoneAndBack()
{
    // The sound server dies while the doorbell rings: cues asked for afterwards give
    // silence and return, nothing crashes. A server that comes up afterwards is used: the
    // next cue is heard whole there, and leaves no stream behind.
    SoundPlayer &player = SoundPlayer::real();
    const qint64 from = quiet();
    player.play(cueFile(QStringLiteral("Gast")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_recorder.runs(from).isEmpty(), 5000);
    m_server->kill();
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder.broken(), 5000);
    m_recorder.stop();
    for (int i = 0; i < 24; ++i) {
        player.play(cueFile(QStringLiteral("pipPunkt")));
        if (i % 4 == 0)
            player.stop();
    }

    startServer();
    if (QTest::currentTestFailed())
        return;
    for (const QString &cue : {QStringLiteral("pipPunkt"), QStringLiteral("pipStrich")}) {
        const qint64 again = quiet();
        player.play(cueFile(cue));
        const QList<LoudRun> runs = heardFrom(again);
        const double length = cue == QLatin1String("pipPunkt") ? 60 : 250;
        QVERIFY2(runs.size() == 1 && qAbs(ms(runs[0].frames()) - length) <= length / 5, qPrintable(describe(runs)));
    }
    QVERIFY(noStreamLeft());
}

QTEST_GUILESS_MAIN(TestSound)
#include "test_sound.moc"

#pragma once
// A real sound device for tests: a PulseAudio server of the test's own (a null sink whose
// monitor is remapped into an ordinary source that Qt lists), and a listener that records
// that source in blocks of 20 ms, loud or silent, each placed on the wall clock.

#include "tests/support/HelperProcess.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QDateTime>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QtTest>

#include <algorithm>

namespace talvek::test {

inline constexpr int kSoundRate = 22050;
inline constexpr int kBlockMs = 20;
inline constexpr int kBlockSamples = kSoundRate * kBlockMs / 1000;
inline constexpr int kLoud = 500; // peak of a 20 ms block that counts as heard

// Loud blocks of 16-bit mono audio at kSoundRate, as the listener would count them.
inline int loudBlocks(const QByteArray &pcm)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    int loud = 0;
    for (qsizetype i = 0; i + kBlockSamples <= pcm.size() / 2; i += kBlockSamples) {
        int peak = 0;
        for (int k = 0; k < kBlockSamples; ++k)
            peak = qMax(peak, qAbs(int(s[i + k])));
        loud += peak > kLoud;
    }
    return loud;
}

// A German text that takes a while to speak: sentences of some two seconds each.
inline QString longGermanText(int sentences)
{
    QString t;
    for (int i = 0; i < sentences; ++i)
        t += QStringLiteral("Dies ist ein langer Text, der eine ganze Weile gesprochen wird. ");
    return t;
}

// One PulseAudio server with the sink "talvek_test" (its default) and the source
// "talvek_heard" that hears what the sink plays. It ends with the object.
class SoundServer : public HelperProcess {
public:
    SoundServer() = default;
    ~SoundServer() { stop(); }

    // Starts the server, with more modules where given (each "name arguments"); an empty
    // string when it runs, else what went wrong.
    QString start(const QStringList &moreModules = {})
    {
        const QString pulse = findProgram(QStringLiteral("pulseaudio"));
        if (const QString why = whyNotReady(pulse, QStringLiteral("pulseaudio is missing (tools/debian-packages.txt)"));
            !why.isEmpty())
            return why;
        const QString socket = m_dir.filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("PULSE_SERVER"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments = {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                                 QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                                 QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=talvek_test"),
                                 QStringLiteral("-L"),
                                 QStringLiteral("module-remap-source master=talvek_test.monitor source_name=talvek_heard"),
                                 QStringLiteral("-L"),
                                 QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket};
        for (const QString &module : moreModules)
            arguments << QStringLiteral("-L") << module;
        if (!launch(pulse, arguments))
            return QStringLiteral("pulseaudio did not start");
        if (!waitUntilUp([&] { return QFile::exists(socket); }))
            return QStringLiteral("pulseaudio did not open its socket");
        m_address = QStringLiteral("unix:") + socket;
        return QString();
    }

    // Starts the server and makes it the one Qt Multimedia uses in this process
    // (useInThisProcess()); an empty string when it runs, else what went wrong.
    QString startForThisProcess(const QStringList &moreModules = {})
    {
        const QString error = start(moreModules);
        if (error.isEmpty())
            useInThisProcess();
        return error;
    }

    // The value of PULSE_SERVER that reaches this server.
    QString address() const { return m_address; }

    // Ends the server at once, as a sound server that goes away does.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Makes this server the one Qt Multimedia uses in this process. Qt connects once, at
    // its first use, so this must come before anything of Qt Multimedia runs.
    void useInThisProcess() const
    {
        qputenv("PULSE_SERVER", m_address.toUtf8());
        qunsetenv("TALVEK_NO_AUDIO");
    }

    // The source that hears the sink, as Qt lists it (null when Qt talks to another server).
    static QAudioDevice heardDevice()
    {
        for (const QAudioDevice &d : QMediaDevices::audioInputs())
            if (d.id() == "talvek_heard")
                return d;
        return QAudioDevice();
    }

private:
    QString m_address;
};

// Starts recording device in 16-bit samples at kSoundRate, `channels` wide, through a
// buffer of bufferBytes: the source (owned by parent) goes into source; the stream it
// delivers, or null when it does not start.
inline QIODevice *startRecording(QAudioSource *&source, const QAudioDevice &device, int channels, int bufferBytes,
                                 QObject *parent)
{
    QAudioFormat f;
    f.setSampleRate(kSoundRate);
    f.setChannelCount(channels);
    f.setSampleFormat(QAudioFormat::Int16);
    source = new QAudioSource(device, f, parent);
    source->setBufferSize(bufferBytes);
    return source->start();
}

// What the device plays, in blocks of 20 ms: loud or silent, each with the wall-clock time
// (ms since the epoch) it began, reckoned back from the moment its delivery came. The
// recording may lose audio while the test's thread is busy, so each delivery places its
// own blocks.
class Listener : public QObject {
public:
    bool start(const QAudioDevice &device)
    {
        m_io = startRecording(m_source, device, 1, kSoundRate / 5, this);
        if (!m_io)
            return false;
        connect(m_io, &QIODevice::readyRead, this, [this] {
            const QByteArray b = m_io->readAll();
            const auto *s = reinterpret_cast<const qint16 *>(b.constData());
            const qsizetype first = m_blocks.size();
            for (qsizetype i = 0; i < b.size() / 2; ++i) {
                m_peak = qMax(m_peak, qAbs(int(s[i])));
                if (++m_count == kBlockSamples) {
                    m_blocks.append(m_peak > kLoud);
                    m_peak = m_count = 0;
                }
            }
            const qint64 delivered = QDateTime::currentMSecsSinceEpoch();
            for (qsizetype k = first; k < m_blocks.size(); ++k)
                m_times.append(delivered - qint64(m_blocks.size() - k) * kBlockMs);
        });
        return true;
    }
    // Starts on the source that hears the sink of this process's sound server
    // (SoundServer::heardDevice()) and waits up to 20 s until it has heard 10 blocks;
    // whether it did.
    bool startOnHeardDevice()
    {
        return start(SoundServer::heardDevice()) && QTest::qWaitFor([this] { return blocks() > 10; }, 20000);
    }
    int blocks() const { return int(m_blocks.size()); }
    // Loud blocks in [from, to) (to clipped to what has been heard).
    int loudBetween(int from, int to) const
    {
        from = qBound(0, from, blocks());
        to = qBound(from, to, blocks());
        return int(std::count(m_blocks.begin() + from, m_blocks.begin() + to, true));
    }
    // Loud blocks from block `from` on.
    int loudSince(int from) const { return loudBetween(from, blocks()); }
    // The last n blocks are all silent.
    bool silentFor(int n) const { return blocks() >= n && loudSince(blocks() - n) == 0; }
    bool loudNow() const { return !m_blocks.isEmpty() && loudSince(blocks() - 5) > 0; }

    // The block playing at wall-clock time ms (past the last one heard: where it will be).
    int blockAt(qint64 ms) const
    {
        if (m_times.isEmpty())
            return 0;
        if (ms >= m_times.last())
            return blocks() - 1 + int((ms - m_times.last()) / kBlockMs);
        const auto it = std::upper_bound(m_times.begin(), m_times.end(), ms);
        return it == m_times.begin() ? 0 : int(it - m_times.begin()) - 1;
    }
    // Whether everything the device played until wall-clock time ms has been heard.
    bool heardUntil(qint64 ms) const { return !m_times.isEmpty() && m_times.last() > ms; }
    // The first loud block in [from, to), or -1.
    int firstLoud(int from, int to) const
    {
        for (int k = qMax(0, from); k < qMin(to, blocks()); ++k)
            if (m_blocks[k])
                return k;
        return -1;
    }

private:
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QList<bool> m_blocks;
    QList<qint64> m_times; // when each block began
    int m_peak = 0, m_count = 0;
};

} // namespace talvek::test

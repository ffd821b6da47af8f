#pragma once
// Every sample a PulseAudio sink plays, as its monitor gives it: 44100 Hz, 16-bit stereo,
// recorded on a thread of its own straight from the server (not through Qt Multimedia,
// which stays on the first server it met), each small piece placed on the steady clock
// when it arrived. Loud runs are measured on the samples themselves.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace talvek::test {

// A stretch of sound: frames [begin, end) of a recording.
struct LoudRun {
    qint64 begin = 0;
    qint64 end = 0;
    qint64 frames() const { return end - begin; }
};

// The steady clock in nanoseconds, as the recorder places its pieces.
inline qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class MonitorRecorder {
public:
    static constexpr int kRate = 44100;
    static constexpr int kLoud = 500;        // a sample beyond this is sound
    static constexpr int kPieceFrames = 88;  // 2 ms: how finely arrival is placed in time

    ~MonitorRecorder() { stop(); }

    // Records the monitor of sink on the server at address; false when that fails.
    bool start(const QString &address, const QByteArray &sink = "talvek_test")
    {
        stop();
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.fragsize = kPieceFrames * 4;
        attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        int error = 0;
        const QByteArray server = address.toUtf8(), monitor = sink + ".monitor";
        m_simple = pa_simple_new(server.constData(), "talvek-test", PA_STREAM_RECORD, monitor.constData(), "monitor",
                                 &spec, nullptr, &attr, &error);
        if (!m_simple)
            return false;
        m_running = true;
        m_thread = std::thread([this] { run(); });
        return true;
    }

    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
        if (m_simple)
            pa_simple_free(m_simple);
        m_simple = nullptr;
    }

    qint64 frames() const
    {
        std::lock_guard lock(m_mutex);
        return m_data.size() / 4;
    }

    // The loud runs in frames [from, to): loud samples closer than mergeMs belong to one run.
    QList<LoudRun> runs(qint64 from, qint64 to = -1, int mergeMs = 30) const
    {
        std::lock_guard lock(m_mutex);
        const qint64 all = m_data.size() / 4;
        to = to < 0 ? all : qMin(to, all);
        const qint64 merge = qint64(mergeMs) * kRate / 1000;
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        QList<LoudRun> out;
        for (qint64 i = qMax<qint64>(0, from); i < to; ++i) {
            if (qAbs(int(s[2 * i])) <= kLoud && qAbs(int(s[2 * i + 1])) <= kLoud)
                continue;
            if (!out.isEmpty() && i - out.last().end < merge)
                out.last().end = i + 1;
            else
                out.append({i, i + 1});
        }
        return out;
    }

    // Loud 20 ms blocks in frames [from, to), counted as loudBlocks() counts synthesized
    // audio: a block is loud when a sample of it lies beyond kLoud.
    int loudBlocks(qint64 from, qint64 to = -1) const
    {
        constexpr qint64 block = kRate / 50;
        std::lock_guard lock(m_mutex);
        const qint64 all = m_data.size() / 4;
        to = to < 0 ? all : qMin(to, all);
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        int loud = 0;
        for (qint64 b = qMax<qint64>(0, from); b + block <= to; b += block) {
            bool any = false;
            for (qint64 i = b; i < b + block && !any; ++i)
                any = qAbs(int(s[2 * i])) > kLoud || qAbs(int(s[2 * i + 1])) > kLoud;
            loud += any;
        }
        return loud;
    }
    // Whether the last ms of the recording are silent.
    bool silentFor(int ms) const
    {
        const qint64 n = qint64(ms) * kRate / 1000, all = frames();
        return all >= n && runs(all - n, all, 0).isEmpty();
    }

    // The loudness of each channel (root mean square) over frames [from, to).
    std::pair<double, double> levels(qint64 from, qint64 to) const
    {
        std::lock_guard lock(m_mutex);
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        to = qMin(to, qint64(m_data.size() / 4));
        double l = 0, r = 0;
        for (qint64 i = qMax<qint64>(0, from); i < to; ++i) {
            l += double(s[2 * i]) * s[2 * i];
            r += double(s[2 * i + 1]) * s[2 * i + 1];
        }
        const double n = double(qMax<qint64>(1, to - from));
        return {std::sqrt(l / n), std::sqrt(r / n)};
    }

    // When frame reached the monitor, on the steady clock (ns); -1 if not yet.
    qint64 arrivalNs(qint64 frame) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::upper_bound(m_pieceEnds.begin(), m_pieceEnds.end(), frame);
        if (it == m_pieceEnds.end())
            return -1;
        const qsizetype k = it - m_pieceEnds.begin();
        return m_pieceTimes[k] - (*it - frame) * 1000000000LL / kRate;
    }

    // Whether the recording has stopped because its server went away.
    bool broken() const { return m_broken; }

private:
    void run()
    {
        QByteArray piece(kPieceFrames * 4, '\0');
        while (m_running) {
            int error = 0;
            if (pa_simple_read(m_simple, piece.data(), size_t(piece.size()), &error) < 0) {
                m_broken = true;
                return;
            }
            const qint64 at = steadyNs();
            std::lock_guard lock(m_mutex);
            m_data += piece;
            m_pieceEnds.append(m_data.size() / 4);
            m_pieceTimes.append(at);
        }
    }

    pa_simple *m_simple = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_broken{false};
    mutable std::mutex m_mutex;
    QByteArray m_data;
    QList<qint64> m_pieceEnds;  // the frame after each piece
    QList<qint64> m_pieceTimes; // when each piece arrived
};

// The number of playback streams the server at address holds (its sink inputs), -1 when
// pactl cannot tell.
inline int sinkInputs(const QString &address)
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address);
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    int n = 0;
    for (const QByteArray &line : pactl.readAllStandardOutput().split('\n'))
        n += !line.trimmed().isEmpty();
    return n;
}

} // namespace talvek::test

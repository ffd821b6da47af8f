#include "desktop/Sound.h"

#include "desktop/PulseLibrary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace talvek::desktop {
namespace {

// The library's functions; only called once it is loaded (PulsePlayer::startLoop).
const PulseLibrary &pa() { return *pulseLibrary(); }

// The cues' gain, in 1/65536 steps, read by the device's reads.
std::atomic<int> g_gainLeft{65536};
std::atomic<int> g_gainRight{65536};

// A cue's samples: 16-bit, one or two channels, interleaved.
struct Cue {
    int rate = 0;
    int channels = 0;
    QByteArray samples;
};

// Reads an uncompressed WAV file (8 or 16 bits, mono or stereo): the format the cues are
// made in. Anything else gives nothing, which plays as silence.
std::optional<Cue> readWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = f.read(64 << 20);
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return std::nullopt;
    int format = 0, channels = 0, rate = 0, bits = 0;
    QByteArray data;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype length = qsizetype(qMin<qint64>(size, b.size() - body));
        if (id == "fmt " && length >= 16) {
            const char *p = b.constData() + body;
            format = qFromLittleEndian<quint16>(p);
            channels = qFromLittleEndian<quint16>(p + 2);
            rate = int(qFromLittleEndian<quint32>(p + 4));
            bits = qFromLittleEndian<quint16>(p + 14);
        } else if (id == "data") {
            data = b.mid(body, length);
        }
        at = body + qsizetype(size) + (size & 1);
    }
    // 1: PCM; 0xFFFE: the extensible header, which the cue tools write for PCM too
    if ((format != 1 && format != 0xFFFE) || channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
        return std::nullopt;
    Cue cue{rate, channels, {}};
    if (bits == 16) {
        cue.samples = data.left(data.size() & ~qsizetype(1));
    } else {
        cue.samples.resize(data.size() * 2);
        auto *out = reinterpret_cast<qint16 *>(cue.samples.data());
        for (qsizetype i = 0; i < data.size(); ++i)
            out[i] = qint16((int(quint8(data[i])) - 128) << 8);
    }
    return cue;
}

// The decoded cues by path. A cue is read from disk once and kept while its file keeps its
// size and time of change, so a press costs one look at the file's metadata.
class CueCache {
public:
    std::shared_ptr<const Cue> get(const QString &path)
    {
        const QFileInfo info(path);
        if (!info.isFile())
            return nullptr;
        const qint64 size = info.size();
        const qint64 changed = info.lastModified().toMSecsSinceEpoch();
        const auto it = m_cues.constFind(path);
        if (it != m_cues.cend() && it->size == size && it->changed == changed)
            return it->cue;
        if (m_cues.size() >= kMaxCues)
            m_cues.clear();
        std::shared_ptr<const Cue> cue;
        if (std::optional<Cue> read = readWav(info.absoluteFilePath()); read && !read->samples.isEmpty())
            cue = std::make_shared<const Cue>(std::move(*read));
        m_cues.insert(path, {size, changed, cue});
        return cue; // null for a file that is not a playable WAV: silence
    }

private:
    static constexpr qsizetype kMaxCues = 64; // the suite has about fifty
    struct Entry {
        qint64 size;
        qint64 changed;
        std::shared_ptr<const Cue> cue; // null: not playable
    };
    QHash<QString, Entry> m_cues;
};

// The cues straight to the PulseAudio server: one connection, made without waiting, and a
// stream of its own for each cue. The server asks for the cue's audio a short buffer at a
// time, each piece scaled by the gain of that moment, so a new gain is heard within the
// buffer's length. When all of it is written the stream is drained, and only the server's
// word that it has played the last sample releases the stream: a cue sounds to its end.
// The next play() or stop() cuts it at once (the stream is disconnected, the server drops
// what it holds).
//
// The window thread never waits for the server: every call only queues a message to it.
// A cue asked for while the connection is being made waits for it (the latest one only)
// and starts when it is ready; when the connection fails the cue is dropped, and the next
// play() tries again, so a server that comes back is used again.
class PulsePlayer : public QObject, public SoundPlayer {
public:
    explicit PulsePlayer(QObject *parent) : QObject(parent) {}

    ~PulsePlayer() override
    {
        if (!m_loop)
            return;
        {
            Locked lock(m_loop);
            m_pending.reset();
            cut();
            dropContext();
        }
        pa().pa_threaded_mainloop_stop(m_loop);
        pa().pa_threaded_mainloop_free(m_loop);
    }

    void play(const QString &path) override
    {
        std::shared_ptr<const Cue> cue = m_cache.get(path);
        if (!startLoop())
            return;
        Locked lock(m_loop);
        m_pending.reset();
        cut();
        if (!cue)
            return;
        if (m_context && pa().pa_context_get_state(m_context) == PA_CONTEXT_READY) {
            start(std::move(cue));
            return;
        }
        m_pending = std::move(cue);
        if (!m_context)
            connectContext();
    }

    void stop() override
    {
        if (!m_loop)
            return;
        Locked lock(m_loop);
        m_pending.reset();
        cut();
    }

    void setGain(double left, double right) override
    {
        g_gainLeft = int(qBound(0.0, left, 1.0) * 65536.0 + 0.5);
        g_gainRight = int(qBound(0.0, right, 1.0) * 65536.0 + 0.5);
    }

private:
    // The library, its loop thread and the connection are made at the first cue, not
    // before: a program that plays none loads none of it. False where the library is
    // missing or the loop cannot start (silence, tried once).
    bool startLoop()
    {
        if (m_loopTried)
            return m_loop != nullptr;
        m_loopTried = true;
        if (!pulseLibrary())
            return false;
        pa_threaded_mainloop *loop = pa().pa_threaded_mainloop_new();
        if (!loop)
            return false;
        pa().pa_threaded_mainloop_set_name(loop, "talvek-cues");
        if (pa().pa_threaded_mainloop_start(loop) < 0) {
            pa().pa_threaded_mainloop_free(loop);
            return false;
        }
        m_loop = loop;
        return true;
    }

    // The audio the server holds ahead of what it plays: how late a new gain is heard, and
    // how long this process may be kept from running before a cue stutters. 40 ms gave gaps
    // in a tone on a busy machine; 120 ms still lets a gain change act within a blink.
    static constexpr int kBufferMs = 120;

    struct Locked {
        explicit Locked(pa_threaded_mainloop *loop) : loop(loop) { pa().pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa().pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop *loop;
    };

    // One cue on its way to the server.
    struct Stream {
        PulsePlayer *player;
        pa_stream *stream;
        std::shared_ptr<const Cue> cue;
        qint64 frame = 0;                // the next frame to write
        pa_operation *drain = nullptr;   // the wait for the last sample, once all is written
        bool cut = false;                // cut before the server confirmed it: ends when it does
    };

    // The calls below run with the loop's lock held: from the window thread under Locked,
    // or as the loop's callbacks.

    void connectContext()
    {
        m_context = pa().pa_context_new(pa().pa_threaded_mainloop_get_api(m_loop), "Talvek");
        if (!m_context)
            return;
        pa().pa_context_set_state_callback(m_context, &PulsePlayer::onContextState, this);
        // the server named by PULSE_SERVER or the session's; never start one of our own
        if (pa().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            dropContext();
    }

    void dropContext()
    {
        if (!m_context)
            return;
        pa_context *context = std::exchange(m_context, nullptr);
        pa().pa_context_set_state_callback(context, nullptr, nullptr);
        pa().pa_context_disconnect(context);
        pa().pa_context_unref(context);
    }

    static void onContextState(pa_context *context, void *self)
    {
        auto *player = static_cast<PulsePlayer *>(self);
        switch (pa().pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (player->m_pending)
                player->start(std::exchange(player->m_pending, nullptr));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // the server is gone (or never was): the cue goes with it, the next play() connects anew
            player->m_pending.reset();
            player->cut();
            player->dropContext();
            break;
        default:
            break;
        }
    }

    void start(std::shared_ptr<const Cue> cue)
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(cue->rate), 2};
        pa_stream *stream = pa().pa_stream_new(m_context, "Signal", &spec, nullptr);
        if (!stream)
            return;
        auto *s = new Stream{this, stream, std::move(cue)};
        pa().pa_stream_set_state_callback(stream, &PulsePlayer::onStreamState, s);
        pa().pa_stream_set_write_callback(stream, &PulsePlayer::onWrite, s);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa().pa_usec_to_bytes(pa_usec_t(kBufferMs) * 1000, &spec));
        attr.prebuf = uint32_t(-1); // as much as the first write brings: it starts at once
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(-1);
        m_current = s;
        if (pa().pa_stream_connect_playback(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            m_current = nullptr;
            pa().pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa().pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa().pa_stream_unref(stream);
            delete s;
        }
    }

    // The server wants bytes more of the cue.
    static void onWrite(pa_stream *stream, size_t bytes, void *data)
    {
        auto *s = static_cast<Stream *>(data);
        if (s->cut)
            return;
        const Cue &cue = *s->cue;
        const qint64 frames = qint64(cue.samples.size()) / 2 / cue.channels;
        const qint64 n = qMin<qint64>(qint64(bytes) / 4, frames - s->frame);
        if (n > 0) {
            void *buffer = nullptr;
            size_t size = size_t(n) * 4;
            if (pa().pa_stream_begin_write(stream, &buffer, &size) < 0 || !buffer)
                return;
            const qint64 count = qMin<qint64>(n, qint64(size) / 4);
            const auto *in = reinterpret_cast<const qint16 *>(cue.samples.constData()) + s->frame * cue.channels;
            auto *out = static_cast<qint16 *>(buffer);
            const qint64 left = g_gainLeft, right = g_gainRight;
            const bool stereo = cue.channels == 2;
            for (qint64 i = 0; i < count; ++i) {
                const qint64 l = stereo ? in[2 * i] : in[i];
                const qint64 r = stereo ? in[2 * i + 1] : in[i];
                out[2 * i] = qint16((l * left) >> 16);
                out[2 * i + 1] = qint16((r * right) >> 16);
            }
            if (pa().pa_stream_write(stream, buffer, size_t(count) * 4, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            s->frame += count;
        }
        if (s->frame >= frames && !s->drain)
            s->drain = pa().pa_stream_drain(stream, &PulsePlayer::onDrained, s);
    }

    // The server has played the cue's last sample (or the stream is going).
    static void onDrained(pa_stream *, int success, void *data)
    {
        auto *s = static_cast<Stream *>(data);
        pa().pa_operation_unref(std::exchange(s->drain, nullptr));
        if (success)
            s->player->release(s);
    }

    static void onStreamState(pa_stream *stream, void *data)
    {
        auto *s = static_cast<Stream *>(data);
        const pa_stream_state_t state = pa().pa_stream_get_state(stream);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED || (state == PA_STREAM_READY && s->cut))
            s->player->release(s);
    }

    // Cuts the cue that sounds.
    void cut()
    {
        if (m_current)
            release(m_current);
    }

    // Ends a cue's stream: the server drops whatever of it is left. A stream the server
    // has not yet confirmed cannot be disconnected: it is left to be ended the moment it
    // is, and nothing is written to it.
    void release(Stream *s)
    {
        if (m_current == s)
            m_current = nullptr;
        if (s->drain) {
            pa().pa_operation_cancel(s->drain);
            pa().pa_operation_unref(std::exchange(s->drain, nullptr));
        }
        const pa_stream_state_t state = pa().pa_stream_get_state(s->stream);
        if (state == PA_STREAM_UNCONNECTED || state == PA_STREAM_CREATING) {
            s->cut = true;
            return;
        }
        pa().pa_stream_set_state_callback(s->stream, nullptr, nullptr);
        pa().pa_stream_set_write_callback(s->stream, nullptr, nullptr);
        if (state == PA_STREAM_READY)
            pa().pa_stream_disconnect(s->stream);
        pa().pa_stream_unref(s->stream);
        delete s;
    }

    pa_threaded_mainloop *m_loop = nullptr;
    bool m_loopTried = false;                 // startLoop() ran: no second try after a failure
    pa_context *m_context = nullptr;
    Stream *m_current = nullptr;              // the cue that sounds, at most one
    std::shared_ptr<const Cue> m_pending;     // the cue waiting for the connection
    CueCache m_cache;                         // the window thread's
};

// Stands in when there is no application object to hang a player on.
class SilentPlayer : public SoundPlayer {
public:
    void play(const QString &) override {}
    void stop() override {}
    void setGain(double, double) override {}
};

QPointer<PulsePlayer> g_real;

} // namespace

SoundPlayer &SoundPlayer::real()
{
    if (!g_real) {
        if (!QCoreApplication::instance()) {
            static SilentPlayer silent;
            return silent;
        }
        g_real = new PulsePlayer(QCoreApplication::instance());
    }
    return *g_real;
}

} // namespace talvek::desktop

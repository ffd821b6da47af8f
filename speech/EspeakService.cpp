#include "speech/EspeakService.h"

#include <QCoreApplication>

#include <atomic>
#include <utility>

namespace talvek::speech {

namespace {

// The process's speech gain, in 1/65536 steps, read by the device's reads.
std::atomic<int> g_gainLeft{65536};
std::atomic<int> g_gainRight{65536};

int toSteps(double gain) { return int(qBound(0.0, gain, 1.0) * 65536.0 + 0.5); }

} // namespace

void EspeakService::setGain(double left, double right)
{
    g_gainLeft = toSteps(left);
    g_gainRight = toSteps(right);
}

std::pair<double, double> speechGain() { return {g_gainLeft / 65536.0, g_gainRight / 65536.0}; }

PcmSource::PcmSource(EspeakChannel *channel, QObject *parent) : QIODevice(parent), m_channel(channel)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void PcmSource::append(const QByteArray &pcm)
{
    // drop what has been read before the buffer grows again
    if (m_read > (1 << 20)) {
        m_data.remove(0, m_read);
        m_read = 0;
    }
    m_data += pcm;
    emit readyRead();
}

void PcmSource::detach()
{
    m_channel = nullptr;
    m_data.clear();
    m_read = 0;
}

qint64 PcmSource::readData(char *data, qint64 maxSize)
{
    if (!m_channel)
        return 0;
    // whole stereo frames of 16-bit samples: each mono sample once per output channel
    const qint64 samples = qMin(maxSize / 4, pending() / 2);
    if (samples <= 0)
        return 0;
    const qint64 n = samples * 2; // mono bytes taken
    const int left = g_gainLeft, right = g_gainRight;
    const auto *in = reinterpret_cast<const qint16 *>(m_data.constData() + m_read);
    auto *out = reinterpret_cast<qint16 *>(data);
    for (qint64 i = 0; i < samples; ++i) {
        const qint64 s = in[i];
        out[2 * i] = qint16((s * left) >> 16);
        out[2 * i + 1] = qint16((s * right) >> 16);
    }
    m_read += n;
    m_consumed += n;
    m_channel->consumed(this);
    return samples * 4;
}

EspeakChannel::EspeakChannel(QObject *parent)
    : SpeechChannel(parent), m_link(std::make_shared<Link>())
{
    m_link->target = this;
}

EspeakChannel::~EspeakChannel()
{
    {
        // the worker posts nothing more to this channel
        std::lock_guard lock(m_link->mutex);
        m_link->target = nullptr;
    }
    cancelJob();
    // The stream outlives the channel by a turn of the event loop: deleted here, its nested
    // event loop would run inside this destructor.
    releaseSink();
    // What was queued for this channel (audio, words, a device read) is dropped now, not
    // in QObject's destructor, so nothing of it can reach a channel half gone.
    QCoreApplication::removePostedEvents(this);
}

void EspeakChannel::cancelJob()
{
    if (m_job)
        EspeakEngine::instance().cancel(*m_job);
    m_job.reset();
}

bool EspeakChannel::openSink()
{
    // a device that failed before is tried again: it may be back
    // (the mono audio with the left and right gain: two channels)
    // (no parent: the channel's end must not delete it, see releaseSink())
    AudioStream *sink = openAudioStream(EspeakEngine::instance().sampleRate(), 2, kDeviceBufferMs, nullptr);
    if (!sink)
        return false;
    auto *source = new PcmSource(this, sink);
    if (!sink->start(source)) {
        // the device went away: this text goes on without sound
        retire(sink, source);
        return false;
    }
    sink->stateChanged = [this, sink](AudioStream::State state) {
        if (sink == m_sink)
            onSinkState(state);
    };
    m_sink = sink;
    m_source = source;
    return true;
}

void EspeakChannel::releaseSink()
{
    if (!m_sink)
        return;
    AudioStream *sink = std::exchange(m_sink, nullptr);
    PcmSource *source = std::exchange(m_source, nullptr);
    // the caller may be inside one of this sink's reports
    retire(sink, source);
}

void EspeakChannel::retire(AudioStream *sink, PcmSource *source)
{
    sink->stateChanged = nullptr;
    if (source)
        source->detach();
    sink->stop(); // runs no events; only the sink's destructor does
    sink->setParent(nullptr);
    sink->deleteLater();
}

void EspeakChannel::speak(const SpeechRequest &request)
{
    stop();
    if (request.text.trimmed().isEmpty())
        return;
    const quint64 generation = ++m_generation;
    m_speaking = true;
    m_synthDone = false;
    m_bytes = 0;
    const bool device = openSink();
    auto link = m_link;
    m_job = EspeakEngine::instance().submit(
        request.text, request.settings,
        [link, generation](SynthChunk &&c) {
            std::lock_guard lock(link->mutex);
            if (EspeakChannel *target = link->target)
                QMetaObject::invokeMethod(
                    target, [target, generation, c = std::move(c)]() mutable { target->onChunk(generation, std::move(c)); },
                    Qt::QueuedConnection);
        },
        device);
}

void EspeakChannel::onChunk(quint64 generation, SynthChunk chunk)
{
    if (generation != m_generation || !m_speaking)
        return;
    // a receiver of a signal may stop this request or start another
    if (!chunk.pcm.isEmpty()) {
        m_bytes += chunk.pcm.size();
        emit audio(m_bytes);
        if (generation != m_generation)
            return;
    }
    if (m_sink) {
        m_words += chunk.words;
        if (!chunk.pcm.isEmpty())
            m_source->append(chunk.pcm);
        onConsumed();
    } else {
        for (const EngineWord &w : chunk.words) {
            emit word(w.position, w.length);
            if (generation != m_generation)
                return;
        }
    }
    if (generation != m_generation)
        return;
    if (chunk.last) {
        m_synthDone = true;
        m_job.reset();
        checkEnd();
    }
}

void EspeakChannel::consumed(PcmSource *source)
{
    // Called inside the device's read: whoever hears of a word may stop or restart this
    // channel, which must not happen while the device is reading.
    if (source != m_source || m_consumedQueued)
        return;
    m_consumedQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_consumedQueued = false;
        onConsumed();
    }, Qt::QueuedConnection);
}

void EspeakChannel::onConsumed()
{
    if (!m_source || !m_speaking)
        return;
    if (m_job)
        EspeakEngine::instance().played(*m_job, m_source->consumed());
    const quint64 generation = m_generation;
    while (!m_words.isEmpty() && m_words.first().byteOffset <= m_source->consumed()) {
        const EngineWord w = m_words.takeFirst();
        emit word(w.position, w.length);
        if (generation != m_generation)
            return; // a receiver started something else
    }
}

void EspeakChannel::onSinkState(AudioStream::State state)
{
    if (state == AudioStream::State::Stopped && m_sink->failed() && m_speaking)
        dropDevice();
    else
        checkEnd();
}

void EspeakChannel::dropDevice()
{
    // The device failed while speaking: the rest of the request goes on silently.
    releaseSink();
    if (m_job)
        EspeakEngine::instance().played(*m_job, 0, false);
    const quint64 generation = m_generation;
    while (!m_words.isEmpty()) {
        const EngineWord w = m_words.takeFirst();
        emit word(w.position, w.length);
        if (generation != m_generation)
            return;
    }
    checkEnd();
}

void EspeakChannel::checkEnd()
{
    if (!m_speaking || !m_synthDone)
        return;
    if (m_sink && (m_source->pending() > 0 || m_sink->state() == AudioStream::State::Active || m_paused))
        return;
    m_speaking = false;
    m_paused = false;
    m_words.clear();
    releaseSink();
    emit finished();
}

void EspeakChannel::stop()
{
    cancelJob();
    ++m_generation;
    m_speaking = false;
    m_paused = false;
    m_synthDone = false;
    m_words.clear();
    releaseSink();
}

void EspeakChannel::pause()
{
    if (!m_speaking || m_paused)
        return;
    m_paused = true;
    if (m_sink)
        m_sink->suspend();
}

void EspeakChannel::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (m_sink)
        m_sink->resume();
    checkEnd();
}

} // namespace talvek::speech

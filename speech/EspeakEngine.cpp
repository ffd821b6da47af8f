#include "speech/EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace talvek::speech {

struct EspeakEngine::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool quit = false;
    int rate = -1;
    QList<VoiceInfo> voiceList;
    std::thread thread;

    void post(std::function<void()> task)
    {
        {
            std::lock_guard lock(mutex);
            tasks.push_back(std::move(task));
        }
        wake.notify_one();
    }

    template<typename F>
    auto call(F f) -> decltype(f())
    {
        auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
        auto result = task->get_future();
        post([task] { (*task)(); });
        return result.get();
    }

    void run()
    {
        init();
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return quit || !tasks.empty(); });
                if (quit && tasks.empty())
                    break;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
        if (rate > 0)
            espeak_Terminate();
    }

    void init();
    void synth(Job &job);
};

namespace {

int g_rate = 0; // the engine's sample rate, read on the worker thread only

int clampInt(double v, int lo, int hi) { return int(qBound(double(lo), v, double(hi))); }

// Pitch slider (15..400 Hz, 50 normal) to espeak's pitch (0..100, 50 normal).
int pitchOf(int hz)
{
    return hz <= 50 ? clampInt((hz - 15) * 50.0 / 35.0, 0, 50) : clampInt(50 + (hz - 50) * 50.0 / 350.0, 50, 100);
}
// Base pitch slider (10..300 Hz, 10 normal) to espeak's pitch range (0..100, 50 normal).
int rangeOf(int hz) { return clampInt(50 + (hz - 10) * 50.0 / 290.0, 0, 100); }

int synthCallback(short *wav, int numSamples, espeak_EVENT *events)
{
    auto *job = events ? static_cast<EspeakEngine::Job *>(events->user_data) : nullptr;
    if (!job)
        return 0;
    if (job->cancelled.load())
        return 1;
    SynthChunk chunk;
    const int rate = g_rate;
    for (espeak_EVENT *e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type != espeakEVENT_WORD)
            continue;
        // text_position counts code points from 1
        const int first = e->text_position - 1;
        const int last = first + e->length; // exclusive
        const auto &map = job->charIndex;
        if (first < 0 || first >= map.size() - 1)
            continue;
        EngineWord w;
        w.position = map[first];
        w.length = map[qBound(first, last, int(map.size()) - 1)] - w.position;
        w.byteOffset = qint64(e->audio_position) * rate / 1000 * 2;
        chunk.words.append(w);
    }
    if (wav && numSamples > 0) {
        chunk.pcm = QByteArray(reinterpret_cast<const char *>(wav), numSamples * 2);
        if (!job->echo.isEmpty()) {
            auto *s = reinterpret_cast<qint16 *>(chunk.pcm.data());
            for (int i = 0; i < numSamples; ++i) {
                const double y = s[i] + job->echoLevel * job->echo[job->echoPos];
                s[i] = qint16(qBound(-32768.0, y, 32767.0));
                job->echo[job->echoPos] = s[i];
                job->echoPos = (job->echoPos + 1) % job->echo.size();
            }
        }
        job->bytes += chunk.pcm.size();
    }
    if (!chunk.pcm.isEmpty() || !chunk.words.isEmpty())
        job->deliver(std::move(chunk));
    return job->cancelled.load() ? 1 : 0;
}

} // namespace

void EspeakEngine::Worker::init()
{
    rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, 0);
    if (rate <= 0) {
        rate = -1;
        return;
    }
    g_rate = rate;
    espeak_SetSynthCallback(synthCallback);
    for (const espeak_VOICE **v = espeak_ListVoices(nullptr); v && *v; ++v) {
        const QString id = QString::fromUtf8((*v)->identifier);
        if (id.startsWith(QLatin1String("mb/")))
            continue; // MBROLA voices need a program that is not part of the suite
        VoiceInfo info;
        info.name = QString::fromUtf8((*v)->name);
        info.identifier = id;
        // languages: a priority byte, then a language name, repeated; take the first
        if ((*v)->languages && (*v)->languages[0])
            info.language = QString::fromUtf8((*v)->languages + 1);
        voiceList.append(info);
    }
    if (espeak_SetVoiceByName("de") != EE_OK)
        espeak_SetVoiceByName("default");
}

void EspeakEngine::Worker::synth(Job &job)
{
    if (job.cancelled.load() || rate <= 0 || job.text.trimmed().isEmpty()) {
        SynthChunk end;
        end.last = true;
        job.deliver(std::move(end));
        return;
    }
    const VoiceSettings &s = job.settings;
    QString voice = resolveVoiceName(s.voiceTag, voiceList);
    if (s.roughnessPercent >= 50 && !voice.contains(QLatin1Char('+')))
        voice += QStringLiteral("+croak");
    if (espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK
        && espeak_SetVoiceByName(voice.section(QLatin1Char('+'), 0, 0).toUtf8().constData()) != EE_OK)
        espeak_SetVoiceByName("de");
    espeak_SetParameter(espeakRATE, clampInt(175.0 * s.speedPercent / 100.0, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
    espeak_SetParameter(espeakPITCH, pitchOf(s.pitchHz), 0);
    espeak_SetParameter(espeakRANGE, rangeOf(s.basePitchHz), 0);
    espeak_SetParameter(espeakVOLUME, clampInt(s.volumePercent, 0, 200), 0);
    espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);

    const int delay = int(s.echoMs * rate / 1000.0);
    if (delay > 0 && delay < rate * 2 && s.echoLevel > 0) {
        job.echo = QVector<qint16>(delay, 0);
        job.echoLevel = qBound(0.0, s.echoLevel, 0.9);
    }

    // espeak reads wide characters; keep where each code point lies in the QString
    const std::wstring wide = job.text.toStdWString();
    job.charIndex.reserve(int(wide.size()) + 1);
    int q = 0;
    for (wchar_t c : wide) {
        job.charIndex.append(q);
        q += c > 0xFFFF ? 2 : 1;
    }
    job.charIndex.append(q);

    espeak_Synth(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0,
                 espeakCHARS_WCHAR | espeakENDPAUSE, nullptr, &job);
    SynthChunk end;
    end.last = true;
    job.deliver(std::move(end));
}

EspeakEngine::EspeakEngine() : d(std::make_unique<Worker>())
{
    d->thread = std::thread([w = d.get()] { w->run(); });
}

EspeakEngine::~EspeakEngine()
{
    {
        std::lock_guard lock(d->mutex);
        d->quit = true;
    }
    d->wake.notify_one();
    if (d->thread.joinable())
        d->thread.join();
}

EspeakEngine &EspeakEngine::instance()
{
    static EspeakEngine engine;
    return engine;
}

bool EspeakEngine::available() { return sampleRate() > 0; }

int EspeakEngine::sampleRate()
{
    // init() runs first on the worker; the rate is fixed afterwards
    static std::atomic<int> cached{0};
    int rate = cached.load();
    if (rate == 0) {
        rate = d->call([w = d.get()] { return w->rate; });
        cached.store(rate);
    }
    return rate;
}

QList<VoiceInfo> EspeakEngine::voices()
{
    return d->call([w = d.get()] { return w->voiceList; });
}

std::shared_ptr<EspeakEngine::Job> EspeakEngine::submit(const QString &text, const VoiceSettings &settings,
                                                        std::function<void(SynthChunk &&)> deliver)
{
    auto job = std::make_shared<Job>();
    job->text = text;
    job->settings = settings;
    job->deliver = std::move(deliver);
    d->post([w = d.get(), job] { w->synth(*job); });
    return job;
}

EspeakEngine::Result EspeakEngine::synthesize(const QString &text, const VoiceSettings &settings)
{
    auto result = std::make_shared<Result>();
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    submit(text, settings, [result, done](SynthChunk &&c) {
        result->pcm += c.pcm;
        result->words += c.words;
        if (c.last)
            done->set_value();
    });
    finished.wait();
    return std::move(*result);
}

} // namespace talvek::speech

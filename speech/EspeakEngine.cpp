#include "speech/EspeakEngine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <dlfcn.h>

#include <condition_variable>
#include <cwctype>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

static_assert(talvek::speech::EspeakEngine::kNormalRate == espeakRATE_NORMAL);

namespace talvek::speech {

namespace {

// Segments of a long text: cut after a sentence or line end once kSegmentMin characters
// are reached, at a blank when no sentence ends before kSegmentMax.
constexpr int kSegmentMin = 100;
constexpr int kSegmentMax = 400;

int g_rate = 0; // the engine's sample rate, read on the worker thread only

// libespeak-ng, loaded by the engine's worker when it starts rather than linked: a
// program's start maps none of it (nor the sound libraries it brings), and the window
// thread never waits for the loading. Its members are espeak's functions of the same names
// without "espeak_" in front.
struct EspeakLibrary {
    decltype(&::espeak_Initialize) Initialize;
    decltype(&::espeak_Info) Info;
    decltype(&::espeak_SetSynthCallback) SetSynthCallback;
    decltype(&::espeak_ListVoices) ListVoices;
    decltype(&::espeak_SetVoiceByName) SetVoiceByName;
    decltype(&::espeak_ng_SetVoiceByFile) ng_SetVoiceByFile;
    decltype(&::espeak_SetParameter) SetParameter;
    decltype(&::espeak_Synth) Synth;
    decltype(&::espeak_Terminate) Terminate;
};

constexpr char kEspeakLibraryFile[] = "libespeak-ng.so.1";

// The library, loaded at the first call (the worker thread); null where it cannot be
// loaded. Never unloaded.
const EspeakLibrary *espeakLibrary()
{
    static const EspeakLibrary *const library = []() -> const EspeakLibrary * {
        void *handle = ::dlopen(kEspeakLibraryFile, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            qWarning("speech: %s cannot be loaded: %s", kEspeakLibraryFile, ::dlerror());
            return nullptr;
        }
        static EspeakLibrary table;
        bool complete = true;
        const auto resolve = [&](auto &member, const char *name) {
            member = reinterpret_cast<std::remove_reference_t<decltype(member)>>(::dlsym(handle, name));
            if (!member) {
                qWarning("speech: %s lacks %s", kEspeakLibraryFile, name);
                complete = false;
            }
        };
        resolve(table.Initialize, "espeak_Initialize");
        resolve(table.Info, "espeak_Info");
        resolve(table.SetSynthCallback, "espeak_SetSynthCallback");
        resolve(table.ListVoices, "espeak_ListVoices");
        resolve(table.SetVoiceByName, "espeak_SetVoiceByName");
        resolve(table.ng_SetVoiceByFile, "espeak_ng_SetVoiceByFile");
        resolve(table.SetParameter, "espeak_SetParameter");
        resolve(table.Synth, "espeak_Synth");
        resolve(table.Terminate, "espeak_Terminate");
        return complete ? &table : nullptr;
    }();
    return library;
}

// The loaded library's table, once init() has found it (worker thread only).
const EspeakLibrary *g_espeak = nullptr;

int clampInt(double v, int lo, int hi) { return int(qBound(double(lo), v, double(hi))); }

// The voice tags' settings in espeak's terms. What espeak cannot do: speak slower than 80
// words a minute (a speed under 46 % is held there), louder than its volume 200 (a volume
// over 200 % is held there), take pitches in Hz (they map onto its 0..100 scales), take
// roughness finer than its steps 2..7. Echo is not espeak's: it is laid on the audio here.

// Pitch slider (15..400 Hz, 50 normal) to espeak's pitch (0..100, 50 normal).
int pitchOf(int hz)
{
    return hz <= 50 ? clampInt((hz - 15) * 50.0 / 35.0, 0, 50) : clampInt(50 + (hz - 50) * 50.0 / 350.0, 50, 100);
}
// Base pitch slider (10..300 Hz, 10 normal) to espeak's pitch range (0..100, 50 normal).
int rangeOf(int hz) { return clampInt(50 + (hz - 10) * 50.0 / 290.0, 0, 100); }
// Roughness (0..250 %) to espeak's roughness (0..7, voices have 2); -1 keeps the voice's.
int roughnessOf(int percent) { return percent <= 0 ? -1 : clampInt(2 + qRound(percent * 5.0 / 250.0), 2, 7); }

bool isSentenceEnd(wchar_t c) { return c == L'.' || c == L'!' || c == L'?' || c == L';' || c == L':'; }

// The end (exclusive) of the segment that starts at from; pauseAtEnd tells whether it
// ends a sentence, a line or the text.
int segmentEnd(const std::wstring &w, int from, bool &pauseAtEnd)
{
    const int n = int(w.size());
    pauseAtEnd = true;
    if (n - from <= kSegmentMax)
        return n;
    for (int i = from + kSegmentMin; i < from + kSegmentMax; ++i) {
        if (w[i] == L'\n' || w[i] == L'\r')
            return i + 1;
        if (isSentenceEnd(w[i]) && std::iswspace(w[i + 1]))
            return i + 1;
    }
    pauseAtEnd = false;
    for (int i = from + kSegmentMax; i > from + kSegmentMin; --i)
        if (std::iswspace(w[i]))
            return i;
    return from + kSegmentMax;
}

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
        // text_position counts code points of the segment from 1
        const int first = job->segmentChar + e->text_position - 1;
        const int last = first + e->length; // exclusive
        const auto &map = job->charIndex;
        if (first < job->segmentChar || first >= map.size() - 1)
            continue;
        EngineWord w;
        w.position = map[first];
        w.length = map[qBound(first, last, int(map.size()) - 1)] - w.position;
        w.byteOffset = job->segmentBytes + qint64(e->audio_position) * rate / 1000 * 2;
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

struct EspeakEngine::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::deque<std::shared_ptr<Job>> jobs; // waiting for their next segment, in turn
    bool quit = false;
    quint64 serials = 0;
    int rate = -1;
    QString dataPath;
    QList<VoiceInfo> voiceList;
    QString voiceFiles; // folder of the voice files made for roughness
    quint64 applied = 0; // the job whose settings the engine holds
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

    // A job that may go on now (cancelled ones too, to be ended), taken out of the queue.
    std::shared_ptr<Job> takeRunnable()
    {
        const qint64 ahead = qint64(qMax(rate, 8000)) * 2 * kAheadSeconds;
        for (auto it = jobs.begin(); it != jobs.end(); ++it) {
            Job &j = **it;
            if (quit || j.cancelled.load() || !j.paced.load() || j.bytes - j.played.load() < ahead) {
                auto job = std::move(*it);
                jobs.erase(it);
                return job;
            }
        }
        return nullptr;
    }

    void run()
    {
        init();
        for (;;) {
            std::function<void()> task;
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex);
                for (;;) {
                    if (!tasks.empty()) {
                        task = std::move(tasks.front());
                        tasks.pop_front();
                        break;
                    }
                    if ((job = takeRunnable()) || quit)
                        break;
                    wake.wait(lock);
                }
            }
            if (task) {
                task();
            } else if (job) {
                if (step(*job)) {
                    SynthChunk end;
                    end.last = true;
                    job->deliver(std::move(end));
                } else {
                    std::lock_guard lock(mutex);
                    jobs.push_back(std::move(job));
                }
            } else {
                break; // quit, nothing left
            }
        }
        if (!voiceFiles.isEmpty())
            QDir(voiceFiles).removeRecursively();
        if (rate > 0)
            g_espeak->Terminate();
    }

    void init();
    bool setVoice(const QString &name);
    QString voiceFile(const QString &voice, int roughness);
    void apply(Job &job);
    bool step(Job &job); // one segment; true when the job has ended
};

void EspeakEngine::Worker::init()
{
    g_espeak = espeakLibrary();
    if (!g_espeak)
        return; // rate stays -1: nothing is ever spoken
    rate = g_espeak->Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 100, nullptr, 0);
    if (rate <= 0) {
        rate = -1;
        return;
    }
    g_rate = rate;
    const char *path = nullptr;
    g_espeak->Info(&path);
    dataPath = path ? QString::fromLocal8Bit(path) : QString();
    g_espeak->SetSynthCallback(synthCallback);
    for (const espeak_VOICE **v = g_espeak->ListVoices(nullptr); v && *v; ++v) {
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
    if (g_espeak->SetVoiceByName("de") != EE_OK)
        g_espeak->SetVoiceByName("default");
}

bool EspeakEngine::Worker::setVoice(const QString &name)
{
    return !name.isEmpty() && g_espeak->SetVoiceByName(name.toUtf8().constData()) == EE_OK;
}

// espeak takes roughness only from a voice file: one is written (once per voice and
// degree) from the voice's language file, its variant and the roughness.
QString EspeakEngine::Worker::voiceFile(const QString &voice, int roughness)
{
    if (dataPath.isEmpty())
        return QString();
    const QString base = voice.section(QLatin1Char('+'), 0, 0);
    const QString variant = voice.section(QLatin1Char('+'), 1);
    QString identifier;
    for (const VoiceInfo &v : voiceList)
        if (base == v.identifier || base == v.language) {
            identifier = v.identifier;
            break;
        }
    QFile language(dataPath + QStringLiteral("/lang/") + identifier);
    if (identifier.isEmpty() || !language.open(QIODevice::ReadOnly))
        return QString();
    QByteArray content = language.read(1 << 16) + '\n';
    if (!variant.isEmpty()) {
        QFile v(dataPath + QStringLiteral("/voices/!v/") + variant);
        if (v.open(QIODevice::ReadOnly))
            for (const QByteArray &line : v.read(1 << 16).split('\n'))
                if (!line.trimmed().startsWith("language") && !line.trimmed().startsWith("name"))
                    content += line + '\n';
    }
    content += "roughness " + QByteArray::number(roughness) + '\n';

    // espeak takes the voice file's name in lower case and of some 60 characters at most:
    // a fresh folder of such a name, removed when the engine ends
    if (voiceFiles.isEmpty()) {
        QString tmp = QDir::tempPath();
        if (tmp.size() > 24 || tmp != tmp.toLower())
            tmp = QStringLiteral("/tmp");
        for (int i = 0; i < 10 && voiceFiles.isEmpty(); ++i) {
            const QString dir = tmp + QStringLiteral("/tv-") + QString::number(QRandomGenerator::global()->generate(), 36);
            if (QDir().mkdir(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                voiceFiles = dir;
        }
    }
    if (voiceFiles.isEmpty())
        return QString();
    const QString path = voiceFiles + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex().left(8));
    QFile out(path);
    if (out.open(QIODevice::ReadOnly) && out.readAll() == content)
        return path;
    out.close();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(content) != content.size())
        return QString();
    return path;
}

void EspeakEngine::Worker::apply(Job &job)
{
    applied = job.serial;
    const VoiceSettings &s = job.settings;
    QString voice = resolveVoiceName(s.voiceTag, voiceList);
    if (const int rough = roughnessOf(s.roughnessPercent); rough >= 0) {
        const QString file = voiceFile(voice, rough);
        if (!file.isEmpty() && g_espeak->ng_SetVoiceByFile(QFile::encodeName(file).constData()) == ENS_OK)
            voice = file;
    }
    if (!voice.startsWith(QLatin1Char('/')) && !setVoice(voice)) {
        voice = voice.section(QLatin1Char('+'), 0, 0);
        if (!setVoice(voice)) {
            voice = QStringLiteral("de");
            setVoice(voice);
        }
    }
    job.voice = voice;
    g_espeak->SetParameter(espeakRATE, clampInt(double(kNormalRate) * s.speedPercent / 100.0, espeakRATE_MINIMUM, espeakRATE_MAXIMUM), 0);
    g_espeak->SetParameter(espeakPITCH, pitchOf(s.pitchHz), 0);
    g_espeak->SetParameter(espeakRANGE, rangeOf(s.basePitchHz), 0);
    g_espeak->SetParameter(espeakVOLUME, clampInt(s.volumePercent, 0, 200), 0);
    g_espeak->SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
}

bool EspeakEngine::Worker::step(Job &job)
{
    if (job.cancelled.load() || rate <= 0)
        return true;
    if (!job.started) {
        job.started = true;
        if (job.text.trimmed().isEmpty())
            return true;
        // espeak reads wide characters; keep where each code point lies in the QString
        job.wide = job.text.toStdWString();
        job.charIndex.reserve(int(job.wide.size()) + 1);
        int q = 0;
        for (wchar_t c : job.wide) {
            job.charIndex.append(q);
            q += c > 0xFFFF ? 2 : 1;
        }
        job.charIndex.append(q);
        const VoiceSettings &s = job.settings;
        const int delay = int(s.echoMs * rate / 1000.0);
        if (delay > 0 && delay < rate * 2 && s.echoLevel > 0) {
            job.echo = QVector<qint16>(delay, 0);
            job.echoLevel = qBound(0.0, s.echoLevel, 0.9);
        }
    }
    if (applied != job.serial)
        apply(job);

    bool pauseAtEnd = true;
    const int from = job.nextChar;
    const int to = segmentEnd(job.wide, from, pauseAtEnd);
    job.segmentChar = from;
    job.segmentBytes = job.bytes;
    const std::wstring segment = job.wide.substr(size_t(from), size_t(to - from));
    bool blank = true;
    for (wchar_t c : segment)
        blank = blank && std::iswspace(c);
    if (!blank)
        g_espeak->Synth(segment.c_str(), (segment.size() + 1) * sizeof(wchar_t), 0, POS_CHARACTER, 0,
                     espeakCHARS_WCHAR | (pauseAtEnd ? espeakENDPAUSE : 0), nullptr, &job);
    job.nextChar = to;
    return job.cancelled.load() || to >= int(job.wide.size());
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
        for (auto &job : d->jobs)
            job->cancelled.store(true);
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
                                                        std::function<void(SynthChunk &&)> deliver, bool paced)
{
    auto job = std::make_shared<Job>();
    job->text = text;
    job->settings = settings;
    job->deliver = std::move(deliver);
    job->paced.store(paced);
    {
        std::lock_guard lock(d->mutex);
        job->serial = ++d->serials;
        d->jobs.push_back(job);
    }
    d->wake.notify_one();
    return job;
}

void EspeakEngine::cancel(Job &job)
{
    {
        std::lock_guard lock(d->mutex);
        job.cancelled.store(true);
    }
    d->wake.notify_one();
}

void EspeakEngine::played(Job &job, qint64 bytes, bool paced)
{
    {
        std::lock_guard lock(d->mutex);
        job.played.store(bytes);
        job.paced.store(paced);
    }
    d->wake.notify_one();
}

EspeakEngine::Result EspeakEngine::synthesize(const QString &text, const VoiceSettings &settings)
{
    auto result = std::make_shared<Result>();
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    auto job = submit(text, settings, [result, done](SynthChunk &&c) {
        result->pcm += c.pcm;
        result->words += c.words;
        if (c.last)
            done->set_value();
    });
    finished.wait();
    result->voice = job->voice;
    return std::move(*result);
}

} // namespace talvek::speech

/*
 * Replaces sound with bookkeeping: speak() records the text with its words and a made-up amount of
 * audio, and signals them all before it returns. No clock runs here, so a channel then counts as
 * speaking until stop(), finish() or a new text ends it. The channels write into the records and
 * the log of the service that opened them, so it has to outlive their use.
 */
#include "speech/TestSpeech.h"

namespace talvek::speech {

// The loop runs one step past the end, so that a word closing the text is appended too: "Hi du"
// gives {0, 2} and {3, 2}.
QList<WordEvent> splitWords(const QString &text)
{
    QList<WordEvent> words;
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size() && text[i].isLetterOrNumber();
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            words.append({start, i - start});
            start = -1;
        }
    }
    return words;
}

TestSpeechChannel::TestSpeechChannel(TestSpeechService *service, QObject *parent)
    : SpeechChannel(parent), m_service(service)
{
}

void TestSpeechChannel::speak(const SpeechRequest &request)
{
    // Comes before the check for blank text, so a blank request still ends the old one.
    stop();
    if (request.text.trimmed().isEmpty())
        return;
    SpeechRecord r;
    r.channel = this;
    r.text = request.text;
    r.settings = request.settings;
    r.words = splitWords(request.text);
    r.audioBytes = qint64(request.text.size()) * TestSpeechService::kBytesPerChar;
    // Recorded before the signals go out, so a slot already finds its request in the list.
    m_service->records.append(r);
    m_service->log << QStringLiteral("speak");
    m_speaking = true;
    emit audio(r.audioBytes);
    for (const WordEvent &w : r.words)
        emit word(w.position, w.length);
}

bool TestSpeechChannel::end(const QString &event)
{
    if (!m_speaking)
        return false;
    // Cleared before finish() emits, so a slot on finished() may speak again.
    m_speaking = false;
    m_paused = false;
    m_service->log << event;
    return true;
}

void TestSpeechChannel::stop() { end(QStringLiteral("stop")); }

void TestSpeechChannel::pause()
{
    if (!m_speaking || m_paused)
        return;
    m_paused = true;
    m_service->log << QStringLiteral("pause");
}

void TestSpeechChannel::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    m_service->log << QStringLiteral("resume");
}

void TestSpeechChannel::finish()
{
    if (end(QStringLiteral("finish")))
        emit finished();
}

SpeechChannel *TestSpeechService::openChannel(QObject *parent)
{
    auto *c = new TestSpeechChannel(this, parent);
    channels.append(c);
    return c;
}

QList<VoiceInfo> TestSpeechService::voices()
{
    return {{QStringLiteral("German"), QStringLiteral("gmw/de"), QStringLiteral("de")},
            {QStringLiteral("English (Great Britain)"), QStringLiteral("gmw/en"), QStringLiteral("en-gb")}};
}

QStringList TestSpeechService::texts() const
{
    QStringList t;
    for (const auto &r : records)
        t << r.text;
    return t;
}

int TestSpeechService::speakingCount() const
{
    int n = 0;
    for (const auto &c : channels)
        n += c && c->isSpeaking();
    return n;
}

void TestSpeechService::finishAll()
{
    for (const auto &c : channels)
        if (c)
            c->finish();
}

} // namespace talvek::speech

#pragma once
// A speech service for tests: records every request (the text, the voice settings, the
// word events and the amount of audio) and needs no sound device. A channel keeps
// speaking until the test calls finish() or finishAll().

#include "speech/SpeechService.h"

#include <QList>
#include <QPointer>
#include <utility>

namespace talvek::speech {

class TestSpeechService;

class TestSpeechChannel : public SpeechChannel {
    Q_OBJECT
public:
    TestSpeechChannel(TestSpeechService *service, QObject *parent);
    void speak(const SpeechRequest &request) override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isSpeaking() const override { return m_speaking; }
    bool isPaused() const override { return m_paused; }

    // Ends the current request as if its last word had been spoken.
    void finish();

private:
    // Ends the request being spoken, logged as event; false when none was.
    bool end(const QString &event);
    TestSpeechService *m_service;
    bool m_speaking = false;
    bool m_paused = false;
};

struct WordEvent {
    int position = 0;
    int length = 0;
    bool operator==(const WordEvent &) const = default;
};

// One request as the channel received it.
struct SpeechRecord {
    QPointer<TestSpeechChannel> channel;
    QString text;
    VoiceSettings settings;
    QList<WordEvent> words; // the words of text (positions in text)
    qint64 audioBytes = 0;  // fake audio: 16-bit samples, kBytesPerChar per character
};

class TestSpeechService : public SpeechService {
public:
    static constexpr int kBytesPerChar = 2 * 1000;

    SpeechChannel *openChannel(QObject *parent) override;
    QList<VoiceInfo> voices() override;
    int sampleRate() override { return 22050; }
    int wordsPerMinute() override { return normalRate; }
    void setGain(double left, double right) override { gains.append({left, right}); }

    // What wordsPerMinute() answers (espeak's normal rate unless a test sets another).
    int normalRate = 175;
    QList<SpeechRecord> records;
    QList<QPointer<TestSpeechChannel>> channels;
    // Every gain pair set, in order (left, right).
    QList<std::pair<double, double>> gains;
    // Events of the channels, in order: "speak", "stop", "pause", "resume", "finish"
    QStringList log;

    // Texts of the records, in order.
    QStringList texts() const;
    // Channels that are speaking now.
    int speakingCount() const;
    void finishAll();
};

// Installs a TestSpeechService for the lifetime of the guard.
struct TestSpeechGuard : SeamGuard<SpeechService, TestSpeechService> {
    TestSpeechService &service = test;
};

// The words of a text as the test service reports them: runs of letters and digits.
QList<WordEvent> splitWords(const QString &text);

} // namespace talvek::speech

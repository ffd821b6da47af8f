#pragma once
// The reporting side of an end-to-end peer: every event goes to stdout as one line
// "<EVENT> <CLOCK_REALTIME ms> <details>", text with backslash, CR and LF escaped (the test
// reads them back with PeerProcess.h), and the test speech service reports the start of
// every speech request as SPEAK, after VOICE with the voice name of its tag.

#include "speech/TestSpeech.h"

#include <QString>
#include <cstdio>
#include <ctime>

namespace talvek::test {

inline qint64 wallMs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

inline QString escaped(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

inline void report(const char *event, const QString &details = QString())
{
    std::printf("%s %lld %s\n", event, static_cast<long long>(wallMs()), qPrintable(escaped(details)));
    std::fflush(stdout);
}

// The test service, reporting the start of every speech request.
class ReportingChannel : public speech::TestSpeechChannel {
public:
    using TestSpeechChannel::TestSpeechChannel;
    void speak(const speech::SpeechRequest &request) override
    {
        report("VOICE", request.settings.voiceTag);
        report("SPEAK", request.text);
        TestSpeechChannel::speak(request);
    }
};

class ReportingSpeech : public speech::TestSpeechService {
public:
    speech::SpeechChannel *openChannel(QObject *parent) override
    {
        auto *c = new ReportingChannel(this, parent);
        channels << c;
        return c;
    }
};

} // namespace talvek::test

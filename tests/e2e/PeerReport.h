#pragma once
// The reporting side of an end-to-end peer: every event goes to stdout as one line
// "<EVENT> <CLOCK_REALTIME ms> <details>", text with backslash, CR and LF escaped (the test
// reads them back with PeerProcess.h), and the test speech service reports the start of
// every speech request as SPEAK, after VOICE with the voice name of its tag.

#include "files/ProgramFolder.h"
#include "forms/TestDialogs.h"
#include "speech/TestSpeech.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QString>
#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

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

// A speech channel reporting the start of every speech request.
template <class Channel>
class ReportingChannelOf : public Channel {
public:
    using Channel::Channel;
    void speak(const speech::SpeechRequest &request) override
    {
        report("VOICE", request.settings.voiceTag);
        report("SPEAK", request.text);
        Channel::speak(request);
    }
};

// The test service, reporting the start of every speech request.
using ReportingChannel = ReportingChannelOf<speech::TestSpeechChannel>;

class ReportingSpeech : public speech::TestSpeechService {
public:
    speech::SpeechChannel *openChannel(QObject *parent) override
    {
        auto *c = new ReportingChannel(this, parent);
        channels << c;
        return c;
    }
};

// A file of the program folder as text, "<missing>" where it cannot be read.
inline QString programFileText(const QString &name)
{
    QFile f(files::programFile(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}

// The test's commands from stdin: each whole line, trimmed, to onLine; onEnd once stdin ends.
class StdinCommands {
public:
    StdinCommands(std::function<void(const QByteArray &)> onLine, std::function<void()> onEnd)
        : m_onLine(std::move(onLine)), m_onEnd(std::move(onEnd))
    {
        QObject::connect(&m_input, &QSocketNotifier::activated, [this] { read(); });
    }

private:
    void read()
    {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            m_input.setEnabled(false);
            m_onEnd();
            return;
        }
        m_pending.append(buf, n);
        qsizetype eol;
        while ((eol = m_pending.indexOf('\n')) >= 0) {
            const QByteArray line = m_pending.left(eol).trimmed();
            m_pending.remove(0, eol + 1);
            m_onLine(line);
        }
    }
    QSocketNotifier m_input{STDIN_FILENO, QSocketNotifier::Read};
    QByteArray m_pending;
    std::function<void(const QByteArray &)> m_onLine;
    std::function<void()> m_onEnd;
};

// The end of a peer's run: every message box it showed, then its exit code.
inline void reportEnd(const forms::TestDialogsGuard &dialogs, int rc)
{
    for (const auto &box : dialogs.d.boxes)
        report("MSGBOX", box.text);
    report("END", QString::number(rc));
}

} // namespace talvek::test

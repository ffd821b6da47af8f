#pragma once
// A TCP peer on 127.0.0.1 that answers by a script, for services that answer wrongly: each
// step waits until what the client sent since the step before contains `until`, then
// sends `reply`. After the last step the connection is closed or held open until the
// client closes it. Connections are served one after another.

#include "tests/support/LoopbackServer.h"

#include <QByteArray>
#include <QList>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace talvek::test {

class ScriptedPeer : public LoopbackServer {
public:
    struct Step {
        QByteArray until;
        QByteArray reply;
    };
    enum class End { Hold, Close };

    explicit ScriptedPeer(QList<Step> script, End end = End::Hold) : m_script(std::move(script)), m_end(end)
    {
        serveOn([this] { run(); });
    }
    ~ScriptedPeer() { stopServing(); }
    // Connections that reached the end of the script.
    int completed() const { return m_completed; }

private:
    // Waits for input; false when stopping or the client is gone.
    bool read(int c, QByteArray &into)
    {
        while (!stopping()) {
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                return false;
            into.append(buf, n);
            return true;
        }
        return false;
    }

    void serve(int c)
    {
        QByteArray got;
        for (const Step &step : m_script) {
            qsizetype at;
            while ((at = got.indexOf(step.until)) < 0)
                if (!read(c, got))
                    return;
            got.remove(0, at + step.until.size());
            if (!step.reply.isEmpty() && ::send(c, step.reply.constData(), size_t(step.reply.size()), MSG_NOSIGNAL) < 0)
                return;
        }
        ++m_completed;
        if (m_end == End::Hold)
            while (read(c, got)) {
            }
    }

    void run()
    {
        while (!stopping()) {
            const int c = acceptWithin(20);
            if (c < 0)
                continue;
            serve(c);
            ::close(c);
        }
    }

    QList<Step> m_script;
    End m_end;
    std::atomic<int> m_completed{0};
};

} // namespace talvek::test

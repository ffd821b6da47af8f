#pragma once
// The send window's queue of sends: sends never run inside one another. A send asked for
// while another one runs (from an event handled while the upload waits on the server), or
// while the session is busy with a step of its own (connecting, a listing, a download),
// waits; the running send takes the waiting ones after it, in order, and a session that
// becomes free lets the next waiting send run (sessionFreed). No window here: the window
// says how a step runs (its handlers never throw out of a step).

#include <QObject>
#include <deque>
#include <functional>

namespace talvek::send {

class SendQueue {
public:
    using Chain = std::function<void()>;
    using StepRunner = std::function<void(const Chain &)>;

    // sessionBusy: the session runs a step of its own; runStep runs one chain.
    SendQueue(std::function<bool()> sessionBusy, StepRunner runStep);

    // True while a send chain runs.
    bool isSending() const { return m_sending; }
    // A send asked for now has to wait its turn.
    bool mustWait() const;

    // Runs chain now, or after the running send or session step.
    void run(Chain chain);
    // The session has become free: the next waiting send runs from context's event loop.
    void sessionFreed(QObject *context);
    // Sends (or other chains) wait their turn.
    bool hasWaiting() const { return !m_waiting.empty(); }
    // Drops the waiting sends (the window goes).
    void clear() { m_waiting.clear(); }

private:
    void runWaiting();

    std::function<bool()> m_sessionBusy;
    StepRunner m_runStep;
    std::deque<Chain> m_waiting;
    bool m_sending = false;
};

} // namespace talvek::send

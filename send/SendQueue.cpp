/*
 * Runs send chains one at a time: a chain that comes during another or while the session is busy
 * goes into a deque, which the running send or a freed session empties from the front.
 */
#include "send/SendQueue.h"

#include <QMetaObject>

namespace talvek::send {

SendQueue::SendQueue(std::function<bool()> sessionBusy, StepRunner runStep)
    : m_sessionBusy(std::move(sessionBusy)), m_runStep(std::move(runStep))
{
}

bool SendQueue::mustWait() const { return m_sending || m_sessionBusy(); }

void SendQueue::run(Chain chain)
{
    if (mustWait()) {
        m_waiting.push_back(std::move(chain));
        return;
    }
    m_sending = true;
    m_runStep(chain);
    while (!m_waiting.empty()) {
        // Taken out before it runs, since the step may append to the deque or clear it.
        const Chain next = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_runStep(next);
    }
    m_sending = false;
}

void SendQueue::sessionFreed(QObject *context)
{
    // The call comes later, so runWaiting checks again; context must not outlive this queue.
    if (!m_sending && !m_waiting.empty())
        QMetaObject::invokeMethod(context, [this] { runWaiting(); }, Qt::QueuedConnection);
}

void SendQueue::runWaiting()
{
    // Sends asked for while a session step ran: their turn comes when the session is free.
    if (mustWait() || m_waiting.empty())
        return;
    Chain next = std::move(m_waiting.front());
    m_waiting.pop_front();
    run(std::move(next));
}

} // namespace talvek::send

#include "net/AnswerTicket.h"

namespace talvek::net::detail {

namespace {

// Lives on the starting thread, as a child of the context: when the context goes, it goes,
// and nobody is left to answer. The answers are posted to it.
class Receiver : public QObject {
public:
    Receiver(std::shared_ptr<AnswerTicket> ticket, QObject *parent) : QObject(parent), m_ticket(std::move(ticket)) {}
    ~Receiver() override
    {
        std::lock_guard lock(m_ticket->mutex);
        if (m_ticket->receiver == this)
            m_ticket->receiver = nullptr;
    }

private:
    std::shared_ptr<AnswerTicket> m_ticket;
};

} // namespace

void attachReceiver(const std::shared_ptr<AnswerTicket> &ticket, QObject *context)
{
    ticket->receiver = new Receiver(ticket, context);
}

void AnswerTicket::releaseReceiver()
{
    QObject *r = nullptr;
    {
        std::lock_guard lock(mutex);
        r = std::exchange(receiver, nullptr);
    }
    if (r)
        r->deleteLater();
}

bool isTicketPending(const std::shared_ptr<AnswerTicket> &ticket)
{
    if (!ticket || ticket->done || ticket->cancelled || ticket->isClosed())
        return false;
    std::lock_guard lock(ticket->mutex);
    return ticket->receiver != nullptr;
}

void cancelTicket(const std::shared_ptr<AnswerTicket> &ticket)
{
    if (!ticket)
        return;
    ticket->cancelled = true;
    ticket->dropCallback(); // what the answer would have reached goes now
    ticket->releaseReceiver(); // later, not now: cancel may come from within the answer's own call
}

} // namespace talvek::net::detail

#pragma once
// The hand-over of one answer from a worker of the network layer to the thread that started
// the work (net/AsyncFetch.h, net/ShareAsync.h). The ticket is shared by the worker and the
// starting thread; a small receiver object, a child of the starter's context, takes the
// answer as a queued call, so that an answer never outlives its context. The answer is
// delivered at most once, never after cancel(), after the context is destroyed, or after
// the layer's closed flag (if it has one) is set.

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace talvek::net::detail {

struct AnswerTicket {
    virtual ~AnswerTicket() = default;
    std::mutex mutex;
    QObject *receiver = nullptr; // on the starting thread; null once gone or done (mutex)
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    const std::atomic<bool> *closed = nullptr; // the layer has ended: nothing is delivered

    bool isClosed() const { return closed && closed->load(); }
    // Takes the receiver away (under the lock) and deletes it later: this may run inside the
    // receiver's own event.
    void releaseReceiver();
    // The callback and what it holds go at once (starting thread only).
    virtual void dropCallback() = 0;
};

template <class R>
struct TypedTicket : AnswerTicket {
    std::function<void(const R &)> callback; // starting thread only
    void dropCallback() override { callback = nullptr; }
};

// Gives the ticket its receiver, a child of context (null: the calling thread's own).
void attachReceiver(const std::shared_ptr<AnswerTicket> &ticket, QObject *context);

// True from the start until the answer has been delivered, the ticket cancelled, or the
// answer can no longer come.
bool isTicketPending(const std::shared_ptr<AnswerTicket> &ticket);
// Drops the answer; harmless on an empty or finished ticket.
void cancelTicket(const std::shared_ptr<AnswerTicket> &ticket);

template <class R>
std::shared_ptr<TypedTicket<R>> makeTicket(QObject *context, std::function<void(const R &)> done,
                                           const std::atomic<bool> *closed = nullptr)
{
    auto ticket = std::make_shared<TypedTicket<R>>();
    ticket->callback = std::move(done);
    ticket->closed = closed;
    attachReceiver(ticket, context);
    return ticket;
}

// On the starting thread: hands the result over unless the answer came already.
template <class R>
void deliverNow(const std::shared_ptr<TypedTicket<R>> &ticket, const R &result)
{
    if (ticket->cancelled || ticket->isClosed() || ticket->done.exchange(true))
        return;
    auto callback = std::move(ticket->callback);
    ticket->callback = nullptr;
    ticket->releaseReceiver();
    if (callback)
        callback(result);
}

// From any thread: posts the result to the ticket's receiver. The ticket's lock is held
// meanwhile, so the receiver cannot be destroyed half-way (its destructor takes the lock); a
// call posted to an object that is destroyed later is dropped by Qt with it. keep lives as
// long as the posted call.
template <class R, class Keep = std::nullptr_t>
void post(const std::shared_ptr<TypedTicket<R>> &ticket, R result, Keep keep = {})
{
    std::lock_guard lock(ticket->mutex);
    if (!ticket->receiver || ticket->cancelled || ticket->done || ticket->isClosed())
        return;
    QMetaObject::invokeMethod(
        ticket->receiver,
        [ticket, result = std::move(result), keep = std::move(keep)] { deliverNow(ticket, result); },
        Qt::QueuedConnection);
}

} // namespace talvek::net::detail

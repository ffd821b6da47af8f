#pragma once
// A fetch that never makes the window wait: the transfer runs on a worker thread of the
// network layer, and its answer comes back as a queued call on the thread that started it,
// when that thread's event loop runs again.
//
//   m_pending = net::startFetch(url, agent, net::defaultFetchOptions(), this,
//                               [this](const net::FetchResult &r) { answerIn(r); });
//   ...
//   m_pending.cancel();   // a stop: the answer is dropped, the transfer broken off
//
// The answer is delivered at most once, and never after cancel(), after the context object
// is destroyed, or after the program has begun to end. Dropping the handle does not cancel.

#include "net/Fetch.h"

#include <QObject>
#include <functional>
#include <memory>

namespace talvek::net {

namespace detail {
struct FetchTicket;
}

class PendingFetch {
public:
    PendingFetch() = default;
    // True from the start until the answer has been delivered or the fetch cancelled.
    bool isPending() const;
    // Drops the answer and breaks the transfer off (within the transfer's next progress
    // check, a fraction of a second). Harmless on an empty or finished handle.
    void cancel();

private:
    friend PendingFetch startFetch(const QString &, const QString &, const FetchOptions &, QObject *,
                                   std::function<void(const FetchResult &)>);
    std::shared_ptr<detail::FetchTicket> m_ticket;
};

// Starts fetching url (the rules of net::fetch) off the calling thread. done runs on the
// thread of context, from its event loop, with the result.
PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        std::function<void(const FetchResult &)> done);

// Fetches still running on workers (answered or not); for tests and benchmarks.
int runningFetches();

// Breaks off every running transfer and waits (at most a moment) for the workers; the
// program's end calls it, later answers are never delivered.
void shutDownFetches();

} // namespace talvek::net

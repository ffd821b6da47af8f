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
// The answer is delivered at most once, never from within startFetch itself, and never
// after cancel(), after the context object is destroyed, or after the program has begun to
// end. Dropping the handle does not cancel. cancel() may be called from anywhere on the
// starting thread, the answer's own callback included.

#include "net/Fetch.h"

#include <QObject>
#include <functional>
#include <memory>

namespace talvek::net {

namespace detail {
struct AnswerTicket;
}

using FetchDone = std::function<void(const FetchResult &)>;
// Work on the fetch's own worker with its result, before the answer is posted: what its
// owner does with an answer that needs no window (decoding, comparing, storing), so that
// the answer comes back finished. Not run for a fetch cancelled by then.
using FetchWork = std::function<void(const FetchResult &)>;

class PendingFetch {
public:
    PendingFetch() = default;
    // True from the start until the answer has been delivered, the fetch cancelled, or
    // the answer can no longer come (its context is gone, the program is ending).
    bool isPending() const;
    // Drops the answer and breaks the transfer off (at the transfer's next progress check:
    // libcurl asks at least about once a second, also while the server is silent).
    // Harmless on an empty or finished handle.
    void cancel();

private:
    friend PendingFetch startFetch(const QString &, const QString &, const FetchOptions &, QObject *, FetchDone);
    friend PendingFetch startFetch(const QString &, const QString &, const FetchOptions &, QObject *, FetchDone,
                                   FetchWork);
    friend PendingFetch answerFetch(const FetchResult &, QObject *, FetchDone);
    std::shared_ptr<detail::AnswerTicket> m_ticket;
};

// Starts fetching url (the rules of net::fetch) off the calling thread. done runs on the
// thread of context, from its event loop, with the result. Call it on context's thread;
// without a context the answer comes to the calling thread. An abort function in options
// is asked on the worker too.
PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        FetchDone done);
// The same, with work run on the worker before the answer goes back (FetchWork). The
// offline switch answers without it.
PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        FetchDone done, FetchWork work);

// A fetch whose result is known already (tests, the offline switch): delivered exactly as
// startFetch delivers, from the event loop, at most once, dropped by cancel() or with the
// context.
PendingFetch answerFetch(const FetchResult &result, QObject *context, FetchDone done);

// Fetches not over yet: running on a worker, or answered and the answer not yet handled
// or dropped. 0 means no answer can come any more (tests and benchmarks wait for it).
int runningFetches();

// Breaks off every running transfer and waits (at most a moment) for the workers; the
// program's end calls it, later answers are never delivered and later fetches never start.
void shutDownFetches();

} // namespace talvek::net

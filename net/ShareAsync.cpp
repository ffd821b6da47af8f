#include "net/ShareAsync.h"

#include "clock/Clock.h"
#include "net/Offline.h"

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <utility>

namespace talvek::net {

namespace {

std::atomic<int> g_timeoutMs{5000};
std::atomic<int> g_running{0};
constexpr int kWatchdogMarginMs = 2000;

QThreadPool &pool()
{
    static QThreadPool *p = [] {
        auto *tp = new QThreadPool;
        tp->setMaxThreadCount(8);
        tp->setExpiryTimeout(30000);
        return tp;
    }();
    return *p;
}

} // namespace

namespace detail {

struct ShareTicket {
    virtual ~ShareTicket() = default;
    std::mutex mutex;
    QObject *receiver = nullptr; // on the starting thread; null once gone or done (mutex)
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
};

template <class R>
struct TypedTicket : ShareTicket {
    std::function<void(const R &)> callback; // starting thread only
};

} // namespace detail

namespace {

class Receiver : public QObject {
public:
    Receiver(std::shared_ptr<detail::ShareTicket> ticket, QObject *parent) : QObject(parent), m_ticket(std::move(ticket)) {}
    ~Receiver() override
    {
        std::lock_guard lock(m_ticket->mutex);
        if (m_ticket->receiver == this)
            m_ticket->receiver = nullptr;
    }

private:
    std::shared_ptr<detail::ShareTicket> m_ticket;
};

// On the starting thread: hands the result over unless the answer came already.
template <class R>
void deliverNow(const std::shared_ptr<detail::TypedTicket<R>> &ticket, const R &result)
{
    if (ticket->cancelled || ticket->done.exchange(true))
        return;
    auto callback = std::move(ticket->callback);
    ticket->callback = nullptr;
    QObject *receiver = nullptr;
    {
        std::lock_guard lock(ticket->mutex);
        receiver = std::exchange(ticket->receiver, nullptr);
    }
    if (receiver)
        receiver->deleteLater();
    if (callback)
        callback(result);
}

template <class R>
void post(const std::shared_ptr<detail::TypedTicket<R>> &ticket, R result)
{
    std::lock_guard lock(ticket->mutex);
    if (!ticket->receiver || ticket->cancelled || ticket->done)
        return;
    QMetaObject::invokeMethod(
        ticket->receiver, [ticket, result = std::move(result)] { deliverNow(ticket, result); }, Qt::QueuedConnection);
}

template <class R>
class Job : public QRunnable {
public:
    Job(std::shared_ptr<detail::TypedTicket<R>> ticket, std::function<R()> work)
        : m_ticket(std::move(ticket)), m_work(std::move(work))
    {
    }
    void run() override
    {
        R result;
        if (!m_ticket->cancelled)
            result = m_work();
        post(m_ticket, std::move(result));
        --g_running;
    }

private:
    std::shared_ptr<detail::TypedTicket<R>> m_ticket;
    std::function<R()> m_work;
};

} // namespace

template <class R>
PendingShare runShareJob(QObject *context, std::function<void(const R &)> done, std::function<R()> work)
{
    auto ticket = std::make_shared<detail::TypedTicket<R>>();
    ticket->callback = std::move(done);
    auto *receiver = new Receiver(ticket, context);
    ticket->receiver = receiver;
    PendingShare handle;
    handle.m_ticket = ticket;
    if (isOffline()) {
        R offline;
        offline.status = ShareStatus::Offline;
        post(ticket, offline);
        return handle;
    }
    // The watchdog: the answer comes in time even if the library does not.
    singleShot(shareTimeoutMs() + kWatchdogMarginMs, receiver, [ticket] {
        R late;
        late.status = ShareStatus::TimedOut;
        late.detail = QStringLiteral("no answer in time");
        deliverNow(ticket, late);
    });
    ++g_running;
    pool().start(new Job<R>(ticket, std::move(work)));
    return handle;
}

bool PendingShare::isPending() const
{
    if (!m_ticket || m_ticket->done || m_ticket->cancelled)
        return false;
    std::lock_guard lock(m_ticket->mutex);
    return m_ticket->receiver != nullptr;
}

void PendingShare::cancel()
{
    if (!m_ticket)
        return;
    m_ticket->cancelled = true;
    QObject *receiver = nullptr;
    {
        std::lock_guard lock(m_ticket->mutex);
        receiver = std::exchange(m_ticket->receiver, nullptr);
    }
    if (receiver)
        receiver->deleteLater();
}

int shareTimeoutMs() { return g_timeoutMs.load(); }
void setShareTimeoutMs(int ms) { g_timeoutMs = qMax(100, ms); }

PendingShare startShareRead(const QString &unc, qint64 maxBytes, QObject *context,
                            std::function<void(const ShareReadResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareReadResult>(context, std::move(done), [=] {
        return threadShareClient(settings, timeout).readFile(unc, maxBytes);
    });
}

PendingShare startShareExists(const QString &unc, QObject *context, std::function<void(const ShareResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareResult>(context, std::move(done),
                                    [=] { return threadShareClient(settings, timeout).exists(unc); });
}

PendingShare startShareCopy(const QString &localFile, const QString &folderUnc, bool replace, QObject *context,
                            std::function<void(const ShareResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareResult>(context, std::move(done), [=] {
        return threadShareClient(settings, timeout).copyInto(localFile, folderUnc, replace);
    });
}

PendingShare startNetworkChildren(std::optional<NetworkRecord> parent, QObject *context,
                                  std::function<void(const NetworkListResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<NetworkListResult>(context, std::move(done), [=] {
        NetworkListResult r;
        NetworkEnumerator walker(threadShareClient(settings, timeout), settings);
        static_cast<ShareResult &>(r) = walker.children(parent ? &*parent : nullptr, &r.records);
        return r;
    });
}

QString shareOpenUrl(const QString &unc)
{
    const ShareAddress a = parseShareAddress(unc);
    return a.ok() ? a.url(ShareSettings::load().smbPort) : QString();
}

int runningShareOperations() { return g_running.load(); }

} // namespace talvek::net

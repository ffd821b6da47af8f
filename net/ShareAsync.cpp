#include "net/ShareAsync.h"

#include "clock/Clock.h"
#include "net/AnswerTicket.h"
#include "net/Offline.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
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

template <class R>
using Ticket = std::shared_ptr<detail::TypedTicket<R>>;

template <class R>
class Job : public QRunnable {
public:
    Job(Ticket<R> ticket, std::function<R()> work)
        : m_ticket(std::move(ticket)), m_work(std::move(work))
    {
    }
    void run() override
    {
        R result;
        if (!m_ticket->cancelled)
            result = m_work();
        detail::post(m_ticket, std::move(result));
        --g_running;
    }

private:
    Ticket<R> m_ticket;
    std::function<R()> m_work;
};

} // namespace

template <class R>
PendingShare runShareJob(QObject *context, std::function<void(const R &)> done, std::function<R()> work)
{
    const Ticket<R> ticket = detail::makeTicket(context, std::move(done));
    QObject *receiver = ticket->receiver;
    PendingShare handle;
    handle.m_ticket = ticket;
    if (isOffline()) {
        R offline;
        offline.status = ShareStatus::Offline;
        detail::post(ticket, offline);
        return handle;
    }
    // The watchdog: the answer comes in time even if the library does not.
    singleShot(shareTimeoutMs() + kWatchdogMarginMs, receiver, [ticket] {
        R late;
        late.status = ShareStatus::TimedOut;
        late.detail = QStringLiteral("no answer in time");
        detail::deliverNow(ticket, late);
    });
    ++g_running;
    pool().start(new Job<R>(ticket, std::move(work)));
    return handle;
}

bool PendingShare::isPending() const { return detail::isTicketPending(m_ticket); }

void PendingShare::cancel() { detail::cancelTicket(m_ticket); }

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

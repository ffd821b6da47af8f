/*
 * Runs one message fetch at a time and turns its result into a single answer for the owner. A
 * result that is ok ends the fetch at once; a missing file leads to a second request, for its
 * folder, before the owner hears anything. The pending flag spans both requests, and each step
 * checks it first, so a dropped fetch goes no further.
 */
#include "receive/MessageFetch.h"

namespace talvek::receive {

Fetcher defaultFetcher()
{
    return [](const QString &url, const QString &agent, QObject *context, net::FetchDone done) {
        return net::startFetch(url, agent, net::defaultFetchOptions(), context, std::move(done));
    };
}

QString folderUrlOf(const QString &url)
{
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return {};
    const qsizetype hostEnd = url.indexOf(u'/', 7);
    const qsizetype slash = url.lastIndexOf(u'/');
    if (hostEnd < 0 || slash <= hostEnd || slash + 1 == url.size())
        return {}; // no file below a folder ("http://host/Gast.txt" asks for the root)
    return url.left(slash + 1);
}

bool isMissingAnswer(const net::FetchResult &result) { return result.status == 404 || result.status == 410; }

MessageFetch::MessageFetch(QObject *context, Done done) : m_context(context), m_done(std::move(done)) {}

MessageFetch::~MessageFetch() { m_pending.cancel(); }

void MessageFetch::setFetcher(Fetcher fetcher) { m_fetcher = std::move(fetcher); }

void MessageFetch::send(const QString &url, const QString &agent, net::FetchWork work)
{
    if (!m_fetching)
        return;
    m_url = url;
    m_agent = agent;
    start(url, [this](const net::FetchResult &r) { answerIn(r); }, std::move(work));
}

void MessageFetch::start(const QString &url, net::FetchDone done, net::FetchWork work)
{
    net::PendingFetch pending = m_fetcher
        ? m_fetcher(url, m_agent, m_context, std::move(done))
        : net::startFetch(url, m_agent, net::defaultFetchOptions(), m_context, std::move(done), std::move(work));
    if (m_fetching)
        m_pending = std::move(pending); // (a fetcher may have answered at once)
}

bool MessageFetch::drop()
{
    if (!m_fetching)
        return false;
    // The owner's callback is not run for a dropped fetch, so the owner must reset its own
    // display.
    m_pending.cancel();
    m_pending = {};
    m_fetching = false;
    return true;
}

void MessageFetch::answerIn(const net::FetchResult &result)
{
    if (!m_fetching)
        return;
    m_pending = {};
    if (result.ok) {
        finish({MessageAnswer::Kind::Text, result.body, {}});
        return;
    }
    const QString folder = isMissingAnswer(result) ? folderUrlOf(m_url) : QString();
    if (folder.isEmpty()) {
        finish({MessageAnswer::Kind::NoText, {}, result.error});
        return;
    }
    // Is the address there at all? The fetch counts as pending until that answer is in.
    const QString error = result.error;
    // The folder request carries no work, and the message file's error travels along because the
    // final answer reports that one, not the folder's.
    start(folder, [this, error](const net::FetchResult &r) { folderAnswerIn(r, error); });
}

void MessageFetch::folderAnswerIn(const net::FetchResult &result, const QString &error)
{
    if (!m_fetching)
        return;
    m_pending = {};
    MessageAnswer::Kind kind = MessageAnswer::Kind::NoText; // nothing known about the folder
    // Status 0 without ok leaves NoText; a 500 counts as FolderThere, a 404 as FolderMissing.
    if (result.ok || result.status != 0) // the server said something about the folder
        kind = isMissingAnswer(result) ? MessageAnswer::Kind::FolderMissing : MessageAnswer::Kind::FolderThere;
    finish({kind, {}, error});
}

void MessageFetch::finish(MessageAnswer answer)
{
    // Cleared before the callback, so the owner sees no pending fetch there and can begin the next
    // one.
    m_fetching = false;
    m_done(answer);
}

} // namespace talvek::receive

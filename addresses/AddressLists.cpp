/*
 * Turns a download into list entries by way of a file: start() launches the fetch, answerIn()
 * receives its result, and a usable body goes through storeLastList() and back through
 * readLastList() before done() carries the entries out. The shared state is m_pending, which
 * start(), cancel() and answerIn() replace and which isFetching() reads to decide when
 * busyChanged() is due.
 */
#include "addresses/AddressLists.h"

#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

namespace talvek::addresses {

QString internetListUrl(const net::ServerSettings &server, int book)
{
    return server.httpUrl(QStringLiteral("%1ListZ%2.txt").arg(QLatin1String(net::kTalvekReadFolder)).arg(book));
}

QStringList readListFile(const QString &name) { return files::readFieldList(files::programFile(name)); }

QStringList readLastList() { return readListFile(QLatin1String(kLastListFile)); }

QStringList readChannelText(int channel) { return readListFile(QStringLiteral("K%1.txt").arg(channel)); }

bool isListAnswer(const net::FetchResult &result)
{
    if (!result.ok)
        return false;
    // Status 0 counts as success once ok is set, because an answer from a file has no HTTP status;
    // 204 passes too, while 302 and 404 do not.
    return result.status == 0 || (result.status >= 200 && result.status < 300);
}

bool storeLastList(const QByteArray &body)
{
    return files::writeBytes(files::programFile(QLatin1String(kLastListFile)), body + QByteArrayLiteral("\r\n"));
}

QString storeFailedSentence()
{
    return QStringLiteral("Die Liste kann nicht in %1 gespeichert werden. "
                          "Ist der Datenträger voll oder schreibgeschützt?")
        .arg(QLatin1String(kLastListFile));
}

ListFetch::ListFetch(QObject *parent) : QObject(parent), m_options(net::defaultFetchOptions()) {}

ListFetch::~ListFetch() { m_pending.cancel(); }

void ListFetch::start(const QString &url)
{
    // Read before the cancel below: when a new fetch replaces a running one, the window is busy
    // already and busyChanged(true) is not sent again.
    const bool wasFetching = isFetching();
    m_pending.cancel();
    m_pending = net::startFetch(url, QLatin1String(kListAgent), m_options, this,
                                [this](const net::FetchResult &r) { answerIn(r); });
    if (!wasFetching)
        emit busyChanged(true);
}

void ListFetch::cancel()
{
    if (!isFetching())
        return;
    m_pending.cancel();
    m_pending = {};
    emit busyChanged(false);
}

void ListFetch::answerIn(const net::FetchResult &result)
{
    // Cleared before the signals go out, so a slot already finds isFetching() false and can call
    // start() from done().
    m_pending = {};
    QStringList entries;
    if (isListAnswer(result)) {
        if (storeLastList(result.body)) {
            entries = readLastList();
        } else {
            // The list came: show it as the copy would have given it, and say that the
            // copy is not there.
            entries = files::parseFieldList(files::fromAnsi(result.body + QByteArrayLiteral("\r\n")));
            emit storeFailed(storeFailedSentence());
        }
    }
    emit busyChanged(false);
    emit done(entries);
}

} // namespace talvek::addresses

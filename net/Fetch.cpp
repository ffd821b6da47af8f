#include "net/Fetch.h"

#include "clock/Clock.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "net/Offline.h"
#include "net/ShareAddress.h"
#include "net/ShareClient.h"

#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace talvek::net {

namespace {

FetchOptions g_defaults;

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    QByteArray *body;
    qint64 max;
    bool truncated = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    const qint64 room = sink->max - sink->body->size();
    if (n <= room) {
        sink->body->append(data, n);
        return size_t(n);
    }
    // Keep what fits and end the transfer: the rest of the file is never read.
    if (room > 0)
        sink->body->append(data, room);
    sink->truncated = true;
    return 0;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool keptAsIs(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // unreserved and reserved characters of a URL
    static const char kAllowed[] = "-._~:/?#[]@!$&'()*+,;=";
    for (const char *p = kAllowed; *p; ++p)
        if (*p == c)
            return true;
    return false;
}

// A "file://" URL is read only when it names a regular file: opening a pipe or a device
// would block beyond every time-out.
bool namesRegularFile(const QByteArray &wire)
{
    QUrl url = QUrl::fromEncoded(wire);
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        url.setHost(QString());
    return QFileInfo(url.toLocalFile()).isFile();
}

int checkAbort(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *abort = static_cast<const std::function<bool()> *>(user);
    return (*abort)() ? 1 : 0;
}

// "file://\\computer\share\...\file": read through the share layer, by the rules of
// every fetch (the byte cap, a failure is no text).
FetchResult fetchShare(const QString &url, const FetchOptions &options)
{
    FetchResult result;
    ShareClient &client = threadShareClient(ShareSettings::load(), options.totalTimeoutMs);
    const ShareReadResult read = client.readFile(url.mid(7), options.maxBytes > 0 ? options.maxBytes : 0, options.abort);
    if (read.ok()) {
        result.ok = true;
        result.body = read.body;
        result.truncated = read.truncated;
    } else {
        result.error = shareMessage(read.status, url.mid(7));
        if (!read.detail.isEmpty())
            result.error += u' ' + read.detail;
    }
    return result;
}

// "file://" + a relative path ("file://Name\Gast.txt"): a file in the program folder.
// Empty when the URL is not of that kind; "-" when it is, but its path is refused.
QByteArray programFolderFileUrl(const QString &url)
{
    if (!url.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return {};
    const QString rest = url.mid(7);
    if (rest.isEmpty() || rest.startsWith(u'/') || rest.startsWith(u'\\')
        || rest.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
        return {};
    QString path = rest;
    path.replace(u'\\', u'/');
    if (path.size() > 260)
        return QByteArrayLiteral("-");
    for (const QString &part : path.split(u'/'))
        if (!isSafeShareName(part))
            return QByteArrayLiteral("-");
    return QUrl::fromLocalFile(files::programFile(path)).toEncoded();
}

} // namespace

FetchOptions defaultFetchOptions() { return g_defaults; }
void setDefaultFetchOptions(const FetchOptions &options) { g_defaults = options; }

bool isFetchableUrl(const QString &url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || url.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
}

QByteArray encodeUrl(const QString &url)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    const QByteArray utf8 = url.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 16);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (keptAsIs(c)) {
            out.append(c);
        } else if (c == '%' && i + 2 < utf8.size() && isHex(utf8[i + 1]) && isHex(utf8[i + 2])) {
            out.append(c); // an escape already made
        } else {
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHexDigits[b >> 4]);
            out.append(kHexDigits[b & 0xF]);
        }
    }
    return out;
}

FetchResult fetch(const QString &url, const QString &agent, const FetchOptions &options)
{
    FetchResult result;
    if (isOffline()) { // the offline switch: nothing goes out, not even a wait
        result.error = QStringLiteral("offline");
        return result;
    }
    if (options.yieldFirst)
        yieldEvents();
    if (!isFetchableUrl(url)) {
        result.error = QStringLiteral("not an http:// or file:// URL");
        return result;
    }
    if (isShareFileUrl(url))
        return fetchShare(url, options);
    QByteArray wire = programFolderFileUrl(url);
    if (wire == "-") {
        result.error = QStringLiteral("not a safe path in the program folder");
        return result;
    }
    if (wire.isEmpty())
        wire = encodeUrl(url);
    if (url.startsWith(QLatin1String("file://"), Qt::CaseInsensitive) && !namesRegularFile(wire)) {
        result.error = QStringLiteral("not a regular file");
        return result;
    }
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }

    const QByteArray agentBytes = agent.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Sink sink{&result.body, options.maxBytes > 0 ? options.maxBytes : 0};
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");

    curl_easy_setopt(curl, CURLOPT_URL, wire.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agentBytes.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, options.connectTimeoutMs)));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(qMax(1, options.totalTimeoutMs)));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (options.abort) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.abort);
    }

    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    result.status = status;
    result.truncated = sink.truncated;
    if (rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.truncated)) {
        result.ok = true;
    } else {
        // A fetch that fails gives nothing, not half a message.
        result.body.clear();
        result.truncated = false;
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    }
    return result;
}

QString FetchText(const QString &url, const QString &agent, const FetchOptions &options)
{
    return files::fromAnsi(fetch(url, agent, options).body);
}

QString FetchText(const QString &url, const QString &agent)
{
    return FetchText(url, agent, g_defaults);
}

} // namespace talvek::net

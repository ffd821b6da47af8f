#include "net/Fetch.h"

#include "clock/Clock.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "net/Curl.h"
#include "net/Offline.h"
#include "net/ShareAddress.h"
#include "net/ShareClient.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>

namespace talvek::net {

namespace {

FetchOptions g_defaults;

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

constexpr int kMaxRedirects = 5;

// The answer of an HTTP server carries a text only with a status of 2xx; a "file://" read
// has none (0).
bool isTextStatus(long status) { return status == 0 || (status >= 200 && status < 300); }

// True when both URLs name the same server: scheme, host and port alike.
bool sameServer(const QByteArray &from, const char *to)
{
    const QUrl a = QUrl::fromEncoded(from);
    const QUrl b = QUrl::fromEncoded(QByteArray(to));
    if (!a.isValid() || !b.isValid())
        return false;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(80) == b.port(80)
        && b.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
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
    const CurlLibrary *lib = curlLibrary();
    if (!lib) {
        result.error = curlLoadError();
        return result;
    }
    CURL *curl = lib->easy_init();
    if (!curl) {
        result.error = QStringLiteral("curl_easy_init failed");
        return result;
    }

    const QByteArray agentBytes = agent.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    Sink sink{&result.body, options.maxBytes > 0 ? options.maxBytes : 0};
    curl_slist *headers = nullptr;
    headers = lib->slist_append(headers, "Cache-Control: no-cache");
    headers = lib->slist_append(headers, "Pragma: no-cache");

    lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,file");
    // Redirects are followed here, one by one, and only on the same server (below).
    lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easy_setopt(curl, CURLOPT_PROXY, "");
    lib->easy_setopt(curl, CURLOPT_USERAGENT, agentBytes.constData());
    lib->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    lib->easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(qMax(1, options.connectTimeoutMs)));
    lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (options.abort) {
        lib->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
        lib->easy_setopt(curl, CURLOPT_XFERINFODATA, &options.abort);
    }

    // The total time-out holds for the whole fetch, redirects included.
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 totalMs = qMax(1, options.totalTimeoutMs);
    CURLcode rc = CURLE_OK;
    long status = 0;
    QString redirectRefused;
    for (int hop = 0;; ++hop) {
        const qint64 left = totalMs - elapsed.elapsed();
        if (left <= 0) {
            rc = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        lib->easy_setopt(curl, CURLOPT_URL, wire.constData());
        lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(left));
        result.body.clear();
        sink.truncated = false;
        errorBuffer[0] = 0;
        rc = lib->easy_perform(curl);
        status = 0;
        lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK || status < 300 || status >= 400)
            break;
        const char *location = nullptr;
        lib->easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
        if (!location)
            break; // a redirect that names no place: an answer of its own, and no text
        if (hop == kMaxRedirects) {
            redirectRefused = QStringLiteral("too many redirects");
            break;
        }
        if (!sameServer(wire, location)) {
            // A message comes from the message server only: a redirect elsewhere (a
            // network's log-in page, a moved site) is never read as the text.
            redirectRefused = QStringLiteral("redirect to another server: %1").arg(QString::fromUtf8(location));
            break;
        }
        wire = location;
    }
    lib->slist_free_all(headers);
    lib->easy_cleanup(curl);

    result.status = status;
    result.truncated = sink.truncated;
    const bool bodyCame = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.truncated);
    if (bodyCame && isTextStatus(status)) {
        result.ok = true;
        return result;
    }
    // A fetch that fails gives nothing, not half a message; neither does an answer that
    // is no text (a server's error page, a redirect not followed).
    result.body.clear();
    result.truncated = false;
    if (!bodyCame)
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : lib->easy_strerror(rc));
    else if (!redirectRefused.isEmpty())
        result.error = redirectRefused;
    else
        result.error = QStringLiteral("HTTP status %1").arg(status);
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

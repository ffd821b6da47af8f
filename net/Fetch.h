#pragma once
// Reading a message from the message server (or a file) by its URL.
//
// One fetch opens a fresh connection, sends the agent name, asks past every cache, reads
// the body up to its end or up to maxBytes, and closes. Only an answer with a status of
// 2xx carries a text. An HTTP status of 400 or more (a missing file's page, a server
// error), a redirect to another server (a network's log-in page) and a redirect that
// names no place are no text, exactly as a transport failure is: the fetch fails, its
// body is empty, and only the status tells what the server said. Redirects on the same
// server (scheme, host and port) are followed, at most 5.
// A fetch that fails (no connection, time-out, bad URL, missing file, a "file://" URL that
// names no regular file, such as a pipe, a device or a folder) gives the empty text.
// Only "http://" and "file://" URLs are read; no proxy is used. Two kinds of "file://" URL
// are the network-share mode's: "file://\\computer\share\...\Gast.txt" is read from the
// share through the share layer (net/ShareClient.h; the address is checked first, and any
// failure there, a missing file included, is a failed fetch), and "file://" + a relative
// path ("file://Name\Gast.txt") names a file in the program folder (no "..", no drive).
// While the offline switch (net/Offline.h) is on, every fetch fails at once with the error
// "offline".
//
// The fetch blocks the calling thread until the body is in or a time-out ends it; window
// code fetches through startFetch (net/AsyncFetch.h), which runs it on a worker.

#include <QByteArray>
#include <QString>
#include <functional>

namespace talvek::net {

struct FetchOptions {
    int connectTimeoutMs = 3000; // establishing the connection
    int totalTimeoutMs = 5000;   // the whole fetch, connection included
    qint64 maxBytes = 50000;     // bytes of body kept; the rest is never read
    bool yieldFirst = true;      // yield once to the event loop before blocking
    // Asked while the transfer runs (on the fetching thread); true breaks it off, and the
    // fetch fails as a time-out does.
    std::function<bool()> abort;
};

// The options FetchText uses when none are given; settable (tests, settings).
FetchOptions defaultFetchOptions();
void setDefaultFetchOptions(const FetchOptions &options);

struct FetchResult {
    QByteArray body;      // the bytes read (at most maxBytes); empty when the fetch failed
    bool ok = false;      // a text came: a whole body (or maxBytes of it) with status 2xx or 0
    bool truncated = false; // maxBytes was reached and the rest not read
    long status = 0;      // the last HTTP status the server answered, also when the fetch
                          // failed for it (404, 500, 301); 0 for files and where no answer came
    QString error;        // what went wrong, for logs and tests
};

// The fetch with its details.
FetchResult fetch(const QString &url, const QString &agent, const FetchOptions &options);

// The message text: the body decoded as Windows-1252, as it stands (line ends, blanks and
// all); empty when the fetch failed.
QString FetchText(const QString &url, const QString &agent);
QString FetchText(const QString &url, const QString &agent, const FetchOptions &options);

// The URL as it goes on the wire: blanks and characters a URL cannot carry as they stand
// (umlauts as UTF-8, control characters, quotes, '\', a '%' that starts no escape, ...)
// are percent-encoded; the scheme, '/', the other characters a URL allows, and escapes
// already present stay as they are.
QByteArray encodeUrl(const QString &url);

// True for the schemes a fetch reads: "http://" and "file://" (letter case ignored).
bool isFetchableUrl(const QString &url);

} // namespace talvek::net

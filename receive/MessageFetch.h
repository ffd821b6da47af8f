#pragma once
// The fetch step of a message poll, shared by talvek's channels (receive/Channel.h) and the
// contact window's reading (contact/ContactReceiver.h): one fetch at a time, off the window
// thread (net::startFetch), its answer handed back from the event loop as one of four
// outcomes. A missing message file (404 or 410) makes it ask for the file's folder before the
// answer counts as in, so that its owner can tell an address without a message from an
// address the server does not have.
//
// The owner marks a fetch as pending with begin(), updates what shows the fetch (its text
// box, its hourglass; a handler there may stop it with drop()), then sends it with send().
// When the outcome arrives the fetch is no longer pending.
//
// The owner may give the message fetch work for its answer that needs no window (decoding,
// comparing, storing): the default fetch runs it on its worker with the message file's
// result before the answer comes back, so the owner's thread gets the answer finished, in
// one event. A fetcher given by setFetcher does not run it: the owner does that work when
// the answer is in.

#include "net/AsyncFetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace talvek::receive {

// Starts reading the text behind a URL; done gets the answer from the event loop of
// context's thread, unless the fetch is cancelled or context is gone first. The default is
// net::startFetch with net::defaultFetchOptions().
using Fetcher = std::function<net::PendingFetch(const QString &url, const QString &agent, QObject *context,
                                                net::FetchDone done)>;
Fetcher defaultFetcher();

// The folder URL of a message URL: "http://host/z/a/Gast.txt" gives "http://host/z/a/".
// Empty for a URL that is not "http://" or names no file below a folder.
QString folderUrlOf(const QString &url);

// True when a folder's answer says the server does not have it (404 or 410).
bool isMissingAnswer(const net::FetchResult &result);

struct MessageAnswer {
    enum class Kind {
        Text,          // the message came: body
        NoText,        // a transport failure or an error answer; nothing known about the folder
        FolderThere,   // no message file, but its folder is there (or answered otherwise)
        FolderMissing, // neither the message file nor its folder is on the server
    };
    Kind kind = Kind::NoText;
    QByteArray body;
    QString error; // the message file's error, for all but Text
};

class MessageFetch {
public:
    using Done = std::function<void(const MessageAnswer &)>;

    // Answers go to done from the event loop of context's thread, never after context is gone.
    MessageFetch(QObject *context, Done done);
    ~MessageFetch(); // the transfer is broken off
    MessageFetch(const MessageFetch &) = delete;
    MessageFetch &operator=(const MessageFetch &) = delete;

    // Replaces the fetch (tests); an empty one brings the default back.
    void setFetcher(Fetcher fetcher);

    // A fetch has been begun and its outcome is not in yet.
    bool isFetching() const { return m_fetching; }
    // Counts a fetch as pending from now on.
    void begin() { m_fetching = true; }
    // Sends the pending fetch; nothing when it was dropped since begin(). work (when given)
    // runs on the worker with the message file's result (see above).
    void send(const QString &url, const QString &agent, net::FetchWork work = {});
    // Drops a pending fetch: its answer never comes. True when one was pending.
    bool drop();

private:
    void answerIn(const net::FetchResult &result);
    void folderAnswerIn(const net::FetchResult &result, const QString &error);
    void start(const QString &url, net::FetchDone done, net::FetchWork work = {});
    void finish(MessageAnswer answer);

    QObject *m_context;
    Done m_done;
    Fetcher m_fetcher; // empty: the default (net::startFetch)
    net::PendingFetch m_pending;
    QString m_agent;
    QString m_url;
    bool m_fetching = false;
};

} // namespace talvek::receive

#pragma once
// The address lists that the address book shows on its right: the three internet address
// books of the message server ("/z/ListZ1.txt" to "/z/ListZ3.txt"), the copy of the book
// fetched last (ListZ.txt in the program folder, kept from one run to the next) and the
// last texts received on channels 1 and 2 (K1.txt, K2.txt). No window here: the address
// book connects a ListFetch to its buttons and its list.
//
// Every list file is read field by field (files::readFieldList): a field ends at a comma or
// at a line end (CR LF, a lone CR, a lone LF), quotes keep commas, an empty line is an
// empty field.
//
// A fetch reads at most 50000 bytes, with the agent "TalvekF-Buch" and the network layer's
// time-outs, off the window thread (net::startFetch). Only a real list answer reaches the
// copy: the body of a 2xx answer is stored in ListZ.txt as received, followed by CR LF,
// and the entries are read back from that copy. A fetch that fails (no connection, time-out,
// offline) or an answer with any other status (the error page of a missing book) stores
// nothing and gives no entries: the copy of the book fetched before stays as it was.

#include "net/AsyncFetch.h"
#include "net/ServerSettings.h"

#include <QObject>
#include <QStringList>

namespace talvek::addresses {

inline constexpr char kListAgent[] = "TalvekF-Buch";
inline constexpr char kLastListFile[] = "ListZ.txt";

// "http://" + message server + "/z/ListZ<book>.txt" (book 1, 2 or 3).
QString internetListUrl(const net::ServerSettings &server, int book);

// The fields of a list file of the program folder; none when it is missing.
QStringList readListFile(const QString &name);
// The copy of the book fetched last (ListZ.txt).
QStringList readLastList();
// The last text received on a channel (K1.txt for 1, K2.txt for 2).
QStringList readChannelText(int channel);

// True when a fetch's answer is a list: the body came, with a 2xx status (or from a file).
bool isListAnswer(const net::FetchResult &result);
// Replaces ListZ.txt with body followed by CR LF; false when it cannot be written (the old
// copy is then left whole).
bool storeLastList(const QByteArray &body);
// The help sentence after a list that came but could not be stored.
QString storeFailedSentence();

// One list fetch at a time: start() breaks off the one before (its answer never comes).
class ListFetch : public QObject {
    Q_OBJECT
public:
    explicit ListFetch(QObject *parent = nullptr);
    ~ListFetch() override;

    // Starts fetching url; busyChanged(true) at once, done() when the answer is in.
    void start(const QString &url);
    // Drops a pending fetch: no done(), busyChanged(false).
    void cancel();
    bool isFetching() const { return m_pending.isPending(); }

    // The options of the next fetches (the network layer's defaults unless set).
    void setOptions(const net::FetchOptions &options) { m_options = options; }

signals:
    void busyChanged(bool busy);
    // The entries to show: those of the stored copy, the received ones when the copy could
    // not be written, none after a failed fetch.
    void done(const QStringList &entries);
    // The list came but ListZ.txt could not be written.
    void storeFailed(const QString &sentence);

private:
    void answerIn(const net::FetchResult &result);

    net::PendingFetch m_pending;
    net::FetchOptions m_options;
};

} // namespace talvek::addresses

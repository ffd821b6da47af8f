#pragma once
// The share layer as the windows use it: every operation runs on a worker of the layer
// (each with its own libsmbclient context, net/ShareClient.h) and its answer comes back as
// a queued call on the thread that started it, from its event loop. The window never waits.
//
//   m_copy = net::startShareCopy(programFile(user + "\\Gast.txt"), "\\\\" + field3, false, this,
//                                [this](const net::ShareResult &r) {
//       if (r.status == net::ShareStatus::Exists && askReplace())   // the question is the window's
//           ... startShareCopy(..., true, ...);
//       else if (!r.ok()) showMessage(net::shareMessage(r.status, field3));
//   });
//
// Settings ([Netzwerk], net/ShareAddress.h) are read afresh at every start. One operation at
// a time is inside Samba's library; the others wait for their turn. Each operation has a
// time-out (shareTimeoutMs(), 5000 ms by default) that the library keeps; should the library
// not come back in time, the answer TimedOut comes anyway, through the suite's clock,
// shareTimeoutMs() + 2000 ms after the operation was asked for (the wait for its turn counts:
// one queued behind a call that hangs in the library answers on time too, and the user can
// try again), and the late result is dropped. An operation given up so is ended before it
// changes anything: one still waiting for its turn never starts, and a copy is never renamed
// into place after its TimedOut. A copy whose rename has begun is not given up: its own
// result is the answer (the library's time-out ends the rename).
//
// The answer is delivered at most once, never from within the start call itself, and never
// after cancel(), after the context object is destroyed, or after shutDownShares().

#include "net/ShareClient.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace talvek::net {

namespace detail {
struct AnswerTicket;
}

class PendingShare {
public:
    PendingShare() = default;
    bool isPending() const;
    // Drops the answer. A copy that has not begun its rename stops before it (nothing is
    // renamed into place); a step the worker has begun otherwise runs to its end.
    void cancel();

private:
    template <class R>
    friend PendingShare runShareJob(QObject *, std::function<void(const R &)>,
                                    std::function<R(const CopyControl &)>);
    std::shared_ptr<detail::AnswerTicket> m_ticket;
};

struct NetworkListResult : ShareResult {
    QList<NetworkRecord> records;
};

int shareTimeoutMs();
void setShareTimeoutMs(int ms);

// Reads a share file ("\\computer\share\...\file"), at most maxBytes.
PendingShare startShareRead(const QString &unc, qint64 maxBytes, QObject *context,
                            std::function<void(const ShareReadResult &)> done);
// Is the file or folder there (Ok) or not (NotFound)? The window asks before replacing.
PendingShare startShareExists(const QString &unc, QObject *context, std::function<void(const ShareResult &)> done);
// Copies a local file into the share folder folderUnc under its own name, through a
// temporary name renamed over the target. Without replace an existing target gives Exists.
PendingShare startShareCopy(const QString &localFile, const QString &folderUnc, bool replace, QObject *context,
                            std::function<void(const ShareResult &)> done);
// The children of one record of the network (no parent: the root). The walk over the tree
// is the caller's.
PendingShare startNetworkChildren(std::optional<NetworkRecord> parent, QObject *context,
                                  std::function<void(const NetworkListResult &)> done);

// What the shell opens for a share address ("\\computer\share\..."): "smb://computer/share/...",
// with the port of the settings when it is not 445; empty when the address is refused.
QString shareOpenUrl(const QString &unc);

// Operations whose worker has not finished yet, queued ones counted (tests and benchmarks
// wait for 0).
int runningShareOperations();

// Stops every share operation and waits (at most a few seconds) for the workers: queued ones
// never start, a running one stops between its steps and before any rename. The program's
// end calls it (at the latest it runs when the program's statics go); later answers are
// never delivered and later operations never start.
void shutDownShares();

} // namespace talvek::net

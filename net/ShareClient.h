#pragma once
// The blocking side of the share layer, on Samba's client library (libsmbclient).
//
// Samba's client library is not linked: the layer loads it (libsmbclient.so.0) at its first
// operation, on the worker that runs it, so a program that never touches a share never maps
// it. Where it cannot be loaded, or it lacks a function (also one that a context's
// smbc_getFunction* accessor should give), every operation answers NoClientLibrary, whose
// message says what to install.
//
// A ShareClient owns one libsmbclient context. It blocks until the server answers or its
// time-out ends, and it is not thread-safe: use one per thread, and never on the window
// thread (window code goes through net/ShareAsync.h, which runs these on workers, each
// with a client of its own, see threadShareClient()).
//
// Network enumeration: a NetworkRecord is one entry of the network's tree as the share
// browser lists it (provider, workgroup, computer, share). NetworkEnumerator gives the
// children of one record; it reads the network through a ShareLister (libsmbclient's
// directory listing of an smb:// URL), which tests may replace by a scripted one.

#include "net/ShareAddress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

typedef struct _SMBCCTX SMBCCTX;

namespace talvek::net {

namespace detail {
struct SmbLibrary;
struct SmbContextFunctions;
}

// The file the share layer loads Samba's client library from.
inline constexpr char kShareLibraryFile[] = "libsmbclient.so.0";
// Loads the library from file instead (empty: kShareLibraryFile) at the next operation;
// contexts made already keep the library they were made with. Tests name a missing file to
// see the layer on a computer without the library.
void setShareLibraryFile(const QString &file);
// Whether the library has been loaded (by the first operation that needed it).
bool shareLibraryLoaded();

// One thread at a time is inside the library (ShareClient.cpp says why): every operation
// takes this turn itself, and waits for it while another operation runs. A worker takes the
// turn before it starts an operation to know the moment the operation really begins, and to
// stop waiting when giveUp() (asked every few milliseconds) says so. The turn is recursive:
// the operation inside takes it again at once.
class ShareLibraryTurn {
public:
    explicit ShareLibraryTurn(const std::function<bool()> &giveUp = {});
    ~ShareLibraryTurn();
    ShareLibraryTurn(const ShareLibraryTurn &) = delete;
    ShareLibraryTurn &operator=(const ShareLibraryTurn &) = delete;
    // False when the wait was given up: the turn is not held.
    bool held() const { return m_held; }

private:
    bool m_held = false;
};

struct ShareResult {
    ShareStatus status = ShareStatus::Failed;
    QString detail; // what the library said, for logs and tests
    bool ok() const { return status == ShareStatus::Ok; }
};

// How the caller of a copy holds it to its own account of it (both may be empty).
struct CopyControl {
    // Asked between the steps: true ends the copy as TimedOut, nothing renamed into place.
    std::function<bool()> abandoned;
    // Asked once, just before the temporary file is renamed over the target: false ends the
    // copy as TimedOut and the target stays as it was; true means the rename goes ahead, and
    // the copy's own result tells how it went.
    std::function<bool()> commit;
};

struct ShareReadResult : ShareResult {
    QByteArray body;
    bool truncated = false; // maxBytes reached, the rest not read
};

// One entry of an smb:// directory listing.
struct ShareEntry {
    enum Kind { Workgroup = 1, Server = 2, FileShare = 3, PrinterShare = 4, CommsShare = 5, IpcShare = 6, Dir = 7, File = 8, Link = 9 };
    int kind = 0;
    QString name;
    QString comment;
};

// Lists the entries below an smb:// URL ("smb://" the workgroups, "smb://WG/" its
// computers, "smb://computer/" its shares).
class ShareLister {
public:
    virtual ~ShareLister() = default;
    virtual ShareResult list(const QString &url, QList<ShareEntry> *entries) = 0;
};

// A record of the network tree. displayType follows the resource display types that the
// share browser forms its lines by.
struct NetworkRecord {
    enum DisplayType { Generic = 0, Domain = 1, Server = 2, Share = 3, File = 4, Group = 5, Network = 6 };
    enum Usage { Connectable = 1, Container = 2 };
    int scope = 2; // globally on the network
    int type = 0;  // any (1 for a disk share)
    int displayType = Generic;
    int usage = 0;
    QString localName;
    QString remoteName; // domain: its name; computer: "\\computer"; share: "\\computer\share"
    QString comment;
    QString provider;

    bool isContainer() const { return usage & Container; }
    bool operator==(const NetworkRecord &) const = default;
};

// The provider's name on its record and every record below it.
inline constexpr char kShareProvider[] = "Samba-Netzwerk";

class ShareClient : public ShareLister {
public:
    explicit ShareClient(const ShareSettings &settings, int timeoutMs = 5000);
    ~ShareClient() override;
    ShareClient(const ShareClient &) = delete;
    ShareClient &operator=(const ShareClient &) = delete;

    const ShareSettings &settings() const { return m_settings; }
    int timeoutMs() const { return m_timeoutMs; }

    // Reads at most maxBytes of the file at unc ("\\computer\share\...\file"). abort is asked
    // between the reads; true ends the read as a time-out.
    ShareReadResult readFile(const QString &unc, qint64 maxBytes, const std::function<bool()> &abort = {});
    // Ok when the file or folder at unc is there, NotFound when not (other codes: why it
    // could not be told).
    ShareResult exists(const QString &unc);
    // Copies the local file into the share folder folderUnc under its own name: the bytes go
    // to a temporary name in that folder, which is then renamed over the target, so that no
    // reader sees half a file. Without replace an existing target gives Exists and nothing
    // is written. control may stop the copy before its rename (the temporary file is then
    // removed).
    ShareResult copyInto(const QString &localFile, const QString &folderUnc, bool replace,
                         const CopyControl &control = {});
    // Lists an smb:// URL.
    ShareResult list(const QString &url, QList<ShareEntry> *entries) override;

private:
    SMBCCTX *context();
    ShareResult noContext() const;
    ShareResult failure(int err, const ShareAddress &address, const char *what);

    ShareSettings m_settings;
    int m_timeoutMs;
    SMBCCTX *m_ctx = nullptr;
    const detail::SmbLibrary *m_smb = nullptr; // the library m_ctx was made with
    std::unique_ptr<detail::SmbContextFunctions> m_fn; // m_ctx's functions, none null
    QString m_brokenLibrary; // why the last context() gave none where the library lacks a function
    QByteArray m_credentials[2]; // user, password: the library's callback reads both
};

// The client of the calling thread for these settings and time-out, made on first use and
// made anew when they change; freed when the thread ends. Never call it on the window thread.
ShareClient &threadShareClient(const ShareSettings &settings, int timeoutMs);

class NetworkEnumerator {
public:
    NetworkEnumerator(ShareLister &lister, ShareSettings settings) : m_lister(lister), m_settings(std::move(settings)) {}

    // The children of parent; parent null: the root, which gives one provider record.
    // Below the provider: the workgroups of "smb://" (Domain), then the computers of the
    // setting Rechner (Server) not listed there already; a workgroup gives its computers
    // (Server, with their comment), a computer its disk shares (Share, "\\computer\share";
    // names ending in '$' left out). Where the network offers no browsing ("smb://" or a
    // workgroup answers "not found") the list is empty, not an error.
    ShareResult children(const NetworkRecord *parent, QList<NetworkRecord> *out);

    static NetworkRecord providerRecord();

private:
    ShareLister &m_lister;
    ShareSettings m_settings;
};

} // namespace talvek::net

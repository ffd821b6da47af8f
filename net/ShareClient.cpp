#include "net/ShareClient.h"

#include "files/LoadedLibrary.h"
#include "net/Offline.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

// Only for the library's types and the signatures of its functions: the library itself is
// loaded when a share is first used (see SmbLibrary below), never linked.
#include <libsmbclient.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unistd.h>

namespace talvek::net {

// The functions of Samba's client library that the share layer calls. The library and the
// seventy-odd libraries it needs are mapped at the first share operation, on a worker of the
// layer, so a program start never pays for them, and a computer without the library still
// runs every program: its share operations answer NoClientLibrary.
#define TALVEK_SMBC_FUNCTIONS(X)                                                                                    \
    X(smbc_new_context)                                                                                             \
    X(smbc_free_context)                                                                                            \
    X(smbc_init_context)                                                                                            \
    X(smbc_setDebug)                                                                                                \
    X(smbc_setTimeout)                                                                                              \
    X(smbc_setPort)                                                                                                 \
    X(smbc_setOptionUseKerberos)                                                                                    \
    X(smbc_setOptionFallbackAfterKerberos)                                                                          \
    X(smbc_setOptionUseCCache)                                                                                      \
    X(smbc_setOptionUrlEncodeReaddirEntries)                                                                        \
    X(smbc_setOptionUserData)                                                                                       \
    X(smbc_getOptionUserData)                                                                                       \
    X(smbc_setFunctionAuthDataWithContext)                                                                          \
    X(smbc_getFunctionStat)                                                                                         \
    X(smbc_getFunctionOpen)                                                                                         \
    X(smbc_getFunctionFstat)                                                                                        \
    X(smbc_getFunctionClose)                                                                                        \
    X(smbc_getFunctionRead)                                                                                         \
    X(smbc_getFunctionWrite)                                                                                        \
    X(smbc_getFunctionRename)                                                                                       \
    X(smbc_getFunctionUnlink)                                                                                       \
    X(smbc_getFunctionOpendir)                                                                                      \
    X(smbc_getFunctionReaddir)                                                                                      \
    X(smbc_getFunctionClosedir)

// The functions of a context that the share layer calls, as the library's smbc_getFunction*
// accessors give them.
#define TALVEK_SMBC_CONTEXT_FUNCTIONS(X)                                                                            \
    X(Stat)                                                                                                         \
    X(Open)                                                                                                         \
    X(Fstat)                                                                                                        \
    X(Close)                                                                                                        \
    X(Read)                                                                                                         \
    X(Write)                                                                                                        \
    X(Rename)                                                                                                       \
    X(Unlink)                                                                                                       \
    X(Opendir)                                                                                                      \
    X(Readdir)                                                                                                      \
    X(Closedir)

namespace detail {
struct SmbLibrary {
#define TALVEK_SMBC_MEMBER(name) decltype(&::name) name = nullptr;
    TALVEK_SMBC_FUNCTIONS(TALVEK_SMBC_MEMBER)
#undef TALVEK_SMBC_MEMBER
};

// A context's functions, taken once when the context is made and checked there: a library
// whose accessor gives none for a context is as unusable as a missing library, and no
// operation ever calls through a null pointer.
struct SmbContextFunctions {
#define TALVEK_SMBC_MEMBER(name) std::invoke_result_t<decltype(&::smbc_getFunction##name), SMBCCTX *> name = nullptr;
    TALVEK_SMBC_CONTEXT_FUNCTIONS(TALVEK_SMBC_MEMBER)
#undef TALVEK_SMBC_MEMBER
};
} // namespace detail

namespace {

using detail::SmbContextFunctions;
using detail::SmbLibrary;

constexpr qint64 kMaxCopyBytes = 64 * 1024 * 1024;
constexpr int kChunk = 64 * 1024;

// The library keeps its configuration, its one-time set-up and its stack of temporary
// memory frames process-wide (this build of it offers no per-thread set-up): two threads
// inside it at once, even on contexts of their own, free each other's frames and abort
// the process. So one thread at a time is inside the library: every operation, and the
// making and freeing of a context, holds this lock from its first call to its last; an
// operation waits while another runs (each ends within its context's time-out). Recursive:
// an operation makes its context and asks for the computer and share on a failure inside
// the lock. The loading of the library holds it too. (Never destroyed: workers free their
// contexts as their threads end, also at exit.)
std::recursive_timed_mutex &libraryMutex()
{
    static auto *m = new std::recursive_timed_mutex;
    return *m;
}

// Where the library is loaded from, and what was loaded (under libraryMutex()). A loaded
// library is never unloaded: contexts made with it may live until their threads end.
QString &libraryFile()
{
    static QString *file = new QString(QString::fromLatin1(kShareLibraryFile));
    return *file;
}
const SmbLibrary *g_library = nullptr;
QString g_loadError;
// The library each live context was made with: the credentials callback reaches its
// context's data through it. Contexts of two libraries live side by side where the library
// file was changed while clients made with the old one still run.
std::mutex g_contextsMutex;
QHash<const SMBCCTX *, const SmbLibrary *> &contextLibraries()
{
    static auto *libraries = new QHash<const SMBCCTX *, const SmbLibrary *>; // used until the threads end
    return *libraries;
}
void setContextLibrary(const SMBCCTX *ctx, const SmbLibrary *smb)
{
    std::lock_guard lock(g_contextsMutex);
    if (smb)
        contextLibraries().insert(ctx, smb);
    else
        contextLibraries().remove(ctx);
}

// The library, loaded at the first call (again after a failed load, so a library installed
// while the program runs is found); null when it cannot be loaded. Call under libraryMutex().
const SmbLibrary *loadLibrary()
{
    if (g_library)
        return g_library;
    files::LoadedLibrary loaded(QFile::encodeName(libraryFile()).constData(), RTLD_NOW | RTLD_LOCAL);
    auto library = std::make_unique<SmbLibrary>();
#define TALVEK_SMBC_RESOLVE(name) loaded.resolve(library->name, #name);
    TALVEK_SMBC_FUNCTIONS(TALVEK_SMBC_RESOLVE)
#undef TALVEK_SMBC_RESOLVE
    if (!loaded.complete()) {
        g_loadError = loaded.opened()
            ? libraryFile() + QStringLiteral(": a function of the share client is missing")
            : QString::fromLocal8Bit(loaded.error().c_str());
        return nullptr;
    }
    loaded.keep();
    g_library = library.release();
    return g_library;
}

void authenticate(SMBCCTX *ctx, const char *, const char *, char *, int, char *user, int userLen, char *password,
                  int passwordLen)
{
    const SmbLibrary *smb = nullptr;
    {
        std::lock_guard lock(g_contextsMutex);
        smb = contextLibraries().value(ctx);
    }
    auto *self = smb ? static_cast<const QByteArray *>(smb->smbc_getOptionUserData(ctx)) : nullptr;
    if (!self)
        return;
    const QByteArray &u = self[0];
    const QByteArray &p = self[1];
    if (userLen > 0) {
        std::strncpy(user, u.constData(), size_t(userLen) - 1);
        user[userLen - 1] = 0;
    }
    if (passwordLen > 0) {
        std::strncpy(password, p.constData(), size_t(passwordLen) - 1);
        password[passwordLen - 1] = 0;
    }
}

ShareResult ok() { return {ShareStatus::Ok, {}}; }

ShareResult bad(ShareStatus s, const QString &detail = {}) { return {s, detail}; }

// The failed step and the system's words for its error, as a result's detail.
QString errorDetail(const char *what, int err)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

// The errors that mean the same whatever step met them: access refused, no answer in time.
std::optional<ShareStatus> plainStatus(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return ShareStatus::AccessDenied;
    case ETIMEDOUT:
    case EAGAIN:
        return ShareStatus::TimedOut;
    default:
        return std::nullopt;
    }
}

std::atomic<int> g_tempCount{0};

} // namespace

ShareLibraryTurn::ShareLibraryTurn(const std::function<bool()> &giveUp)
{
    using namespace std::chrono_literals;
    if (!giveUp) {
        libraryMutex().lock();
        m_held = true;
        return;
    }
    while (!giveUp()) {
        if (libraryMutex().try_lock_for(20ms)) {
            m_held = true;
            return;
        }
    }
}

ShareLibraryTurn::~ShareLibraryTurn()
{
    if (m_held)
        libraryMutex().unlock();
}

ShareClient::ShareClient(const ShareSettings &settings, int timeoutMs)
    : m_settings(settings), m_timeoutMs(qMax(100, timeoutMs))
{
    m_credentials[0] = settings.user.toUtf8();
    m_credentials[1] = settings.password.toUtf8();
}

ShareClient::~ShareClient()
{
    if (m_ctx) {
        std::lock_guard lock(libraryMutex());
        m_smb->smbc_free_context(m_ctx, 1);
        setContextLibrary(m_ctx, nullptr);
    }
}

SMBCCTX *ShareClient::context()
{
    if (m_ctx)
        return m_ctx;
    std::lock_guard lock(libraryMutex());
    m_brokenLibrary.clear();
    const SmbLibrary *smb = loadLibrary();
    if (!smb)
        return nullptr;
    SMBCCTX *ctx = smb->smbc_new_context();
    if (!ctx)
        return nullptr;
    auto functions = std::make_unique<SmbContextFunctions>();
#define TALVEK_SMBC_TAKE(name)                                                                                      \
    functions->name = smb->smbc_getFunction##name(ctx);                                                             \
    if (!functions->name && m_brokenLibrary.isEmpty())                                                              \
        m_brokenLibrary = libraryFile() + QStringLiteral(": smbc_getFunction" #name " gives no function");
    TALVEK_SMBC_CONTEXT_FUNCTIONS(TALVEK_SMBC_TAKE)
#undef TALVEK_SMBC_TAKE
    if (!m_brokenLibrary.isEmpty()) {
        smb->smbc_free_context(ctx, 1);
        return nullptr;
    }
    setContextLibrary(ctx, smb);
    smb->smbc_setDebug(ctx, 0);
    smb->smbc_setTimeout(ctx, m_timeoutMs);
    smb->smbc_setPort(ctx, uint16_t(m_settings.smbPort == 445 ? 0 : m_settings.smbPort));
    smb->smbc_setOptionUseKerberos(ctx, false);
    smb->smbc_setOptionFallbackAfterKerberos(ctx, true);
    smb->smbc_setOptionUseCCache(ctx, false);
    smb->smbc_setOptionUrlEncodeReaddirEntries(ctx, false);
    smb->smbc_setOptionUserData(ctx, m_credentials);
    smb->smbc_setFunctionAuthDataWithContext(ctx, authenticate);
    if (!smb->smbc_init_context(ctx)) {
        smb->smbc_free_context(ctx, 1);
        setContextLibrary(ctx, nullptr);
        return nullptr;
    }
    m_ctx = ctx;
    m_smb = smb;
    m_fn = std::move(functions);
    return m_ctx;
}

// Why context() gave none: the library is missing or lacks a function, or it would not set
// up a context.
ShareResult ShareClient::noContext() const
{
    std::lock_guard lock(libraryMutex());
    if (!g_library)
        return bad(ShareStatus::NoClientLibrary, g_loadError);
    if (!m_brokenLibrary.isEmpty())
        return bad(ShareStatus::NoClientLibrary, m_brokenLibrary);
    return bad(ShareStatus::Failed, QStringLiteral("no libsmbclient context"));
}

// Which step failed decides the code: a missing share and a missing file both come back as
// ENOENT, so the computer and then the share are asked for on the way out.
ShareResult ShareClient::failure(int err, const ShareAddress &address, const char *what)
{
    const QString detail = errorDetail(what, err);
    if (const auto status = plainStatus(err))
        return bad(*status, detail);
    switch (err) {
    case EEXIST:
        return bad(ShareStatus::Exists, detail);
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
        return bad(ShareStatus::ComputerNotFound, detail);
    case ENOENT:
    case ENODEV:
    case EINVAL: { // (a computer name that does not resolve comes back as EINVAL)
        SMBCCTX *ctx = context();
        ShareAddress share = address;
        share.path.clear();
        struct stat st;
        if (ctx && m_fn->Stat(ctx, share.url(m_settings.smbPort).toUtf8().constData(), &st) == 0)
            return bad(err == EINVAL ? ShareStatus::Failed : ShareStatus::NotFound, detail);
        if (const auto status = plainStatus(errno))
            return bad(*status, detail);
        QList<ShareEntry> entries;
        const QString computerUrl = QStringLiteral("smb://") + QString::fromLatin1(QUrl::toPercentEncoding(address.computer))
            + (m_settings.smbPort != 445 ? u':' + QString::number(m_settings.smbPort) : QString()) + u'/';
        const ShareResult listed = list(computerUrl, &entries);
        if (listed.ok() || listed.status == ShareStatus::AccessDenied)
            return bad(err == EINVAL ? ShareStatus::Failed : ShareStatus::NoSuchShare, detail);
        if (listed.status == ShareStatus::TimedOut)
            return bad(ShareStatus::TimedOut, detail);
        return bad(ShareStatus::ComputerNotFound, detail);
    }
    default:
        return bad(ShareStatus::Failed, detail);
    }
}

ShareReadResult ShareClient::readFile(const QString &unc, qint64 maxBytes, const std::function<bool()> &abort)
{
    std::lock_guard lock(libraryMutex());
    ShareReadResult r;
    if (isOffline()) {
        r.status = ShareStatus::Offline;
        return r;
    }
    const ShareAddress a = parseShareAddress(unc);
    if (!a.ok() || a.path.isEmpty()) {
        r.status = ShareStatus::BadAddress;
        return r;
    }
    SMBCCTX *ctx = context();
    if (!ctx) {
        static_cast<ShareResult &>(r) = noContext();
        return r;
    }
    const SmbContextFunctions &fn = *m_fn;
    const QByteArray url = a.url(m_settings.smbPort).toUtf8();
    SMBCFILE *f = fn.Open(ctx, url.constData(), O_RDONLY, 0);
    if (!f) {
        static_cast<ShareResult &>(r) = failure(errno, a, "open");
        return r;
    }
    struct stat st;
    if (fn.Fstat(ctx, f, &st) == 0 && S_ISDIR(st.st_mode)) {
        fn.Close(ctx, f);
        r.status = ShareStatus::NotFound;
        r.detail = QStringLiteral("a folder, not a file");
        return r;
    }
    const qint64 max = qMax<qint64>(0, maxBytes);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    r.status = ShareStatus::Ok;
    while (r.body.size() < max) {
        if (abort && abort()) {
            r.status = ShareStatus::TimedOut;
            r.detail = QStringLiteral("aborted");
            break;
        }
        const size_t want = size_t(qMin<qint64>(kChunk, max - r.body.size()));
        const ssize_t n = fn.Read(ctx, f, buffer.data(), want);
        if (n < 0) {
            static_cast<ShareResult &>(r) = failure(errno, a, "read");
            break;
        }
        if (n == 0)
            break;
        r.body.append(buffer.constData(), n);
    }
    if (r.ok() && r.body.size() >= max) {
        // Is there more? One byte tells.
        char more;
        r.truncated = fn.Read(ctx, f, &more, 1) > 0;
    }
    fn.Close(ctx, f);
    if (!r.ok()) {
        r.body.clear(); // a failed read gives nothing, not half a message
        r.truncated = false;
    }
    return r;
}

ShareResult ShareClient::exists(const QString &unc)
{
    std::lock_guard lock(libraryMutex());
    if (isOffline())
        return bad(ShareStatus::Offline);
    const ShareAddress a = parseShareAddress(unc);
    if (!a.ok())
        return bad(ShareStatus::BadAddress);
    SMBCCTX *ctx = context();
    if (!ctx)
        return noContext();
    const SmbContextFunctions &fn = *m_fn;
    struct stat st;
    if (fn.Stat(ctx, a.url(m_settings.smbPort).toUtf8().constData(), &st) == 0)
        return ok();
    return failure(errno, a, "stat");
}

ShareResult ShareClient::copyInto(const QString &localFile, const QString &folderUnc, bool replace,
                                  const CopyControl &control)
{
    const auto abandoned = [&] { return control.abandoned && control.abandoned(); };
    const ShareResult given = bad(ShareStatus::TimedOut, QStringLiteral("given up before the rename"));
    std::lock_guard lock(libraryMutex());
    if (isOffline())
        return bad(ShareStatus::Offline);
    const ShareAddress folder = parseShareAddress(folderUnc);
    const QString name = QFileInfo(localFile).fileName();
    if (!folder.ok() || !isSafeShareName(name))
        return bad(ShareStatus::BadAddress);
    QFile source(localFile);
    if (!QFileInfo(localFile).isFile() || QFileInfo(localFile).size() > kMaxCopyBytes || !source.open(QIODevice::ReadOnly))
        return bad(ShareStatus::Failed, QStringLiteral("the local file cannot be read"));
    const QByteArray bytes = source.readAll();
    source.close();

    SMBCCTX *ctx = context();
    if (!ctx)
        return noContext();
    const SmbContextFunctions &fn = *m_fn;
    const ShareAddress target = folder.child(name);
    const QByteArray targetUrl = target.url(m_settings.smbPort).toUtf8();
    struct stat st;
    if (fn.Stat(ctx, targetUrl.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return bad(ShareStatus::Failed, QStringLiteral("the target is a folder"));
        if (!replace)
            return bad(ShareStatus::Exists);
    } else if (errno != ENOENT) {
        return failure(errno, target, "stat");
    }
    if (abandoned())
        return given;

    const ShareAddress temp = folder.child(name + QStringLiteral(".talvek-%1-%2.tmp")
                                                      .arg(::getpid())
                                                      .arg(g_tempCount.fetch_add(1)));
    const QByteArray tempUrl = temp.url(m_settings.smbPort).toUtf8();
    SMBCFILE *f = fn.Open(ctx, tempUrl.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (!f)
        return failure(errno, temp, "create");
    qint64 written = 0;
    int err = 0;
    while (written < bytes.size()) {
        if (abandoned()) {
            err = -1;
            break;
        }
        const ssize_t n = fn.Write(ctx, f, bytes.constData() + written,
                                                     size_t(qMin<qint64>(kChunk, bytes.size() - written)));
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        written += n;
    }
    if (fn.Close(ctx, f) != 0 && !err)
        err = errno ? errno : EIO;
    // The point of no return: past it the target is replaced, and the result says so.
    if (!err && (abandoned() || (control.commit && !control.commit())))
        err = -1;
    if (!err && fn.Rename(ctx, tempUrl.constData(), ctx, targetUrl.constData()) != 0)
        err = errno ? errno : EIO;
    if (err == -1) {
        fn.Unlink(ctx, tempUrl.constData()); // best effort: no half file left
        return given;
    }
    if (err) {
        ShareResult r = failure(err, temp, "write");
        // Whether the target may be replaced was settled above: "exists" from the write, the
        // close or the rename (a connection cut in the middle) is a copy that failed, never
        // the question whether to replace the file.
        if (r.status == ShareStatus::Exists)
            r.status = ShareStatus::Failed;
        fn.Unlink(ctx, tempUrl.constData()); // best effort: no half file left
        return r;
    }
    return ok();
}

ShareResult ShareClient::list(const QString &url, QList<ShareEntry> *entries)
{
    std::lock_guard lock(libraryMutex());
    entries->clear();
    if (isOffline())
        return bad(ShareStatus::Offline);
    SMBCCTX *ctx = context();
    if (!ctx)
        return noContext();
    const SmbContextFunctions &fn = *m_fn;
    SMBCFILE *dir = fn.Opendir(ctx, url.toUtf8().constData());
    if (!dir) {
        const int err = errno;
        const QString detail = errorDetail("opendir", err);
        if (const auto status = plainStatus(err))
            return bad(*status, detail);
        switch (err) {
        case ENOENT:
        case ENODEV:
        case EINVAL:
        case ECONNREFUSED:
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
            return bad(ShareStatus::NotFound, detail);
        default:
            return bad(ShareStatus::Failed, detail);
        }
    }
    while (const smbc_dirent *d = fn.Readdir(ctx, dir)) {
        ShareEntry e;
        e.kind = int(d->smbc_type);
        e.name = QString::fromUtf8(d->name, int(qstrnlen(d->name, d->namelen ? d->namelen : 1024)));
        e.comment = d->comment ? QString::fromUtf8(d->comment) : QString();
        if (e.name == u"." || e.name == u"..")
            continue;
        entries->append(e);
    }
    fn.Closedir(ctx, dir);
    return ok();
}

void setShareLibraryFile(const QString &file)
{
    std::lock_guard lock(libraryMutex());
    libraryFile() = file.isEmpty() ? QString::fromLatin1(kShareLibraryFile) : file;
    g_library = nullptr; // the next operation loads from the new file
    g_loadError.clear();
}

bool shareLibraryLoaded()
{
    std::lock_guard lock(libraryMutex());
    return g_library != nullptr;
}

ShareClient &threadShareClient(const ShareSettings &settings, int timeoutMs)
{
    thread_local std::unique_ptr<ShareClient> client;
    if (!client || !(client->settings() == settings) || client->timeoutMs() != qMax(100, timeoutMs))
        client = std::make_unique<ShareClient>(settings, timeoutMs);
    return *client;
}

NetworkRecord NetworkEnumerator::providerRecord()
{
    NetworkRecord r;
    r.displayType = NetworkRecord::Network;
    r.usage = NetworkRecord::Container;
    r.remoteName = QString::fromLatin1(kShareProvider);
    r.provider = QString::fromLatin1(kShareProvider);
    return r;
}

ShareResult NetworkEnumerator::children(const NetworkRecord *parent, QList<NetworkRecord> *out)
{
    out->clear();
    if (isOffline())
        return bad(ShareStatus::Offline);
    const QString provider = QString::fromLatin1(kShareProvider);
    const QString port = m_settings.smbPort != 445 ? u':' + QString::number(m_settings.smbPort) : QString();
    const auto server = [&](const QString &name, const QString &comment) {
        NetworkRecord r;
        r.displayType = NetworkRecord::Server;
        r.usage = NetworkRecord::Container;
        r.remoteName = QStringLiteral("\\\\") + name;
        r.comment = comment;
        r.provider = provider;
        return r;
    };
    if (!parent) {
        out->append(providerRecord());
        return ok();
    }
    QList<ShareEntry> entries;
    switch (parent->displayType) {
    case NetworkRecord::Network: {
        // Workgroups where the network browses (NetBIOS); mostly it does not, and "smb://"
        // answers "not found": an empty list.
        const ShareResult r = m_lister.list(QStringLiteral("smb://"), &entries);
        if (!r.ok() && r.status != ShareStatus::NotFound)
            return r;
        QSet<QString> seen;
        for (const ShareEntry &e : std::as_const(entries)) {
            if (e.kind != ShareEntry::Workgroup || e.name.isEmpty())
                continue;
            NetworkRecord d;
            d.displayType = NetworkRecord::Domain;
            d.usage = NetworkRecord::Container;
            d.remoteName = e.name;
            d.comment = e.comment;
            d.provider = provider;
            out->append(d);
        }
        for (const QString &c : m_settings.computers) {
            if (!isSafeShareName(c) || c.contains(u' ') || seen.contains(c.toLower()))
                continue;
            seen.insert(c.toLower());
            out->append(server(c, QString()));
        }
        return ok();
    }
    case NetworkRecord::Domain: {
        const ShareResult r = m_lister.list(
            QStringLiteral("smb://") + QString::fromLatin1(QUrl::toPercentEncoding(parent->remoteName)) + u'/', &entries);
        if (!r.ok() && r.status != ShareStatus::NotFound)
            return r;
        for (const ShareEntry &e : std::as_const(entries))
            if (e.kind == ShareEntry::Server && !e.name.isEmpty())
                out->append(server(e.name, e.comment));
        return ok();
    }
    case NetworkRecord::Server: {
        const QString computer = parent->remoteName.startsWith(QLatin1String("\\\\")) ? parent->remoteName.mid(2)
                                                                                         : parent->remoteName;
        if (!isSafeShareName(computer))
            return bad(ShareStatus::BadAddress);
        const ShareResult r = m_lister.list(
            QStringLiteral("smb://") + QString::fromLatin1(QUrl::toPercentEncoding(computer)) + port + u'/', &entries);
        if (!r.ok())
            return r.status == ShareStatus::NotFound ? bad(ShareStatus::ComputerNotFound, r.detail) : r;
        for (const ShareEntry &e : std::as_const(entries)) {
            if (e.kind != ShareEntry::FileShare || e.name.isEmpty() || e.name.endsWith(u'$'))
                continue;
            NetworkRecord s;
            s.displayType = NetworkRecord::Share;
            s.type = 1;
            s.usage = NetworkRecord::Connectable;
            s.remoteName = QStringLiteral("\\\\") + computer + u'\\' + e.name;
            s.comment = e.comment;
            s.provider = provider;
            out->append(s);
        }
        return ok();
    }
    default:
        return ok(); // shares and the rest have no children
    }
}

} // namespace talvek::net

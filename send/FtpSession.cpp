#include "send/FtpSession.h"
#include "send/UploadNames.h"

#include "clock/Clock.h"
#include "net/Address.h"
#include "net/Curl.h"
#include "net/Offline.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <thread>

#include <sys/socket.h>

namespace talvek::send {

namespace {

// libcurl (net/Curl.h): loaded by the first connection of the process (doOpen); every other
// call here has a handle made with it.
const net::CurlLibrary &curl() { return *net::curlLibrary(); }

} // namespace

// ---------------------------------------------------------------------------------------
// Paths

QString talvekFolderPath(const QString &address)
{
    return net::isSafeAddress(address) ? QStringLiteral("/html/z/") + address : QString();
}

QString privateFolderPath(const QString &hostFolder, const QString &number)
{
    if (!net::isSafeAddress(hostFolder) || !net::isSafeAddress(number))
        return {};
    return u'/' + hostFolder + QStringLiteral("/p/private/") + number;
}

QString ohneTextFolderPath(const QString &hostFolder, const QString &number)
{
    if (!net::isSafeAddress(hostFolder) || !net::isSafeAddress(number))
        return {};
    return u'/' + hostFolder + QStringLiteral("/ot/ohnetext/otot/") + number;
}

bool isSafeFtpPath(const QString &path)
{
    for (QChar c : path) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == u'\\' || (u >= 0x80 && u < 0xA0))
            return false;
    }
    const QStringList parts = path.split(u'/');
    return !parts.contains(QStringLiteral(".."));
}

QStringList localFiles(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QStringList wanted = kLocalFilePattern.split(u';');
    QStringList found;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        for (const QString &w : wanted)
            if (name.compare(w, Qt::CaseInsensitive) == 0)
                found << name;
    return found;
}

namespace {

// A failure of the connection itself (no answer in time, connection lost), as opposed to
// a refusal by the server.
bool isTransportFailure(int code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
        return true;
    default:
        return false;
    }
}

// A reply of the server that refuses or fails a command: "4xx text" or "5xx text".
bool isServerRefusal(const QString &line)
{
    static const QRegularExpression refusal(QStringLiteral("^[45]\\d\\d( |$)"));
    return refusal.match(line).hasMatch();
}

} // namespace

// ---------------------------------------------------------------------------------------
// One request on the session's handle

struct FtpSession::Call {
    QByteArray url;
    bool nobody = false;
    const char *customRequest = nullptr;
    QIODevice *upload = nullptr;
    qint64 uploadSize = 0;
    qint64 uploaded = 0;
    QIODevice *download = nullptr;
    bool text = false; // a file transfer in ASCII type (TYPE A)
    QByteArray *body = nullptr;
    QList<QByteArray> postQuote;
    int timeoutMs = 0;     // the whole call; 0: the session's total time-out
    bool fileTime = false; // ask for the file's modification time (MDTM)
    qint64 modified = -1;  // that time, seconds since the epoch by the server's clock
    FtpSession *session = nullptr;
};

namespace {

size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *call = static_cast<FtpSession::Call *>(user);
    const qint64 n = call->upload->read(buffer, qint64(size * count));
    if (n < 0)
        return CURL_READFUNC_ABORT;
    call->uploaded += n;
    if (n > 0) {
        // The transfer runs on the session's worker thread: the report goes to the
        // session's own thread.
        FtpSession *s = call->session;
        const qint64 sent = call->uploaded, total = call->uploadSize;
        // The transfer waits while the report is handled, as it did on the session's thread.
        QMetaObject::invokeMethod(
            s, [s, sent, total] { emit s->uploadProgress(sent, total); }, Qt::BlockingQueuedConnection);
    }
    return size_t(n);
}

size_t writeDownload(char *data, size_t size, size_t count, void *user)
{
    auto *call = static_cast<FtpSession::Call *>(user);
    const qint64 n = qint64(size * count);
    if (call->body) {
        call->body->append(data, n);
        return size_t(n);
    }
    if (call->download) {
        if (call->text) {
            // libcurl hands a text file over with single line feeds; the suite's files
            // keep CR LF.
            QByteArray chunk(data, n);
            chunk.replace("\n", "\r\n");
            return call->download->write(chunk) == chunk.size() ? size_t(n) : 0;
        }
        return call->download->write(data, n) == n ? size_t(n) : 0;
    }
    return size_t(n);
}

// Asked by libcurl about once a second and at every step of a transfer: a given up
// session ends its call.
int checkAbandoned(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool> *>(user)->load() ? 1 : 0;
}

int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (!line.isEmpty())
        *static_cast<QString *>(user) = line;
    return 0;
}

} // namespace

FtpSession::FtpSession(QObject *parent)
    : SessionReports(parent), m_settings(net::ServerSettings::load()), m_sender(newSenderField())
{
}

FtpSession::~FtpSession() { dropHandle(); }

bool FtpSession::isTextTransfer(const QString &fileName) const
{
    static const QStringList pictures = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("png"), QStringLiteral("gif")};
    return m_type == TransferType::Ascii
        && !pictures.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

bool FtpSession::setPassive(bool passive)
{
    if (m_open)
        return false;
    m_passive = passive;
    return true;
}

void FtpSession::setFolderLabel(const QString &label) { m_folder = {label, false}; }

void FtpSession::setFolderForAddress(const QString &address)
{
    m_folder = {serverName() + QStringLiteral("/html/z/") + address, !net::isSafeAddress(address)};
}

void FtpSession::setFolderPath(const QString &path)
{
    m_folder = {serverName() + path, path.isEmpty()};
}

QString FtpSession::pathOf(const Folder &folder) const
{
    const qsizetype n = serverName().size();
    return folder.label.size() < n ? folder.label : folder.label.mid(n);
}

QByteArray FtpSession::urlFor(const QString &path, const QString &name) const
{
    QByteArray url = "ftp://" + m_settings.host.toUtf8() + ':' + QByteArray::number(m_settings.ftpPort) + '/';
    if (path.startsWith(u'/'))
        url += "%2F"; // an absolute path: one CWD from the top
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        url += QUrl::toPercentEncoding(part) + '/';
    url += QUrl::toPercentEncoding(name);
    return url;
}

void FtpSession::dropHandle()
{
    if (m_curl) {
        curl().easy_cleanup(static_cast<CURL *>(m_curl));
        m_curl = nullptr;
    }
}

int FtpSession::perform(Call &call)
{
    CURL *c = static_cast<CURL *>(m_curl);
    if (!c)
        return CURLE_FAILED_INIT;
    if (m_abandoned.load()) {
        // Given up: nothing more reaches the server.
        m_lastCode = CURLE_ABORTED_BY_CALLBACK;
        m_lastServerLine.clear();
        return m_lastCode;
    }
    if (net::isOffline()) {
        // Working offline: nothing reaches the server, no connection, no command on one
        // that stands. The call fails as a server that cannot be reached.
        m_lastCode = CURLE_COULDNT_CONNECT;
        m_lastServerLine.clear();
        return m_lastCode;
    }
    call.session = this;
    curl().easy_setopt(c, CURLOPT_URL, call.url.constData());
    curl().easy_setopt(c, CURLOPT_NOBODY, call.nobody ? 1L : 0L);
    curl().easy_setopt(c, CURLOPT_UPLOAD, call.upload ? 1L : 0L);
    curl().easy_setopt(c, CURLOPT_READFUNCTION, call.upload ? readUpload : nullptr);
    curl().easy_setopt(c, CURLOPT_READDATA, &call);
    curl().easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(call.upload ? call.uploadSize : -1));
    curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, writeDownload);
    curl().easy_setopt(c, CURLOPT_WRITEDATA, &call);
    curl().easy_setopt(c, CURLOPT_CUSTOMREQUEST, call.customRequest);
    curl().easy_setopt(c, CURLOPT_TRANSFERTEXT, call.text ? 1L : 0L);
    curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, long(call.timeoutMs > 0 ? call.timeoutMs : m_options.totalTimeoutMs));
    curl().easy_setopt(c, CURLOPT_FILETIME, call.fileTime ? 1L : 0L);
    curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkAbandoned);
    curl().easy_setopt(c, CURLOPT_XFERINFODATA, &m_abandoned);
    curl_slist *quote = nullptr;
    for (const QByteArray &cmd : call.postQuote)
        quote = curl().slist_append(quote, cmd.constData());
    curl().easy_setopt(c, CURLOPT_POSTQUOTE, quote);

    m_lastServerLine.clear();
    yieldEvents();
    // The server call runs on a worker thread that has the handle to itself until it ends;
    // this thread goes on handling its events (the window keeps answering) and takes the
    // result when the worker posts it back.
    CURLcode code = CURLE_FAILED_INIT;
    {
        QEventLoop wait;
        std::atomic<bool> done{false};
        std::thread worker([c, &code, &wait, &done] {
            code = curl().easy_perform(c);
            done = true;
            QMetaObject::invokeMethod(&wait, "quit", Qt::QueuedConnection);
        });
        wait.exec();
        // The program's quit (its last window closed while this transfer runs) ends every
        // event loop, this one too, and lets no new one run. The transfer still needs this
        // thread's events until it has ended: its progress reports wait for them.
        while (!done.load())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        worker.join();
    }
    if (call.fileTime && code == CURLE_OK) {
        curl_off_t t = -1;
        if (curl().easy_getinfo(c, CURLINFO_FILETIME_T, &t) == CURLE_OK)
            call.modified = qint64(t);
    }
    curl().easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
    curl().slist_free_all(quote);
    if (isTransportFailure(int(code))) {
        // A call that ended without its answer leaves a connection on which that answer may
        // still come, late, and would be read as the answer to the next command. It is
        // closed here, so the next call connects anew (libcurl keeps a connection for reuse
        // after a command's answer timed out).
        curl_socket_t s = CURL_SOCKET_BAD;
        if (curl().easy_getinfo(c, CURLINFO_ACTIVESOCKET, &s) == CURLE_OK && s != CURL_SOCKET_BAD)
            ::shutdown(s, SHUT_RDWR);
    }
    m_lastCode = int(code);
    return int(code);
}

void FtpSession::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

bool FtpSession::runOrQueue(std::function<void()> op)
{
    if (m_busy) {
        m_queue.push_back(std::move(op));
        return false;
    }
    setBusy(true);
    m_error = FtpError::None;
    op();
    drainQueue();
    setBusy(false);
    return true;
}

void FtpSession::drainQueue()
{
    while (!m_queue.empty()) {
        auto next = std::move(m_queue.front());
        m_queue.pop_front();
        m_error = FtpError::None;
        next();
    }
}

void FtpSession::showStatus(const QString &text)
{
    m_status = text;
    emit statusChanged(text);
}

void FtpSession::showServerResponse(const QString &otherFailure)
{
    // The server's own answer to a failed call is shown as it came, with its reply number
    // ("530 Login incorrect."). A call that got no refusal from the server (no connection,
    // no answer in time, the connection lost, the local file unreadable) shows the window's
    // own German text: no text or error number of the FTP library reaches the user.
    if (m_lastCode == 0)
        m_responseText = ftptext::kOk;
    else if (isServerRefusal(m_lastServerLine))
        m_responseText = m_lastServerLine;
    else if (isTransportFailure(m_lastCode))
        m_responseText = ftptext::kConnectFailed;
    else
        m_responseText = otherFailure;
    showStatus(m_responseText);
}

void FtpSession::fail(FtpError error, const QString &message)
{
    if (m_error == FtpError::None)
        m_error = error;
    if (!message.isEmpty() && !m_quiet && !m_unattended && !m_abandoned.load())
        emit messageBox(message);
}

void FtpSession::abandon() { m_abandoned.store(true); }

// ---------------------------------------------------------------------------------------
// Connect and log off

void FtpSession::open() { runOrQueue([this] { doOpen(); }); }
void FtpSession::close() { runOrQueue([this] { doClose(); }); }

void FtpSession::doOpen()
{
    m_folder = {serverName() + u'/', false};
    showStatus(ftptext::kConnecting);
    // A session that was open is replaced by the new one.
    const bool wasOpen = m_open;
    dropHandle();
    m_open = false;
    if (wasOpen)
        emit openChanged(false);

    // libcurl is loaded here, by the first connection; where it cannot be, the session
    // fails as one that reaches no server.
    const net::CurlLibrary *library = net::curlLibrary();
    if (!library)
        qWarning("FTP session: %s", qPrintable(net::curlLoadError()));
    CURL *c = library ? library->easy_init() : nullptr;
    m_curl = c;
    int code = CURLE_FAILED_INIT;
    if (c) {
        curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(c, CURLOPT_PROXY, "");
        curl().easy_setopt(c, CURLOPT_NOPROXY, "*");
        curl().easy_setopt(c, CURLOPT_USERNAME, m_settings.user.toUtf8().constData());
        curl().easy_setopt(c, CURLOPT_PASSWORD, m_settings.password.toUtf8().constData());
        curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.connectTimeoutMs));
        curl().easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_options.totalTimeoutMs));
        curl().easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl().easy_setopt(c, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
        curl().easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
        curl().easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl().easy_setopt(c, CURLOPT_DEBUGFUNCTION, debugLine);
        curl().easy_setopt(c, CURLOPT_DEBUGDATA, &m_lastServerLine);
        // Log in only: the account's top folder, nothing transferred.
        Call login;
        login.url = "ftp://" + m_settings.host.toUtf8() + ':' + QByteArray::number(m_settings.ftpPort) + '/';
        login.nobody = true;
        code = perform(login);
        showServerResponse();
    }
    if (code != CURLE_OK) {
        fail(code == CURLE_LOGIN_DENIED ? FtpError::LoginRefused : FtpError::ConnectionFailed, {});
        dropHandle();
        showStatus(ftptext::kConnectFailed);
        emit connectFinished(false);
        return;
    }
    m_open = true;
    listRemoteDirectory(m_folder);
    sortListing();
    emit openChanged(true);
    showServerResponse();
    emit connectFinished(true);
}

void FtpSession::doClose()
{
    if (!m_open)
        return;
    showStatus(ftptext::kLogOff);
    dropHandle();
    m_lastCode = 0;
    showServerResponse();
    m_open = false;
    emit openChanged(false);
    setListing({});
    m_folder = {};
}

// ---------------------------------------------------------------------------------------
// Folder, listing

bool FtpSession::setRemoteDirectory(const Folder &folder)
{
    if (folder.label.isEmpty()) {
        // Nothing to enter: no message, but the operation has not reached the server.
        if (m_error == FtpError::None)
            m_error = FtpError::FolderRefused;
        return false;
    }
    const QString path = pathOf(folder);
    showStatus(ftptext::kSettingFolder);
    bool ok = false;
    m_folderUnanswered = false;
    if (m_open && !folder.refused && !path.isEmpty() && isSafeFtpPath(path)) {
        Call call;
        call.url = urlFor(path, {});
        call.nobody = true;
        ok = perform(call) == CURLE_OK;
        m_folderUnanswered = !ok && isTransportFailure(m_lastCode) && !net::isOffline();
        showServerResponse();
    }
    if (!ok)
        fail(FtpError::FolderRefused, ftptext::kNoContact);
    return ok;
}

int FtpSession::listEntries(const QString &path, QList<RemoteEntry> *entries)
{
    QByteArray body;
    Call call;
    call.url = urlFor(path, {});
    call.customRequest = "MLSD";
    call.body = &body;
    int code = perform(call);
    if (code == CURLE_OK) {
        *entries = parseMlsd(body);
    } else if (isServerRefusal(m_lastServerLine)) {
        // A server without MLSD: its LIST answer in the Unix form.
        body.clear();
        Call list;
        list.url = call.url;
        list.body = &body;
        code = perform(list);
        if (code == CURLE_OK)
            *entries = parseUnixList(body, QDateTime::currentDateTimeUtc());
    }
    return code;
}

void FtpSession::listRemoteDirectory(const Folder &folder)
{
    m_found.clear();
    if (!setRemoteDirectory(folder))
        return;
    QList<RemoteEntry> entries;
    (void)listEntries(pathOf(folder), &entries);
    showServerResponse();
    for (RemoteEntry &e : entries) {
        // Blanks around a name are dropped; an empty name adds nothing.
        while (e.name.startsWith(u' '))
            e.name.remove(0, 1);
        while (e.name.endsWith(u' '))
            e.name.chop(1);
        if (!e.name.isEmpty() && matchesPattern(e.name, m_pattern))
            m_found << e;
    }
    m_found = withDotEntries(m_found);
}

void FtpSession::sortListing()
{
    showStatus(ftptext::kSorting);
    setListing(sortRemoteListing(m_found));
    showStatus(ftptext::kOk);
}

void FtpSession::setListing(const QList<RemoteEntry> &entries)
{
    m_listing = entries;
    emit listingChanged(send::listLines(m_listing));
}

void FtpSession::refreshListing()
{
    runOrQueue([this, folder = m_folder] {
        listRemoteDirectory(folder);
        sortListing();
    });
}

EntryDetails FtpSession::entryDetails(int row) const
{
    if (row < 0 || row >= m_listing.size())
        return {};
    const RemoteEntry &e = m_listing.at(row);
    return {attributeLetters(e.attributes), sizeText(e.size), formatFileDate(e.lastWrite)};
}

void FtpSession::enterRemoteEntry(int row)
{
    runOrQueue([this, row] {
        if (row < 0 || row >= m_listing.size() || !m_listing.at(row).isPlainDirectory())
            return;
        const QString name = m_listing.at(row).name;
        const QString label = m_folder.label;
        const bool refused = m_folder.refused;
        auto joined = [&](const QString &n) {
            return label + (label.endsWith(u'/') ? QString() : QStringLiteral("/")) + n;
        };
        if (name == u"..") {
            if (label == serverName() + u'/')
                return;
            // The parent: the label up to and including the '/' in front of its last part.
            QString trimmed = label;
            if (trimmed.endsWith(u'/'))
                trimmed.chop(1);
            const qsizetype slash = trimmed.lastIndexOf(u'/');
            if (slash < serverName().size())
                return;
            const Folder parent{trimmed.left(slash + 1), refused};
            listRemoteDirectory(parent);
            sortListing();
            m_folder = parent;
        } else if (name == u".") {
            listRemoteDirectory(m_folder);
            sortListing();
        } else {
            const Folder down{joined(name), refused};
            listRemoteDirectory(down);
            sortListing();
            m_folder = {down.label + u'/', refused};
        }
    });
}

// ---------------------------------------------------------------------------------------
// Upload

namespace {
QStringList markedOnly(const QString &name) { return name.isEmpty() ? QStringList() : QStringList{name}; }
} // namespace

void FtpSession::uploadProgramFile(const QString &markedName)
{
    uploadInto(m_folder, files::programFolder(), markedOnly(markedName));
}

void FtpSession::uploadProgramFile(const QString &markedName, const QString &folderLabel)
{
    uploadInto({folderLabel, false}, files::programFolder(), markedOnly(markedName));
}

void FtpSession::uploadMarkedFiles(const QString &localFolder, const QStringList &markedNames)
{
    uploadInto(m_folder, localFolder, markedNames);
}

void FtpSession::uploadInto(const Folder &folder, const QString &localFolder, const QStringList &markedNames)
{
    runOrQueue([this, folder, localFolder, markedNames] {
        const QStringList names = localFiles(localFolder);
        if (names.isEmpty()) {
            showStatus(ftptext::kUploadDone);
            emit uploadFinished(true);
            return;
        }
        // The marked files of the folder as they are now, in list order (none marked: the
        // folder is listed all the same).
        QList<Outgoing> files;
        for (const QString &name : names) {
            bool marked = false;
            for (const QString &m : markedNames)
                marked = marked || name.compare(m, Qt::CaseInsensitive) == 0;
            const QString path = localFolder + u'/' + name;
            if (marked && QFileInfo(path).isFile())
                files.append({name, path, std::nullopt});
        }
        doUpload(folder, files);
    });
}

void FtpSession::uploadContent(const QString &name, const QByteArray &content, const QString &folderLabel)
{
    const Folder folder = folderLabel.isEmpty() ? m_folder : Folder{folderLabel, false};
    const QList<Outgoing> files{{QFileInfo(name).fileName(), QString(), content}};
    runOrQueue([this, folder, files] { doUpload(folder, files); });
}

void FtpSession::doUpload(const Folder &folder, const QList<Outgoing> &files)
{
    QString failure;
    bool folderFailed = false, connectionLost = false;
    for (const Outgoing &file : files) {
        const PutResult r = uploadLocalFile(folder, file);
        yieldEvents();
        if (r == PutResult::FolderFailed) {
            // The other files would go to the same folder: they are not tried.
            failure = ftptext::kNoContact;
            folderFailed = true;
            connectionLost = m_folderUnanswered;
            break;
        }
        if ((r == PutResult::PutFailed || r == PutResult::ConnectionLost) && failure.isEmpty())
            failure = ftptext::kUploadError;
        if (r == PutResult::ConnectionLost) {
            // The server does not answer: the other files and the listing would only wait
            // for it again, and the failure has been told once.
            connectionLost = true;
            break;
        }
    }
    if (connectionLost) {
        // The server does not answer: the listing would only wait for it again, and the
        // failure has been told once. After a lost folder the list is empty.
        if (folderFailed)
            setListing({});
    } else if (folderFailed) {
        // The listing tries the folder once more and, when it cannot be entered either
        // (no session, no such folder, working offline), says so once more: the list
        // stays empty.
        listRemoteDirectory(folder);
        sortListing();
    } else if (!failure.isEmpty()) {
        // After a refused upload the folder is listed again without a second message.
        m_quiet = true;
        listRemoteDirectory(folder);
        sortListing();
        m_quiet = false;
    } else {
        listRemoteDirectory(folder);
        sortListing();
    }
    showStatus(failure.isEmpty() ? ftptext::kUploadDone : failure);
    emit uploadFinished(failure.isEmpty());
}

int FtpSession::quote(const QString &path, const QList<QByteArray> &commands, int timeoutMs)
{
    Call call;
    call.url = urlFor(path, {});
    call.nobody = true;
    call.postQuote = commands;
    call.timeoutMs = timeoutMs;
    return perform(call);
}

FtpSession::Response FtpSession::response() const { return {m_lastCode, m_lastServerLine}; }

void FtpSession::setResponse(const Response &r)
{
    m_lastCode = r.code;
    m_lastServerLine = r.line;
}

void FtpSession::tidy(const QString &path, const QList<QByteArray> &commands)
{
    // Tidying after a failure: on the connection that stands or on a new one, with no more
    // than the connect time-out to spend, so a server that has stopped answering costs
    // little more; what the status line shows stays the failure's response.
    const Response kept = response();
    quote(path, commands, m_options.connectTimeoutMs);
    setResponse(kept);
}

qint64 FtpSession::serverTimeByPlaceholder(const QString &path, const QByteArray &temp)
{
    // The server's clock, read from the modification time of an empty file stored under
    // a temporary name of this session's own.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    Call put;
    put.url = urlFor(path, QString::fromUtf8(temp));
    put.upload = &empty;
    put.uploadSize = 0;
    put.timeoutMs = m_options.connectTimeoutMs;
    if (perform(put) != CURLE_OK)
        return -1;
    return serverModifyTime(path, QString::fromUtf8(temp));
}

qint64 FtpSession::serverModifyTime(const QString &path, const QString &name)
{
    Call mdtm;
    mdtm.url = urlFor(path, name);
    mdtm.nobody = true;
    mdtm.fileTime = true;
    mdtm.timeoutMs = m_options.connectTimeoutMs;
    return perform(mdtm) == CURLE_OK ? mdtm.modified : -1;
}

bool FtpSession::removeStaleParts(const QString &path, const QString &target, QList<RemoteEntry> *entries)
{
    // A temporary file whose upload failed and could not be removed then (the sender lost
    // the server, or ended mid-transfer) is removed by the next upload to its folder; on a
    // server with a full disk it would otherwise hold up every upload after it.
    const int code = listEntries(path, entries);
    if (code != CURLE_OK)
        return !isTransportFailure(code);
    // Ours (this session's sender field, as a whole; the session sends one file at a time,
    // so none of them is on its way) go at once. A backup (".old") left by an upload that
    // was cut off between its renames goes by the same rules, but only while the message
    // it was the backup of stands.
    QList<QByteArray> deletes;
    QStringList others; // another sender's, to be judged by their age
    QSet<QString> files;
    for (const RemoteEntry &e : std::as_const(*entries))
        if (!(e.attributes & AttrDirectory))
            files.insert(e.name);
    for (const RemoteEntry &e : std::as_const(*entries)) {
        const TemporaryName t = parseTemporaryName(e.name);
        if (e.attributes & AttrDirectory || t.kind == TemporaryName::None)
            continue;
        if (t.kind == TemporaryName::Backup && !files.contains(t.target))
            continue;
        if (t.sender == m_sender)
            deletes << "*DELE " + e.name.toUtf8();
        else
            others << e.name;
    }
    if (!others.isEmpty()) {
        // Another sender's file may still be on its way: a sender's upload, from its STOR to
        // its rename, ends within its total time-out. Its age is told by the server's clock
        // alone: now is the last write of an empty file stored just now under a name of
        // this session's own (never the upload's: no one may take it for a file that
        // stopped growing and then remove it mid-transfer), the other's last write is the
        // server's answer for that file (MDTM), both on the one clock, whatever zone or
        // precision the listing gives. A file the server gives no time for, or every file
        // where the server tells no time at all, stays: the listing's time or this
        // computer's clock could make a live upload look old.
        const qint64 marginMs = 62000; // servers whose times are whole minutes; whole seconds
        const qint64 limitMs = std::max<qint64>(m_options.totalTimeoutMs, kSenderTotalTimeoutMs) + marginMs;
        const QByteArray clock = temporaryName(target, m_sender, ++m_uploadCounter, TemporaryName::Part).toUtf8();
        const qint64 serverNow = serverTimeByPlaceholder(path, clock);
        deletes << "*DELE " + clock;
        if (serverNow >= 0) {
            for (const QString &name : std::as_const(others)) {
                const qint64 modified = serverModifyTime(path, name);
                // Removed right after its own time is read, not after the others' times.
                if (modified >= 0 && (serverNow - modified) * 1000 > limitMs)
                    quote(path, {"*DELE " + name.toUtf8()});
            }
        }
    }
    if (!deletes.isEmpty())
        quote(path, deletes);
    return true;
}

namespace {

const RemoteEntry *entryNamed(const QList<RemoteEntry> &entries, const QString &name)
{
    for (const RemoteEntry &e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace

bool FtpSession::uploadStands(const QString &path, const QByteArray &temp, const QByteArray &target, QIODevice &sent,
                              bool text, const QList<RemoteEntry> &before)
{
    // The upload ended without the answer to its transfer or to its rename over the message
    // file (not in time, or the connection was lost): the server may have done it all.
    // Sending the message again would send it twice, so the server is asked, on a new
    // connection, before the upload is called failed.
    //
    // The temporary file is removed first. Where that succeeds it was still there: the
    // rename has not been done, and now never can be (a rename still on its way on the old
    // connection finds no file), so the upload has failed and left nothing behind. Where
    // the server refuses because there is no such file, the rename was done, or the file
    // went by another hand; the message file tells which. It must hold what was sent, byte
    // for byte (a text in the form it went in, line ends aside, whatever line ends the
    // server stores), so an old message of the same length is not taken for it; and it
    // must not be the file that stood there before the upload, by the folder's listing
    // then and now (the same size and the same last write, the MDTM time in an MLSD
    // listing), so an old message of the same text is not taken for it either. A server
    // that does not answer any of this leaves the upload failed, as without the check; the
    // removal, like any tidying after a failure, has the connect time-out as its budget.
    const Response kept = response();
    bool stands = false;
    if (quote(path, {"DELE " + temp}, m_options.connectTimeoutMs) == CURLE_QUOTE_ERROR) {
        QList<RemoteEntry> now;
        const QString targetName = QString::fromUtf8(target);
        if (listEntries(path, &now) == CURLE_OK && !entryNamed(now, QString::fromUtf8(temp))) {
            const RemoteEntry *was = entryNamed(before, targetName), *is = entryNamed(now, targetName);
            const bool unchanged = was && is && was->size == is->size && was->lastWrite == is->lastWrite;
            if (is && !(is->attributes & AttrDirectory) && !unchanged) {
                QByteArray stored;
                Call get;
                get.url = urlFor(path, targetName);
                get.body = &stored;
                get.text = text;
                if (perform(get) == CURLE_OK && sent.seek(0)) {
                    QByteArray bytes = sent.readAll();
                    if (text) {
                        bytes.replace("\r\n", "\n");
                        stored.replace("\r\n", "\n");
                    }
                    stands = stored == bytes;
                }
            }
        }
    }
    setResponse(stands ? Response{} : kept);
    return stands;
}

bool FtpSession::restoreByCopy(const QString &path, const QByteArray &backup, const QByteArray &target)
{
    // The server renames no more: the old message is copied back under its name, byte for
    // byte, and its backup goes only when the copy stands.
    const Response kept = response();
    QByteArray bytes;
    Call get;
    get.url = urlFor(path, QString::fromUtf8(backup));
    get.body = &bytes;
    bool restored = perform(get) == CURLE_OK;
    if (restored) {
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        Call put;
        put.url = urlFor(path, QString::fromUtf8(target));
        put.upload = &source;
        put.uploadSize = bytes.size();
        restored = perform(put) == CURLE_OK;
    }
    if (restored)
        quote(path, {"*DELE " + backup});
    setResponse(kept);
    return restored;
}

FtpSession::PutResult FtpSession::uploadLocalFile(const Folder &folder, const Outgoing &what)
{
    if (!setRemoteDirectory(folder))
        return PutResult::FolderFailed;
    const QString name = what.name;
    if (name.isEmpty())
        return PutResult::Sent;
    const QString path = pathOf(folder);
    const int n = ++m_uploadCounter;
    const QByteArray temp = temporaryName(name, m_sender, n, TemporaryName::Part).toUtf8();
    const QByteArray backup = temporaryName(name, m_sender, n, TemporaryName::Backup).toUtf8();
    const QByteArray target = name.toUtf8();

    showStatus(ftptext::kUploading);
    QFile file;
    QBuffer textForm;
    int code = CURLE_READ_ERROR;
    bool reached = false; // the server answered: a temporary file of this upload may stand
    bool settled = false; // uploadStands has removed the temporary file, or tried to
    QList<RemoteEntry> present; // the folder as it was before the upload
    if (!removeStaleParts(path, name, &present)) {
        code = m_lastCode; // the server does not answer: nothing is sent
    } else {
        reached = true;
        // Only an ordinary file is sent: a pipe or a device under the name is no message
        // and would hold the transfer up.
        if (what.content || files::openOrdinaryFile(file, what.path)) {
            Call put;
            put.url = urlFor(path, QString::fromUtf8(temp));
            put.upload = &file;
            put.uploadSize = file.size();
            put.text = isTextTransfer(name);
            if (put.text || what.content) {
                QByteArray bytes = what.content ? *what.content : file.readAll();
                // libcurl sends text with CR LF on the wire and so wants single line feeds
                // from us; handed CR LF it would send CR CR LF.
                if (put.text)
                    bytes.replace("\r\n", "\n");
                textForm.setData(bytes);
                textForm.open(QIODevice::ReadOnly);
                put.upload = &textForm;
                put.uploadSize = bytes.size();
            }
            // Stored whole under the temporary name, then renamed over the message file: the
            // old message stays readable until the new one takes its name.
            put.postQuote = {"RNFR " + temp, "RNTO " + target};
            code = perform(put);
            if (isTransportFailure(code)) {
                // No answer to the transfer or to its rename: the message may stand all the
                // same (uploadStands; it removes the temporary file where it does not).
                settled = true;
                if (uploadStands(path, temp, target, *put.upload, put.text, present))
                    code = CURLE_OK;
            }
            bool oldFileThere = false;
            for (const RemoteEntry &e : present)
                oldFileThere = oldFileThere || (e.name == name && !(e.attributes & AttrDirectory));
            if (code == CURLE_QUOTE_ERROR && present.isEmpty()) // not listed: SIZE answers for files only
                oldFileThere = quote(path, {"SIZE " + target}) == CURLE_OK;
            if (code == CURLE_QUOTE_ERROR && oldFileThere) {
                // The server does not rename over an existing file. The old message moves to a
                // backup name, the new one takes the name, and only then does the backup go;
                // if the new name cannot be set, the old message moves back (or, where the
                // server renames no more, is copied back). Nothing is deleted before the new
                // file stands, and the address is never left without its message.
                code = quote(path, {"RNFR " + target, "RNTO " + backup});
                if (code == CURLE_OK) {
                    code = quote(path, {"RNFR " + temp, "RNTO " + target});
                    if (isTransportFailure(code)) {
                        settled = true;
                        if (uploadStands(path, temp, target, *put.upload, put.text, present))
                            code = CURLE_OK;
                    }
                    if (code == CURLE_OK) {
                        quote(path, {"*DELE " + backup}); // a backup left behind does no harm
                        code = CURLE_OK;
                    } else {
                        const Response kept = response();
                        if (quote(path, {"RNFR " + backup, "RNTO " + target}) != CURLE_OK)
                            restoreByCopy(path, backup, target);
                        setResponse(kept);
                    }
                } else if (isTransportFailure(code)) {
                    // Without the answer the old message may have moved aside all the same:
                    // it moves back (or is copied back). Where it never moved, there is no
                    // backup, and nothing happens.
                    const Response kept = response();
                    if (quote(path, {"RNFR " + backup, "RNTO " + target}) != CURLE_OK)
                        restoreByCopy(path, backup, target);
                    setResponse(kept);
                }
            }
        }
    }
    showServerResponse(ftptext::kUploadError);
    if (code == CURLE_OK)
        return PutResult::Sent;
    // Leave no half file behind (a transfer cut off, a server whose disk is full), also
    // when the connection was lost: the delete then goes on a new one. Where the server
    // cannot be reached at all, the next upload to the folder removes it.
    if (reached && !settled)
        tidy(path, {"*DELE " + temp});
    fail(FtpError::UploadFailed, ftptext::kUploadError);
    return isTransportFailure(code) ? PutResult::ConnectionLost : PutResult::PutFailed;
}

// ---------------------------------------------------------------------------------------
// Download

void FtpSession::downloadSelectedFiles(const QList<int> &selectedRows, int currentRow, const QString &localFolder)
{
    runOrQueue([this, selectedRows, currentRow, localFolder] {
        if (currentRow < 0 || currentRow >= m_listing.size()) {
            emit messageBox(ftptext::kNoFileChosen);
            return;
        }
        QList<int> rows = selectedRows;
        std::sort(rows.begin(), rows.end());
        const QList<RemoteEntry> listing = m_listing;
        for (int row : rows) {
            if (row < 0 || row >= listing.size() || listing.at(row).isPlainDirectory())
                continue;
            doDownload(m_folder, listing.at(row).name, localFolder);
            emit localFilesChanged();
            yieldEvents();
        }
    });
}

bool FtpSession::downloadRemoteFile(const QString &remoteName, const QString &localFolder)
{
    bool ok = false;
    const bool ran = runOrQueue([this, folder = m_folder, remoteName, localFolder, &ok] {
        ok = doDownload(folder, remoteName, localFolder);
    });
    return ran && ok;
}

bool FtpSession::doDownload(const Folder &folder, const QString &remoteName, const QString &localFolder)
{
    // A download whose folder cannot be entered is not tried in another folder.
    if (!setRemoteDirectory(folder))
        return false;
    showStatus(ftptext::kDownloading);
    // A name from the server is only ever a name inside the local folder.
    if (!isSafeLocalName(remoteName) || localFolder.isEmpty() || !QFileInfo(localFolder).isDir()) {
        fail(FtpError::DownloadFailed, ftptext::kDownloadError);
        return false;
    }
    // A symbolic link under the name is replaced by the downloaded file, never written
    // through: its target, wherever it lies, stays as it is.
    files::ReplacingFile out(localFolder + u'/' + remoteName);
    int code = CURLE_WRITE_ERROR;
    if (out.open()) {
        Call get;
        get.url = urlFor(pathOf(folder), remoteName);
        get.download = &out;
        get.text = isTextTransfer(remoteName);
        code = perform(get);
    }
    showServerResponse(ftptext::kDownloadError);
    if (code == CURLE_OK && out.commit())
        return true;
    out.cancelWriting();
    fail(FtpError::DownloadFailed, ftptext::kDownloadError);
    return false;
}

} // namespace talvek::send

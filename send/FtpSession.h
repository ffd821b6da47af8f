#pragma once
// The send unit's FTP session: one connection to the message server, kept open from
// "Kontakt" to "Exit", through which every upload of the send unit goes, plus the remote
// folder panel's operations (listing, details, navigation, download).
//
// The session runs on libcurl with one easy handle kept for the whole session; a dropped
// control connection is made again by the next operation. Each server call runs on a
// worker thread that has the handle to itself while the call lasts; the calling thread
// waits for its result in a local event loop, so the window keeps answering (a silent
// server costs the time-out, never a frozen window). An operation returns when it has
// ended, as before; every server call has a connect and a total time-out. What the window shows is given out as signals: status texts
// (statusChanged), message boxes (messageBox), the hourglass (busyChanged), the buttons of
// the connected and disconnected states (openChanged) and the remote list (listingChanged).
//
// Folder label: the server name (the host of the settings) followed by an FTP path, as
// the send window keeps it; the FTP path is the label without as many characters as the
// server name has. Addresses are checked (net::isSafeAddress) before a label is built from
// them; a label whose path is unsafe ("..", control characters, '\') is never sent to the
// server, and the operation fails as a folder that cannot be entered.
//
// Uploads go to a temporary name ("<name>.<sender>-<n>.part", send/UploadNames.h: the
// sender field is the session's own, no other process or computer has it) in the target
// folder and are renamed over the message file when they are complete, so a reader never
// sees half a message. Nothing is deleted before the new file stands: where the server
// refuses to rename over an existing file, the old message moves to a backup name
// ("<name>.<sender>-<n>.old"), the new file takes the name and only then is the backup
// removed; if the new name cannot be set the old message moves back (copied back where the
// server refuses that rename too), the temporary file is removed and the upload fails
// ("Übertragungsfehler!"); so it does where the answer to the move aside does not come.
// An upload whose last answer does not come (the server answers too late for the
// time-out, or the connection is lost before the answer) is not failed at once: the rename may have been done. On a new connection its temporary file is removed;
// where it was still there, the rename has not been done and can no more be, and the
// upload fails as any other; where it was gone, the upload stands when the message file
// holds what was sent and is not the file listed under the name before the upload (the
// same size and last write: an old message of the same length or text does not pass for
// it). A server that does not answer that leaves the upload failed. A connection whose
// answer did not come is never used again: the answer could still come and be read for
// another command's. A failed upload removes its temporary file (a transfer cut off,
// a full disk on the server), on a new connection when the old one was lost; what it could
// not remove (and backups of a message that stands) the next upload to the folder removes
// (this session's at once; another sender's, in either name form, once its last write lies
// longer ago than any upload takes plus a minute, by the server's clock alone: its MDTM of
// the leftover against that of an empty file stored just then; where the server gives no
// such time, another sender's file stays; a server without MLSD is listed by LIST). A lost
// connection or a server that stops answering ends the upload with one message and no
// listing after it. In the ASCII type
// (the default) text files go as network text: the message files are CR LF already, and
// the server stores them with its own line ends (a single line feed on the message
// server), which is what the receivers' doorbell test relies on. Pictures always go in
// binary, whatever the type, so no byte of them changes.
//
// Working offline (net::isOffline(), the talking browser's "&Offline arbeiten") the session
// reaches no server: connecting fails as with a server that cannot be reached, and every
// change of folder, upload, listing and download fails at once, without a connection or a
// command on one that stands. The files stay as written in the program folder.
//
// No operation runs inside another: one that is started while another runs (from an
// event handled while the first yields) waits and runs when the first has ended.

#include "net/ServerSettings.h"
#include "send/RemoteListing.h"
#include "send/SessionReports.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <deque>
#include <optional>
#include <functional>

class QIODevice;

namespace talvek::send {

enum class TransferType { Binary = 0, Ascii = 1 };

enum class FtpError {
    None,
    ConnectionFailed, // no connection to the server (refused, unreachable, time-out)
    LoginRefused,     // the server refused user name or password
    FolderRefused,    // a folder cannot be entered (no session, no such folder, bad address)
    UploadFailed,     // a put failed
    DownloadFailed,   // a get failed or the name cannot be a local file name
};

// The total time-out of an upload of any sender of the suite (FtpOptions' default): from
// its STOR to its rename, no upload takes longer.
inline constexpr int kSenderTotalTimeoutMs = 30000;

struct FtpOptions {
    int connectTimeoutMs = 5000;                // establishing the connection, login included
    int totalTimeoutMs = kSenderTotalTimeoutMs; // one server call as a whole
};

// The texts of the status line and the message boxes.
namespace ftptext {
inline const QString kConnecting = QStringLiteral("Verbinde...");
inline const QString kConnectFailed = QStringLiteral("Fehler beim Verbindungsaufbau");
inline const QString kSettingFolder = QStringLiteral("Setze Pfad...");
inline const QString kUploading = QStringLiteral("Übertrage Datei...");
inline const QString kDownloading = QStringLiteral("Lade Datei...");
inline const QString kSorting = QStringLiteral("Sortiere Verzeichnis...");
inline const QString kLogOff = QStringLiteral("Log off...");
inline const QString kClickConnect = QStringLiteral("Klicke-Kontakt-Herstellen");
inline const QString kOk = QStringLiteral("Ok");             // server response without error, sorted list
inline const QString kUploadDone = QStringLiteral("OK");     // end of an upload
inline const QString kNoContact = QStringLiteral("Kein Kontakt möglich ! Falsche Adresse ?");
inline const QString kUploadError = QStringLiteral("Übertragungsfehler!");
inline const QString kDownloadError = QStringLiteral("Übertragunsfehler");
inline const QString kNoFileChosen = QStringLiteral("Keine Datei ausgewählt!");
} // namespace ftptext

// Server folders of the programs; empty when the address or number is not safe.
QString talvekFolderPath(const QString &address);                               // "/html/z/" + address
QString privateFolderPath(const QString &hostFolder, const QString &number);   // "/" + HostFolder + "/p/private/" + number
QString ohneTextFolderPath(const QString &hostFolder, const QString &number);  // "/" + HostFolder + "/ot/ohnetext/otot/" + number
// True when an FTP path may go to the server: no ".." part, no '\', no control characters.
bool isSafeFtpPath(const QString &path);

// The local files the panel offers for sending: "Gast.txt;user1.txt;user2.txt;Foto.bmp".
inline const QString kLocalFilePattern = QStringLiteral("Gast.txt;user1.txt;user2.txt;Foto.bmp");
// The files of folder that match the pattern (letter case ignored), in list order.
QStringList localFiles(const QString &folder);

struct EntryDetails {
    QString attributes; // "Attribute"
    QString size;       // "Größe"
    QString modified;   // "Veränderung"
};

class FtpSession : public SessionReports {
    Q_OBJECT
public:
    explicit FtpSession(QObject *parent = nullptr);
    ~FtpSession() override;

    void setSettings(const net::ServerSettings &settings) { m_settings = settings; }
    const net::ServerSettings &settings() const { return m_settings; }
    void setOptions(const FtpOptions &options) { m_options = options; }
    const FtpOptions &options() const { return m_options; }

    // The server name in front of every folder label.
    QString serverName() const { return m_settings.host; }

    TransferType transferType() const { return m_type; }
    void setTransferType(TransferType type) { m_type = type; }
    // Whether a file of that name goes as text: ASCII type, and not a picture.
    bool isTextTransfer(const QString &fileName) const;
    // "Passive Transfers"; changeable only while no session is open (false otherwise).
    bool passive() const { return m_passive; }
    bool setPassive(bool passive);

    // The listing pattern, "*.txt" unless set; blanks are trimmed.
    QString listingPattern() const { return m_pattern; }
    void setListingPattern(const QString &pattern) { m_pattern = pattern.trimmed(); }

    // The folder label.
    QString folderLabel() const { return m_folder.label; }
    void setFolderLabel(const QString &label);
    // Label for an address of the message server: server name + "/html/z/" + address. An
    // address that is not safe gives a label that every operation refuses with the folder
    // message; nothing is sent.
    void setFolderForAddress(const QString &address);
    // Label for a server path (privateFolderPath ...); an empty path is refused likewise.
    void setFolderPath(const QString &path);

    bool isOpen() const { return m_open; }
    bool isBusy() const { return m_busy; }
    QString status() const { return m_status; }
    FtpError lastError() const { return m_error; }
    // The last response as the status line shows it: "Ok", the server's own refusal with its
    // reply number, or the window's text for a server that was not reached.
    QString lastResponse() const { return m_responseText; }

    // Connect and log in, then list the account's top folder. "Verbinde...", ... or
    // "Fehler beim Verbindungsaufbau" (lastError tells a refused login from a failed
    // connection). A session that was open is replaced. connectFinished follows in every case.
    void open();
    // Log off: "Log off...", response; list and folder label emptied. Nothing without a session.
    void close();

    // Sends each marked file of localFolder (names as the local list shows them, letter case
    // ignored) into the folder of the folder label, replacing the file there, then lists
    // that folder. Ends with "OK" when everything was sent; after a failure the status line
    // keeps the failure's text instead. A folder that cannot be entered is told once for
    // the upload and once more for the listing after it.
    void uploadMarkedFiles(const QString &localFolder, const QStringList &markedNames);
    // uploadMarkedFiles of one file of the program folder (an empty name marks nothing).
    void uploadProgramFile(const QString &markedName);
    // The same into the folder of folderLabel (as setFolderLabel takes it), whatever the
    // session's own label is by the time the upload runs.
    void uploadProgramFile(const QString &markedName, const QString &folderLabel);
    // A message as it was written: content goes out under name into the folder of
    // folderLabel (the session's own label when empty), whatever the program folder's file
    // of that name holds by the time the upload runs (another send, of this program or of
    // another one sharing the folder, may have written it since). Otherwise as
    // uploadProgramFile.
    void uploadContent(const QString &name, const QByteArray &content, const QString &folderLabel = {});
    // Lists the folder of the folder label with the pattern and sorts the list.
    void refreshListing();
    // Downloads the selected rows of the list that are no folders into localFolder;
    // currentRow -1 means no line is current ("Keine Datei ausgewählt!").
    void downloadSelectedFiles(const QList<int> &selectedRows, int currentRow, const QString &localFolder);
    // One remote file of the folder of the label into localFolder; false on failure.
    bool downloadRemoteFile(const QString &remoteName, const QString &localFolder);
    // Double click on a row: enters a folder entry ("." again, ".." up, a name down).
    void enterRemoteEntry(int row);

    const QList<RemoteEntry> &remoteListing() const { return m_listing; }
    QStringList listLines() const { return send::listLines(m_listing); }
    EntryDetails entryDetails(int row) const;

    // Nobody looks at the session any more (its window has closed): failures show no
    // message box; the status line and the reports go on as before.
    void setUnattended(bool on) { m_unattended = on; }
    // The session is given up (its window is gone, or the program ends): the server call
    // that runs ends within a second, as a failure, and every call after it fails at once
    // without reaching the server; nothing shows a message box. Uploads report their end
    // as failed, so their texts can be kept. For good: the session is not used again.
    void abandon();
    bool isAbandoned() const { return m_abandoned.load(); }

    // The sender field of this session's temporary upload names, drawn when the session is
    // made ("<pid>-<host>-<random>", send/UploadNames.h).
    QString senderField() const { return m_sender; }

signals:
    // (The status, message box, hourglass, state, connect and upload reports are
    // SessionReports'.)
    void listingChanged(const QStringList &lines);
    void localFilesChanged();
    // Bytes of the current upload handed to the connection so far.
    void uploadProgress(qint64 sent, qint64 total);

public:
    struct Call; // one request to the server (used by the transfer callbacks)

private:
    struct Folder {
        QString label;
        bool refused = false;
    };
    bool runOrQueue(std::function<void()> op);
    void drainQueue();
    void setBusy(bool busy);
    void showStatus(const QString &text);
    // The last server call's result in the status line: "Ok", the server's refusal as it
    // came, "Fehler beim Verbindungsaufbau" when the server was not reached or stopped
    // answering, otherFailure for a failure on this side (a local file).
    void showServerResponse(const QString &otherFailure = ftptext::kConnectFailed);
    void fail(FtpError error, const QString &message);

    QString pathOf(const Folder &folder) const;
    QByteArray urlFor(const QString &path, const QString &name) const;
    int perform(Call &call);
    // A call on the folder that only sends commands (RNFR, RNTO, DELE; '*' ignores a refusal);
    // timeoutMs 0: the session's total time-out.
    int quote(const QString &path, const QList<QByteArray> &commands, int timeoutMs = 0);
    // The last server call's result, as showServerResponse shows it.
    struct Response {
        int code = 0;
        QString line;
    };
    Response response() const;
    void setResponse(const Response &r);
    // Commands that tidy up after a failure, with the connect time-out as their budget;
    // the failure's response is kept.
    void tidy(const QString &path, const QList<QByteArray> &commands);
    // Removes temporary files that failed uploads left; false when the server does not answer.
    // target: the name of the message file to be uploaded; entries: the folder as listed
    // (empty when it could not be listed).
    bool removeStaleParts(const QString &path, const QString &target, QList<RemoteEntry> *entries);
    // The folder's entries by MLSD, or by LIST where the server refuses MLSD; libcurl's code.
    int listEntries(const QString &path, QList<RemoteEntry> *entries);
    // The server's current time (seconds since the epoch) from an empty file stored as temp
    // (a name of this session's own that no upload uses); -1 when it cannot be had.
    qint64 serverTimeByPlaceholder(const QString &path, const QByteArray &temp);
    // A file's last write (seconds since the epoch) as the server's MDTM gives it; -1 when
    // the server does not tell.
    qint64 serverModifyTime(const QString &path, const QString &name);
    // Whether an upload to temp whose last answer did not come has its message under target
    // all the same; where not, temp is removed (or was tried). sent: what was sent, in the
    // ASCII type where text; before: the folder as listed before the upload. The failure's
    // response is kept where the message does not stand.
    bool uploadStands(const QString &path, const QByteArray &temp, const QByteArray &target, QIODevice &sent, bool text,
                      const QList<RemoteEntry> &before);
    // Copies backup back to target where the server refuses to rename it; true when it stands.
    bool restoreByCopy(const QString &path, const QByteArray &backup, const QByteArray &target);
    void dropHandle();

    void doOpen();
    void doClose();
    // The upload of the marked files of localFolder into folder, now or after the running step.
    void uploadInto(const Folder &folder, const QString &localFolder, const QStringList &markedNames);
    // One file to send: read from path when it is its turn, or content as given.
    struct Outgoing {
        QString name;
        QString path;
        std::optional<QByteArray> content;
    };
    void doUpload(const Folder &folder, const QList<Outgoing> &files);
    enum class PutResult { Sent, FolderFailed, PutFailed, ConnectionLost };
    PutResult uploadLocalFile(const Folder &folder, const Outgoing &what);
    bool setRemoteDirectory(const Folder &folder);
    void listRemoteDirectory(const Folder &folder);
    void sortListing();
    bool doDownload(const Folder &folder, const QString &remoteName, const QString &localFolder);
    void setListing(const QList<RemoteEntry> &entries);

    net::ServerSettings m_settings;
    FtpOptions m_options;
    TransferType m_type = TransferType::Ascii;
    bool m_passive = false;
    QString m_pattern = QStringLiteral("*.txt");
    Folder m_folder;
    QList<RemoteEntry> m_listing;
    QList<RemoteEntry> m_found;

    void *m_curl = nullptr;
    bool m_open = false;
    bool m_busy = false;
    bool m_quiet = false; // failures set the error but show no message
    bool m_unattended = false;
    std::atomic<bool> m_abandoned{false}; // read by the transfer's progress check
    bool m_folderUnanswered = false; // the last change of folder got no answer from the server
    std::deque<std::function<void()>> m_queue;
    QString m_status;
    FtpError m_error = FtpError::None;
    int m_lastCode = 0;
    QString m_lastServerLine;
    QString m_responseText;
    QString m_sender; // the sender field of this session's temporary names (send/UploadNames.h)
    int m_uploadCounter = 0;
};

} // namespace talvek::send

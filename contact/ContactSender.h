#pragma once
// The contact window's sending: the FTP session (agent "Talvek-Private") to the message
// server's one account, the message file "Gast.txt" in the program folder and its upload
// into the number folder of the chosen address. No window here: the contact window keeps
// the send field and the send list, connects the signals (status line, message boxes,
// hourglass, "K&ontakt"/"Ex&it") and calls these steps in the order of its commands.
//
// The sender knows the current address: connecting points the folder label at the
// account's root and then at the current address's number folder again, so a message
// never lands in the root. With no valid address chosen a send is refused with a German
// message and nothing is uploaded. An upload goes only into a number folder: a folder
// label that names none (empty after a disconnect, the root, the base folder) is refused
// with "Kein Kontakt möglich ! Falsche Adresse ?", and a number folder that does not exist
// on the server is never made (the folder change fails with the same message). A connect
// while connected closes the old session first. The user name and password are the
// server settings' (net::ServerSettings). The FTP protocol carries no agent name, so the
// connection's name "Talvek-Private" goes nowhere on the wire.
//
// The message file is Windows-1252 with CR LF lines, as the partners read it. A character
// that code page cannot hold is written as '?' and a NUL as a blank; writeMessage then
// reports the characters it replaced (charactersReplaced), so nothing is dropped unseen.

#include "net/ServerSettings.h"
#include "send/FtpSession.h"
#include "send/SessionReports.h"

#include <QObject>
#include <QStringList>

#include <optional>

namespace talvek::contact {

// "Achtung : Schreibschutz entfernen [Gast.txt]!"
extern const QString kWriteProtected;
// The refusal of a send without a valid address.
extern const QString kNoAddress;

// An upload as it is asked for: the address and folder label it goes to and the program
// folder's file it sends. One taken when the user sends and carried out later (after the
// uploads before it) still goes where the user sent it.
struct UploadOrder {
    QString address;
    QString folderLabel;
    QString file;
    // The message as it was written for this send: it goes out as it is, whatever the
    // program folder's file holds by then. Without it the file goes as it is at its turn.
    std::optional<QByteArray> content;
};

class ContactSender : public send::SessionReports {
    Q_OBJECT
public:
    explicit ContactSender(QObject *parent = nullptr);
    ~ContactSender() override;

    void setSettings(const net::ServerSettings &settings);
    const net::ServerSettings &settings() const;
    send::FtpSession &session() const;

    // The address the folder label follows (h3); an invalid one gives a refused label.
    void setAddress(const QString &address);
    QString address() const;
    // The folder label (Label1).
    QString folderLabel() const;
    // raumhinzu2: the folder label set to a label as it stands (the base combo's text).
    void setFolderLabel(const QString &label);

    // "Gast.txt" in the program folder.
    QString messageFilePath() const;
    // speicher1: replaces "Gast.txt" with entries, one line each, CR LF, Windows-1252.
    // False when it cannot be written (the file stays as it was).
    bool writeMessage(const QStringList &entries);
    // The bytes the last writeMessage wrote.
    QByteArray writtenMessage() const { return m_written; }

    // The local list's marked entry ("Gast.txt" after a connect; "Foto.bmp" for a photo).
    QString marked() const;
    void setMarked(const QString &name);

    bool isOpen() const;
    // Command5: connect (closing an open session first). connectFinished follows.
    void open();
    // Command4: disconnect; nothing without a session.
    void close();
    // The marked file into the current folder label, for the current address (while the
    // session connects: into the address's number folder).
    UploadOrder nextUpload() const;
    // The same for "Gast.txt", whichever file is marked: a written message sends the file
    // it was written into.
    UploadOrder messageUpload() const;
    // Command1: uploads the marked file into the number folder; refused (kNoAddress) when
    // no valid address is chosen. Returns when the upload has ended, or (while the session
    // is busy with another step) once it waits behind it; uploadFinished tells its end.
    void upload();
    void upload(const UploadOrder &what);

signals:
    // (The session's reports, passed on, are SessionReports'.)
    // writeMessage wrote these characters as '?' (NUL as a blank); each listed once.
    void charactersReplaced(const QString &characters);

private:
    void applyAddress();
    void connectDone(bool ok);
    // The folder an upload asked for now goes to.
    QString targetLabel() const;

    net::ServerSettings m_settings;
    send::FtpSession *m_session;
    QString m_address;
    QString m_marked = QStringLiteral("Gast.txt");
    bool m_connecting = false;
    QByteArray m_written;
};

} // namespace talvek::contact

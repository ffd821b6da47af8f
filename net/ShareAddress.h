#pragma once
// Network shares: how a share address ("\\computer\share\folder\file") is checked and
// mapped to Samba's URL form ("smb://computer/share/folder/file"), the settings of the
// share layer (group [Netzwerk]) and the German messages of its result codes.
//
//   [Netzwerk]
//   SmbPort=445          the port of the computers' SMB servers
//   User=                account for the shares; empty: guest
//   Password=
//   Rechner=a, b         computers listed where the network offers no browsing
//                        (default: this computer's name)

#include <QString>
#include <QStringList>

namespace talvek::net {

struct ShareSettings {
    int smbPort = 445;
    QString user;     // empty: guest
    QString password;
    QStringList computers; // empty in the file: this computer's name

    // The [Netzwerk] group of the programs' settings file, or of any ini file.
    static ShareSettings load();
    static ShareSettings load(const QString &iniPath);
    // Writes the [Netzwerk] group, leaving the file's other groups as they are.
    bool save(const QString &iniPath) const;

    bool operator==(const ShareSettings &) const = default;
};

// What a share operation came to. The windows show shareMessage() for anything but Ok
// and ask before replacing on Exists.
enum class ShareStatus {
    Ok,
    BadAddress,       // the address failed the check: nothing was sent
    ComputerNotFound, // no such computer, or it does not answer SMB
    NoSuchShare,      // the computer has no share of that name
    NotFound,         // the share has no such file or folder
    AccessDenied,     // the account (or the guest) may not read or write there
    Exists,           // the target file is there already (copy without replacing)
    TimedOut,         // no answer within the time-out
    Offline,          // the process-wide offline switch is on
    NoClientLibrary,  // Samba's client library is not installed on this computer
    Failed,           // anything else (connection broken, disk full, ...)
};

// The German message for a status; address (as the user typed it) is named where it helps.
QString shareMessage(ShareStatus status, const QString &address = QString());

// A checked share address. Valid only when ok() is true.
struct ShareAddress {
    QString computer;
    QString share;
    QStringList path; // folders and file below the share, possibly none

    bool ok() const { return !computer.isEmpty() && !share.isEmpty(); }
    // "\\computer\share\a\b"
    QString unc() const;
    // "smb://computer[:port]/share/a/b", percent-encoded where needed; the port only when
    // it is not 445. This is also what the shell opens ("Open" on a share).
    QString url(int port = 445) const;
    // The same address with one more name at its end.
    ShareAddress child(const QString &name) const;
};

// Checks "\\computer\share[\path...]" (exactly two leading backslashes) and splits it.
// Refused: empty computer or share, empty names inside (three or four backslashes), "."
// or "..", control and format characters, '/', characters no Windows name may hold
// (: * ? " < > |) and, in the computer name, blanks, '@', ';', '%' and '#'; blanks at the
// start or end of a name; more than 260 characters in all, more than 80 in the share name.
// A single backslash at the end is allowed (a folder). Returns an address with ok() false
// when refused.
ShareAddress parseShareAddress(const QString &unc);

// True when name may stand as one part below a share (the rules above).
bool isSafeShareName(const QString &name);

// The channel URL form: "file://\\computer\share\...". True for it (the fetch reads such a
// URL through the share layer).
bool isShareFileUrl(const QString &url);

} // namespace talvek::net

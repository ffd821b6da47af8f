#pragma once
// What an FTP session tells the window that shows it, as signals: the status line, message
// boxes, the hourglass, the connected and disconnected states, and the end of a connect
// and of an upload. The send unit's FtpSession gives them out; the contact programs'
// sender (contact/ContactSender.h) passes its session's on and adds its own refusals.

#include <QObject>
#include <QString>

namespace talvek::send {

class SessionReports : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void statusChanged(const QString &text);
    void messageBox(const QString &text);
    void busyChanged(bool busy);
    // The buttons of the connected (true) or disconnected state.
    void openChanged(bool open);
    // A connect has ended, ok or not.
    void connectFinished(bool ok);
    // An upload has ended (also one that waited for another operation): ok when nothing
    // failed.
    void uploadFinished(bool ok);
};

} // namespace talvek::send

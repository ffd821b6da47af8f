#pragma once
// The hidden FTP panel of the send windows (talvek's send window and the contact window)
// follows its session: upload ("<--Senden-&ü"), download ("-->") and disconnect
// ("abbrechen") only while the session is open, connect ("Herstellen") and the passive
// switch ("Passive Transfers") only while it is closed.
//
//   connect(m_session, &FtpSession::openChanged, this, [this](bool open) {
//       send::showSessionState({Command1, Command2, Command4, Command5, Check1}, open);
//   });

#include <QWidget>

namespace talvek::send {

struct FtpPanelButtons {
    QWidget *upload, *download, *disconnect, *connect, *passive;
};

inline void showSessionState(const FtpPanelButtons &b, bool open)
{
    b.upload->setEnabled(open);
    b.download->setEnabled(open);
    b.disconnect->setEnabled(open);
    b.connect->setEnabled(!open);
    b.passive->setEnabled(!open);
}

} // namespace talvek::send

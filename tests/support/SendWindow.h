#pragma once
// The send window connected as a test needs it: created hidden, its session with short
// time-outs, the address in its address box, "K&ontakt" pressed (the answer comes through
// the event loop; callers wait for session().isOpen() where they need it).
#include "tests/support/FileBytes.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"

namespace talvek::test {

inline send::Gast1 &connectedSendWindow(const QString &address)
{
    send::Gast1 &w = forms::form<send::Gast1>();
    w.session().setOptions({3000, 20000});
    w.Combo2->setText(address);
    w.kontakt->press();
    return w;
}

// The role files of the three senders, as the program's first start writes them: empty.
inline const QStringList &roleFiles()
{
    static const QStringList names{"Gast.txt", "user1.txt", "user2.txt"};
    return names;
}
inline bool emptyRoleFiles()
{
    for (const QString &name : roleFiles())
        if (!writeRaw(files::programFile(name), QByteArray()))
            return false;
    return true;
}

} // namespace talvek::test

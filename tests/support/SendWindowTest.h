#pragma once
// A window test that sends through the send window's own session to the local message
// server (ServerWindowTest.h): the send window connected to an address of the test's, and
// a sent message as the program folder keeps it, checked against the server's copy.

#include "tests/support/FileBytes.h"
#include "tests/support/SendWindow.h"
#include "tests/support/ServerWindowTest.h"
#include "files/ProgramFolder.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <optional>

namespace talvek::test {

class SendWindowTest : public ServerWindowTest {
protected:
    // The send window connected to address, its session open; nullptr (the test failed)
    // when the session does not open within five seconds.
    send::Gast1 *sendWindowAt(const QString &address)
    {
        send::Gast1 &g = connectedSendWindow(address);
        if (QTest::qWaitFor([&g] { return g.session().isOpen(); }, 5000))
            return &g;
        QTest::qFail("the send window's session did not open", __FILE__, __LINE__);
        return nullptr;
    }

    // The program folder's copy of the message file name as sent to address; none (the
    // test failed, showing both) when the server does not hold the same text.
    std::optional<QByteArray> sentMessage(const QString &address, const QString &name)
    {
        const QByteArray local = readBytes(files::programFile(name));
        const QByteArray remote = readBytes(server.onServer(address, name));
        if (!QTest::qCompare(remote, testing::LocalServer::storedAsText(local), "on the server", "as sent",
                             __FILE__, __LINE__))
            return std::nullopt;
        return local;
    }
};

} // namespace talvek::test

#pragma once
// A window test that sends a message through the send window to a fresh address on the
// local message server and reads back what arrived (SendWindowTest.h):
//
//   const test::Upload up = freshUpload(QStringLiteral("test-thing"), QStringLiteral("senden"));
//   QVERIFY(up.window);
//   ... the window under test sends ...
//   const std::optional<QByteArray> local = uploaded(up, QStringLiteral("Gast.txt"));
//   QVERIFY(local);

#include "tests/support/SendWindowTest.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <optional>

namespace talvek::test {

// A send window connected to an address of the test's own.
struct Upload {
    QString address;
    send::Gast1 *window = nullptr; // nullptr: its session did not open (the test failed)
};

class UploadTest : public SendWindowTest {
protected:
    // The send window connected to a fresh address of area, named after stem, its session
    // open.
    Upload freshUpload(const QString &area, const QString &stem)
    {
        Upload up{server.freshAddress(area, stem)};
        up.window = sendWindowAt(up.address);
        return up;
    }

    // Once the send window's session has finished its work, the message file name as the
    // program folder keeps it, the same on the server; none (the test failed, saying why)
    // when the session stays busy or the server's copy differs.
    std::optional<QByteArray> uploaded(const Upload &up, const QString &name)
    {
        if (!QTest::qWaitFor([&up] { return !up.window->session().isBusy(); }, 5000)) {
            QTest::qFail("the send window's session stayed busy", __FILE__, __LINE__);
            return std::nullopt;
        }
        return sentMessage(up.address, name);
    }
};

} // namespace talvek::test

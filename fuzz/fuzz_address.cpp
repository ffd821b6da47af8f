// The address rule with the paths built from it. For any address (the input as UTF-16, so
// lone surrogates and every format character come in):
//  - the reading URL (/z/<address>/Gast.txt) and the sending FTP folder (/html/z/<address>)
//    are both built or both refused, as isSafeAddress says;
//  - a safe address never yields a path outside its category folder: the path the HTTP
//    server gets (the wire URL decoded once, after its query and fragment are cut off) and
//    the FTP folder are the category folder followed by the address's folder names only,
//    none empty, "." or "..".

#include "FuzzCheck.h"
#include "net/Address.h"
#include "net/Fetch.h"
#include "net/ServerSettings.h"
#include "send/FtpSession.h"
#include "tests/support/PathChecks.h"

#include <QDir>

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = fuzz::utf16(data, size);
    const bool safe = net::isSafeAddress(address);

    net::ServerSettings server;
    server.host = QStringLiteral("h");
    server.httpPort = 8080;
    const QString url = net::messageUrl(server, QString::fromLatin1(net::kTalvekReadFolder), address,
                                        QStringLiteral("Gast.txt"));
    const QString ftpFolder = send::talvekFolderPath(address);
    fuzz::check(url.isEmpty() == !safe, "reading URL disagrees with the rule", address);
    fuzz::check(ftpFolder.isEmpty() == !safe, "sending path disagrees with the rule", address);
    fuzz::check(send::privateFolderPath(QStringLiteral("h"), address).isEmpty() == !safe,
                "private folder disagrees with the rule", address);
    if (!safe)
        return 0;

    // Reading: what the HTTP server gets.
    const QByteArray wire = net::encodeUrl(url);
    const QByteArray prefix = "http://h:8080";
    fuzz::check(wire.startsWith(prefix), "URL leaves the server", QString::fromUtf8(wire));
    const QByteArray wirePath = wire.mid(prefix.size());
    fuzz::check(!wirePath.contains('?') && !wirePath.contains('#'), "query or fragment in the URL",
                QString::fromUtf8(wire));
    const QString readPath = QString::fromUtf8(QByteArray::fromPercentEncoding(wirePath));
    fuzz::check(readPath == QStringLiteral("/z/") + address + QStringLiteral("/Gast.txt"),
                "the URL names another folder", readPath);
    fuzz::check(test::staysInside(readPath, QStringLiteral("/z/")), "reading path outside /z/", readPath);

    // Sending: the FTP folder, which the session must accept.
    fuzz::check(send::isSafeFtpPath(ftpFolder), "the session refuses a safe address's folder", ftpFolder);
    fuzz::check(test::staysInside(ftpFolder, QStringLiteral("/html/z/")), "sending path outside /html/z/", ftpFolder);
    return 0;
}

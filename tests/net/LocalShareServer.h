#pragma once
// The local share server (smbd) for tests: the one named by TALVEK_SHARE_DIR (started by
// tools/run-tests), or one of our own in a temporary folder, stopped again at the end.
// smbd needs root: where it cannot run, ensure() says why and the tests skip.

#include "ServerScript.h"
#include "net/ShareAddress.h"

#include <QByteArray>
#include <QString>

namespace talvek::testing {

class LocalShareServer : public ScriptServer {
public:
    LocalShareServer() : ScriptServer(QStringLiteral("share-server")) {}

    // Finds or starts the server; false (with the reason) when neither works.
    bool ensure(QString *why);

    static QString script();
    static bool startInto(const QString &dir, const QString &configHome, QString *output);
    static bool stopIn(const QString &dir);

    net::ShareSettings settings; // guest, this server's port, Rechner = the computer
    QString shares;              // the folder holding one folder per share
    QString computer;            // how the tests name the server's computer: 127.0.0.1
    QString account, accountPassword, accountShare;

    // "\\computer\share[\relative]"
    QString unc(const QString &share, const QString &relative = QString()) const;
    // The file of a share on disk, and placing one there whole (parents made).
    QString onDisk(const QString &share, const QString &relative) const;
    bool put(const QString &share, const QString &relative, const QByteArray &bytes) const;
};

} // namespace talvek::testing

// The first line of a test against the server, in a test class whose `up` holds what
// ensure(&why) answered: where the server cannot run, the test skips saying why.
#define NEED_SERVER()                                                                              \
    do {                                                                                           \
        if (!up)                                                                                   \
            QSKIP(qPrintable(why));                                                                \
    } while (0)

#pragma once
// The local message server as the end-to-end tests share it with their peers: running, its
// settings saved in a settings folder of the test's own, which this process and every peer
// read (XDG_CONFIG_HOME).

#include "LocalServer.h"
#include "net/ServerSettings.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace talvek::test {

// A file's bytes, "<missing>" when it cannot be read.
inline QByteArray readAll(const QString &path) { return readBytes(path, "<missing>"); }

class E2eServer {
public:
    // Once, before the first test.
    void startServer()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QVERIFY(server.settings.save(net::settingsFilePath()));
    }
    // The folder of a category address on the server, made and with no message in it (an
    // older one would be a receiver's first new text); empty where it cannot be made.
    QString emptyAddressFolder(const QString &address) const
    {
        const QString folder = server.webRoot + "/z/" + address;
        if (!QDir().mkpath(folder))
            return {};
        QFile::remove(folder + "/Gast.txt");
        return folder;
    }

    testing::LocalServer server;
    QTemporaryDir config;
};

} // namespace talvek::test

// The programs' settings file holds the FTP account's and the network share's passwords:
// every writer of it (the programs' own groups, the server and share settings, the user
// name, and the local servers' scripts) leaves it readable by its owner alone, when it makes
// the file, when it rewrites it, and when an older file was readable by others; the other
// groups stay. All under the usual umask 022, with a fresh configuration folder per case.
#include "files/Settings.h"
#include "net/ServerSettings.h"
#include "net/ShareAddress.h"
#include "send/UserName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace talvek;

namespace {

using Writer = std::function<bool(const QString &path, int round)>;

QString sourceFile(const QString &relative)
{
    QString source = qEnvironmentVariable("TALVEK_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(TALVEK_TEST_SOURCE_DIR);
    return source + u'/' + relative;
}

// The local servers' scripts put their group into the file through this helper.
bool scriptWrites(const QString &path, const QString &group, const QByteArray &lines)
{
    QProcess p;
    QStringList args{sourceFile(QStringLiteral("server/message_server.py")), QStringLiteral("settings"), path};
    if (!group.isEmpty())
        args << group;
    p.start(QStringLiteral("/usr/bin/python3"), args);
    if (!p.waitForStarted(10000))
        return false;
    p.write(lines);
    p.closeWriteChannel();
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    mode_t previousMask = 0;
    int folders = 0;

    // A configuration folder of its own for one case; the settings file inside it.
    QString freshSettingsFile()
    {
        const QString config = home.filePath(QStringLiteral("config%1").arg(++folders));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        return files::settingsFilePath();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        previousMask = ::umask(022);
    }

    void cleanupTestCase() { ::umask(previousMask); }

    void staysPrivate_data()
    {
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QString>("key"); // a key the writer sets
        QTest::addColumn<QString>("value");

        QTest::newRow("program setting") << Writer([](const QString &, int round) {
            return files::writeProgramSetting(QStringLiteral("Dateiendung"), QString::number(round));
        }) << "Program/Dateiendung" << "2";
        QTest::newRow("program settings") << Writer([](const QString &path, int round) {
            files::ProgramSettings s;
            s.homePage = QStringLiteral("http://example.org/%1").arg(round);
            return s.save(path);
        }) << "Program/HomePage" << "http://example.org/2";
        QTest::newRow("server settings") << Writer([](const QString &path, int round) {
            net::ServerSettings s;
            s.password = QStringLiteral("geheim%1").arg(round);
            return s.save(path);
        }) << "Server/Password" << "geheim2";
        QTest::newRow("share settings") << Writer([](const QString &path, int round) {
            net::ShareSettings s;
            s.user = QStringLiteral("konto");
            s.password = QStringLiteral("Freigabe%1").arg(round);
            return s.save(path);
        }) << "Netzwerk/Password" << "Freigabe2";
        QTest::newRow("user name") << Writer([](const QString &, int round) {
            return send::setUserNameSetting(QStringLiteral("Nutzer%1").arg(round));
        }) << "Program/UserName" << "Nutzer2";
        QTest::newRow("message server script") << Writer([](const QString &path, int round) {
            return scriptWrites(path, {}, "Host=127.0.0.1\nPassword=ftp" + QByteArray::number(round) + "\n");
        }) << "Server/Password" << "ftp2";
        QTest::newRow("share server script") << Writer([](const QString &path, int round) {
            return scriptWrites(path, QStringLiteral("Netzwerk"),
                                "SmbPort=4450\nPassword=smb" + QByteArray::number(round) + "\n");
        }) << "Netzwerk/Password" << "smb2";
    }

    void staysPrivate()
    {
        QFETCH(Writer, write);
        QFETCH(QString, key);
        QFETCH(QString, value);

        // Made by this writer first, then rewritten.
        const QString path = freshSettingsFile();
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(write(path, 1));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700); // the folder is made private too
        QVERIFY(write(path, 2));
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(key).toString(), value);

        // An older file that others could read (as earlier versions made it): after the
        // next write it is private, and its other groups are still there.
        const QString older = freshSettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(older).absolutePath()));
        {
            QFile f(older);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Andere]\nWert=bleibt\n");
        }
        QVERIFY(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QCOMPARE(modeOf(older), 0644);
        QVERIFY(write(older, 2));
        QCOMPARE(modeOf(older), 0600);
        const QSettings kept(older, QSettings::IniFormat);
        QCOMPARE(kept.value(QStringLiteral("Andere/Wert")).toString(), QStringLiteral("bleibt"));
        QCOMPARE(kept.value(key).toString(), value);
    }

    // What stands in the file's place and is no ordinary file is neither written nor
    // waited on: a FIFO (which would block a reader) and a link that points nowhere.
    void noOrdinaryFileIsNotWritten()
    {
        const QString fifo = freshSettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(fifo).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!files::writeProgramSetting(QStringLiteral("Dateiendung"), QStringLiteral("1")));

        const QString dangling = freshSettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(dangling).absolutePath()));
        const QString target = home.filePath(QStringLiteral("nirgends.ini"));
        QVERIFY(QFile::link(target, dangling));
        QVERIFY(!files::writeProgramSetting(QStringLiteral("Dateiendung"), QStringLiteral("1")));
        QVERIFY(!QFileInfo::exists(target));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "test_settings_file.moc"

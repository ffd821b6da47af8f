// Installing through a recording stand-in for pkexec ($TALVEK_INSTALL_COMMAND): the
// arguments it gets, each outcome and its message, a hanging installer, and the package
// list that the build makes (with the data files that show its install command).
#include "systemtest/Components.h"
#include "systemtest/Installer.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <optional>
#include <sys/types.h>

using namespace talvek::systemtest;

namespace {

// A stand-in for pkexec: writes its arguments one per line into $TALVEK_TEST_RECORD and
// its pid into $TALVEK_TEST_RECORD.pid, then exits with $TALVEK_TEST_EXIT, or waits for
// ever when that is "hang".
const char *const kScript = R"(#!/bin/sh
echo $$ > "$TALVEK_TEST_RECORD.pid"
for a in "$@"; do printf '%s\n' "$a"; done > "$TALVEK_TEST_RECORD"
[ "$TALVEK_TEST_EXIT" = hang ] && exec sleep 600
exit "$TALVEK_TEST_EXIT"
)";

QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void argumentsAreTheListedPackages_data();
    void argumentsAreTheListedPackages();
    void outcomes_data();
    void outcomes();
    void hangingInstallerBlocksNothing();
    void packageListAndItsPages();

private:
    // Starts an installation and waits for its outcome (none when nothing started).
    void install(const QStringList &packages, const QByteArray &exitAs, std::optional<InstallOutcome> &outcome);
    QTemporaryDir m_dir;
    QString m_script, m_record;
};

void TestInstaller::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_script = m_dir.filePath(QStringLiteral("pkexec-stand-in"));
    m_record = m_dir.filePath(QStringLiteral("record"));
    QFile f(m_script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kScript);
    f.close();
    QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("TALVEK_INSTALL_COMMAND", QFile::encodeName(m_script));
    qputenv("TALVEK_TEST_RECORD", QFile::encodeName(m_record));
}

void TestInstaller::cleanupTestCase()
{
    qunsetenv("TALVEK_INSTALL_COMMAND");
    qunsetenv("TALVEK_TEST_RECORD");
    qunsetenv("TALVEK_TEST_EXIT");
}

void TestInstaller::init()
{
    QFile::remove(m_record);
    QFile::remove(m_record + QStringLiteral(".pid"));
    qputenv("TALVEK_INSTALL_COMMAND", QFile::encodeName(m_script));
}

void TestInstaller::install(const QStringList &packages, const QByteArray &exitAs, std::optional<InstallOutcome> &outcome)
{
    qputenv("TALVEK_TEST_EXIT", exitAs);
    Installer installer;
    int outcomes = 0;
    connect(&installer, &Installer::finished, this, [&](const InstallOutcome &o) {
        outcome = o;
        ++outcomes;
    });
    if (!installer.start(packages)) {
        QVERIFY(!installer.running());
        return;
    }
    QVERIFY(!outcome); // never within start()
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 20000);
    QTRY_VERIFY(!installer.running());
    QCoreApplication::processEvents();
    QCOMPARE(outcomes, 1);
}

void TestInstaller::argumentsAreTheListedPackages_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("passed"); // empty: nothing starts
    QTest::newRow("missing packages") << QStringList{"libqt6multimedia6", "xdg-utils"} << QStringList{"libqt6multimedia6", "xdg-utils"};
    QTest::newRow("once each, in the order asked")
        << QStringList{"trans-de-en", "libcurl4", "trans-de-en", "libxml2"} << QStringList{"trans-de-en", "libcurl4", "libxml2"};
    QTest::newRow("names outside the list dropped")
        << QStringList{"--purge", "libespeak-ng1", "bash; rm -rf /", "cmake", "LIBXML2", "libxml2 ", "espeak-ng-data"}
        << QStringList{"libespeak-ng1", "espeak-ng-data"};
    QTest::newRow("nothing of the list") << QStringList{"lighttpd", "-y", ""} << QStringList{};
    QTest::newRow("nothing") << QStringList{} << QStringList{};
}

void TestInstaller::argumentsAreTheListedPackages()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, passed);
    std::optional<InstallOutcome> outcome;
    install(asked, "0", outcome);
    if (QTest::currentTestFailed())
        return;
    if (passed.isEmpty()) {
        QVERIFY(!outcome);
        QVERIFY(!QFile::exists(m_record));
        return;
    }
    QVERIFY(outcome);
    QVERIFY(outcome->ok);
    QCOMPARE(readLines(m_record), QStringList({"apt-get", "install", "-y", "--no-install-recommends"}) + passed);
}

void TestInstaller::outcomes_data()
{
    QTest::addColumn<QByteArray>("exitAs"); // "" : the command is missing
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("installed") << QByteArray("0") << true << 0 << QStringLiteral("Die Pakete wurden installiert: libcurl4, libxml2.");
    QTest::newRow("declined") << QByteArray("126") << false << 126 << QStringLiteral("abgelehnt");
    QTest::newRow("no agent") << QByteArray("127") << false << 127 << QStringLiteral("Kein Passwort-Dialog");
    QTest::newRow("apt-get failed") << QByteArray("100") << false << 100 << QStringLiteral("apt-get konnte die Pakete nicht installieren (Fehler 100)");
    QTest::newRow("pkexec missing") << QByteArray() << false << -1 << QStringLiteral("fehlt");
}

void TestInstaller::outcomes()
{
    QFETCH(QByteArray, exitAs);
    QFETCH(bool, ok);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    if (exitAs.isEmpty())
        qputenv("TALVEK_INSTALL_COMMAND", QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-pkexec"))));
    const QStringList packages{"libcurl4", "libxml2"};
    std::optional<InstallOutcome> outcome;
    install(packages + QStringList{"not-ours"}, exitAs, outcome);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(outcome);
    QCOMPARE(outcome->ok, ok);
    QCOMPARE(outcome->exitCode, exitCode);
    QVERIFY2(outcome->message.contains(says), qPrintable(outcome->message));
    // A failure names the exact line to type instead, with what was to be installed.
    const QString line = QStringLiteral("sudo apt-get install -y --no-install-recommends libcurl4 libxml2");
    QCOMPARE(installCommandLine(packages), line);
    QCOMPARE(outcome->message.contains(line), !ok);
}

void TestInstaller::hangingInstallerBlocksNothing()
{
    qputenv("TALVEK_TEST_EXIT", "hang");
    const QString pidFile = m_record + QStringLiteral(".pid");
    qint64 pid = 0;
    {
        Installer installer;
        std::optional<InstallOutcome> finished;
        connect(&installer, &Installer::finished, this, [&](const InstallOutcome &o) { finished = o; });
        QVERIFY(installer.start({"fonts-dejavu-extra"}));
        QTRY_VERIFY(QFile::exists(m_record)); // the event loop runs meanwhile
        pid = readLines(pidFile).value(0).toLongLong();
        QVERIFY(pid > 0);
        QVERIFY(installer.running());
        QVERIFY(!finished);
        QVERIFY(!installer.start({"fonts-dejavu-core"})); // one installation at a time
        // Ended from outside: reported as a failure with the line to type.
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QTRY_VERIFY(finished);
        QVERIFY(!installer.running());
        QVERIFY(!finished->ok);
        QVERIFY2(finished->message.contains(installCommandLine({"fonts-dejavu-extra"})), qPrintable(finished->message));
    }
    // An installer still running when its owner goes is left to finish, not cut off.
    QFile::remove(m_record);
    {
        Installer installer;
        QVERIFY(installer.start({"fonts-dejavu-extra"}));
        QTRY_VERIFY(QFile::exists(m_record));
        pid = readLines(pidFile).value(0).toLongLong();
        QVERIFY(pid > 0);
    }
    QCOMPARE(::kill(pid_t(pid), 0), 0);
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
}

void TestInstaller::packageListAndItsPages()
{
    const QStringList &list = suitePackages();
    // Every package of a component can be installed; build and test tools cannot.
    for (const Component &c : components())
        for (const QString &p : c.packages)
            QVERIFY2(list.contains(p), qPrintable(p));
    for (const char *notRun : {"cmake", "g++", "qt6-base-dev", "xvfb", "lighttpd", "samba", "clang-14"})
        QVERIFY2(!list.contains(QLatin1String(notRun)), notRun);
    QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
    // The installed data shows the line for all of them.
    const QString data = qEnvironmentVariable("TALVEK_DATA_DIR");
    QVERIFY(!data.isEmpty());
    for (const auto &[name, after] : {std::pair{"Pakete.txt", "\n"}, std::pair{"mehr.htm", "</pre>"}}) {
        QFile f(data + QLatin1Char('/') + QLatin1String(name));
        QVERIFY2(f.open(QIODevice::ReadOnly), name);
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(installCommandLine(list) + QLatin1String(after)), name);
    }
}

QTEST_MAIN(TestInstaller)
#include "test_installer.moc"

// A fresh installation of talvek on the shared X server, its hub used with the real pointer,
// against the local message server, on the real clock: a message is put on the hub's start
// address by a stock FTP client (Python's ftplib), the user clicks the hub's "Lese Kanal 1"
// and nothing else, and the message is stored in K1.txt and heard on the installation's own
// sound server (recorded from its null sink's monitor).

#include "tests/support/EnginePages.h"
#include "tests/support/MonitorRecorder.h"
#include "tests/support/SoundServer.h"
#include "E2eServer.h"
#include "HeardSpeech.h"
#include "PeerProcess.h"
#include "PeerReport.h"
#include "PointerUser.h"
#include "files/Ansi.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace talvek::test;

namespace {

constexpr int kWholeRunMs = 90000;

// Uploads bytes as <path> by FTP with the stock client of Python's standard library: a
// peer that is not this suite. Empty when it went well, else what the client said.
QString putWithStockClient(const talvek::net::ServerSettings &s, const QString &path, const QByteArray &bytes)
{
    const QString script = QStringLiteral(
        "import ftplib, io, sys\n"
        "f = ftplib.FTP()\n"
        "f.connect(sys.argv[1], int(sys.argv[2]), timeout=20)\n"
        "f.login(sys.argv[3], sys.argv[4])\n"
        "f.storbinary('STOR ' + sys.argv[5], io.BytesIO(sys.stdin.buffer.read()))\n"
        "f.quit()\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, s.host, QString::number(s.ftpPort), s.user, s.password, path});
    if (!p.waitForStarted(10000))
        return QStringLiteral("python3 did not start");
    p.write(bytes);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardError());
    return {};
}

} // namespace

class TestE2eHub : public QObject, talvek::test::E2eServer, talvek::test::PointerUser {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(x.hasXTest());
        startServer();
    }

    // What the hub's address box shows at the start is what "Lese Kanal 1" reads.
    void startAddressIsReadByTheLauncher()
    {
        SoundServer sound;
        QString error = sound.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        MonitorRecorder hears;
        QVERIFY(hears.start(sound.address()));

        const QString address = QStringLiteral("talvek/test");
        QVERIFY(!emptyAddressFolder(address).isEmpty());
        const QString words = QStringLiteral("Grüße an Kanal eins %1").arg(QCoreApplication::applicationPid() % 1000);

        const QDeadlineTimer deadline(kWholeRunMs);
        Installation user("hubuser", config.path(),
                          {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", sound.address()}, {"QT_QPA_PLATFORM", "xcb"}});
        QVERIFY(user.home.isValid());
        user.start(QStringLiteral(TALVEK_E2E_PEER), {"morseuser"});
        QVERIFY2(user.waitFor("READY", QString(), deadline), qPrintable(user.log()));
        QCOMPARE(text(user, "Form3/Combo1", deadline), address);

        // The message stands on the server before the channel starts: its first read finds it.
        const QByteArray message = "# Standart Sprecher  1#\r\n" + talvek::files::toAnsi(words) + "\r\n";
        error = putWithStockClient(server.settings, "html/z/" + address + "/Gast.txt", message);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY2(click(user, "Form3/Label12", deadline), qPrintable(user.log()));
        QVERIFY2(user.waitFor("NEW", words, deadline), qPrintable(user.log()));
        QFile k1(user.file("K1.txt"));
        QVERIFY(k1.open(QIODevice::ReadOnly));
        QVERIFY2(k1.readAll().contains(talvek::files::toAnsi(words)), qPrintable(user.log()));
        const auto spoken = user.waitFor("SPEAK", words, deadline);
        QVERIFY2(spoken, qPrintable(user.log()));
        QVERIFY2(user.waitFor("SPOKEN_END", QString(), deadline), qPrintable(user.log()));
        QTest::qWait(1000); // the recording follows the sink by its latency
        const int loud = loudBlocksOf(spoken->details);
        const int heard = hears.loudBlocks(0);
        QVERIFY2(heard > loud * 8 / 10,
                 qPrintable(QStringLiteral("heard %1 loud blocks of %2").arg(heard).arg(loud)));

        QVERIFY2(user.quit(), qPrintable(user.log()));
        QVERIFY2(user.events("MSGBOX").isEmpty(), qPrintable(user.log()));
        QFile::remove(server.webRoot + "/z/" + address + "/Gast.txt");
    }

    // Pages that open a pop-up and fill it, or whose page process ends, opened in talvek's
    // talking browser: the pop-up shows the written page (its title as the caption, its
    // text read by F9), and talvek runs on: channel 1 reads a message put on its address
    // afterwards, and the program ends as it should.
    void noPageEndsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("endProcess");
        const QByteArray write = "var w = window.open('about:blank', 'q');"
                                 "w.document.write('<title>Quittung</title><p>Ihre Quittung 42</p>'); w.document.close();";
        QTest::newRow("document.write") << write << QByteArray() << "Quittung" << "Ihre Quittung 42" << false;
        QTest::newRow("innerHTML") << QByteArray("var w = window.open('about:blank', 'q'); w.document.title = 'Vorschau';"
                                                 "w.document.body.innerHTML = '<p>Druckvorschau 7</p>';")
                                   << QByteArray() << "Vorschau" << "Druckvorschau 7" << false;
        QTest::newRow("by a frame of the opener") << QByteArray() << QByteArray("<iframe src=\"rahmen.htm\"></iframe>")
                                                  << "Aus dem Rahmen" << "Vom Rahmen geschrieben" << false;
        QTest::newRow("a page of its own") << QByteArray("window.open('eigen.htm', 'q');") << QByteArray()
                                           << "Eigene Seite" << "Vom Server geladen" << false;
        QTest::newRow("the page processes end") << write << QByteArray() << "Quittung" << "Ihre Quittung 42" << true;
    }
    void noPageEndsTheProgram()
    {
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, endProcess);
        const QString dir = QStringLiteral("z/seiten-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "oeffner.htm", openerPage(script, body)));
        QVERIFY(server.put(dir + "rahmen.htm", kFillingFrame));
        QVERIFY(server.put(dir + "eigen.htm",
                           "<html><head><title>Eigene Seite</title></head><body><p>Vom Server geladen</p></body></html>"));
        const QString address = QStringLiteral("talvek/seiten");
        QVERIFY(!emptyAddressFolder(address).isEmpty());

        const QDeadlineTimer deadline(kWholeRunMs);
        Installation user("pageuser", config.path(), {{"QT_QPA_PLATFORM", "xcb"}});
        QVERIFY(user.home.isValid());
        user.start(QStringLiteral(TALVEK_E2E_PEER), {"receiver", address});
        QVERIFY2(user.waitFor("READY", address, deadline), qPrintable(user.log()));
        user.command("browse " + server.url("/" + dir + "oeffner.htm").toUtf8());
        QVERIFY2(user.waitFor("POPUP", title, deadline), qPrintable(user.log()));
        QTest::qWait(500); // the pop-up is shown and paints
        if (endProcess) {
            // Every page process of the installation (they carry its program folder).
            int ended = 0;
            for (qint64 pid : enginePageProcesses("TALVEK_HOME=" + user.home.path().toUtf8()))
                ended += ::kill(pid_t(pid), SIGKILL) == 0;
            QVERIFY(ended > 0);
            QTest::qWait(1000);
        } else {
            user.command("popupread");
            QVERIFY2(user.waitFor("SPEAK", text, deadline), qPrintable(user.log()));
        }

        // The program runs on: its channel reads what comes.
        const QString words = QStringLiteral("Nach der Seite %1").arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        const QString error = putWithStockClient(server.settings, "html/z/" + address + "/Gast.txt",
                                                 "# Standart Sprecher  1#\r\n" + talvek::files::toAnsi(words) + "\r\n");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(user.waitFor("NEW", words, deadline), qPrintable(user.log()));
        user.command("alive");
        QVERIFY2(user.waitFor("ALIVE", QStringLiteral("vergleich"), deadline), qPrintable(user.log()));
        QVERIFY2(user.quit(), qPrintable(user.log()));
        QFile::remove(server.webRoot + "/z/" + address + "/Gast.txt");
    }

    // The engine process of the talking browser is killed while it shows a page: the
    // browser window goes, the hub says so (spoken), the browser opens again with its page,
    // and talvek runs on: its channel reads what comes.
    void engineEndCostsOnlyTheBrowser()
    {
        const QString dir = QStringLiteral("z/seiten-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "seite.htm", "<html><head><title>Eine Seite</title></head><body><p>Text</p></body></html>"));
        const QString address = QStringLiteral("talvek/seiten");
        QVERIFY(!emptyAddressFolder(address).isEmpty());
        const QDeadlineTimer deadline(kWholeRunMs);
        Installation user("engineuser", config.path(), {{"QT_QPA_PLATFORM", "xcb"}});
        QVERIFY(user.home.isValid());
        user.start(QStringLiteral(TALVEK_E2E_PEER), {"receiver", address});
        QVERIFY2(user.waitFor("READY", address, deadline), qPrintable(user.log()));
        const QByteArray page = server.url("/" + dir + "seite.htm").toUtf8();
        user.command("browse " + page);
        QVERIFY2(user.waitFor("BROWSER", QStringLiteral("Eine Seite"), deadline), qPrintable(user.log()));

        // The engine process: talvek-web, a child of the program.
        const QList<qint64> engines = talvek::test::childProcesses("talvek-web", user.proc.processId());
        QVERIFY2(engines.size() == 1, qPrintable(user.log()));
        ::kill(pid_t(engines.first()), SIGKILL);
        QVERIFY2(user.waitFor("SPEAK", QStringLiteral("Die Web-Ansicht wurde von einer Seite beendet"), deadline),
                 qPrintable(user.log()));
        // Shown too: the help window is on the screen with the sentence.
        user.command("help");
        QVERIFY2(user.waitFor("HELP", QStringLiteral("shown Die Web-Ansicht wurde von einer Seite beendet."), deadline),
                 qPrintable(user.log()));
        // The browser window is gone (its caption reported empty).
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     user.waitFor("NO SUCH EVENT", QString(), QDeadlineTimer(100));
                                     const auto shown = user.events("BROWSER");
                                     return !shown.isEmpty() && shown.last().details.isEmpty();
                                 }()),
                                 10000);

        user.command("browse " + page);
        QVERIFY2(user.waitForNth("BROWSER", QStringLiteral("Eine Seite"), 2, deadline), qPrintable(user.log()));
        const QString words = QStringLiteral("Nach der Web-Ansicht %1").arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        const QString error = putWithStockClient(server.settings, "html/z/" + address + "/Gast.txt",
                                                 "# Standart Sprecher  1#\r\n" + talvek::files::toAnsi(words) + "\r\n");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY2(user.waitFor("NEW", words, deadline), qPrintable(user.log()));
        QVERIFY2(user.quit(), qPrintable(user.log()));
        QFile::remove(server.webRoot + "/z/" + address + "/Gast.txt");
    }
};

QTEST_MAIN(TestE2eHub)
#include "test_e2e_hub.moc"

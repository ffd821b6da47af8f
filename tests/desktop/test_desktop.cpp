#include "common/Helpers.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/StartWarmUp.h"
#include "desktop/WindowOps.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <thread>
#include <vector>

#include <dlfcn.h>

using namespace talvek::desktop;

namespace {

void writeFile(const QString &path, const QByteArray &content, bool executable = false)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

// A stand-in for xdg-open that writes each argument it receives on a line of its own,
// then a line with their count.
const QByteArray recorder = "#!/bin/sh\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args.tmp\"\n"
                            "printf '%s\\n' \"$#\" >> \"$0.args.tmp\"\n"
                            "mv \"$0.args.tmp\" \"$0.args\"\n";

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_savedCwd;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_savedCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // This machine's sound, whatever it is, is not the test's business.
        qputenv("PULSE_SERVER", "unix:/nonexistent");
    }
    void cleanupTestCase() { QDir::setCurrent(m_savedCwd); }

    // The start's warm-up loads what it is given: the picture readers and the named
    // libraries, in memory once it has ended; a library that is missing hurts nothing. The
    // program's own preparations have run, on the warm-up's thread, by then.
    void warmUpLoadsWhatItIsGiven()
    {
        const auto loaded = [](const QString &file) {
            void *handle = dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_NOLOAD);
            if (handle)
                dlclose(handle);
            return handle != nullptr;
        };
        const QDir readers(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
        const QString jpeg = readers.filePath(QStringLiteral("libqjpeg.so"));
        if (!QFile::exists(jpeg))
            QSKIP("no JPEG reader plug-in here");
        if (loaded(jpeg) || loaded(QString::fromLatin1(kSoundLibraryFile)))
            QSKIP("already loaded in this process");
        std::vector<std::thread::id> ranOn;
        {
            StartWarmUp warmUp({.pictureReaders = true,
                                .tasks = {[&] { ranOn.push_back(std::this_thread::get_id()); },
                                          [&] { ranOn.push_back(std::this_thread::get_id()); }},
                                .libraries = {"libtalvek-fehlt.so.0", kSoundLibraryFile}});
        }
        QCOMPARE(ranOn.size(), size_t(2));
        QVERIFY(ranOn[0] != std::this_thread::get_id());
        QVERIFY(loaded(jpeg));
        QVERIFY(loaded(QString::fromLatin1(kSoundLibraryFile)));
    }

    void soundWithoutDeviceStaysQuiet()
    {
        // Real cue files where the build made them, and a missing one.
        const QString sounds = qEnvironmentVariable("TALVEK_DATA_DIR") + QStringLiteral("/Sounds/");
        QElapsedTimer took;
        took.start();
        SoundPlayer &player = SoundPlayer::current();
        // Qt Multimedia may say once that it found no sound server; after that, nothing.
        player.play(sounds + QStringLiteral("Gast.wav"));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        for (int i = 0; i < 20; ++i) {
            player.play(sounds + QStringLiteral("Gast.wav"));
            player.play(sounds + QStringLiteral("Leer.wav"));
            player.play(m_dir.filePath(QStringLiteral("fehlt.wav")));
        }
        player.stop();
        QCoreApplication::processEvents();
        QVERIFY2(took.elapsed() < 20000, "playing must never wait for a sound device");
    }

    // Where a target goes. The installed folder holds two of the suite's programs; the
    // current folder (the program folder, which anyone's files may reach) holds documents,
    // a folder, and programs that are not the suite's installed ones.
    void openCommand_data()
    {
        writeFile(m_dir.filePath(QStringLiteral("Brief an Oma; $(rm -rf ~).txt")), "x");
        writeFile(m_dir.filePath(QStringLiteral("Liesmich.TXT")), "x");
        QDir(m_dir.path()).mkdir(QStringLiteral("Ordner mit Blank"));
        writeFile(m_dir.filePath(QStringLiteral("skript")), "#!/bin/sh\n", true);
        writeFile(m_dir.filePath(QStringLiteral("Talvek-OT")), "#!/bin/sh\n", true); // ours by name, not installed
        writeFile(m_dir.filePath(QStringLiteral("Spiel.exe")), "MZ\x90\x00"); // a Windows program, no x bit
        writeFile(m_dir.filePath(QStringLiteral("Start.desktop")), "[Desktop Entry]\nType=Application\nExec=sh\n");
        writeFile(m_dir.filePath(QStringLiteral("nur-text.sh")), "echo hallo\n"); // a script without x bit
        QDir(m_dir.path()).mkdir(QStringLiteral("installiert"));
        const QString installed = m_dir.filePath(QStringLiteral("installiert"));
        writeFile(installed + QStringLiteral("/Talvek-NR"), "#!/bin/sh\n", true);
        writeFile(installed + QStringLiteral("/talvek"), "#!/bin/sh\n", true);

        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("program"); // "open": the opener; "": nothing
        QTest::addColumn<QStringList>("arguments");
        const auto fileUrl = [this](const QString &name) {
            return QUrl::fromLocalFile(m_dir.filePath(name)).toString(QUrl::FullyEncoded);
        };
        const QString evil = QStringLiteral("http://x.de/a b;touch pwned $(touch pwned) `touch pwned` | & > \" '");
        QTest::newRow("address with metacharacters") << evil << "open" << QStringList{evil};
        QTest::newRow("www address") << "www.beispiel.de" << "open" << QStringList{"http://www.beispiel.de"};
        QTest::newRow("mailto") << "mailto:a@b.de" << "open" << QStringList{"mailto:a@b.de"};
        QTest::newRow("file with blanks and metacharacters")
            << "Brief an Oma; $(rm -rf ~).txt" << "open" << QStringList{fileUrl("Brief an Oma; $(rm -rf ~).txt")};
        QTest::newRow("file, other case") << "liesmich.txt" << "open" << QStringList{fileUrl("Liesmich.TXT")};
        QTest::newRow("file URL of a document") << QUrl::fromLocalFile(m_dir.filePath("Liesmich.TXT")).toString()
                                                << "open" << QStringList{fileUrl("Liesmich.TXT")};
        QTest::newRow("folder") << "Ordner mit Blank" << "open" << QStringList{fileUrl("Ordner mit Blank")};
        QTest::newRow("folder, backslash path") << m_dir.path() + "\\Ordner mit Blank" << "open"
                                                << QStringList{fileUrl("Ordner mit Blank")};
        QTest::newRow("unknown name") << "gibtsnicht.doc" << "open" << QStringList{"gibtsnicht.doc"};
        QTest::newRow("drive letter is no scheme") << "C:\\x.txt" << "open" << QStringList{"C:\\x.txt"};
        // the suite's own programs start from the installed folder, however they are named
        QTest::newRow("ours as Name.exe, other case") << "Talvek-Nr.exe" << installed + "/Talvek-NR" << QStringList();
        QTest::newRow("ours, bare name") << "talvek" << installed + "/talvek" << QStringList();
        QTest::newRow("ours by its installed path") << installed + "/Talvek-NR" << installed + "/Talvek-NR"
                                                    << QStringList();
        QTest::newRow("ours, not installed") << "Systemtest.exe" << "" << QStringList();
        QTest::newRow("ours by name, copy in the current folder") << "Talvek-OT" << "" << QStringList();
        QTest::newRow("copy of ours by its path") << m_dir.filePath("Talvek-OT") << "" << QStringList();
        // any other program is neither started nor handed to the opener
        QTest::newRow("/bin/sh") << "/bin/sh" << "" << QStringList();
        QTest::newRow("file URL of /bin/sh") << "file:///bin/sh" << "" << QStringList();
        QTest::newRow("FILE URL, other case") << "FILE:///bin/sh" << "" << QStringList();
        QTest::newRow("program of the current folder") << "skript" << "" << QStringList();
        QTest::newRow("Windows program") << "spiel.exe" << "" << QStringList();
        QTest::newRow("missing Name.exe") << "gibtsnicht.exe" << "" << QStringList();
        QTest::newRow("desktop entry") << "Start.desktop" << "" << QStringList();
        QTest::newRow("script without x bit") << "nur-text.sh" << "" << QStringList();
        QTest::newRow("file URL of a missing file") << "file:///gibt/es/nicht.txt" << "" << QStringList();
        QTest::newRow("empty") << "" << "" << QStringList();
        QTest::newRow("blanks only") << "   " << "" << QStringList();
    }
    void openCommand()
    {
        QFETCH(QString, target);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const QString installed = m_dir.filePath(QStringLiteral("installiert"));
        qputenv("TALVEK_OPEN_COMMAND", "/opener");
        const OpenCommand c = openCommandFor(target, installed);
        qunsetenv("TALVEK_OPEN_COMMAND");
        QCOMPARE(c.program, program == QLatin1String("open") ? QStringLiteral("/opener") : program);
        QCOMPARE(c.arguments, arguments);
        if (program == QLatin1String("open"))
            QCOMPARE(openCommandFor(target, installed).program, QStringLiteral("xdg-open"));
        // nothing but the suite's installed programs is ever started itself
        if (program != QLatin1String("open") && !program.isEmpty())
            QVERIFY(program.startsWith(installed + '/'));
    }

    // Without an installed folder named, it is the folder of the running program: a
    // program beside this test that is not one of the suite's is not started either.
    void openCommandInstalledFolderIsTheProgramsOwn()
    {
        const QString self = QCoreApplication::applicationFilePath();
        QCOMPARE(openCommandFor(self).program, QString());
        QCOMPARE(openCommandFor(QStringLiteral("talvek.exe"), m_dir.filePath("leer")).program, QString());
    }

    void shellOpenPassesOneArgumentWithoutShell()
    {
        const QString opener = m_dir.filePath(QStringLiteral("opener"));
        writeFile(opener, recorder, true);
        qputenv("TALVEK_OPEN_COMMAND", opener.toLocal8Bit());
        const QString target =
            QStringLiteral("http://x.de/a  b;touch pwned1 && touch pwned2 $(touch pwned3) `touch pwned4` | > *");
        QWidget parent;
        talvek::common::ShellOpen(&parent, target);
        qunsetenv("TALVEK_OPEN_COMMAND");
        QVERIFY(!QGuiApplication::overrideCursor()); // the hourglass is gone again

        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opener + ".args"), 20000); // waits for the program
        QFile args(opener + ".args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList({target, "1"}));
        const QStringList pwned = QDir(m_dir.path()).entryList({"pwned*"});
        QVERIFY2(pwned.isEmpty(), qPrintable(pwned.join(' ')));
    }

    void shellOpenOfMissingOpenerIsQuiet()
    {
        qputenv("TALVEK_OPEN_COMMAND", "/nonexistent/opener");
        talvek::common::ShellOpen(nullptr, QStringLiteral("http://x.de"));
        qunsetenv("TALVEK_OPEN_COMMAND");
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void moveWindowFollowsTheMouse()
    {
        QWidget window(nullptr, Qt::FramelessWindowHint);
        auto *handle = new QPushButton(QStringLiteral("ziehen"), &window);
        handle->setGeometry(0, 0, 80, 20);
        window.setGeometry(100, 100, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCursor::setPos(110, 105);
        talvek::common::MoveWindow(&window); // from the handle's mouse-down
        const auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent e(type, handle->mapFromGlobal(QPointF(global)), QPointF(global),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(handle, &e);
        };
        send(QEvent::MouseMove, {130, 145}, Qt::LeftButton);
        QCOMPARE(window.pos(), QPoint(120, 140));
        send(QEvent::MouseMove, {90, 95}, Qt::LeftButton);
        QCOMPARE(window.pos(), QPoint(80, 90));
        QCOMPARE(window.size(), QSize(300, 200));
        send(QEvent::MouseButtonRelease, {90, 95}, Qt::NoButton);
        QCoreApplication::processEvents();
        send(QEvent::MouseMove, {200, 200}, Qt::NoButton);
        QCOMPARE(window.pos(), QPoint(80, 90)); // released: the window stays
    }

    void setTopmostShowsWithoutMoving()
    {
        QWidget window;
        window.setGeometry(200, 150, 120, 80);
        for (int state : {1, -1, 0}) {
            window.hide();
            talvek::common::SetTopmost(&window, state);
            QVERIFY(window.isVisible());
            QCOMPARE(window.geometry(), QRect(200, 150, 120, 80));
        }
    }
};

QTEST_MAIN(TestDesktop)
#include "test_desktop.moc"

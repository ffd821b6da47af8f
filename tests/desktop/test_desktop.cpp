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
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <optional>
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

    // The real opener on a desktop that cannot open: the desktop's own xdg-open with no
    // file manager, no web browser and no program for anything (a PATH of the few tools it
    // needs, empty MIME settings, no display), a stand-in that ends with one of xdg-open's
    // failures, and no opener on PATH at all. Each failure comes once, after the call, as
    // the one sentence that names what is missing; an opener that ends well says nothing.
    void realOpenerFailuresAreSaid_data()
    {
        QTest::addColumn<QString>("opener"); // "xdg-open", "none", or a stand-in's exit code
        QTest::addColumn<QString>("target"); // "ORDNER" and "SEITE" stand for files of the test
        QTest::addColumn<QString>("said");
        const QString folder = QStringLiteral("Der Ordner kann nicht geöffnet werden: ");
        const QString page = QStringLiteral("Die Seite kann nicht geöffnet werden: ");
        QTest::newRow("xdg-open, folder")
            << "xdg-open" << "ORDNER" << folder + "auf diesem Desktop ist kein Dateimanager eingerichtet.";
        QTest::newRow("xdg-open, web page")
            << "xdg-open" << "http://127.0.0.1:9/a.htm" << page + "auf diesem Desktop ist kein Web-Browser eingerichtet.";
        QTest::newRow("xdg-open, page on the disk")
            << "xdg-open" << "SEITE" << page + "auf diesem Desktop ist kein Web-Browser eingerichtet.";
        QTest::newRow("no opener, folder")
            << "none" << "ORDNER" << folder + "das Programm „xdg-open“ fehlt (Paket xdg-utils).";
        QTest::newRow("no method, mail")
            << "3" << "mailto:a@b.de"
            << "Die E-Mail-Adresse kann nicht geöffnet werden: auf diesem Desktop ist kein E-Mail-Programm eingerichtet.";
        QTest::newRow("no method, text file")
            << "3" << "liste.txt"
            << "Die Datei kann nicht geöffnet werden: auf diesem Desktop ist kein Programm für diese Art Datei eingerichtet.";
        QTest::newRow("not there") << "2" << "ORDNER" << folder + "den Ordner gibt es nicht.";
        QTest::newRow("program fails") << "4" << "www.example.org" << page + "der Web-Browser meldet einen Fehler.";
        QTest::newRow("opened") << "0" << "ORDNER" << "";
    }
    void realOpenerFailuresAreSaid()
    {
        QFETCH(QString, opener);
        QFETCH(QString, target);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir d(dir.path());
        for (const char *sub : {"bin", "daten", "konfig", "ordner"})
            QVERIFY(d.mkpath(QString::fromLatin1(sub)));
        writeFile(d.filePath("seite.html"), "<html><body>Seite</body></html>");
        writeFile(d.filePath("liste.txt"), "Liste");
        target.replace(QStringLiteral("ORDNER"), d.filePath("ordner") + QLatin1Char('/'));
        target.replace(QStringLiteral("SEITE"), d.filePath("seite.html"));
        target.replace(QStringLiteral("liste.txt"), d.filePath("liste.txt"));
        const QString bin = d.filePath("bin");
        if (opener == QLatin1String("xdg-open")) {
            // The desktop's own opener with the tools it uses, and nothing that could show
            // anything.
            if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
                QFAIL("xdg-open (xdg-utils) is not installed");
            for (const char *tool : {"xdg-open", "xdg-mime", "sed", "grep", "egrep", "which", "cut", "head", "tr",
                                     "cat", "dirname", "basename", "readlink", "file", "mimetype", "awk", "mawk",
                                     "uname", "env", "expr", "ls", "printf"}) {
                const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
                if (!found.isEmpty())
                    QVERIFY(QFile::link(found, QDir(bin).filePath(QString::fromLatin1(tool))));
            }
        } else if (opener != QLatin1String("none")) {
            writeFile(QDir(bin).filePath("xdg-open"),
                      "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit " + opener.toLatin1()
                          + "\n",
                      true);
        }
        // A desktop with no session, no display and no settings of its own.
        const QList<QByteArray> cleared{"DISPLAY", "WAYLAND_DISPLAY", "BROWSER", "XDG_CURRENT_DESKTOP",
                                        "DESKTOP_SESSION", "XDG_SESSION_DESKTOP", "KDE_FULL_SESSION",
                                        "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "TALVEK_OPEN_COMMAND"};
        const QList<std::pair<QByteArray, QString>> set{
            {"PATH", bin},
            {"XDG_DATA_HOME", d.filePath("daten")},
            {"XDG_DATA_DIRS", d.filePath("daten")},
            {"XDG_CONFIG_HOME", d.filePath("konfig")},
            {"XDG_CONFIG_DIRS", d.filePath("konfig")}};
        QList<std::pair<QByteArray, std::optional<QByteArray>>> saved;
        for (const QByteArray &name : cleared)
            saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        for (const auto &[name, value] : set)
            saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        auto restore = qScopeGuard([&] {
            for (const auto &[name, value] : saved)
                value ? qputenv(name, *value) : qunsetenv(name);
        });
        for (const QByteArray &name : cleared)
            qunsetenv(name);
        for (const auto &[name, value] : set)
            qputenv(name, value.toLocal8Bit());

        QWidget parent;
        QStringList sentences;
        int reports = 0;
        Shell::real().open(&parent, target, [&](OpenFailure failure) {
            ++reports;
            if (const QString s = openFailureSentence(target, failure); !s.isEmpty())
                sentences << s;
        });
        QCOMPARE(reports, 0); // the window goes on at once
        QTRY_COMPARE_WITH_TIMEOUT(reports, 1, 20000);
        QCOMPARE(sentences, said.isEmpty() ? QStringList() : QStringList{said});
        QCoreApplication::processEvents();
        QCOMPARE(reports, 1);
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

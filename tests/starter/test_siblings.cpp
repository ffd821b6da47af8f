// The five programs side by side, as the build tree's bin folder and an installation made
// by `cmake --install` into a scratch prefix hold them: Start-Talvek starts each of the
// others, talvek's program chooser lists and starts them, the system test finds talvek.
// The programs really start, through the desktop's own opener (desktop::RealShell, told
// the folder under test): each started program is found in /proc by a mark in its
// environment, checked to run from the folder under test, and ended by this test.
// Also: the order in which a program looks for a sibling (beside itself, then PATH), and
// the installation's layout, whose programs read the installed data.
#include "tests/support/WindowTestEnv.h"
#include "desktop/Shell.h"
#include "shell/homeoeffnen.h"
#include "starter/erste.h"
#include "systemtest/Components.h"

#include <QDirIterator>
#include <QProcess>
#include <QUuid>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace talvek;
using namespace talvek::forms;

namespace {

const QStringList kPrograms{QStringLiteral("talvek"), QStringLiteral("Talvek-NR"), QStringLiteral("Talvek-OT"),
                            QStringLiteral("Start-Talvek"), QStringLiteral("Systemtest")};

// The desktop's own opener, starting the suite's programs of folder.
class FolderShell : public desktop::RealShell {
public:
    explicit FolderShell(QString folder) : m_folder(std::move(folder)) {}
    QString installedFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// A test installation whose shell is the desktop's own opener of the programs of folder.
struct OpenerOf {
    explicit OpenerOf(QString folder) : shell(std::move(folder)) {}
    test::WindowTestEnv env;
    FolderShell shell;
    SeamInstall<desktop::Shell> real{&shell};
};

// The processes whose environment holds TALVEK_SIBLING_MARK=mark, by pid, with the
// executable each runs.
QMap<qint64, QString> marked(const QByteArray &mark)
{
    QMap<qint64, QString> found;
    const QByteArray entry = "TALVEK_SIBLING_MARK=" + mark;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (!number || id == QCoreApplication::applicationPid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(entry))
            continue;
        found.insert(id, QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
    }
    return found;
}

// Ends every process of this mark (all of them started by this test).
void endMarked(const QByteArray &mark)
{
    for (qint64 pid : marked(mark).keys())
        ::kill(pid_t(pid), SIGKILL);
}

// Runs action with a fresh mark in the environment that started programs inherit, and
// waits until a marked process runs program from folder; "" or what went wrong.
QString startsFrom(const QString &folder, const QString &program, const std::function<void()> &action)
{
    const QByteArray mark = QUuid::createUuid().toByteArray(QUuid::Id128);
    qputenv("TALVEK_SIBLING_MARK", mark);
    action();
    qunsetenv("TALVEK_SIBLING_MARK");
    const QString expected = QFileInfo(QDir(folder).filePath(program)).canonicalFilePath();
    QMap<qint64, QString> seen;
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        seen = marked(mark);
        if (seen.values().contains(expected))
            break;
        QTest::qWait(50);
    }
    endMarked(mark);
    if (!seen.values().contains(expected))
        return QStringLiteral("%1 not started; marked: %2").arg(expected, QStringList(seen.values()).join(u' '));
    return QString();
}

bool runnable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

class TestSiblings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void siblingOrder();
    void starterStartsEachProgram_data() { folders(); }
    void starterStartsEachProgram();
    void chooserListsAndStarts_data() { folders(); }
    void chooserListsAndStarts();
    void systemTestFindsTalvek_data() { folders(); }
    void systemTestFindsTalvek();
    void installedLayout();
    void desktopEntriesStartTheInstalledPrograms();

private:
    void folders()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("build tree") << m_built;
        QTest::newRow("installed") << prefix().filePath(QStringLiteral("bin"));
    }
    // The installation's prefix: a folder with a blank and an umlaut in its name.
    QDir prefix() const { return QDir(m_scratch.filePath(QStringLiteral("Sprechende Programme für alle"))); }
    QString m_built = QStringLiteral(TALVEK_BIN_DIR);
    QTemporaryDir m_scratch;
};

void TestSiblings::initTestCase()
{
    for (const QString &program : kPrograms)
        QVERIFY2(runnable(QDir(m_built).filePath(program)), qPrintable(program + QStringLiteral(" not in ") + m_built));
    QVERIFY(m_scratch.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(TALVEK_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(TALVEK_BUILD_DIR), QStringLiteral("--prefix"), prefix().path()});
    QVERIFY(install.waitForFinished(240000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

// Beside the running program first, then the folders of PATH; only runnable files.
void TestSiblings::siblingOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString beside = dir.filePath(QStringLiteral("bin")), onPath = dir.filePath(QStringLiteral("path"));
    const auto program = [](const QString &folder, bool exec) {
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/Talvek-NR"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(exec ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner : QFile::ReadOwner | QFile::WriteOwner);
    };
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", (dir.filePath(QStringLiteral("leer")) + u':' + onPath + u':' + QString::fromLocal8Bit(oldPath)).toLocal8Bit());
    QString nothing = desktop::siblingProgram(QStringLiteral("Talvek-NR"), beside);
    program(onPath, true);
    const QString fromPath = desktop::siblingProgram(QStringLiteral("Talvek-NR"), beside);
    program(beside, false);
    const QString besideNotRunnable = desktop::siblingProgram(QStringLiteral("Talvek-NR"), beside);
    program(beside, true);
    const QString besideFirst = desktop::siblingProgram(QStringLiteral("Talvek-NR"), beside);
    const desktop::OpenCommand command = desktop::openCommandFor(QStringLiteral("Talvek-Nr.exe"), beside);
    qputenv("PATH", oldPath);
    if (!QStandardPaths::findExecutable(QStringLiteral("Talvek-NR")).isEmpty())
        nothing.clear(); // this machine has one installed on PATH
    QCOMPARE(nothing, QString());
    QCOMPARE(fromPath, onPath + QStringLiteral("/Talvek-NR"));
    QCOMPARE(besideNotRunnable, onPath + QStringLiteral("/Talvek-NR"));
    QCOMPARE(besideFirst, beside + QStringLiteral("/Talvek-NR"));
    QCOMPARE(command.program, beside + QStringLiteral("/Talvek-NR"));
    // A name with a folder is no sibling.
    QCOMPARE(desktop::siblingProgram(QStringLiteral("../bin/Talvek-NR"), beside), QString());
}

// Each of the starter's program buttons starts the program beside it.
void TestSiblings::starterStartsEachProgram()
{
    QFETCH(QString, folder);
    OpenerOf installation(folder);
    QCOMPARE(installation.env.error(), QString());
    starter::erste &w = show<starter::erste>();
    const QList<std::pair<CommandButton *, QString>> buttons{{w.Command1, QStringLiteral("talvek")},
                                                             {w.Command2, QStringLiteral("Talvek-NR")},
                                                             {w.Command3, QStringLiteral("Talvek-OT")},
                                                             {w.Command6, QStringLiteral("Systemtest")}};
    for (const auto &[button, program] : buttons) {
        const QString error = startsFrom(folder, program, [button = button] { button->press(); });
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    destroyAllForms();
}

// "Lokal..." lists the five programs of the folder; one picked from the list starts, and
// so does one typed bare while the program folder is listed.
void TestSiblings::chooserListsAndStarts()
{
    QFETCH(QString, folder);
    OpenerOf installation(folder);
    QCOMPARE(installation.env.error(), QString());

    shell::homeoeffnen &w = show<shell::homeoeffnen>();
    w.Command4->press();
    QCOMPARE(w.listedFolder(), folder);
    QStringList listed = w.File1->items();
    QStringList expected{"Start-Talvek.exe", "Systemtest.exe", "talvek.exe", "Talvek-Nr.exe", "Talvek-Ot.exe"};
    listed.sort(Qt::CaseInsensitive);
    expected.sort(Qt::CaseInsensitive);
    QCOMPARE(listed, expected);

    const QString picked = startsFrom(folder, QStringLiteral("Talvek-NR"), [&w] {
        w.File1->setListIndex(int(w.File1->items().indexOf(QStringLiteral("Talvek-Nr.exe"))));
        w.Command1->press();
    });
    QVERIFY2(picked.isEmpty(), qPrintable(picked));

    // Typed bare, while the program folder (which holds no program) is listed.
    shell::homeoeffnen &again = show<shell::homeoeffnen>();
    QCOMPARE(again.listedFolder(), QDir::currentPath());
    const QString typed = startsFrom(folder, QStringLiteral("Talvek-OT"), [&again] {
        again.Text1->setText(QStringLiteral("Talvek-OT"));
        again.Command1->press();
    });
    QVERIFY2(typed.isEmpty(), qPrintable(typed));
    QCOMPARE(installation.env.dialogs.d.boxes.size(), 0);
    destroyAllForms();
}

// The system test finds talvek beside itself, and on PATH where it lies elsewhere.
void TestSiblings::systemTestFindsTalvek()
{
    QFETCH(QString, folder);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    for (const QString &programDir : {folder, elsewhere.path()}) {
        systemtest::SearchPlace place;
        place.programDir = programDir;
        place.dataDir = elsewhere.path();
        place.serviceTimeoutMs = 100;
        place.env.insert(QStringLiteral("PATH"), folder + QStringLiteral(":/usr/bin:/bin"));
        const QList<systemtest::Finding> findings = systemtest::searchAll(place);
        const auto talvek = std::find_if(findings.begin(), findings.end(),
                                         [](const systemtest::Finding &f) { return f.box == QLatin1String("Text4"); });
        QVERIFY(talvek != findings.end());
        QVERIFY2(talvek->found, qPrintable(programDir));
        QCOMPARE(talvek->detail, QDir::cleanPath(folder + QStringLiteral("/talvek")));
    }
}

// The installation: programs in bin, the read-only data in share/talvek, desktop entries
// and the icon, the libraries loaded at first use (the web engine's, the sound output's, the
// printing's); an installed program fills a new program folder
// from the installed data.
void TestSiblings::installedLayout()
{
    const QDir prefix = this->prefix();
    for (const QString &program : kPrograms) {
        QVERIFY2(runnable(prefix.filePath(QStringLiteral("bin/") + program)), qPrintable(program));
        QVERIFY2(QFileInfo(prefix.filePath(QStringLiteral("share/applications/%1.desktop").arg(program))).isFile(),
                 qPrintable(program));
    }
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("share/icons/hicolor/64x64/apps/talvek.png"))).isFile());
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("lib/talvek/libtalvek_webengine.so"))).isFile());
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("lib/talvek/libtalvek_audio.so"))).isFile());
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("lib/talvek/libtalvek_print.so"))).isFile());
    QVERIFY(QFileInfo(prefix.filePath(QStringLiteral("share/talvek/hilfe/index2.html"))).isFile());
    QStringList installed = QDir(prefix.filePath(QStringLiteral("bin"))).entryList(QDir::Files);
    QStringList programs = kPrograms;
    installed.sort();
    programs.sort();
    QCOMPARE(installed, programs); // nothing else in bin

    // The installed starter takes its data from share/talvek beside its bin (a file only
    // the installation has shows it).
    {
        QFile marker(prefix.filePath(QStringLiteral("share/talvek/nur-installiert.txt")));
        QVERIFY(marker.open(QIODevice::WriteOnly));
    }
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess starter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TALVEK_DATA_DIR"));
    env.insert(QStringLiteral("TALVEK_HOME"), home.path());
    env.insert(QStringLiteral("TALVEK_REPORT_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    starter.setProcessEnvironment(env);
    starter.start(prefix.filePath(QStringLiteral("bin/Start-Talvek")), {});
    QVERIFY(starter.waitForStarted(10000));
    QByteArray out;
    QDeadlineTimer deadline(30000);
    while (!out.contains("Start-Talvek: erste shown") && !deadline.hasExpired() && starter.state() == QProcess::Running) {
        starter.waitForReadyRead(200);
        out += starter.readAllStandardOutput();
    }
    starter.kill();
    starter.waitForFinished(5000);
    QVERIFY2(out.contains("Start-Talvek: erste shown"), out.constData());
    QVERIFY(QFileInfo(QDir(home.path()).filePath(QStringLiteral("nur-installiert.txt"))).isFile());
    QVERIFY(QFileInfo(QDir(home.path()).filePath(QStringLiteral("hilfe/index2.html"))).isFile());
}

// Each installed desktop entry starts its installed program through the desktop's own
// launcher (gio), with the installation's bin folder not on PATH.
void TestSiblings::desktopEntriesStartTheInstalledPrograms()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    QVERIFY2(!gio.isEmpty(), "gio (libglib2.0-bin) is missing");
    const QString bin = prefix().filePath(QStringLiteral("bin"));
    QTemporaryDir homes;
    QVERIFY(homes.isValid());
    for (const QString &program : kPrograms) {
        const QString entry = prefix().filePath(QStringLiteral("share/applications/%1.desktop").arg(program));
        QProcess launcher;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.remove(QStringLiteral("TALVEK_DATA_DIR"));
        env.insert(QStringLiteral("TALVEK_HOME"), QDir(homes.path()).filePath(program));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // What the launcher and the program say goes to a file, not a pipe: a pipe would be
        // closed with the launcher and end the program at its first line of output.
        const QString said = QDir(homes.path()).filePath(program + QStringLiteral(".log"));
        const QString error = startsFrom(bin, program, [&] {
            env.insert(QStringLiteral("TALVEK_SIBLING_MARK"), qEnvironmentVariable("TALVEK_SIBLING_MARK"));
            launcher.setProcessEnvironment(env);
            launcher.setStandardOutputFile(said);
            launcher.setStandardErrorFile(said, QIODevice::Append);
            launcher.start(gio, {QStringLiteral("launch"), entry});
            launcher.waitForFinished(20000);
        });
        QFile log(said);
        (void)log.open(QIODevice::ReadOnly);
        QVERIFY2(error.isEmpty(), qPrintable(program + u' ' + error + u' ' + QString::fromLocal8Bit(log.readAll())));
    }
}

QTEST_MAIN(TestSiblings)
#include "test_siblings.moc"

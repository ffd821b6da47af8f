// Seeding the program folder when several programs start at once on a new folder (a menu
// entry double-clicked, an autostart beside the user's own start): every start succeeds and
// every file ends up whole. The test runs itself as the starting programs.
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace talvek::files;
using talvek::files::detail::TemporaryHold;

namespace {

// The child: waits for the word to start, then starts as a program does, its clean-up of
// the program folder included (which runs while the other starts still seed). Where
// fileLimit is given, no file it writes may grow beyond that many bytes: the system kills
// it (SIGXFSZ) in the middle of the first copy that does.
int seedChild(const QString &data, const QString &folder, qint64 fileLimit = -1)
{
    qputenv("TALVEK_HOME", QFile::encodeName(folder));
    if (fileLimit >= 0) {
        const rlimit noCore{0, 0}, limit{rlim_t(fileLimit), rlim_t(fileLimit)};
        if (::setrlimit(RLIMIT_CORE, &noCore) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 4;
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 3;
    in.readLine();
    const QString message = initProgramFolder(data);
    if (message.isEmpty())
        return waitForBackgroundWrites(60000) ? 0 : 5;
    QFile err;
    if (err.open(stderr, QIODevice::WriteOnly))
        err.write(message.toUtf8() + '\n');
    return 1;
}

// Installed data of some size: folders in folders, small files and a few large ones, so
// that the starts' copies overlap.
void makeData(const QString &root)
{
    for (int f = 0; f < 8; ++f) {
        const QString folder = f == 0 ? root : QStringLiteral("%1/Ordner%2/Unter").arg(root).arg(f);
        QVERIFY(QDir().mkpath(folder));
        for (int i = 0; i < 50; ++i) {
            const int size = i == 0 ? 700 * 1024 : 100 + (i * 2311 * (f + 1)) % 20000;
            QByteArray bytes(size, '\0');
            for (int k = 0; k < size; ++k)
                bytes[k] = char((k * 31 + i * 7 + f) & 0xff);
            const QString name = QStringLiteral("%1/Datei%2.bin").arg(folder).arg(i);
            QVERIFY(writeBytes(name, bytes));
            QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther); // as installed
        }
    }
}

// The files below root, by relative path, with their bytes; names of files that are not
// the data's (left-over copies, probes) under "extra".
QMap<QString, QByteArray> filesBelow(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        out.insert(QDir(root).relativeFilePath(path), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?"));
    }
    return out;
}

} // namespace

class TestProgramFolderSeed : public QObject {
    Q_OBJECT

private slots:
    void startsAtOnceAllSucceedWithWholeFiles_data()
    {
        QTest::addColumn<int>("starts");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("5") << 5;
    }
    void startsAtOnceAllSucceedWithWholeFiles()
    {
        QFETCH(int, starts);
        QTemporaryDir data, homes;
        makeData(data.path());
        const QMap<QString, QByteArray> expected = filesBelow(data.path());
        for (int round = 0; round < 20; ++round) {
            const QString folder = homes.filePath(QStringLiteral("runde%1/talvek").arg(round));
            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = 0; i < starts; ++i) {
                auto p = std::make_unique<QProcess>();
                p->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--seed-child"), data.path(), folder});
                QVERIFY(p->waitForStarted());
                children.push_back(std::move(p));
            }
            for (auto &p : children) {
                p->write("los\n");
                QVERIFY(p->waitForBytesWritten());
            }
            for (auto &p : children) {
                QVERIFY(p->waitForFinished(120000));
                QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(p->readAllStandardError()))));
            }
            const QMap<QString, QByteArray> seeded = filesBelow(folder);
            QCOMPARE(seeded.keys(), expected.keys()); // no copy or probe left beside them
            for (auto it = expected.cbegin(); it != expected.cend(); ++it)
                QVERIFY2(seeded.value(it.key()) == it.value(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(it.key())));
            QVERIFY(QFileInfo(folder + "/Datei0.bin").isWritable());
        }
    }

    // A failed seed says why it failed, not that the disk is full.
    void failedSeedNamesItsCause()
    {
        QTemporaryDir data, home;
        QVERIFY(QDir(data.path()).mkpath("Sounds"));
        QVERIFY(writeText(data.filePath("Sounds/Gast.wav"), "wav"));
        QVERIFY(writeText(home.filePath("sounds"), "a file where the data has a folder"));
        qputenv("TALVEK_HOME", QFile::encodeName(home.path()));
        const QString before = QDir::currentPath();
        const QString msg = initProgramFolder(data.path());
        qunsetenv("TALVEK_HOME");
        QDir::setCurrent(before);
        QVERIFY2(msg.endsWith("kopiert werden, weil dort eine Datei und kein Ordner liegt."), qPrintable(msg));
        QVERIFY(!msg.contains("Datenträger voll"));
    }

    // A start killed in the middle of a copy (in a folder below the top) leaves its part
    // copy; the next start removes it at once, with what starts of earlier versions left,
    // and seeds the file whole. A copy that another start still makes, and the user's own
    // files, stay.
    void aStartKilledWhileSeedingLeavesNothing()
    {
        QTemporaryDir data, homes;
        QVERIFY(QDir(data.path()).mkpath("TranslateDeGb"));
        QVERIFY(writeText(data.filePath("Neu.txt"), "neu"));
        QVERIFY(writeBytes(data.filePath("TranslateDeGb/Gross.bin"), QByteArray(3 << 20, 'g')));
        const QString folder = homes.filePath("talvek");
        QProcess cut;
        cut.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--seed-child"), data.path(), folder, QString::number(1 << 20)});
        QVERIFY(cut.waitForStarted());
        cut.write("los\n");
        QVERIFY(cut.waitForFinished(60000));
        QCOMPARE(cut.exitStatus(), QProcess::CrashExit); // killed by the system, as a user's kill would
        const QStringList leftBehind = QDir(folder + "/TranslateDeGb").entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(leftBehind.size(), 1);
        QVERIFY2(leftBehind.first().startsWith(".Gross.bin.") && leftBehind.first().endsWith(".tmp"),
                 qPrintable(leftBehind.first()));
        QCOMPARE(QFileInfo(folder + "/TranslateDeGb/" + leftBehind.first()).size(), qint64(1 << 20));

        const QString earlier = folder + "/.talvek-seed.4712.00000000cafef00d.tmp"; // however new
        const QString users = folder + "/.talvek-seed-notizen.tmp";
        for (const QString &f : {earlier, users})
            QVERIFY(writeText(f, "halb"));
        // Another start copying into the folder at this moment.
        QByteArray busyName;
        TemporaryHold busy;
        const int busyFd = detail::openTemporary(folder + "/TranslateDeGb/Anders.bin", -1, &busyName, busy);
        QVERIFY(busyFd >= 0);
        ::close(busyFd);

        qputenv("TALVEK_HOME", QFile::encodeName(folder));
        const QString before = QDir::currentPath();
        const QString message = initProgramFolder(data.path());
        qunsetenv("TALVEK_HOME");
        QDir::setCurrent(before);
        QCOMPARE(message, QString());
        QVERIFY(waitForBackgroundWrites(10000));
        QMap<QString, QByteArray> expected = filesBelow(data.path());
        expected.insert(QDir(folder).relativeFilePath(QFile::decodeName(busyName)), QByteArray());
        expected.insert(".talvek-seed-notizen.tmp", "halb");
        QCOMPARE(filesBelow(folder), expected);
        busy.reset();
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], "--seed-child") == 0)
        return seedChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         argc == 5 ? QByteArray(argv[4]).toLongLong() : -1);
    TestProgramFolderSeed test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_program_folder_seed.moc"

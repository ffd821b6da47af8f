#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QtTest>
#include <QTemporaryDir>

#include <unistd.h>

using namespace talvek::files;

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void ansiRoundTripAndUnmappable()
    {
        const QString text = QStringLiteral("Grüße € „Anführung“ – ß\u0081");
        const QByteArray bytes = toAnsi(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(bytes.at(6), char(0x80)); // euro sign
        QCOMPARE(fromAnsi(bytes), text);
        QVERIFY(!ansiCanHold(QStringLiteral("λόγος")));
        QCOMPARE(toAnsi(QStringLiteral("aλb")), QByteArray("a?b"));
        // every byte decodes to something and encodes back to itself
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(toAnsi(fromAnsi(all)), all);
    }

    void handOffBytesFallBackToUtf8WithBom()
    {
        QCOMPARE(toHandOffBytes(QStringLiteral("Käse")), QByteArray("K\xE4se"));
        const QByteArray greek = toHandOffBytes(QStringLiteral("λόγος"));
        QVERIFY(greek.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(decodeText(greek), QStringLiteral("λόγος"));
    }

    // A UTF-8 text file loses its byte-order mark and nothing else: a text that itself begins
    // with U+FEFF (a zero-width no-break space) keeps it, as its hand-off file does.
    void decodeTextDropsOneByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("mark and text") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F") << QStringLiteral("Grüß");
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
        QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
        QTest::newRow("hand-off of a text with a leading U+FEFF")
            << toHandOffBytes(QStringLiteral("\uFEFF\u03BB")) << QStringLiteral("\uFEFF\u03BB");
        QTest::newRow("no mark: Windows-1252") << QByteArray("\xEF\xBBx") << QStringLiteral("ï»x");
    }
    void decodeTextDropsOneByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        QTEST(decodeText(bytes), "text");
    }

    void lineAndQuotedLayouts()
    {
        QTemporaryDir dir;
        const QString line = dir.filePath("hilfe.txt");
        QVERIFY(writeSpeechLineFile(line, {QStringLiteral("Hallo Welt"), QStringLiteral("zweite, Zeile")}));
        QFile f(line);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Hallo Welt\r\nzweite, Zeile\r\n"));
        f.close();
        QCOMPARE(speechTextOf(*readText(line)), QStringLiteral("Hallo Welt\nzweite, Zeile"));

        const QString quoted = dir.filePath("Datei1");
        const QString text = QStringLiteral("Er sagte \"ja\",\r\nund ging.");
        QVERIFY(writeSpeechQuotedFile(quoted, text));
        QFile q(quoted);
        QVERIFY(q.open(QIODevice::ReadOnly));
        QCOMPARE(q.readAll(), QByteArray("\"Er sagte \"ja\",\r\nund ging.\"\r\n"));
        QCOMPARE(speechTextOf(*readText(quoted)), text);
    }

    void fieldList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("empty file") << "" << QStringList();
        QTest::newRow("crlf lines") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone cr and lf") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("comma splits") << "soz/suche, arbeit\r\n" << QStringList{"soz/suche", " arbeit"};
        QTest::newRow("quotes keep commas") << "\"a,b\",c\r\n" << QStringList{"a,b", "c"};
        QTest::newRow("quotes keep line ends") << "\"a\r\nb\"\r\nc" << QStringList{"a\r\nb", "c"};
        QTest::newRow("empty line") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("trailing comma") << "a,\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("unclosed quote") << "\"abc" << QStringList{"abc"};
        QTest::newRow("voice line") << "# Standart Sprecher  1#\r\nHallo\r\n"
                                    << QStringList{"# Standart Sprecher  1#", "Hallo"};
    }
    void fieldList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(parseFieldList(text), fields);
    }

    void optionFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("reg2.txt");
        QVERIFY(writeOptionFile(path, {true, false}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("True\r\nFalse\r\n"));
        f.close();
        QCOMPARE(readOptionFile(path, 2), (std::vector<std::optional<bool>>{true, false}));

        // other words, lone LF, a missing line
        QVERIFY(writeBytes(path, "Wahr\nfalse"));
        QCOMPARE(readOptionFile(path, 3), (std::vector<std::optional<bool>>{std::nullopt, false, std::nullopt}));
        QCOMPARE(readOptionFile(dir.filePath("fehlt"), 2), (std::vector<std::optional<bool>>{std::nullopt, std::nullopt}));
    }

    void writeProtectedFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Gast.txt");
        QVERIFY(writeText(path, QStringLiteral("alt")));
        QFile::setPermissions(path, QFile::ReadOwner);
        QVERIFY(!writeText(path, QStringLiteral("neu")));
        QCOMPARE(*readText(path), QStringLiteral("alt"));
    }

    void readOfMissingFileIsEmpty()
    {
        QVERIFY(!readText(QStringLiteral("/nonexistent/x.txt")));
        QVERIFY(readLines(QStringLiteral("/nonexistent/x.txt")).isEmpty());
        QVERIFY(readFieldList(QStringLiteral("/nonexistent/x.txt")).isEmpty());
    }

    void caseInsensitiveNamesStayInside()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Sounds");
        QVERIFY(writeText(dir.filePath("Sounds/Leer.wav"), "x"));
        QVERIFY(writeText(dir.filePath("Hilfe.txt"), "x"));
        QCOMPARE(resolveIn(dir.path(), "hilfe.txt"), dir.filePath("Hilfe.txt"));
        QCOMPARE(resolveIn(dir.path(), "sounds\\leer.wav"), dir.filePath("Sounds/Leer.wav"));
        QCOMPARE(resolveIn(dir.path(), "neu.txt"), dir.filePath("neu.txt"));
        QCOMPARE(resolveIn(dir.path(), "../../etc/passwd"), dir.filePath("etc/passwd"));
        QCOMPARE(resolveIn(dir.path(), "/etc/passwd"), dir.filePath("etc/passwd"));
    }

    void programFolderIsCreatedSeededAndCurrent()
    {
        QTemporaryDir data, home;
        QDir(data.path()).mkpath("Sounds");
        QVERIFY(writeText(data.filePath("sp"), "page"));
        QVERIFY(writeText(data.filePath("Sounds/Gast.wav"), "wav"));
        const QString folder = home.filePath("talvek");
        QVERIFY(writeText(home.filePath("placeholder"), "")); // home exists, folder not yet
        qputenv("TALVEK_HOME", folder.toLocal8Bit());
        QDir(folder).mkpath("sounds");
        QVERIFY(writeText(folder + "/SP", "users own")); // kept: same name, other case
        const QString before = QDir::currentPath();
        QCOMPARE(initProgramFolder(data.path()), QString());
        QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
        QCOMPARE(*readText(programFile("sp")), QStringLiteral("users own"));
        QCOMPARE(*readText(programFile("Sounds/gast.wav")), QStringLiteral("wav"));
        QVERIFY(!QFileInfo::exists(folder + "/sp") || QFileInfo(folder + "/sp").canonicalFilePath() == QFileInfo(folder + "/SP").canonicalFilePath());
        QDir::setCurrent(before);
    }

    void unusableProgramFolderGivesGermanMessage_data()
    {
        QTest::addColumn<QString>("home"); // relative to a fresh temporary folder
        QTest::addColumn<QString>("why");
        QTest::newRow("below a file") << "datei/talvek"
                                      << "kann nicht angelegt werden, weil ein Teil des Pfades eine Datei und kein Ordner ist.";
        QTest::newRow("a file in its place") << "datei" << "kann nicht angelegt werden, weil dort eine Datei und kein Ordner liegt.";
        QTest::newRow("not writable") << "schreibgeschützt"
                                      << "kann nicht geschrieben werden, weil die Berechtigung dazu fehlt.";
    }
    void unusableProgramFolderGivesGermanMessage()
    {
        QFETCH(QString, home);
        QFETCH(QString, why);
        QTemporaryDir parent;
        QVERIFY(writeText(parent.filePath("datei"), "kein Ordner"));
        QString folder = parent.filePath(home);
        if (home == "schreibgeschützt") {
            if (::geteuid() == 0) {
                // root writes everywhere a file system lets anyone write; sysfs lets nobody
                folder = QStringLiteral("/sys");
                if (!QFileInfo(folder).isDir() || QFile(folder + "/.talvek-schreibtest").open(QIODevice::WriteOnly))
                    QSKIP("no folder here that root cannot write");
            } else {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        qputenv("TALVEK_HOME", folder.toLocal8Bit());
        const QString before = QDir::currentPath();
        const QString msg = initProgramFolder(QString());
        qunsetenv("TALVEK_HOME");
        QVERIFY2(msg.startsWith("Talvek kann nicht starten: "), qPrintable(msg));
        QVERIFY2(msg.contains("\"" + folder + "\""), qPrintable(msg)); // which folder
        QVERIFY2(msg.endsWith(why), qPrintable(msg));                    // and why
        QCOMPARE(QDir::currentPath(), before);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"

// Fetching from the message server, the address check, the server's settings and the
// local server script itself.

#include "tests/support/PathChecks.h"
#include "LocalServer.h"
#include "RawFtp.h"
#include "RawServer.h"
#include "addresses/CategoryDirectory.h"
#include "addresses/DefaultAddresses.h"
#include "files/Ansi.h"
#include "net/Address.h"
#include "net/Fetch.h"
#include "net/ServerSettings.h"
#include "send/FtpSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <curl/curl.h>
#include <memory>
#include <sys/stat.h>



using namespace talvek;
using talvek::test::RawFtp;
using talvek::test::RawServer;
using talvek::testing::LocalServer;

namespace {

// Hands the shared helper one complete header line, with its own CRLF, so the answers built here
// carry a text type. That holds for the rows with HTML or XML bodies too: there the status
// decides, not the type.
QByteArray httpAnswer(const QByteArray &status, const QByteArray &body)
{
    return test::httpAnswer(status, body, "Content-Type: text/plain\r\n");
}


// Byte i is 'a' + i % 26, so bytes 0 to 25 run from a to z and byte 26 is an a again.
// pattern(50000) is therefore the exact beginning of pattern(60000), which is what the truncation
// tests compare.
QByteArray pattern(int size)
{
    QByteArray b(size, 'x');
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

// Uploads bytes by FTP to path (below the account's root) with libcurl.
bool ftpUpload(const net::ServerSettings &s, const QString &path, const QByteArray &bytes)
{
    CURL *curl = curl_easy_init();
    const QByteArray url = s.ftpUrl(path).toUtf8();
    const QByteArray user = s.user.toUtf8(), pass = s.password.toUtf8();
    // The bytes to send and how far libcurl has read them. It lives on this function's stack,
    // which is enough because curl_easy_perform() returns only when the transfer is over.
    struct Src {
        QByteArray data;
        qsizetype pos = 0;
    } src{bytes};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // Lets an upload go to an address folder that does not exist yet. The cast matters:
    // curl_easy_setopt() is variadic and reads a long for this option, while the bare enum value
    // would be passed with the size of an int.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR));
    // Bounds the whole transfer to 20 seconds, so a server that stalls makes the upload return
    // false instead of hanging the test program.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_READDATA, &src);
    // The unary plus turns the lambda into a plain function pointer, as a variadic call cannot
    // take the closure itself. Returning 0 tells libcurl the data has ended: for "eins" the first
    // call copies 4 bytes and moves pos to 4, and the next finds 4 - 4 = 0 bytes left.
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, +[](char *buf, size_t size, size_t n, void *u) -> size_t {
        auto *s = static_cast<Src *>(u);
        const size_t count = qMin<size_t>(size * n, size_t(s->data.size() - s->pos));
        memcpy(buf, s->data.constData() + s->pos, count);
        s->pos += qsizetype(count);
        return count;
    });
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

// A missing or unreadable file gives the same empty string as an empty one. The process checks
// build on this: /proc/<pid>/cmdline of a process that is gone reads as empty and so contains no
// command name.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// One command to the FTP server and the answer it must get: 2 (done), 3 (go on) or 5
// (refused, any 4xx or 5xx).
struct FtpStep {
    QByteArray line;
    int expect;
};

// What a path of the account holds after the steps.
const QByteArray kAbsent = "<absent>";
// Markers and real file contents share one value space in the content column, so no file of these
// tests may hold exactly this text or that of kAbsent.
const QByteArray kFolder = "<folder>";

// Tells the state of a path as one byte string: a marker, or the file's own bytes. Links are
// followed for the folder test and for reading, so a link to a folder counts as a folder.
QByteArray holds(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false for one whose target is gone. The second test keeps
    // such a link from passing as absent; it falls through and ends as unreadable.
    if (!info.exists() && !info.isSymLink())
        return kAbsent;
    if (info.isDir())
        return kFolder;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// lstat() looks at the path itself, so a link gives its own mode and not its target's. The mask
// drops the file type and keeps the permission bits with set-id and sticky: 0100644 becomes 0644.
// A path that cannot be examined gives -1, which is no possible mode.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Lets a list of steps be a column of a data table. The macro specialises a template of Qt's own,
// so it has to stand outside every namespace and after FtpStep is complete.
Q_DECLARE_METATYPE(QList<FtpStep>)

class TestNet : public QObject {
    Q_OBJECT
    LocalServer server;
    // Holds the second server's folder, its configuration and the pipe of the failure rows. It
    // goes with the test object, thus after cleanupTestCase() has stopped the server that runs
    // inside it.
    QTemporaryDir scratch;
    // A server of this test's own for the account's limits: a refusal that failed must
    // not reshape the server the other tests share.
    QString hardDir;
    // Read from the second server's server.ini in initTestCase(). The data functions that build
    // rows from hostFolder depend on that having happened first.
    net::ServerSettings hard;

    // The folder the FTP account sees as "/".
    QString hardRoot() const { return hardDir + "/root"; }
    // The web root: "/html" to the FTP account, "/" over HTTP. The account also reaches it through
    // the link in its root that hostFolder names.
    QString hardWeb() const { return hardDir + "/root/html"; }

    // Fresh for each row: the address folder z/haerte with its message file, and links
    // from the web root to a system file, to the server's own settings and to /etc.
    void resetHardened()
    {
        // Has to come first: QFile::link() fails when the name is taken, and an earlier row may
        // have left a Gast.tmp or a folder. The removal deletes links as links and does not
        // descend into them, so the link to /etc costs nothing outside the test folder.
        QDir(hardWeb() + "/z/haerte").removeRecursively();
        QVERIFY(QDir().mkpath(hardWeb() + "/z/haerte"));
        QFile f(hardWeb() + "/z/haerte/Gast.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alt");
        f.close();
        // Sets 0644 outright, so the mode that is compared after the steps does not depend on the
        // umask of whoever runs the test.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(QFile::link("/etc/hostname", hardWeb() + "/z/haerte/hostname.txt"));
        QVERIFY(QFile::link(hardDir + "/server.ini", hardWeb() + "/z/haerte/server.ini"));
        QVERIFY(QFile::link("/etc", hardWeb() + "/z/haerte/etc"));
        // a folder placed beside the web root, as a short folder label names one
        QDir(hardRoot() + "/k").removeRecursively();
        QVERIFY(QDir().mkpath(hardRoot() + "/k"));
        // Names that refused rows would create in the account's root if they went through. They
        // are checked and not removed, so a leftover from one row fails the following rows too
        // instead of being swept away.
        for (const char *stray : {"neu", "neu.txt", "weg", "Gast.txt"})
            QVERIFY(!QFileInfo(hardRoot() + "/" + stray).exists());
    }

    // The columns for the FTP rows. A row streams its values in exactly this order: steps, path,
    // content, answer.
    static void addFtpColumns()
    {
        QTest::addColumn<QList<FtpStep>>("steps");
        QTest::addColumn<QString>("path");       // below the account's root, checked after
        QTest::addColumn<QByteArray>("content"); // what path holds then (kAbsent, kFolder)
        QTest::addColumn<QByteArray>("answer");  // what the last step's data must contain
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        hardDir = scratch.filePath("hard");
        QString out;
        // The second argument is the configuration folder the script writes the programs' settings
        // to. With one inside scratch the user's own settings stay untouched.
        QVERIFY2(LocalServer::startInto(hardDir, scratch.filePath("hard-config"), &out), qPrintable(out));
        hard = net::ServerSettings::load(hardDir + "/server.ini");
        // load() reports no error for a missing file but returns defaults, so the values the FTP
        // rows need are checked here, before any row is built from them.
        QVERIFY(hard.ftpPort > 0 && !hard.hostFolder.isEmpty());
        // One file above the limit of 50000 bytes and one exactly on it, so that both a cut and a
        // wrongly reported cut show.
        QVERIFY(server.put(QStringLiteral("z/test-net/60000.txt"), pattern(60000)));
        QVERIFY(server.put(QStringLiteral("z/test-net/50000.txt"), pattern(50000)));
        QVERIFY(server.put(QStringLiteral("z/test-net/Gast.txt"),
                           files::toAnsi(QStringLiteral("# Standart Sprecher  1#\r\nGrüße aus Köln\nzweite Zeile  "))));
        QVERIFY(server.put(QStringLiteral("z/test-net/Grüße Test/Gast.txt"), "Umlaut-Ordner"));
        QVERIFY(server.put(QStringLiteral("z/test-net/utf8.txt"), QStringLiteral("Größe €").toUtf8()));
        // The length must be given: without it the constructor would stop at the first NUL and
        // store only the "a". The seven bytes are a, NUL, b, 81, 8D, FF and NUL.
        QVERIFY(server.put(QStringLiteral("z/test-net/binary.txt"), QByteArray("a\0b\x81\x8d\xff\x00", 7)));
    }

    // Runs even when initTestCase() failed. hardDir is still empty if the failure came before the
    // second server's start; once it is set, a start that failed halfway is stopped as well.
    void cleanupTestCase()
    {
        if (!hardDir.isEmpty())
            LocalServer::stopIn(hardDir);
    }

    // The account changes only what lies inside the folders of its root (the web root,
    // and a folder placed beside it for a short folder label), with just the commands the
    // suite uses; the web root, the HostFolder link and every mode stay as they are.
    void accountKeepsToTheWebRoot_data()
    {
        addFtpColumns();
        // The way through the link. Rows use it beside /html because a refusal has to hold for
        // whichever of the two names a command uses.
        const QByteArray hf = "/" + hard.hostFolder.toUtf8();
        const QByteArray gast = "/html/z/haerte/Gast.txt";
        const QString gastPath = "html/z/haerte/Gast.txt";
        using S = QList<FtpStep>;
        // refused
        QTest::newRow("SITE CHMOD of a message file")
            << S{{"SITE CHMOD 777 " + gast, 5}} << gastPath << QByteArray("alt") << QByteArray();
        QTest::newRow("SITE CHMOD of the web root") << S{{"SITE CHMOD 777 /html", 5}} << "html" << kFolder << QByteArray();
        // A chmod that followed the link would change the web root's mode from the outside. The
        // content column cannot show that; the comparison of modes after the steps does.
        QTest::newRow("SITE CHMOD of HostFolder") << S{{"SITE CHMOD 700 " + hf, 5}} << "html" << kFolder << QByteArray();
        QTest::newRow("MFMT of a message file")
            << S{{"MFMT 20000101000000 " + gast, 5}} << gastPath << QByteArray("alt") << QByteArray();
        // With RNFR refused there is no rename under way, so RNTO must be refused as well. The
        // absent /weg then shows that nothing was moved.
        QTest::newRow("rename the web root") << S{{"RNFR /html", 5}, {"RNTO /weg", 5}} << "weg" << kAbsent << QByteArray();
        // Goes through the link into z and up again, which names the web root without spelling it.
        // A check on the command's text alone would miss this.
        QTest::newRow("rename the web root as a folder of HostFolder")
            << S{{"RNFR " + hf + "/z/..", 5}, {"RNTO /weg", 5}} << "weg" << kAbsent << QByteArray();
        QTest::newRow("rename HostFolder") << S{{"RNFR " + hf, 5}, {"RNTO /weg", 5}} << "weg" << kAbsent << QByteArray();
        // The source is a file the account may rename, so RNFR gets its 3xx answer and the refusal
        // can come only at RNTO, which names the target.
        QTest::newRow("rename a file over HostFolder")
            << S{{"RNFR " + gast, 3}, {"RNTO " + hf, 5}} << gastPath << QByteArray("alt") << QByteArray();
        QTest::newRow("rename a file out of the web root")
            << S{{"RNFR " + gast, 3}, {"RNTO /Gast.txt", 5}} << "Gast.txt" << kAbsent << QByteArray();
        QTest::newRow("remove the web root") << S{{"RMD /html", 5}} << "html" << kFolder << QByteArray();
        QTest::newRow("remove HostFolder") << S{{"RMD " + hf, 5}} << "html" << kFolder << QByteArray();
        QTest::newRow("remove the account's root") << S{{"RMD /", 5}} << "html" << kFolder << QByteArray();
        // The content column only shows that the web root survived. That the link is still there
        // is checked for every row after its steps.
        QTest::newRow("delete the HostFolder link") << S{{"DELE " + hf, 5}} << "html" << kFolder << QByteArray();
        QTest::newRow("remove a folder beside the web root") << S{{"RMD /k", 5}} << "k" << kFolder << QByteArray();
        QTest::newRow("make a folder beside the web root") << S{{"MKD /neu", 5}} << "neu" << kAbsent << QByteArray();
        QTest::newRow("store beside the web root") << S{{"STOR /neu.txt", 5}} << "neu.txt" << kAbsent << QByteArray();
        // The refusal itself is the point of the three link rows; the unchanged message file
        // merely fills the columns every row must have.
        QTest::newRow("read a system file through a link")
            << S{{"RETR /html/z/haerte/hostname.txt", 5}} << gastPath << QByteArray("alt") << QByteArray();
        QTest::newRow("read the server's settings through a link")
            << S{{"RETR " + hf + "/z/haerte/server.ini", 5}} << gastPath << QByteArray("alt") << QByteArray();
        QTest::newRow("enter a system folder through a link")
            << S{{"CWD /html/z/haerte/etc", 5}} << gastPath << QByteArray("alt") << QByteArray();
        // what the suite uses
        QTest::newRow("enter an address folder through HostFolder")
            << S{{"CWD " + hf + "/z/haerte", 2}, {"RETR Gast.txt", 2}} << gastPath << QByteArray("alt") << QByteArray("alt");
        QTest::newRow("list an address folder")
            << S{{"CWD /html/z/haerte", 2}, {"LIST", 2}} << gastPath << QByteArray("alt") << QByteArray("Gast.txt");
        // The listing must name the HostFolder link, so the account can find the second way to the
        // web root.
        QTest::newRow("list the account's root") << S{{"LIST /", 2}} << "html" << kFolder << hard.hostFolder.toUtf8();
        // STOR sends "neu" in every row, so finding "neu" under Gast.txt proves that the rename
        // replaced the old "alt".
        QTest::newRow("store to a temporary name, rename over the message file")
            << S{{"CWD " + hf + "/z/haerte", 2}, {"STOR Gast.tmp", 2}, {"RNFR Gast.tmp", 3}, {"RNTO Gast.txt", 2}}
            << gastPath << QByteArray("neu") << QByteArray();
        QTest::newRow("delete the message file, rename the temporary one")
            << S{{"CWD /html/z/haerte", 2}, {"STOR Gast.tmp", 2}, {"DELE Gast.txt", 2}, {"RNFR Gast.tmp", 3},
                 {"RNTO Gast.txt", 2}}
            << gastPath << QByteArray("neu") << QByteArray();
        // Both transfers send "neu", so the file must hold "neuneu". A server that treated APPE as
        // STOR would leave a single "neu".
        QTest::newRow("append") << S{{"STOR " + hf + "/z/haerte/Gast.tmp", 2}, {"APPE " + hf + "/z/haerte/Gast.tmp", 2}}
                                << "html/z/haerte/Gast.tmp" << QByteArray("neuneu") << QByteArray();
        QTest::newRow("delete a file") << S{{"DELE " + gast, 2}} << gastPath << kAbsent << QByteArray();
        // The counterpart of the refusals for /k: the folder itself may not be removed, nor a new
        // one made beside it, yet files inside it can be stored and renamed.
        QTest::newRow("store into a folder beside the web root")
            << S{{"CWD /k", 2}, {"STOR Gast.tmp", 2}, {"RNFR Gast.tmp", 3}, {"RNTO Gast.txt", 2}} << "k/Gast.txt"
            << QByteArray("neu") << QByteArray();
        QTest::newRow("make an address folder")
            << S{{"MKD " + hf + "/z/haerte/neu", 2}} << "html/z/haerte/neu" << kFolder << QByteArray();
        // resetHardened() leaves no folder of this name, so the row makes the one it removes.
        QTest::newRow("remove an address folder") << S{{"MKD /html/z/haerte/neu", 2}, {"RMD /html/z/haerte/neu", 2}}
                                                  << "html/z/haerte/neu" << kAbsent << QByteArray();
    }
    void accountKeepsToTheWebRoot()
    {
        QFETCH(QList<FtpStep>, steps);
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, answer);
        resetHardened();
        // Taken after the reset and before the first command, so any later difference comes from
        // the steps of this row.
        const int rootMode = modeOf(hardRoot()), webMode = modeOf(hardWeb());
        const int gastMode = modeOf(hardWeb() + "/z/haerte/Gast.txt");

        RawFtp ftp(hard.ftpPort);
        QCOMPARE(ftp.greeting().code, 220);
        QVERIFY(ftp.login(hard.user.toUtf8(), hard.password.toUtf8()));
        // Binary type, so that no line-end conversion touches the bytes that are compared.
        QCOMPARE(ftp.command("TYPE I").code, 200);
        QByteArray data;
        for (const FtpStep &step : steps) {
            // The commands that need a data connection go through transfer(). The expected 2 means
            // its reply is the closing one of the transfer: an opening 1xx reply would give 1 and
            // fail the step.
            static const QList<QByteArray> transfers = {"STOR", "APPE", "RETR", "LIST"};
            // Four characters are enough to tell the transfers apart. Shorter verbs come with
            // their blank, as "RMD " or "CWD ", and match nothing in the list.
            const QByteArray verb = step.line.left(4);
            // Cleared for each step, so that after the loop data holds only what the last step
            // brought.
            data.clear();
            const RawFtp::Reply r = transfers.contains(verb)
                ? ftp.transfer(step.line, verb == "STOR" || verb == "APPE" ? QByteArray("neu") : QByteArray(), &data)
                : ftp.command(step.line);
            // Reduces the reply to its first digit and folds 4xx into 5xx, as the rows do not care
            // which kind of refusal comes: 226 gives 2, 350 gives 3, and both 450 and 550 give 5.
            const int got = r.code / 100 == 4 ? 5 : r.code / 100;
            QVERIFY2(got == step.expect, (step.line + " -> " + r.text).constData());
        }
        // Rows that expect no data give an empty answer, and every byte array contains the empty
        // one, so the check passes for them.
        QVERIFY2(data.contains(answer), data.constData());
        QCOMPARE(holds(hardRoot() + "/" + path), content);

        // The layout and the modes are the same whatever was asked.
        QVERIFY(QFileInfo(hardWeb()).isDir() && !QFileInfo(hardWeb()).isSymLink());
        const QFileInfo link(hardRoot() + "/" + hard.hostFolder);
        QVERIFY(link.isSymLink());
        // A link that was replaced or pointed elsewhere would still be a link, so its target is
        // compared too.
        QCOMPARE(link.symLinkTarget(), QFileInfo(hardWeb()).canonicalFilePath());
        QCOMPARE(modeOf(hardRoot()), rootMode);
        QCOMPARE(modeOf(hardWeb()), webMode);
        // Rows that end with "neu" are left out because a rename puts a newly stored file, with a
        // mode of its own, in the message file's place. After a deletion there is no file to look
        // at.
        if (QFileInfo::exists(hardWeb() + "/z/haerte/Gast.txt") && content != "neu")
            QCOMPARE(modeOf(hardWeb() + "/z/haerte/Gast.txt"), gastMode);
    }

    // lighttpd serves no symbolic link of the web root: a link can name any file of the
    // server's user. The plain file beside them shows that the fetch itself works.
    void linksInTheWebRootAreNotServed_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target"); // what a serving would have shown
        QTest::addColumn<bool>("served");
        // hardWeb() and hardDir are already set here, since the second server starts in
        // initTestCase(), before the rows are built.
        QTest::newRow("plain file") << "/z/haerte/Gast.txt" << hardWeb() + "/z/haerte/Gast.txt" << true;
        QTest::newRow("link to a system file") << "/z/haerte/hostname.txt" << "/etc/hostname" << false;
        QTest::newRow("link to the server's settings") << "/z/haerte/server.ini" << hardDir + "/server.ini" << false;
        QTest::newRow("file in a linked system folder") << "/z/haerte/etc/hostname" << "/etc/hostname" << false;
    }
    void linksInTheWebRootAreNotServed()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        QFETCH(bool, served);
        resetHardened();
        // Read straight from the disk through the link's target, so the test knows what a wrong
        // answer would contain.
        const QByteArray secret = holds(target);
        // A refusal brings an empty body. If the target were empty, body and secret would match
        // and the last comparison would fail for a correct refusal; a missing target would leave
        // nothing to leak and prove nothing.
        QVERIFY(!secret.isEmpty() && secret != kAbsent);
        const auto r = net::fetch(hard.httpUrl(path), "TalvekF-Z", net::defaultFetchOptions());
        QVERIFY2(r.ok == served, qPrintable(r.error)); // a refusal (403) is no text
        QCOMPARE(r.status == 200, served);
        QCOMPARE(r.body == secret, served);
    }

    // The data folder holds the account's password: the user's only, also when an older
    // start left it open.
    void dataFolderIsTheUsersOnly()
    {
        QCOMPARE(modeOf(hardDir), 0700);
        QCOMPARE(modeOf(hardDir + "/server.ini"), 0600);
        QCOMPARE(modeOf(hardDir + "/password"), 0600);
        // Loosens the modes on purpose while the server is running. The start that follows must
        // put them right although it has no server to start.
        QVERIFY(::chmod(QFile::encodeName(hardDir).constData(), 0755) == 0);
        QVERIFY(::chmod(QFile::encodeName(hardDir + "/server.ini").constData(), 0644) == 0);
        QString out;
        QVERIFY2(LocalServer::startInto(hardDir, scratch.filePath("hard-config"), &out), qPrintable(out));
        QCOMPARE(modeOf(hardDir), 0700);
        QCOMPARE(modeOf(hardDir + "/server.ini"), 0600);
        // The repeated start may tighten modes but must not make new settings: ports, user and
        // password have to be the ones the running server uses.
        QCOMPARE(net::ServerSettings::load(hardDir + "/server.ini"), hard);
    }

    // What the server holds comes back byte for byte (Windows-1252), up to 50000 bytes.
    void fetchFromServer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message file, line ends and blanks kept")
            << "/z/test-net/Gast.txt" << "# Standart Sprecher  1#\r\nGrüße aus Köln\nzweite Zeile  ";
        // The address names 60000 bytes, the expectation 50000: the text is cut at the limit and
        // still counts as a text.
        QTest::newRow("60000 bytes give the first 50000")
            << "/z/test-net/60000.txt" << QString::fromLatin1(pattern(50000));
        QTest::newRow("exactly 50000 bytes") << "/z/test-net/50000.txt" << QString::fromLatin1(pattern(50000));
        QTest::newRow("blank and umlauts in the address") << "/z/test-net/Grüße Test/Gast.txt" << "Umlaut-Ordner";
        // Each byte becomes one character. "Größe €" has 7 characters but 11 bytes in UTF-8 (ö and
        // ß take two, € takes three), so the text must come out 11 characters long and is not
        // recognised as UTF-8.
        QTest::newRow("UTF-8 body read as Windows-1252")
            << "/z/test-net/utf8.txt" << files::fromAnsi(QStringLiteral("Größe €").toUtf8());
        QTest::newRow("control and unassigned bytes")
            << "/z/test-net/binary.txt" << files::fromAnsi(QByteArray("a\0b\x81\x8d\xff\x00", 7));
    }
    void fetchFromServer()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QString text = net::FetchText(server.url(path), QStringLiteral("TalvekF-Z"));
        // Compared before the text, so that a cut or a lost NUL shows up as two numbers and not as
        // two long strings.
        QCOMPARE(text.size(), expected.size());
        QCOMPARE(text, expected);
    }

    // A text cut at the limit and one that just fits both have 50000 bytes, so the length cannot
    // tell them apart. Only the truncated flag does, and it must stay false for the file of
    // exactly 50000.
    void truncationIsReported()
    {
        const auto r = net::fetch(server.url("/z/test-net/60000.txt"), "TalvekF-Z", net::defaultFetchOptions());
        QVERIFY(r.ok);
        QVERIFY(r.truncated);
        QCOMPARE(r.body.size(), 50000);
        const auto whole = net::fetch(server.url("/z/test-net/50000.txt"), "TalvekF-Z", net::defaultFetchOptions());
        QVERIFY(whole.ok);
        QVERIFY(!whole.truncated);
    }

    // Only an answer with a status of 2xx carries a text. Whatever else a server answers
    // is no text, exactly as a failed fetch: ok is false, the body empty (the error page is
    // never handed on), and the status tells the caller what the server said. The first rows
    // ask the local server, the others a server on loopback that answers as told.
    void answersThatAreNoText_data()
    {
        // The path chooses the server: a value asks the local one and leaves reply unused, an
        // empty one starts a raw server that sends reply.
        QTest::addColumn<QString>("path");    // on the local server, or empty: raw answer
        QTest::addColumn<QByteArray>("reply"); // the raw server's answer
        QTest::addColumn<long>("status");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("missing file: 404 with the <?xml page")
            << "/z/test-net/fehlt/Gast.txt" << QByteArray() << 404L << false << QByteArray();
        QTest::newRow("folder without index: 403") << "/z/test-net/" << QByteArray() << 403L << false << QByteArray();
        // The redirect to the same server is followed and the status of the last answer counts, so
        // the caller sees 403 and not the redirect's own code.
        QTest::newRow("folder without its slash: redirected on the server, then 403")
            << "/z/test-net" << QByteArray() << 403L << false << QByteArray();
        QTest::newRow("folder with an index page: redirected on the server, then 200")
            << "/z/test-net/seite" << QByteArray() << 200L << true << QByteArray("Seite");
        QTest::newRow("404 with an HTML body")
            << QString() << httpAnswer("404 Not Found", "<html><body>Nicht gefunden</body></html>") << 404L << false
            << QByteArray();
        QTest::newRow("500 with an <?xml body")
            << QString() << httpAnswer("500 Internal Server Error", "<?xml version=\"1.0\"?><fehler/>") << 500L
            << false << QByteArray();
        QTest::newRow("503 without a body") << QString() << httpAnswer("503 Service Unavailable", "") << 503L << false
                                           << QByteArray();
        // Without a Location header there is nowhere to go, so the 302 stays the final answer and
        // its body is dropped like that of any other answer outside 2xx.
        QTest::newRow("302 that names no place") << QString() << httpAnswer("302 Found", "Woanders") << 302L << false
                                               << QByteArray();
        QTest::newRow("200 with an empty body") << QString() << httpAnswer("200 OK", "") << 200L << true << QByteArray();
        QTest::newRow("204 no content") << QString() << QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n")
                                        << 204L << true << QByteArray();
    }
    void answersThatAreNoText()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(long, status);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        // Puts the index page in place before the row that asks for its folder; the other rows do
        // not touch it.
        QVERIFY(server.put(QStringLiteral("z/test-net/seite/index.html"), "Seite"));
        // Created only for rows with an empty path, but declared out here because it has to
        // outlive both fetches below.
        std::unique_ptr<RawServer> raw;
        QString url = server.url(path);
        if (path.isEmpty()) {
            raw = std::make_unique<RawServer>(reply);
            url = QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(raw->port());
        }
        const auto r = net::fetch(url, "TalvekF-Z", test::quickFetch());
        QCOMPARE(r.status, status);
        QVERIFY2(r.ok == ok, qPrintable(r.error));
        QCOMPARE(r.body, body);
        // The same URL is fetched a second time, so the raw server has to answer more than one
        // connection. The text must agree with the body: empty for each refused answer.
        QCOMPARE(net::FetchText(url, "TalvekF-Z", test::quickFetch()), files::fromAnsi(body));
        // The error has to name the status as a number, for instance 404, so that a report built
        // from it tells what the server said.
        if (!ok)
            QVERIFY2(r.error.contains(QString::number(status)), qPrintable(r.error));
    }

    // A redirect to another server (a network's log-in page, a moved site) is never
    // followed: the other server is not even asked, and nothing comes.
    void redirectElsewhereIsNoText()
    {
        // Answers with a proper 200, so a fetch that did follow the redirect would succeed and be
        // noticed.
        RawServer login(httpAnswer("200 OK", "Bitte melden Sie sich an"));
        const QString elsewhere = QStringLiteral("http://127.0.0.1:%1/anmelden").arg(login.port());
        for (const QByteArray &code : {QByteArray("301 Moved Permanently"), QByteArray("302 Found"),
                                       QByteArray("307 Temporary Redirect")}) {
            RawServer raw("HTTP/1.1 " + code + "\r\nLocation: " + elsewhere.toUtf8()
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            const auto r = net::fetch(QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(raw.port()), "TalvekF-Z",
                                      test::quickFetch());
            QVERIFY(!r.ok);
            // The code of the redirect itself is reported, for example 301 from "301 Moved
            // Permanently", since no further answer was fetched.
            QCOMPARE(r.status, code.left(3).toLong());
            QVERIFY(r.body.isEmpty());
            QVERIFY2(r.error.contains(QStringLiteral("another server")), qPrintable(r.error));
        }
        QCOMPARE(login.accepted(), 0);
    }

    // A file placed on the server is seen at the very next fetch, also when replaced.
    void replacedFileIsSeenAtOnce()
    {
        const QString url = server.url("/z/test-net/wechsel/Gast.txt");
        // The three texts are all four bytes long and follow each other at once. Neither the size
        // nor a time stamp in whole seconds would give the change away to a cache.
        for (const char *text : {"eins", "zwei", "drei"}) {
            QVERIFY(server.put("z/test-net/wechsel/Gast.txt", text));
            QCOMPARE(net::FetchText(url, "TalvekF-Z"), QString::fromLatin1(text));
        }
    }

    // The request: agent, past every cache, the address encoded.
    void requestHead()
    {
        RawServer raw(httpAnswer("200 OK", "Text\r\nim Server"));
        // The URL is handed over as a person would write it, with blank, umlauts and a quotation
        // mark. The request line below shows what fetch() made of it: ü becomes %C3%BC, the blank
        // %20 and the quotation mark %22.
        const QString url = QStringLiteral("http://127.0.0.1:%1/z/Grüße Test/a\"b/Gast.txt").arg(raw.port());
        const auto r = net::fetch(url, QStringLiteral("TalvekF-A"), test::quickFetch());
        QCOMPARE(r.status, 200L);
        QCOMPARE(r.body, QByteArray("Text\r\nim Server"));
        const QByteArray req = raw.request();
        QVERIFY2(req.startsWith("GET /z/Gr%C3%BC%C3%9Fe%20Test/a%22b/Gast.txt HTTP/1."), req.constData());
        // The line breaks on both sides make the check match a whole header line, not a part of a
        // longer one.
        QVERIFY2(req.contains("\r\nUser-Agent: TalvekF-A\r\n"), req.constData());
        QVERIFY2(req.contains("\r\nCache-Control: no-cache\r\n"), req.constData());
        QVERIFY2(req.contains("\r\nPragma: no-cache\r\n"), req.constData());
    }

    // Every failure ends in the empty text, and a silent server is given up after the
    // time-out.
    void failuresGiveEmptyText_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("connection refused")
            << QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(talvek::testing::deadPort());
        // The top-level name .invalid is reserved and never resolves, so the row does not depend
        // on the network the test runs in.
        QTest::newRow("host does not resolve") << QStringLiteral("http://gibt-es-nicht.invalid/z/x/Gast.txt");
        QTest::newRow("empty URL") << QString();
        QTest::newRow("address without scheme") << QStringLiteral("soz/suche/arbeit");
        QTest::newRow("ftp URL") << QStringLiteral("ftp://127.0.0.1/html/z/x/Gast.txt");
        QTest::newRow("missing file URL") << QStringLiteral("file:///nicht/da/Gast.txt");
        // a pipe nobody writes to would block the open for ever
        const QString pipe = scratch.filePath("Freigabe/Gast.txt");
        // mkfifo() fails when the folder is missing, so the folder has to be made first.
        QDir().mkpath(scratch.filePath("Freigabe"));
        // A pipe that is already there is accepted, because a second mkfifo() on the same name
        // would fail.
        QVERIFY(QFile::exists(pipe) || ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        QTest::newRow("file URL of a pipe") << "file://" + pipe;
        QTest::newRow("file URL of a folder") << "file://" + scratch.filePath("Freigabe");
    }
    void failuresGiveEmptyText()
    {
        QFETCH(QString, url);
        const auto r = net::fetch(url, "TalvekF-Z", test::quickFetch());
        QVERIFY(!r.ok);
        QVERIFY(r.body.isEmpty());
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(net::FetchText(url, "TalvekF-Z", test::quickFetch()), QString());
    }

    void silentServerTimesOut()
    {
        RawServer silent; // accepts connections (kernel backlog), never answers
        const QString url = QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(silent.port());
        const auto r = net::fetch(url, "TalvekF-Z", test::quickFetch());
        QVERIFY(!r.ok);
        QVERIFY(r.body.isEmpty());
        // The wording comes from the transfer library and may begin with different words, so only
        // the common part is looked for, whatever its case.
        QVERIFY2(r.error.contains("timed out", Qt::CaseInsensitive), qPrintable(r.error));
    }

    // Partial bodies of a broken answer are not taken as a message.
    void brokenAnswerGivesEmptyText()
    {
        // The header promises 100 bytes, the body has 12, and then the connection closes. The 200
        // alone must not make this a text, and the 12 bytes must not be handed on.
        RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nnur ein Teil");
        const auto r = net::fetch(QStringLiteral("http://127.0.0.1:%1/x").arg(raw.port()), "TalvekF-Z", test::quickFetch());
        QVERIFY(!r.ok);
        QCOMPARE(r.body, QByteArray());
    }

    void fileUrl()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/Freigabe Ö");
        QFile f(dir.path() + "/Freigabe Ö/Gast.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pattern(60000));
        f.close();
        // The blank and the Ö go in unencoded, and the limit of 50000 bytes holds for a file as
        // for an HTTP answer.
        const QString text = net::FetchText("file://" + dir.path() + "/Freigabe Ö/Gast.txt", "TalvekF-Z");
        QCOMPARE(text, QString::fromLatin1(pattern(50000)));
        // "localhost" in a file URL means the same machine as an empty host, so both forms must
        // read the same file.
        QCOMPARE(net::FetchText("file://localhost" + dir.path() + "/Freigabe Ö/Gast.txt", "TalvekF-Z"), text);
    }

    void encodeUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("plain") << "http://h:8080/z/soz/suche/arbeit/Gast.txt"
                               << QByteArray("http://h:8080/z/soz/suche/arbeit/Gast.txt");
        QTest::newRow("blank") << "http://h/z/a b/Gast.txt" << QByteArray("http://h/z/a%20b/Gast.txt");
        QTest::newRow("umlauts as UTF-8") << "http://h/z/Bäcker ß" << QByteArray("http://h/z/B%C3%A4cker%20%C3%9F");
        // A percent sign followed by two hex digits counts as an escape already made and stays. A
        // caller with a literal percent in a name must therefore escape it first, as messageUrl()
        // does.
        QTest::newRow("escape kept") << "http://h/z/a%20b" << QByteArray("http://h/z/a%20b");
        // Nothing follows this percent sign, so it cannot begin an escape and is written as %25.
        QTest::newRow("lone percent") << "http://h/z/100%" << QByteArray("http://h/z/100%25");
        QTest::newRow("unsafe characters") << "http://h/z/<a>\"{|}\\^`"
                                           << QByteArray("http://h/z/%3Ca%3E%22%7B%7C%7D%5C%5E%60");
        // Tab, carriage return and line feed become %09, %0D and %0A. Left as they are, the line
        // ends would break the request line apart.
        QTest::newRow("control characters") << QStringLiteral("http://h/z/a\tb\r\n")
                                            << QByteArray("http://h/z/a%09b%0D%0A");
        QTest::newRow("reserved kept") << "http://h/z/a-b_c.d~e(f)+g,h;i=j&k!l'm*n@o?p#q"
                                       << QByteArray("http://h/z/a-b_c.d~e(f)+g,h;i=j&k!l'm*n@o?p#q");
        QTest::newRow("file URL") << "file:///srv/Frei gabe/Gast.txt" << QByteArray("file:///srv/Frei%20gabe/Gast.txt");
    }
    void encodeUrl()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, wire);
        QCOMPARE(net::encodeUrl(url), wire);
    }

    // The one address rule, both ways: every row is checked against the reading URL
    // (poll of /z/<address>/Gast.txt over HTTP) and the sending path (FTP folder
    // /html/z/<address>); both give the same verdict, and an allowed address names a
    // folder inside the category folder on both ways.
    void addressRuleBothWays_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        // Puts one code point between two UTF-8 strings. One above U+FFFF needs two UTF-16 units:
        // U+1F600 becomes D83D and DE00.
        const auto with = [](const char *before, char32_t c, const char *after) {
            // (one character as it stands: QString::fromUcs4 would take U+FEFF for a byte-order mark)
            const QString one = QChar::requiresSurrogates(c)
                ? QString(QChar(QChar::highSurrogate(c))) + QChar(QChar::lowSurrogate(c))
                : QString(QChar(char16_t(c)));
            return QString::fromUtf8(before) + one + QString::fromUtf8(after);
        };
        QTest::newRow("category") << "soz/suche/arbeit" << true;
        QTest::newRow("Marktplatz") << "Marktplatz" << true;
        QTest::newRow("number") << "4711" << true;
        QTest::newRow("blank and umlaut") << "meine Grüße" << true;
        QTest::newRow("blank inside a folder") << "soz/suche arbeit/x" << true;
        QTest::newRow("dot inside a name") << "soz/v1.2/a.b" << true;
        QTest::newRow("name starting with a dot") << "soz/.versteckt" << true;
        // Allowed although these characters mean something in a URL, because messageUrl() escapes
        // them and the folder keeps its name.
        QTest::newRow("percent, hash, question mark") << "100% Nr#1?a%20b" << true;
        QTest::newRow("letters outside the BMP") << with("soz/", U'\U0001F600', "") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent") << "../etc" << false;
        QTest::newRow("parent inside") << "soz/../../etc" << false;
        QTest::newRow("parent at end") << "soz/.." << false;
        // Stricter than the file system needs: two dots in a row are refused even inside a name,
        // where they would not lead to the parent folder.
        QTest::newRow("two dots in a name") << "soz/a..b" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot slash") << "./" << false;
        QTest::newRow("dot folders inside") << "soz/./." << false;
        QTest::newRow("dot folder at start") << "./soz" << false;
        QTest::newRow("dot folder at end") << "soz/suche/." << false;
        QTest::newRow("trailing slash") << "soz/" << false;
        QTest::newRow("doubled slash") << "soz//suche" << false;
        QTest::newRow("slash alone") << "/" << false;
        QTest::newRow("leading slash") << "/etc/passwd" << false;
        QTest::newRow("leading backslash") << "\\\\rechner\\freigabe" << false;
        QTest::newRow("backslash inside") << "a\\b" << false;
        QTest::newRow("backslash parent") << "soz\\..\\x" << false;
        QTest::newRow("drive") << "C:\\Windows" << false;
        QTest::newRow("drive with slash") << "C:/x" << false;
        QTest::newRow("leading blank") << " soz/suche" << false;
        QTest::newRow("trailing blank") << "soz/suche " << false;
        // The rule for the ends covers more than the ASCII blank; the next row does the same at
        // the start with U+3000.
        QTest::newRow("trailing no-break space") << with("soz", U'\u00A0', "") << false;
        QTest::newRow("leading ideographic space") << with("", U'\u3000', "soz") << false;
        QTest::newRow("line feed") << "soz\nsuche" << false;
        QTest::newRow("carriage return") << "soz/suche\r" << false;
        QTest::newRow("tab") << "soz\tsuche" << false;
        // Put together from a QChar, because a string literal would end at the NUL and leave an
        // empty address, which an earlier row already covers.
        QTest::newRow("nul") << QString(QChar(0)) + "soz" << false;
        QTest::newRow("delete") << QString("soz") + QChar(0x7F) << false;
        QTest::newRow("C1 control") << QString("soz") + QChar(0x85) << false;
        QTest::newRow("right-to-left override") << with("soz/", U'\u202E', "txt.exe") << false;
        QTest::newRow("left-to-right override") << with("soz/", U'\u202D', "a") << false;
        QTest::newRow("isolate") << with("soz/", U'\u2066', "a") << false;
        QTest::newRow("zero width space") << with("soz", U'\u200B', "/a") << false;
        QTest::newRow("byte order mark") << with("", U'\uFEFF', "soz") << false;
        QTest::newRow("soft hyphen") << with("so", U'\u00AD', "z") << false;
        QTest::newRow("line separator") << with("soz", U'\u2028', "") << false;
        // Like the allowed row with U+1F600 this is a surrogate pair, yet it must be refused. The
        // rule therefore has to judge the whole code point and not its single UTF-16 units.
        QTest::newRow("format character outside the BMP") << with("soz", U'\U000E0001', "") << false;
        // Half of a pair stands for no character and has no valid UTF-8 form, so it could not be
        // written into a URL or an FTP path faithfully.
        QTest::newRow("lone high surrogate") << QString("soz") + QChar(0xD800) << false;
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + "soz" << false;
    }
    void addressRuleBothWays()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(net::isSafeAddress(address), allowed);

        net::ServerSettings server;
        server.host = QStringLiteral("h");
        server.httpPort = 8080;
        const QString url = net::messageUrl(server, net::kTalvekReadFolder, address, QStringLiteral("Gast.txt"));
        const QString ftpFolder = send::talvekFolderPath(address);
        // Both builders signal a refused address by an empty string. Testing each against the same
        // flag ensures that nothing can be sent to an address that cannot be read, or the other
        // way round.
        QCOMPARE(!url.isEmpty(), allowed);       // reading
        QCOMPARE(!ftpFolder.isEmpty(), allowed); // sending
        if (!allowed)
            return;
        // Reading: the path as the HTTP server gets it (the wire URL, decoded once).
        const QString readPath = QUrl::fromEncoded(net::encodeUrl(url)).path(QUrl::FullyDecoded);
        // The trip through escaping and back must give the address unchanged: "100% Nr#1?a%20b"
        // travels as 100%25%20Nr%231%3Fa%2520b and is decoded exactly once. An unescaped # or ?
        // would have cut the path short here.
        QCOMPARE(readPath, QStringLiteral("/z/") + address + QStringLiteral("/Gast.txt"));
        QVERIFY2(test::staysInside(readPath, QStringLiteral("/z/")), qPrintable(readPath));
        // Sending: the FTP folder, which the session accepts.
        QVERIFY(send::isSafeFtpPath(ftpFolder));
        QVERIFY2(test::staysInside(ftpFolder, QStringLiteral("/html/z/")), qPrintable(ftpFolder));
    }

    void settingsAndUrls()
    {
        QTemporaryDir dir;
        const QString ini = dir.path() + "/talvek.ini";
        // Missing file: the local default.
        const net::ServerSettings defaults = net::ServerSettings::load(ini);
        QCOMPARE(defaults, net::ServerSettings{});
        QCOMPARE(defaults.messageServer(), QStringLiteral("127.0.0.1"));
        // Port 80 is left out of the URL because it is HTTP's default; a different port is
        // written, as the 8080 further down shows.
        QCOMPARE(defaults.httpUrl("/z/a/Gast.txt"), QStringLiteral("http://127.0.0.1/z/a/Gast.txt"));

        {
            // The block matters: QSettings writes its file at the latest when it is destroyed, so
            // the load below sees both values.
            QSettings s(ini, QSettings::IniFormat);
            s.setValue("Fenster/Links", 12);
            s.setValue("Server/HttpPort", "kein Port");
        }
        // A port that is no number falls back to 80 and does not become 0.
        QCOMPARE(net::ServerSettings::load(ini).httpPort, 80);
        net::ServerSettings mine;
        mine.host = "nachrichten.example";
        mine.httpPort = 8080;
        mine.ftpPort = 2121;
        mine.user = "gast";
        // Blank, semicolon, equals sign and percent sign are the characters an INI file could
        // misread; the password must survive saving and loading.
        mine.password = "ge heim;=%";
        mine.hostFolder = "nachrichten.example";
        QVERIFY(mine.save(ini));
        QCOMPARE(net::ServerSettings::load(ini), mine);
        // save() shares the file with the programs' other settings, so a key outside its own
        // section must still be there.
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Fenster/Links").toInt(), 12);
        QCOMPARE(net::messageUrl(mine, net::kTalvekReadFolder, "soz/suche/arbeit", "Gast.txt"),
                 QStringLiteral("http://nachrichten.example:8080/z/soz/suche/arbeit/Gast.txt"));
        QCOMPARE(net::messageUrl(mine, net::kPrivateFolder, "4711", "Gast.txt"),
                 QStringLiteral("http://nachrichten.example:8080/p/private/4711/Gast.txt"));
        QCOMPARE(net::messageUrl(mine, net::kTalvekReadFolder, "../x", "Gast.txt"), QString());
        // '%', '#' and '?' name themselves in a folder, they start no escape, fragment or query
        QCOMPARE(net::messageUrl(mine, net::kTalvekReadFolder, "100% Nr#1?a%20b", "Gast.txt"),
                 QStringLiteral("http://nachrichten.example:8080/z/100%25 Nr%231%3Fa%2520b/Gast.txt"));
        QCOMPARE(mine.ftpUrl("/html/z/a/Gast.txt"), QStringLiteral("ftp://nachrichten.example:2121/html/z/a/Gast.txt"));
    }

    // The script: layout, settings written to both places, FTP into both ways of the web
    // root, idempotent start, stop.
    void messageServerScript()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/srv";
        const QString config = tmp.path() + "/config";
        QDir().mkpath(config + "/talvek");
        {
            // Prepares the file the script has to update: a key of another section that must stay,
            // an old host that must be replaced and an outdated server key that must vanish. The
            // block ends before the start so that the values are on disk.
            QSettings s(config + "/talvek/talvek.ini", QSettings::IniFormat);
            s.setValue("Fenster/Links", 12);
            s.setValue("Server/Host", "alt.example");
            s.setValue("Server/Veraltet", "weg");
        }
        QString out;
        QVERIFY2(LocalServer::startInto(dir, config, &out), qPrintable(out));
        // Stops the servers however the test ends, as a failing check returns at once. It is
        // declared after tmp and so destroyed before it: the servers stop while their folder still
        // exists.
        struct Stop {
            QString dir;
            ~Stop() { LocalServer::stopIn(dir); }
        } stopAtEnd{dir};

        const net::ServerSettings s = net::ServerSettings::load(dir + "/server.ini");
        QCOMPARE(net::ServerSettings::load(config + "/talvek/talvek.ini"), s);
        QSettings programs(config + "/talvek/talvek.ini", QSettings::IniFormat);
        QCOMPARE(programs.value("Fenster/Links").toInt(), 12);
        QVERIFY(!programs.contains("Server/Veraltet"));
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        // The start must pick ports of its own, not the standard ones, and a different one for
        // each service.
        QVERIFY(s.httpPort != 80 && s.ftpPort != 21 && s.httpPort != s.ftpPort);
        QVERIFY(!s.password.isEmpty());

        const QString web = dir + "/root/html";
        for (const char *folder : {"z/soz/suche/arbeit", "z/soz/suche/sonstiges", "z/Marktplatz",
                                   "z/soz/marktplatz/erfindungen/patentgesetz", "z/soz/suche/kfz/sonstige",
                                   "z/soz/tausch/kfz/sonstige", "p/private", "ot/ohnetext/otot"})
            QVERIFY2(QDir(web + "/" + folder).exists(), folder);
        QStringList folders;
        // A std::function and not a plain auto lambda, because the body has to call itself by
        // name.
        std::function<void(const QString &)> collect = [&](const QString &path) {
            const auto subs = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const auto &sub : subs) {
                // Cuts off the web root and the three characters "/z/", so <web>/z/soz/suche is
                // noted as soz/suche, the form the addresses have.
                folders << (path + "/" + sub).mid(web.size() + 3);
                collect(path + "/" + sub);
            }
        };
        collect(web + "/z");
        // Below /z/ exactly the folders of the 92 category addresses and of the defaults
        // the programs compiled in, with the group folders between them (soz, soz/suche, ...).
        QStringList wanted;
        QStringList names = addresses::CategoryDirectory::addresses();
        QCOMPARE(names.size(), 92);
        // Defaults that belong to another folder than the reading folder do not lie below /z/ and
        // would make the comparison fail.
        for (const addresses::DefaultAddress &d : addresses::defaults::kDefaultAddressTable)
            if (QString::fromUtf8(d.folder) == QLatin1String(net::kTalvekReadFolder))
                names << QString::fromUtf8(d.address);
        // Adds each address and every folder above it. For soz/suche/arbeit slash is 0 first,
        // which stands for the whole address, then 3 (soz), then 9 (soz/suche), then -1. Using 0
        // as that mark works because no address begins with a slash.
        for (const QString &a : names)
            for (qsizetype slash = 0; slash != -1; slash = a.indexOf(u'/', slash + 1))
                wanted << (slash == 0 ? a : a.left(slash));
        // Addresses share their group folders, so soz is added many times over while the disk
        // holds it once.
        wanted.removeDuplicates();
        wanted.sort();
        folders.sort();
        // Comparing the complete sorted lists finds a surplus folder as well as a missing one.
        QCOMPARE(folders, wanted);

        // FTP writes by both ways into the web root; HTTP sees each upload at once.
        QVERIFY(ftpUpload(s, "/" + s.hostFolder + "/p/private/4711/Gast.txt", "eins"));
        QCOMPARE(net::FetchText(s.httpUrl("/p/private/4711/Gast.txt"), "TalvekF-Z"), QStringLiteral("eins"));
        // Overwrites the same file by the other path. That HTTP then gives "zwei" proves that both
        // names lead to one folder.
        QVERIFY(ftpUpload(s, "/html/p/private/4711/Gast.txt", "zwei"));
        QCOMPARE(net::FetchText(s.httpUrl("/p/private/4711/Gast.txt"), "TalvekF-Z"), QStringLiteral("zwei"));
        QVERIFY(ftpUpload(s, "/html/z/soz/suche/arbeit/Gast.txt", "Arbeit gesucht"));
        QCOMPARE(net::FetchText(s.httpUrl("/z/soz/suche/arbeit/Gast.txt"), "TalvekF-Z"),
                 QStringLiteral("Arbeit gesucht"));
        // Either outcome is accepted, a refusal or an upload that the server keeps inside its
        // root. What counts is that no file appears in the folder above the account's root.
        QVERIFY(!ftpUpload(s, "/../ausserhalb.txt", "nein") || !QFile::exists(tmp.path() + "/srv/ausserhalb.txt"));

        // A second start keeps the running servers and their ports.
        const QString httpPid = readFile(dir + "/http.pid"), ftpPid = readFile(dir + "/ftp.pid");
        QVERIFY2(LocalServer::startInto(dir, config, &out), qPrintable(out));
        QCOMPARE(net::ServerSettings::load(dir + "/server.ini"), s);
        // The same process number means that the server was left running and not replaced by one
        // that happened to get the same port.
        QCOMPARE(readFile(dir + "/http.pid"), httpPid);
        QCOMPARE(readFile(dir + "/ftp.pid"), ftpPid);

        QVERIFY(LocalServer::stopIn(dir));
        // The number may already belong to a new process, so a /proc entry that still exists is no
        // failure unless its command line names the server.
        QVERIFY(!QFile::exists("/proc/" + httpPid.trimmed()) || !readFile("/proc/" + httpPid.trimmed() + "/cmdline").contains("lighttpd"));
        QVERIFY(!QFile::exists("/proc/" + ftpPid.trimmed()) || !readFile("/proc/" + ftpPid.trimmed() + "/cmdline").contains("message_server"));
        QCOMPARE(net::FetchText(s.httpUrl("/z/soz/suche/arbeit/Gast.txt"), "TalvekF-Z", test::quickFetch()), QString());
        QVERIFY(LocalServer::stopIn(dir)); // stopping twice is harmless
    }

    // A test's own server (no shared one named): asked for again, it starts afresh and the
    // first one stops with its folder; the last one stops when the object goes.
    void ownServerStopsWhenStartedAgain()
    {
        const QByteArray shared = qgetenv("TALVEK_SERVER_DIR");
        // With this variable set, ensure() would use the shared server; without it the test gets
        // one it may stop.
        qunsetenv("TALVEK_SERVER_DIR");
        // A failing check leaves the function at once, so only a guard puts the variable back for
        // the tests that follow in every case.
        const auto restore = qScopeGuard([&] {
            if (!shared.isEmpty())
                qputenv("TALVEK_SERVER_DIR", shared);
        });
        // Wants both a recorded process number and a live process with the expected command, so
        // neither a stale pid file nor a reused number passes as a running server.
        const auto running = [](const QString &pidFile, const char *command) {
            const QString pid = readFile(pidFile).trimmed();
            return !pid.isEmpty() && readFile("/proc/" + pid + "/cmdline").contains(command);
        };
        // Declared outside the block, because the last checks need them after the server object is
        // gone.
        QString firstDir, secondDir, httpPid, ftpPid, error;
        {
            // Hides the member of the same name, so the shared server takes no part in this test.
            LocalServer server;
            QVERIFY2(server.ensure(&error), qPrintable(error));
            firstDir = server.dir;
            // Kept now, because the second ensure() removes this folder together with its pid
            // files.
            httpPid = readFile(firstDir + "/http.pid").trimmed();
            ftpPid = readFile(firstDir + "/ftp.pid").trimmed();
            QVERIFY(running(firstDir + "/http.pid", "lighttpd") && running(firstDir + "/ftp.pid", "message_server"));
            QVERIFY2(server.ensure(&error), qPrintable(error));
            secondDir = server.dir;
            QVERIFY(secondDir != firstDir);
            QVERIFY(!QFileInfo::exists(firstDir));
            // Asks for the saved number directly. running() would be false merely because the pid
            // file is gone, even if the process lived on.
            QVERIFY(!readFile("/proc/" + httpPid + "/cmdline").contains("lighttpd"));
            QVERIFY(!readFile("/proc/" + ftpPid + "/cmdline").contains("message_server"));
            httpPid = readFile(secondDir + "/http.pid").trimmed();
            ftpPid = readFile(secondDir + "/ftp.pid").trimmed();
        }
        // The block has ended, so the server's destructor has run; it must have removed the folder
        // and ended both processes.
        QVERIFY(!QFileInfo::exists(secondDir));
        QVERIFY(!readFile("/proc/" + httpPid + "/cmdline").contains("lighttpd"));
        QVERIFY(!readFile("/proc/" + ftpPid + "/cmdline").contains("message_server"));
    }
};

// Builds a main() around a QCoreApplication, so the tests get an event loop but need no display.
QTEST_GUILESS_MAIN(TestNet)
#include "test_net.moc"

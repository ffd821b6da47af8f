// The send window's network-share mode: the frame "Netzwerk:", the own message file in the
// user folder, its copy into a share of the local smbd (tools/run-tests starts it as root;
// without it the tests that need it skip), the channels pointed at shares, the target
// opened in the shell, the user name and its refusals.

#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"
#include "LocalShareServer.h"
#include "TcpRelay.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Captions.h"
#include "net/ShareAddress.h"
#include "net/ShareAsync.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "send/UserName.h"
#include "send/user.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QAction>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::send;
using talvek::testing::LocalShareServer;

namespace {

const QString kTag = QStringLiteral("# Standart Sprecher  1#");

QByteArray lines(const QStringList &entries)
{
    QString text;
    for (const QString &e : entries)
        text += e + QStringLiteral("\r\n");
    return files::toAnsi(text);
}

// Puts a value into the settings file as it is, past the window's own check.
void storeRawUserName(const QString &name)
{
    QSettings ini(files::settingsFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Program/UserName"), name);
    ini.sync();
}

// Every file named Gast.txt (any case) below dir.
QStringList guestFilesBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (QFileInfo(p).fileName().compare(QLatin1String("Gast.txt"), Qt::CaseInsensitive) == 0)
            out << p;
    }
    out.sort();
    return out;
}

} // namespace

class TestGast1Network : public talvek::test::WindowTest {
    Q_OBJECT
    talvek::test::OwnConfigHome config; // the test's own settings file: the share layer reads [Netzwerk] there
    LocalShareServer server;
    bool up = false;
    QString why;

    Gast1 &window() { return form<Gast1>(); }
    Gast1 &inNetworkMode()
    {
        Gast1 &w = window();
        if (!w.networkMode())
            w.netzwerk->trigger();
        return w;
    }
    QString userFolder(const QString &name = defaultUserName()) const { return files::programFile(name); }
    QString ownFile(const QString &name = defaultUserName()) const { return files::programFile(ownMessageFile(name)); }
    bool makeUserFolder(const QString &name = defaultUserName()) const
    {
        return QDir().mkpath(files::programFolder() + u'/' + name);
    }
    // Types text into Text4 and presses Enter there.
    void enterNetworkText(Gast1 &w, const QString &text)
    {
        w.Text4->setText(text);
        QTest::keyClick(w.Text4, Qt::Key_Return);
    }
    void waitForCopy(Gast1 &w) { QTRY_VERIFY_WITH_TIMEOUT(!w.isCopying(), 20000); }
    // Each test works in a folder of its own in every share (other tests use the same
    // server at the same time): "computer\share\folder" as field 1 or 3 names it.
    QString m_folder;
    QString field(const QString &share, const QString &computer = QString()) const
    {
        return (computer.isEmpty() ? server.computer : computer) + u'\\' + share + u'\\' + m_folder;
    }
    QString onDisk(const QString &share) const { return server.onDisk(share, m_folder + QStringLiteral("/Gast.txt")); }
    QByteArray inShare(const QString &share) const { return test::readBytes(onDisk(share), "<missing>"); }
    QStringList guestFilesInShares() const
    {
        QStringList out;
        for (const QString &share : {QStringLiteral("USER01"), QStringLiteral("USER-X"), QStringLiteral("NURLESEN"),
                                     server.accountShare})
            out << guestFilesBelow(server.onDisk(share, m_folder));
        return out;
    }

private slots:
    void initTestCase()
    {
        up = server.ensure(&why);
        if (up)
            QVERIFY(server.settings.save(files::settingsFilePath()));
    }

    void init()
    {
        if (!startWindowTest())
            return;
        QSettings ini(files::settingsFilePath(), QSettings::IniFormat);
        ini.remove(QStringLiteral("Program/UserName"));
        if (!up)
            return;
        static int n = 0;
        m_folder = QStringLiteral("gast1net-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n);
        for (const QString &share : {QStringLiteral("USER01"), QStringLiteral("USER-X"), QStringLiteral("NURLESEN"),
                                     server.accountShare}) {
            const QString dir = server.onDisk(share, m_folder);
            QVERIFY(QDir().mkpath(dir));
            // the guest and the account write as users of their own
            QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
        }
    }

    void cleanup()
    {
        endWindowTest();
        QTRY_COMPARE_WITH_TIMEOUT(net::runningShareOperations(), 0, 20000);
        if (up && !m_folder.isEmpty())
            for (const QString &share : {QStringLiteral("USER01"), QStringLiteral("USER-X"), QStringLiteral("NURLESEN"),
                                         server.accountShare})
                QDir(server.onDisk(share, m_folder)).removeRecursively();
    }

    // ------------------------------------------------------------------ the mode

    void modeSwitchesOnAndOff()
    {
        Gast1 &w = window();
        const int menu = w.place().height - placeOf(w.FrameGA->parentWidget()).height;
        QVERIFY(!w.networkMode());
        QVERIFY(!w.netzwerk->isChecked());
        QCOMPARE(placeOf(w.Frame3).top, 2760);
        QCOMPARE(w.place().height - menu, 2010); // the frame lies below the visible area
        QVERIFY(!w.Text4->visibleFlag());
        QCOMPARE(w.Command10->caption(), QStringLiteral("lese Ordner:  USER-X"));

        w.user1->press(); // a user role's frame in the text slot: the guest frame comes back
        w.netzwerk->trigger();
        QVERIFY(w.networkMode());
        QVERIFY(w.netzwerk->isChecked());
        QCOMPARE(placeOf(w.Frame3).top, 960);
        QCOMPARE(w.place().height - menu, 960 + 1575); // the whole frame, down to its edge
        QCOMPARE(placeOf(w.FrameGA).top, 240);
        QVERIFY(!w.TextS->visibleFlag());
        QVERIFY(w.Text4->visibleFlag());
        QVERIFY(!w.herstellen->isEnabled());
        QVERIFY(!w.abbrechen->isEnabled());
        QVERIFY(!w.kontakt->isEnabled());
        // Every caption of the frame fits its control (the fit check sees the window as
        // created, with the frame out of sight).
        for (QWidget *c : w.Frame3->findChildren<QWidget *>()) {
            const std::optional<CaptionPlace> place = captionPlaceOf(c);
            if (!place || !c->isVisibleTo(&w))
                continue;
            // "lese Ordner:  " + user name takes two lines, 3 px more than the button is
            // high as designed: its lines are drawn centred and keep their width.
            if (c == w.Command10)
                QVERIFY(layoutCaption(*place).width() <= place->area.width());
            else
                QVERIFY2(captionFits(*place, layoutCaption(*place)),
                         qPrintable(c->objectName() + u' ' + QString::number(layoutCaption(*place).size().width()) + u'x'
                                    + QString::number(layoutCaption(*place).size().height()) + u' ' + QString::number(place->area.width())
                                    + u'x' + QString::number(place->area.height())));
        }
        QVERIFY(captionPlaceOf(w.Frame3) && captionFits(*captionPlaceOf(w.Frame3), layoutCaption(*captionPlaceOf(w.Frame3))));

        // "X" switches it off; a guest text still typed goes into the send list unsent.
        w.TextS->setText(QStringLiteral("noch nicht gesendet"));
        w.Command15->press();
        QVERIFY(!w.networkMode());
        QVERIFY(!w.netzwerk->isChecked());
        QVERIFY(qAbs(placeOf(w.Frame3).top - 2500) < 15); // to the pixel
        QVERIFY(placeOf(w.Frame3).top >= w.place().height - menu); // out of sight again
        QCOMPARE(w.place().height - menu, 2640 - 750);
        QVERIFY(w.TextS->visibleFlag());
        QVERIFY(!w.Text4->visibleFlag());
        QVERIFY(w.herstellen->isEnabled() && w.abbrechen->isEnabled() && w.kontakt->isEnabled());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Klicke-Verbindung-Herstellen"));
        QCOMPARE(w.List2->items(), QStringList({kTag, "noch nicht gesendet"}));
        QVERIFY(w.TextS->text().isEmpty());
    }

    // The FTP session and the network mode exclude each other.
    void sessionAndModeExcludeEachOther()
    {
        Gast1 &w = window();
        w.herstellen->trigger(); // whether or not a server answers
        QVERIFY(!w.netzwerk->isEnabled());
        w.Command15->press(); // "X" is reached by Tab below the window: it does not switch on
        QVERIFY(!w.networkMode());
        w.abbrechen->trigger();
        QVERIFY(w.netzwerk->isEnabled());
        w.netzwerk->trigger();
        QVERIFY(w.networkMode());
    }

    void shareBrowserFromTheMenu()
    {
        Gast1 &w = window();
        QVERIFY(!isLoaded<user>());
        w.freigegebene->trigger();
        QVERIFY(isLoaded<user>());
        QVERIFY(form<user>().isVisible());
        // the share browser fills the fields by these names
        for (const char *name : {"Text8", "Text9", "Text10"})
            QVERIFY(w.control<TextBox>(QString::fromLatin1(name)));
    }

    // ------------------------------------------------------------------ the own message file

    void writeOwnMessageFile()
    {
        Gast1 &w = inNetworkMode();
        QVERIFY(!QFileInfo::exists(userFolder()));

        // No user folder: the message, "Fehler", no file anywhere; the text is not lost.
        enterNetworkText(w, QStringLiteral("Hallo Netz"));
        QCOMPARE(boxes(), QStringList({Gast1::writeProtectedMessage("User-Ordner:Gast.txt")}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QVERIFY(w.Text4->text().isEmpty());
        QCOMPARE(guestFilesBelow(m_env->outside()), QStringList());
        QCOMPARE(w.List2->items(), QStringList({kTag, "Hallo Netz"}));

        // Once the folder is there the next Enter writes both texts.
        QVERIFY(makeUserFolder());
        enterNetworkText(w, QStringLiteral("Grüße aus Köln"));
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(w.Label9->caption(), QStringLiteral("Sende-Text"));
        QCOMPARE(test::readBytes(ownFile()), lines({kTag, "Hallo Netz", "Grüße aus Köln"}));
        QCOMPARE(w.List2->items(), QStringList({kTag}));

        // Enter in the empty field: the voice pattern alone; the hidden button does the same.
        enterNetworkText(w, QString());
        QCOMPARE(test::readBytes(ownFile()), lines({kTag}));
        w.Text4->setText(QStringLiteral("über den Knopf"));
        QVERIFY(w.netzspeichern->press());
        QCOMPARE(test::readBytes(ownFile()), lines({kTag, "über den Knopf"}));

        // A write-protected Gast.txt: refused, the old file stays, the text is kept again.
        QVERIFY(QFile::setPermissions(ownFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        enterNetworkText(w, QStringLiteral("geschützt"));
        QCOMPARE(boxes().last(), Gast1::writeProtectedMessage("User-Ordner:Gast.txt"));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QCOMPARE(test::readBytes(ownFile()), lines({kTag, "über den Knopf"}));
        QVERIFY(QFile::setPermissions(ownFile(), QFile::ReadOwner | QFile::WriteOwner));
        enterNetworkText(w, QStringLiteral("frei"));
        QCOMPARE(test::readBytes(ownFile()), lines({kTag, "geschützt", "frei"}));
        QCOMPARE(guestFilesBelow(m_env->outside()), QStringList({ownFile()}));
    }

    // A user folder that is a link to elsewhere is not written through.
    void userFolderLinkIsRefused()
    {
        Gast1 &w = inNetworkMode();
        const QString elsewhere = m_env->outside() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, files::programFolder() + QStringLiteral("/USER-X")));
        enterNetworkText(w, QStringLiteral("nicht hierhin"));
        QCOMPARE(boxes(), QStringList({Gast1::writeProtectedMessage("User-Ordner:Gast.txt")}));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList());
    }

    void badUserNamesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot backslash") << QStringLiteral("..\\x");
        QTest::newRow("dot dot slash") << QStringLiteral("../x");
        QTest::newRow("dot dot inside") << QStringLiteral("a\\..\\b");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        QTest::newRow("300 characters") << QString(300, u'x');
        QTest::newRow("four backslashes") << QStringLiteral("\\\\\\\\x");
    }
    void badUserNamesAreRefused()
    {
        QFETCH(QString, name);
        storeRawUserName(name);
        QCOMPARE(userNameSetting(), name);
        const QString problem = userNameProblem(name);
        QVERIFY(problem.startsWith(QStringLiteral("Ungültiger User-Name !")));
        const QStringList before = guestFilesBelow(m_env->outside());

        Gast1 &w = inNetworkMode();
        w.Text10->setText(QStringLiteral("Rechner1\\USER01"));
        enterNetworkText(w, QStringLiteral("Text"));
        QCOMPARE(boxes(), QStringList({problem}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QCOMPARE(w.List2->items(), QStringList({kTag, "Text"}));
        QVERIFY(w.Command14->press()); // write and copy: refused before any copy
        QVERIFY(w.Command13->press()); // the copy alone: refused as well
        QCOMPARE(boxes(), QStringList({problem, problem, problem}));
        QVERIFY(!w.isCopying());

        // Channel 2 is not pointed at it either.
        receive::vergleich &z = form<receive::vergleich>();
        const QString before3 = z.Text3->text();
        QVERIFY(w.Command10->press());
        QCOMPARE(boxes().size(), 4);
        QCOMPARE(z.Text3->text(), before3);
        QVERIFY(!z.channel2->isRunning());
        QVERIFY(w.Command9->isEnabled());
        QCOMPARE(guestFilesBelow(m_env->outside()), before);
    }

    // "User Name Wechsel" asks for the name; a bad one is refused, a good one is taken.
    void changeTheUserName()
    {
        Gast1 &w = window();
        auto &d = m_env->dialogs.d;
        d.inputAnswers.enqueue(QStringLiteral("../x"));
        w.userneu->trigger();
        QCOMPARE(d.inputs.size(), 1);
        QCOMPARE(d.inputs.last().text, QStringLiteral("USER-X"));
        QCOMPARE(boxes(), QStringList({userNameProblem(QStringLiteral("../x"))}));
        QCOMPARE(userNameSetting(), QStringLiteral("USER-X"));

        d.inputAnswers.enqueue(QStringLiteral("Jürgen"));
        w.userneu->trigger();
        QCOMPARE(userNameSetting(), QStringLiteral("Jürgen"));
        QCOMPARE(w.Command10->caption(), QStringLiteral("lese Ordner:  Jürgen"));
        w.userneu->trigger(); // cancelled: nothing changes
        QCOMPARE(userNameSetting(), QStringLiteral("Jürgen"));
        QCOMPARE(boxes().size(), 1);

        // The folder of that name takes the own message file.
        QVERIFY(makeUserFolder(QStringLiteral("Jürgen")));
        inNetworkMode();
        enterNetworkText(w, QStringLiteral("von Jürgen"));
        QCOMPARE(test::readBytes(ownFile(QStringLiteral("Jürgen"))), lines({kTag, "von Jürgen"}));
        // A name changed elsewhere shows at the next mouse move over the button.
        QVERIFY(setUserNameSetting(QStringLiteral("Anna")));
        emit w.Command10->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(w.Command10->caption(), QStringLiteral("lese Ordner:  Anna"));
    }

    // ------------------------------------------------------------------ reading

    void fieldsPointTheChannels()
    {
        Gast1 &w = inNetworkMode();
        receive::vergleich &z = form<receive::vergleich>();
        w.Text8->setFocus();
        QTest::keyClicks(w.Text8, QStringLiteral("localhost\\USER01"));
        QCOMPARE(z.Text2->text(), QStringLiteral("file://\\\\localhost\\USER01\\Gast.txt"));
        QCOMPARE(z.channel1->url(), z.Text2->text());
        QVERIFY(!z.channel1->isRunning()); // typing starts nothing
        w.Text9->setText(QStringLiteral("Rechner2\\USER-X"));
        QCOMPARE(z.Text3->text(), QStringLiteral("file://\\\\Rechner2\\USER-X\\Gast.txt"));

        QVERIFY(w.Command8->press());
        QVERIFY(z.channel1->isRunning());
        QVERIFY(w.Command11->press());
        QVERIFY(!z.channel1->isRunning());

        // Channel 2: the read address, or the own folder; one excludes the other.
        QVERIFY(w.Command9->press());
        QVERIFY(z.channel2->isRunning());
        QVERIFY(!w.Command9->isEnabled() && w.Command10->isEnabled() && w.Text9->isEnabled());
        QVERIFY(w.Command10->press());
        QCOMPARE(z.Text3->text(), QStringLiteral("file://USER-X\\Gast.txt"));
        QCOMPARE(z.channel2->url(), z.Text3->text());
        QVERIFY(z.channel2->isRunning());
        QVERIFY(w.Command9->isEnabled() && !w.Command10->isEnabled() && !w.Text9->isEnabled());
        QVERIFY(w.Command12->press());
        QVERIFY(!z.channel2->isRunning());
        QVERIFY(w.Command9->isEnabled() && w.Command10->isEnabled() && w.Text9->isEnabled());
        QCOMPARE(boxes(), QStringList());
    }

    // Channel 2 on the own folder reads back what Enter wrote, through the program folder.
    void ownTextIsReadBack()
    {
        Gast1 &w = inNetworkMode();
        QVERIFY(makeUserFolder(QStringLiteral("user-x"))); // names match without regard to case
        enterNetworkText(w, QStringLiteral("Selbstgespräch"));
        QVERIFY(w.Command10->press());
        receive::Channel *ch = form<receive::vergleich>().channel2;
        m_env->clock.clock.advance(receive::kPollMs);
        QTRY_VERIFY(!ch->isFetching());
        QCOMPARE(ch->text(), files::fromAnsi(lines({kTag, "Selbstgespräch"})));
    }

    // ------------------------------------------------------------------ test and help

    void testOpensTheShare_data()
    {
        QTest::addColumn<QString>("field3");
        QTest::addColumn<QString>("url"); // empty: refused with a message
        QTest::newRow("share") << "Rechner1\\USER01" << "smb://Rechner1%s/USER01";
        QTest::newRow("umlauts") << QStringLiteral("Rechner1\\Grüße") << "smb://Rechner1%s/Gr%C3%BC%C3%9Fe";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("dot dot") << "..\\x" << "";
        QTest::newRow("dot dot inside") << "a\\..\\b" << "";
        QTest::newRow("two more backslashes") << "\\\\Rechner1\\USER01" << "";
        QTest::newRow("CR LF") << "Rechner1\\US\r\nER" << "";
        QTest::newRow("NUL") << QStringLiteral("Rechner1\\US") + QChar(0) << "";
        QTest::newRow("300 characters") << "Rechner1\\" + QString(300, u's') << "";
    }
    void testOpensTheShare()
    {
        QFETCH(QString, field3);
        QFETCH(QString, url);
        const int port = net::ShareSettings::load().smbPort;
        url.replace(QStringLiteral("%s"), port == 445 ? QString() : u':' + QString::number(port));
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field3);
        auto &calls = m_env->shellOpen.shell.calls;
        QVERIFY(w.Command17->press());
        QTest::keyClick(w.Text10, Qt::Key_Return); // Enter in field 3 does the same
        if (url.isEmpty()) {
            QCOMPARE(calls.size(), 0);
            const QString message = net::shareMessage(net::ShareStatus::BadAddress, field3);
            QCOMPARE(boxes(), QStringList({message, message}));
        } else {
            QCOMPARE(calls.size(), 2);
            QCOMPARE(calls[0].target, url);
            QCOMPARE(calls[1].target, url);
            QCOMPARE(calls[0].parent.data(), &w);
            QCOMPARE(boxes(), QStringList());
        }
        QVERIFY(w.Text10->text() == field3); // Enter typed nothing into it
    }

    void helpSentencesAndPage()
    {
        Gast1 &w = inNetworkMode();
        w.Text10->setText(QStringLiteral("Rechner1\\USER01"));
        emit w.Command17->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(w.Command17->toolTip(), QStringLiteral("Test öffne: Rechner1\\USER01"));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(),
                 QStringLiteral("Adresse öffnen! Oder im Menü [Verbindung]+[Freigegebene Ordner suchen]!"));
        emit w.Text8->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Feld 1. z.B:[Rechner1\\USER-X]!]"));

        QStringList hubClicks;
        connect(form<shell::Form3>().Browser, &pages::PageHost::elementClicked, this,
                [&hubClicks](const QString &e) { hubClicks << e; });
        QVERIFY(w.Command16->press());
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), Gast1::kNetworkHelp);
        // spoken once: the sentence into hilfe.txt, the hub's speech page reads it
        QCOMPARE(hubClicks, QStringList({"Hilfe"}));
        QVERIFY(files::readText(files::programFile(QStringLiteral("hilfe.txt"))).value_or(QString()).contains(Gast1::kNetworkHelp));
        QCOMPARE(m_env->shellOpen.shell.calls.last().target, QStringLiteral("hilfe\\netzwerk.html"));
        // the page ships with the program and opens from the program folder
        const QString page = files::programFile(QStringLiteral("hilfe/netzwerk.html"));
        QVERIFY(QFileInfo(page).isFile());
        QVERIFY(test::readBytes(page).contains("User-Ordner"));
    }

    // ------------------------------------------------------------------ against the share server

    // ">>" writes and copies; the second ">>" finds Gast.txt there and asks: "Nein" keeps
    // the old message and says so, "Ja" replaces it. "Ins Netz-senden" copies unchanged.
    void sendIntoTheShare()
    {
        NEED_SERVER();
        QVERIFY(makeUserFolder());
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field(QStringLiteral("USER01"), QStringLiteral("localhost")));

        w.Text4->setText(QStringLiteral("Erste Nachricht"));
        QVERIFY(w.Command14->press());
        QVERIFY(w.isCopying()); // the press came back before the copy: the window goes on
        QCOMPARE(w.Label9->caption(), QStringLiteral("Sende-Text"));
        waitForCopy(w);
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(inShare(QStringLiteral("USER01")), lines({kTag, "Erste Nachricht"}));

        m_env->dialogs.d.answers.enqueue(MsgResult::No);
        w.Text4->setText(QStringLiteral("Zweite Nachricht"));
        QVERIFY(w.Command14->press());
        waitForCopy(w);
        const QString question =
            net::shareMessage(net::ShareStatus::Exists, QStringLiteral("\\\\") + w.Text10->text() + QStringLiteral("\\Gast.txt"));
        QCOMPARE(boxes(), QStringList({question, Gast1::kCopyAborted}));
        QCOMPARE(m_env->dialogs.d.boxes[0].buttons, MsgButtons::YesNo);
        QCOMPARE(inShare(QStringLiteral("USER01")), lines({kTag, "Erste Nachricht"}));
        QCOMPARE(test::readBytes(ownFile()), lines({kTag, "Zweite Nachricht"}));

        m_env->dialogs.d.answers.enqueue(MsgResult::Yes);
        QVERIFY(w.Command13->press()); // the file as written, without a new text
        waitForCopy(w);
        QCOMPARE(boxes(), QStringList({question, Gast1::kCopyAborted, question}));
        QCOMPARE(inShare(QStringLiteral("USER01")), lines({kTag, "Zweite Nachricht"}));
        // the copy left no temporary file behind
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER01"), m_folder)).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"Gast.txt"}));
    }

    // A failed write copies nothing; the text then goes out with the next write.
    void failedWriteCopiesNothing()
    {
        NEED_SERVER();
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field(QStringLiteral("USER-X")));
        w.Text4->setText(QStringLiteral("verloren?"));
        QVERIFY(w.Command14->press());
        QVERIFY(!w.isCopying());
        QCOMPARE(boxes(), QStringList({Gast1::writeProtectedMessage("User-Ordner:Gast.txt")}));
        QCOMPARE(inShare(QStringLiteral("USER-X")), QByteArray("<missing>"));

        QVERIFY(makeUserFolder());
        w.Text4->setText(QStringLiteral("nein, da"));
        QVERIFY(w.Command14->press());
        waitForCopy(w);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(inShare(QStringLiteral("USER-X")), lines({kTag, "verloren?", "nein, da"}));
    }

    void copyFailuresSayWhy_data()
    {
        QTest::addColumn<QString>("field3");
        QTest::addColumn<int>("status");
        // "@" stands for the server's computer and "#" for the test's folder in the share
        QTest::newRow("no such share") << "@KEINEFREIGABE#" << int(net::ShareStatus::NoSuchShare);
        QTest::newRow("read-only share") << "@NURLESEN#" << int(net::ShareStatus::AccessDenied);
        QTest::newRow("guest on the account's share") << "@KONTO#" << int(net::ShareStatus::AccessDenied);
        QTest::newRow("unknown computer") << "nosuchcomputer.invalid\\USER01" << int(net::ShareStatus::ComputerNotFound);
        QTest::newRow("empty") << "" << int(net::ShareStatus::BadAddress);
        QTest::newRow("dot dot") << "..\\x" << int(net::ShareStatus::BadAddress);
        QTest::newRow("dot dot inside") << "@USER01#\\..\\.." << int(net::ShareStatus::BadAddress);
        QTest::newRow("four backslashes") << "\\\\@USER01#" << int(net::ShareStatus::BadAddress);
        QTest::newRow("CR LF") << "@USER01#\r\n" << int(net::ShareStatus::BadAddress);
    }
    void copyFailuresSayWhy()
    {
        NEED_SERVER();
        QFETCH(QString, field3);
        QFETCH(int, status);
        field3.replace(u'@', server.computer + u'\\');
        field3.replace(u'#', u'\\' + m_folder);
        QVERIFY(makeUserFolder());
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field3);
        w.Text4->setText(QStringLiteral("Hallo"));
        QVERIFY(w.Command14->press());
        waitForCopy(w);
        QCOMPARE(boxes(), QStringList({net::shareMessage(net::ShareStatus(status), field3)}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Sende-Text")); // the write itself went well
        QCOMPARE(guestFilesInShares(), QStringList());
    }

    // A share server that stalls past the copy's watchdog: the window says the copy failed,
    // and the share holds no Gast.txt, also once the server goes on; so the next ">>" copies
    // without asking whether to replace a file that the user was told never arrived.
    void stalledCopyAgreesWithTheShare()
    {
        NEED_SERVER();
        talvek::test::TcpRelay relay(server.settings.smbPort);
        net::ShareSettings through = server.settings;
        through.smbPort = relay.port();
        QVERIFY(through.save(files::settingsFilePath()));
        const auto direct = qScopeGuard([&] { server.settings.save(files::settingsFilePath()); });
        const int before = net::shareTimeoutMs();
        net::setShareTimeoutMs(20000); // the library's own time-out stays far off while the relay holds
        const auto timeoutBack = qScopeGuard([&] { net::setShareTimeoutMs(before); });
        QVERIFY(makeUserFolder());
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field(QStringLiteral("USER01")));

        relay.hold(true);
        w.Text4->setText(QStringLiteral("Erste Nachricht"));
        QVERIFY(w.Command14->press());
        // the copy has reached the server and hangs inside the library (its watchdog counts
        // from the press)
        QTRY_VERIFY_WITH_TIMEOUT(relay.accepted() > 0, 20000);
        QCoreApplication::processEvents();
        clock().advance(net::shareTimeoutMs() + 2000);
        QTRY_VERIFY(!w.isCopying());
        const QString timedOut = net::shareMessage(net::ShareStatus::TimedOut, w.Text10->text());
        QCOMPARE(boxes(), QStringList({timedOut}));

        // The user tries again while the given-up copy still hangs in the library: the new
        // copy waits behind it, answers on time as well, and the hourglass goes.
        QVERIFY(w.Command13->press());
        QVERIFY(w.isCopying());
        QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(net::runningShareOperations(), 2);
        clock().advance(net::shareTimeoutMs() + 2000);
        QTRY_VERIFY(!w.isCopying());
        QCOMPARE(boxes(), QStringList({timedOut, timedOut}));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        relay.hold(false);
        QTRY_COMPARE_WITH_TIMEOUT(net::runningShareOperations(), 0, 20000);
        QCOMPARE(inShare(QStringLiteral("USER01")), QByteArray("<missing>"));
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER01"), m_folder)).entryList(QDir::Files | QDir::Hidden),
                 QStringList());

        w.Text4->setText(QStringLiteral("Zweite Nachricht"));
        QVERIFY(w.Command14->press());
        waitForCopy(w);
        QCOMPARE(boxes().size(), 2); // no question, no failure
        QCOMPARE(inShare(QStringLiteral("USER01")), lines({kTag, "Zweite Nachricht"}));
    }

    // The account of [Netzwerk] reaches the protected share.
    void protectedShareWithTheAccount()
    {
        NEED_SERVER();
        net::ShareSettings withAccount = server.settings;
        withAccount.user = server.account;
        withAccount.password = server.accountPassword;
        QVERIFY(withAccount.save(files::settingsFilePath()));
        const auto guestAgain = qScopeGuard([&] { server.settings.save(files::settingsFilePath()); });
        QVERIFY(makeUserFolder());
        Gast1 &w = inNetworkMode();
        w.Text10->setText(field(server.accountShare));
        w.Text4->setText(QStringLiteral("mit Konto"));
        QVERIFY(w.Command14->press());
        waitForCopy(w);
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(inShare(server.accountShare), lines({kTag, "mit Konto"}));
    }

    // Channel 1 pointed at a share by field 1 reads the message there.
    void channelReadsTheShare()
    {
        NEED_SERVER();
        QVERIFY(server.put(QStringLiteral("USER-X"), m_folder + QStringLiteral("/Gast.txt"), lines({kTag, "Von drüben"})));
        Gast1 &w = inNetworkMode();
        w.Text8->setText(field(QStringLiteral("USER-X"), QStringLiteral("localhost")));
        QVERIFY(w.Command8->press());
        receive::Channel *ch = form<receive::vergleich>().channel1;
        QSignalSpy news(ch, &receive::Channel::newMessage);
        m_env->clock.clock.advance(receive::kPollMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ch->isFetching(), 20000);
        QCOMPARE(news.count(), 1);
        QCOMPARE(ch->text(), files::fromAnsi(lines({kTag, "Von drüben"})));
    }
};

QTEST_MAIN(TestGast1Network)
#include "test_gast1_network.moc"

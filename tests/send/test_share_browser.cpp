// The share browser window and its network walk: the walk on a scripted record source (the
// levels above the computers, which a test network cannot browse: workgroups, loops, bounds,
// failures), then all below the computers on the local smbd (tools/run-tests starts it;
// label smb; without it those tests skip); picking a line, handing it to the send window's
// network fields and to the shell; the user folder and the user name setting.

#include "LocalShareServer.h"
#include "ScriptedLister.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/WindowTest.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "net/ShareAsync.h"
#include "send/Gast1.h"
#include "send/NetworkWalk.h"
#include "send/UserName.h"
#include "send/user.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

using namespace talvek;
using forms::form;
using net::NetworkRecord;
using net::ShareStatus;
using send::NetworkWalk;
using send::user;
using test::ScriptedLister;

namespace {

const QString kProviderLine =
    QStringLiteral("datei A1 6A2 2A3 0A4 2A5 A6 A7 Samba-NetzwerkA8 Samba-Netzwerk");

// A record source answered from the event loop, as the share layer answers: by default
// the layer's own enumeration over a scripted listing; `tree` replaces it by any answer.
// While held, answers wait for release().
class ScriptedNetwork : public send::NetworkSource {
public:
    ScriptedLister lister;
    net::ShareSettings settings; // no Rechner computers unless a test names them
    std::function<net::NetworkListResult(const NetworkRecord *)> tree;
    bool held = false;
    int asked = 0;
    QStringList parents; // remote names asked for ("" for the root)

    void children(std::optional<NetworkRecord> parent, QObject *context,
                  std::function<void(const net::NetworkListResult &)> done) override
    {
        ++asked;
        parents << (parent ? parent->remoteName : QString());
        net::NetworkListResult r;
        if (tree) {
            r = tree(parent ? &*parent : nullptr);
        } else {
            net::NetworkEnumerator e(lister, settings);
            static_cast<net::ShareResult &>(r) = e.children(parent ? &*parent : nullptr, &r.records);
        }
        auto deliver = [context = QPointer<QObject>(context), done, r] {
            if (context) // never to a context that is gone
                QMetaObject::invokeMethod(context, [done, r] { done(r); }, Qt::QueuedConnection);
        };
        if (held)
            m_waiting << deliver;
        else
            deliver();
    }
    void release()
    {
        held = false;
        for (auto &d : std::exchange(m_waiting, {}))
            d();
    }

private:
    QList<std::function<void()>> m_waiting;
};

// The network of the example: one workgroup with two computers, the first with one share.
void scriptExample(ScriptedNetwork &net)
{
    net.lister.answers[QStringLiteral("smb://")] = {{net::ShareEntry::Workgroup, QStringLiteral("TALVEK"), {}}};
    net.lister.answers[QStringLiteral("smb://TALVEK/")] = {
        {net::ShareEntry::Server, QStringLiteral("Rechner1"), QStringLiteral("Küche")},
        {net::ShareEntry::Server, QStringLiteral("Rechner2"), {}}};
    net.lister.answers[QStringLiteral("smb://Rechner1/")] = {{net::ShareEntry::FileShare, QStringLiteral("USER01"), {}},
                                                             {net::ShareEntry::FileShare, QStringLiteral("ADMIN$"), {}}};
}

const QStringList kExampleLines = {kProviderLine, QStringLiteral("Domäne: TALVEK"),
                                   QStringLiteral("Rechner Küche \\\\Rechner1"), QStringLiteral("Rechner  \\\\Rechner2"),
                                   QStringLiteral("freigabe \\\\Rechner1\\USER01")};

NetworkRecord container(int displayType, const QString &name)
{
    NetworkRecord r;
    r.displayType = displayType;
    r.usage = NetworkRecord::Container;
    r.remoteName = name;
    return r;
}

QStringList filesAndFoldersBelow(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

} // namespace

class TestShareBrowser : public talvek::test::WindowTest {
    Q_OBJECT
    talvek::test::OwnConfigHome m_config;
    testing::LocalShareServer m_server;
    bool m_up = false;
    QString m_why;
    std::unique_ptr<ScriptedNetwork> m_net;
    std::unique_ptr<SeamInstall<send::NetworkSource>> m_netGuard;

    // The window with the scripted source in place of the network.
    user &scripted()
    {
        m_net = std::make_unique<ScriptedNetwork>();
        m_netGuard = std::make_unique<SeamInstall<send::NetworkSource>>(m_net.get());
        return forms::show<user>();
    }
    static bool searchDone(user &u) { return u.Label1->caption() == user::kDone; }
    // The send window's network field, or null where the send window has none yet.
    static forms::TextBox *sendField(const QString &name) { return form<send::Gast1>().control<forms::TextBox>(name); }

private slots:
    void initTestCase() { m_up = m_server.ensure(&m_why); }
    void init()
    {
        QFile::remove(files::settingsFilePath());
        if (!startWindowTest())
            return;
    }
    void cleanup()
    {
        endWindowTest();
        m_netGuard.reset();
        m_net.reset();
    }

    // ---- the walk and the list

    // The example network: the list holds the provider's line, the workgroup, both computers
    // and the share, in this order, and only after the walk; the hidden share "ADMIN$" is
    // left out; the share line picks "Rechner1\USER01".
    void walkOnScriptedNetwork()
    {
        user &u = scripted();
        scriptExample(*m_net);
        m_net->held = true;
        u.Command1->press();
        // the press returned at once: the status says so, the list waits for the walk
        QCOMPARE(u.Label1->caption(), user::kSearching);
        QCOMPARE(u.Liste->listCount(), 0);
        QCOMPARE(u.Command1->cursor().shape(), Qt::WaitCursor);
        QVERIFY(u.walk().isRunning());
        // the window answers meanwhile
        u.Label2->Click();
        QCOMPARE(forms::foreColor(u.Label2), forms::colors::Red);
        m_net->release();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), kExampleLines);
        QVERIFY(u.Label2->visibleFlag());
        QCOMPARE(u.Command1->cursor().shape(), Qt::ArrowCursor);
        // root, provider, workgroup, two computers; the share is no container
        QCOMPARE(m_net->parents, (QStringList{"", "Samba-Netzwerk", "TALVEK", "\\\\Rechner1", "\\\\Rechner2"}));

        u.Liste->setListIndex(4);
        QCOMPARE(u.Text1->text(), QStringLiteral("Rechner1\\USER01"));
        QCOMPARE(u.Label1->caption(), QStringLiteral("Rechner1\\USER01"));
        QVERIFY(u.Command2->isEnabled() && u.Command3->isEnabled() && u.Command4->isEnabled() && u.Command5->isEnabled());

        // a new search replaces the lines
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), kExampleLines);
    }

    // A second press while a walk runs is refused: the network is asked once, the list
    // holds one walk's lines.
    void secondSearchRefused()
    {
        user &u = scripted();
        scriptExample(*m_net);
        m_net->held = true;
        u.Command1->press();
        u.Command1->press();
        QVERIFY(!u.walk().start());
        QCOMPARE(m_net->asked, 1);
        QCOMPARE(u.Label1->caption(), user::kSearching);
        m_net->release();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), kExampleLines);
        QCOMPARE(m_net->parents.count(QString()), 1);
    }

    // Without browsing ("smb://" not found) the provider and the Rechner computers with
    // their shares; a computer that does not answer is left out, so with none reachable
    // the provider's line stands alone. Computers named twice or also found in a
    // workgroup are listed and opened once.
    void rechnerComputers()
    {
        user &u = scripted();
        m_net->settings.computers = {QStringLiteral("Rechner1"), QStringLiteral("weg")};
        m_net->lister.answers[QStringLiteral("smb://Rechner1/")] = {
            {net::ShareEntry::FileShare, QStringLiteral("USER01"), QStringLiteral("Gäste")}};
        m_net->lister.failures[QStringLiteral("smb://weg/")] = ShareStatus::ComputerNotFound;
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), (QStringList{kProviderLine, QStringLiteral("Rechner  \\\\Rechner1"),
                                                QStringLiteral("freigabe \\\\Rechner1\\USER01")}));

        m_net->settings.computers = {QStringLiteral("weg")};
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), QStringList{kProviderLine});

        // browsing finds Rechner1 in two workgroups and the setting names it too
        scriptExample(*m_net);
        m_net->lister.answers[QStringLiteral("smb://")] << net::ShareEntry{net::ShareEntry::Workgroup, QStringLiteral("HEIM"), {}};
        m_net->lister.answers[QStringLiteral("smb://HEIM/")] = {{net::ShareEntry::Server, QStringLiteral("RECHNER1"), {}}};
        m_net->settings.computers = {QStringLiteral("Rechner1")};
        m_net->parents.clear();
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items().count(QStringLiteral("freigabe \\\\Rechner1\\USER01")), 1);
        QCOMPARE(m_net->parents.filter(QStringLiteral("Rechner1"), Qt::CaseInsensitive).size(), 1);
    }

    // No provider, a workgroup that fails, a container that returns itself, and the bounds.
    void walkFailuresAndBounds()
    {
        user &u = scripted();
        // the root cannot be opened: an empty list, and the search still ends
        m_net->tree = [](const NetworkRecord *) {
            net::NetworkListResult r;
            r.status = ShareStatus::Failed;
            return r;
        };
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->listCount(), 0);

        // a workgroup that times out is listed without children; the walk goes on
        m_net->tree = nullptr;
        scriptExample(*m_net);
        m_net->lister.answers[QStringLiteral("smb://")] << net::ShareEntry{net::ShareEntry::Workgroup, QStringLiteral("HEIM"), {}};
        m_net->lister.failures[QStringLiteral("smb://TALVEK/")] = ShareStatus::TimedOut;
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->items(), (QStringList{kProviderLine, QStringLiteral("Domäne: TALVEK"), QStringLiteral("Domäne: HEIM")}));

        // a container below itself, and one whose children never end: each opened once,
        // the depth bounded
        int chain = 0;
        m_net->tree = [&chain](const NetworkRecord *parent) {
            net::NetworkListResult r;
            r.status = ShareStatus::Ok;
            if (!parent)
                r.records = {container(6, QStringLiteral("Netz"))};
            else
                r.records = {*parent, container(1, QStringLiteral("G%1").arg(++chain))};
            return r;
        };
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->listCount(), u.walk().maxDepth());
        QCOMPARE(u.walk().requests(), u.walk().maxDepth());
        QCOMPARE(u.Liste->item(1)->text(), QStringLiteral("Domäne: G1"));

        // a container with more children than the walk keeps
        m_net->tree = [](const NetworkRecord *parent) {
            net::NetworkListResult r;
            r.status = ShareStatus::Ok;
            if (!parent)
                r.records = {container(6, QStringLiteral("Netz"))};
            else
                for (int i = 0; i < 5000; ++i)
                    r.records << container(1, QStringLiteral("G%1").arg(i));
            return r;
        };
        u.walk().setMaxRecords(100);
        u.Command1->press();
        QTRY_VERIFY(searchDone(u));
        QCOMPARE(u.Liste->listCount(), 100);
        QCOMPARE(u.walk().requests(), 2);
    }

    // Closing the window while the walk runs abandons it; a late answer reaches nothing.
    void closeDuringWalk()
    {
        user &u = scripted();
        scriptExample(*m_net);
        m_net->held = true;
        u.Command1->press();
        u.Command10->press();
        m_env->clock.clock.yieldEvents();
        QVERIFY(!forms::isLoaded<user>());
        m_net->release();
        QCoreApplication::processEvents();
        QCOMPARE(m_net->asked, 1);
        // shown again: a fresh window, list empty, buttons off
        user &again = forms::show<user>();
        QCOMPARE(again.Liste->listCount(), 0);
        QCOMPARE(again.Label1->caption(), user::kSearchPrompt);
        QVERIFY(!again.Command2->isEnabled());
    }

    // One line per display type; the numbers in decimal, the labels without separators.
    void linesByKind_data()
    {
        QTest::addColumn<int>("displayType");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QString>("line");
        const QString tail = QStringLiteral("A2 2A3 1A4 -1A5 cA6 L:A7 PA8 ");
        QTest::newRow("domain trimmed") << 1 << "x" << "  TALVEK " << QStringLiteral("Domäne: TALVEK");
        QTest::newRow("computer") << 2 << "Küche" << "\\\\K" << QStringLiteral("Rechner Küche \\\\K");
        QTest::newRow("computer, no comment") << 2 << "" << "\\\\K" << QStringLiteral("Rechner  \\\\K");
        QTest::newRow("computer, comment with leading blanks") << 2 << "  a" << "\\\\K" << QStringLiteral("Rechner   a \\\\K");
        QTest::newRow("share") << 3 << "Gäste" << "\\\\K\\S" << QStringLiteral("freigabe \\\\K\\S");
        QTest::newRow("generic") << 0 << "c" << "r" << QStringLiteral("datei A1 0") + tail + "r";
        QTest::newRow("file") << 4 << "c" << "r" << QStringLiteral("datei A1 4") + tail + "r";
        QTest::newRow("group") << 5 << "c" << "r" << QStringLiteral("Gruppe A1 5") + tail + "r";
        QTest::newRow("network") << 6 << "c" << "r" << QStringLiteral("datei A1 6") + tail + "r";
        QTest::newRow("root") << 7 << "c" << "r" << QStringLiteral("root A1 7") + tail + "r";
        QTest::newRow("admin") << 8 << "c" << "r" << QStringLiteral("Freigaben Admin A1 8") + tail + "r";
        QTest::newRow("directory") << 9 << "c" << "r" << QStringLiteral("ordner A1 9") + tail + "r";
        QTest::newRow("10: none") << 10 << "c" << "r" << QString();
        QTest::newRow("negative: none") << -3 << "c" << "r" << QString();
    }
    void linesByKind()
    {
        QFETCH(int, displayType);
        QFETCH(QString, comment);
        QFETCH(QString, remote);
        QFETCH(QString, line);
        NetworkRecord r;
        r.displayType = displayType;
        r.type = 1;
        r.usage = -1;
        r.comment = comment;
        r.localName = QStringLiteral("L:");
        r.provider = QStringLiteral("P");
        r.remoteName = remote;
        QCOMPARE(NetworkWalk::lineFor(r), line);
    }

    // ---- picking a line

    // What a picked line leaves in Text1: kind words count only at the start, so names
    // holding "Rechner" or "datei" pass, as the address examples "Rechner1\USER-X" do.
    void picks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("picked");
        QTest::newRow("share") << "freigabe \\\\Rechner1\\USER01" << "Rechner1\\USER01";
        QTest::newRow("share named datei") << "freigabe \\\\Rechner1\\datei" << "Rechner1\\datei";
        QTest::newRow("share on Rechner computer") << "freigabe \\\\MeinRechner\\USER-X" << "MeinRechner\\USER-X";
        QTest::newRow("typed address") << "Rechner1\\USER-X" << "Rechner1\\USER-X";
        QTest::newRow("computer") << "Rechner Küche \\\\Rechner1" << QStringLiteral("Nicht möglich ! : Küche \\\\Rechner1");
        QTest::newRow("computer, no comment") << "Rechner  \\\\K" << QStringLiteral("Nicht möglich ! :  \\\\K");
        QTest::newRow("domain") << QStringLiteral("Domäne: TALVEK") << QStringLiteral("Nicht möglich ! : TALVEK");
        QTest::newRow("provider") << kProviderLine << QStringLiteral("Nicht möglich ! : A1 6A2 2A3 0A4 2A5 A6 A7 Samba-NetzwerkA8 Samba-Netzwerk");
        QTest::newRow("group stays") << "Gruppe A1 5A2 2" << "Gruppe A1 5A2 2";
        QTest::newRow("four backslashes") << "\\\\\\\\" << "\\\\\\\\";
    }
    void picks()
    {
        QFETCH(QString, line);
        QFETCH(QString, picked);
        QCOMPARE(user::pickedAddress(line), picked);
        user &u = scripted();
        u.Liste->addItem(QStringLiteral("erste"));
        u.Liste->addItem(line);
        u.Liste->setListIndex(1);
        QCOMPARE(u.Text1->text(), picked);
        QCOMPARE(u.Label1->caption(), picked);
        QCOMPARE(forms::backColor(u.Text1), forms::colors::Yellow);
        // the buttons go on whatever the text, also for a rejected one
        QVERIFY(u.Command2->isEnabled() && u.Command5->isEnabled());
    }

    // "Feld 1" to "Feld 3" and the double click write the send window's network fields,
    // without showing it; a rejected pick is copied as it stands.
    void handOverToSendWindow()
    {
        user &u = scripted();
        u.Text1->setText(QStringLiteral("freigabe \\\\Rechner1\\USER01"));
        u.Command2->press();
        QCOMPARE(sendField(QStringLiteral("Text8"))->text(), QStringLiteral("Rechner1\\USER01"));
        u.Text1->setText(QStringLiteral("Rechner2\\USER-X"));
        u.Command3->press();
        QCOMPARE(sendField(QStringLiteral("Text9"))->text(), QStringLiteral("Rechner2\\USER-X"));
        u.Text1->setText(QStringLiteral("Rechner  \\\\K"));
        u.Command4->press();
        QCOMPARE(sendField(QStringLiteral("Text10"))->text(), QStringLiteral("Nicht möglich ! :  \\\\K"));
        QVERIFY(!form<send::Gast1>().isVisible());

        u.Liste->addItem(QStringLiteral("freigabe \\\\K\\S"));
        u.Liste->setListIndex(0);
        emit u.Liste->DblClick();
        QCOMPARE(sendField(QStringLiteral("Text8"))->text(), QStringLiteral("K\\S"));
    }

    // Without the fields the hand-over does nothing and no error comes out.
    void handOverWithoutFields()
    {
        user &u = scripted();
        u.Text1->setText(QStringLiteral("K\\S"));
        u.Command2->press();
        u.Command3->press();
        u.Command4->press();
        QVERIFY(forms::isLoaded<send::Gast1>());
        QCOMPARE(boxes(), QStringList());
    }

    // "< öffne" opens the share's smb:// address through the shell; a pick that names no
    // share is refused with the share layer's message, and nothing is opened.
    void openShare()
    {
        user &u = scripted();
        u.Text1->setText(QStringLiteral("freigabe \\\\Rechner1\\USER01"));
        u.Command5->press();
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        QCOMPARE(m_env->shellOpen.shell.calls[0].target, net::shareOpenUrl(QStringLiteral("\\\\Rechner1\\USER01")));
        QVERIFY(m_env->shellOpen.shell.calls[0].target.startsWith(QStringLiteral("smb://Rechner1")));
        QCOMPARE(m_env->shellOpen.shell.calls[0].parent.data(), &u);

        for (const QString &bad : {QStringLiteral("Rechner  \\\\K"), QStringLiteral("..\\x"), QStringLiteral("a\\..\\b"),
                                   QStringLiteral("\\\\\\\\"), QString()}) {
            u.Text1->setText(bad);
            m_env->dialogs.d.boxes.clear();
            u.Command5->press();
            QCOMPARE(boxes().size(), 1);
            QVERIFY(boxes()[0].startsWith(QStringLiteral("Ungültige Netzwerk-Adresse")));
        }
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
    }

    // ---- the user folder and the user name setting

    void userNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("good");
        QTest::newRow("default") << "USER-X" << true;
        QTest::newRow("umlauts") << QStringLiteral("Jürgen Größe") << true;
        QTest::newRow("80 characters") << QString(80, u'u') << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("up and out") << "..\\x" << false;
        QTest::newRow("up inside") << "a\\..\\b" << false;
        QTest::newRow("slash up") << "../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("four backslashes") << "\\\\\\\\" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("CR LF") << "a\r\nb" << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false;
        QTest::newRow("300 characters") << QString(300, u'u') << false;
        QTest::newRow("colon") << "C:x" << false;
        QTest::newRow("blank at the end") << "USER " << false;
    }
    // "Neuer User-Odrner jetzt anlegen:>" opens the program folder, then makes the folder of a
    // good name right below it; "Übernehmen" sets the setting. A refused name gets a
    // German message from both, and nothing is made or set.
    void userNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, good);
        user &u = scripted();
        const QStringList before = filesAndFoldersBelow(m_env->outside());
        u.Text3->setText(name);
        u.Command7->press();
        QCOMPARE(u.Text2->text(), u.folderPath());
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 1);
        QCOMPARE(m_env->shellOpen.shell.calls[0].target, m_env->folder());
        u.Command8->press();
        if (good) {
            QCOMPARE(boxes(), QStringList());
            QVERIFY(QFileInfo(m_env->folder() + u'/' + name).isDir());
            QCOMPARE(filesAndFoldersBelow(m_env->outside()).size(), before.size() + 1);
            QCOMPARE(send::userNameSetting(), name);
        } else {
            QCOMPARE(boxes(), (QStringList{send::userNameProblem(name), send::userNameProblem(name)}));
            QCOMPARE(filesAndFoldersBelow(m_env->outside()), before);
            QCOMPARE(send::userNameSetting(), QStringLiteral("USER-X"));
        }
        // the next window shows the setting
        u.Command10->press();
        m_env->clock.clock.yieldEvents();
        QCOMPARE(forms::show<user>().Text3->text(), good ? name : QStringLiteral("USER-X"));
    }

    // A folder or file of that name already there (letter case aside): nothing made,
    // nothing said; the file window still opens.
    void userFolderThere()
    {
        user &u = scripted();
        QVERIFY(QDir(m_env->folder()).mkdir(QStringLiteral("user-x")));
        QFile file(m_env->folder() + QStringLiteral("/Datei"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QStringList before = filesAndFoldersBelow(m_env->outside());
        for (const QString &name : {QStringLiteral("USER-X"), QStringLiteral("Datei")}) {
            u.Text3->setText(name);
            u.Command7->press();
        }
        QCOMPARE(filesAndFoldersBelow(m_env->outside()), before);
        QCOMPARE(boxes(), QStringList());
        QCOMPARE(m_env->shellOpen.shell.calls.size(), 2);
    }

    // A program folder that cannot take the folder: a German message, no crash.
    void userFolderNotMade_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("folder gone") << false;
    }
    void userFolderNotMade()
    {
        QFETCH(bool, readOnly);
        if (readOnly && geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        const QString dir = m_env->folder() + QStringLiteral("/sub");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QDir::setCurrent(dir));
        user &u = scripted();
        QCOMPARE(u.folderPath(), dir);
        if (readOnly)
            QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        else
            QVERIFY(QDir::setCurrent(m_env->folder()) && QDir(dir).removeRecursively());
        u.Text3->setText(QStringLiteral("USER-X"));
        u.Command7->press();
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(boxes(), QStringList{user::folderNotMadeMessage(dir + QStringLiteral("/USER-X"))});
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/USER-X")));
        QDir::setCurrent(m_env->folder());
    }

    // ---- the window

    void windowHandling()
    {
        test::RecordingHelp help;
        SeamInstall<common::HelpSink> helpGuard{&help};
        user &u = scripted();
        QCOMPARE(u.windowTitle(), user::kCaption);
        QCOMPARE(u.Text2->text(), m_env->folder());
        QCOMPARE(u.Text3->text(), QStringLiteral("USER-X"));
        for (forms::CommandButton *b : {u.Command2, u.Command3, u.Command4, u.Command5})
            QVERIFY(!b->isEnabled());
        QVERIFY(!u.Picture1->visibleFlag() && !u.Label3->visibleFlag() && !u.Label2->visibleFlag());
        QCOMPARE(u.Liste->help(), QStringLiteral("User Liste:"));

        // "Neue Freigabe" shows the row of the user folder; the list follows the width
        u.Command9->press();
        QCOMPARE(u.place().height, 7605);
        forms::Place p = u.place();
        p.width = 10000;
        u.setPlace(p);
        QTRY_COMPARE(forms::placeOf(u.Liste).width, u.place().width - 60);
        QVERIFY(u.place().width > 9900);

        // the instruction over "Neuer User-Odrner jetzt anlegen:>", gone over Label3
        emit u.Command7->MouseMove(Qt::NoButton, Qt::NoModifier, {});
        QVERIFY(u.Picture1->visibleFlag() && u.Label3->visibleFlag());
        emit u.Label3->MouseMove(Qt::NoButton, Qt::NoModifier, {});
        QVERIFY(!u.Picture1->visibleFlag() && !u.Label3->visibleFlag());

        // Label4 passes the focus to the name; F1 and F2 say there is no spoken help
        QApplication::setActiveWindow(&u);
        QVERIFY(QTest::qWaitForWindowActive(&u));
        u.Label4->Click();
        QVERIFY(u.Text3->hasFocus());
        QTest::keyClick(u.Text3, Qt::Key_F1);
        QTest::keyClick(u.Text3, Qt::Key_F2);
        QCOMPARE(help.shown, (QStringList{user::kNoHelp, user::kNoHelp}));
        QCOMPARE(help.spoken, 1);
        QTest::keyClick(u.Text3, Qt::Key_Escape);
        m_env->clock.clock.yieldEvents();
        QVERIFY(!forms::isLoaded<user>());
    }

    // ---- against the local smbd (label smb)

    // The computer of the setting Rechner with its shares: "USER01" with its comment on
    // its record, the protected share, no hidden share; a pick gives the address.
    void walkTheLocalServer()
    {
        if (!m_up)
            QSKIP(qPrintable(m_why));
        QVERIFY(m_server.settings.save(files::settingsFilePath()));
        user &u = forms::show<user>();
        u.Command1->press();
        QCOMPARE(u.Label1->caption(), user::kSearching);
        QTRY_VERIFY_WITH_TIMEOUT(searchDone(u), 30000);
        const QStringList lines = u.Liste->items();
        const QString computer = QStringLiteral("\\\\") + m_server.computer;
        QVERIFY2(lines.value(0) == kProviderLine, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.contains(QStringLiteral("Rechner  ") + computer), qPrintable(lines.join(u'\n')));
        const QString user01 = QStringLiteral("freigabe ") + computer + QStringLiteral("\\USER01");
        QVERIFY2(lines.contains(user01), qPrintable(lines.join(u'\n')));
        QVERIFY(lines.contains(QStringLiteral("freigabe ") + computer + QStringLiteral("\\USER-X")));
        QVERIFY(lines.contains(QStringLiteral("freigabe ") + computer + u'\\' + m_server.accountShare));
        for (const QString &l : lines)
            QVERIFY2(!l.endsWith(u'$'), qPrintable(l));
        bool commented = false;
        for (const NetworkRecord &r : u.walk().records())
            if (r.remoteName == computer + QStringLiteral("\\USER01"))
                commented = r.comment == QStringLiteral("Talvek Gastfreigabe");
        QVERIFY(commented);

        u.Liste->setListIndex(int(lines.indexOf(user01)));
        QCOMPARE(u.Text1->text(), m_server.computer + QStringLiteral("\\USER01"));
        u.Command5->press();
        const net::ShareAddress share{m_server.computer, QStringLiteral("USER01"), {}};
        QCOMPARE(m_env->shellOpen.shell.calls.value(0).target, share.url(m_server.settings.smbPort));
    }

    // An unknown computer in the setting, no browsing: the provider's line alone.
    void unknownComputer()
    {
        net::ShareSettings s = m_up ? m_server.settings : net::ShareSettings{};
        s.computers = {QStringLiteral("nosuchcomputer.invalid")};
        QVERIFY(s.save(files::settingsFilePath()));
        user &u = forms::show<user>();
        u.Command1->press();
        QTRY_VERIFY_WITH_TIMEOUT(searchDone(u), 30000);
        QCOMPARE(u.Liste->items(), QStringList{kProviderLine});
    }
};

QTEST_MAIN(TestShareBrowser)
#include "test_share_browser.moc"

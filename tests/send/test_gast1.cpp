// The send window Gast1 against the local message server (real FTP and HTTP on loopback):
// the three roles, the send chains, failures, and one installation reaching another.

#include "tests/support/FileBytes.h"
#include "tests/support/PointerReach.h"
#include "tests/support/SendWindow.h"
#include "tests/support/ServerWindowTest.h"
#include "LocalServer.h"
#include "TcpRelay.h"
#include "common/UnsentTexts.h"
#include "files/BackgroundWrites.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"
#include "net/Offline.h"
#include "net/ServerSettings.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "shell/hilfe1.h"
#include "common/HelpSink.h"

#include <QDirIterator>
#include <QTimer>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::send;
using talvek::testing::LocalServer;

using talvek::test::writeRaw;

namespace {

QByteArray readAll(const QString &path) { return test::readBytes(path); }

QByteArray messageBytes(const QString &pattern, const QString &text)
{
    return files::toAnsi(pattern + QStringLiteral("\r\n") + text + QStringLiteral("\r\n"));
}

} // namespace

class TestGast1 : public talvek::test::ServerWindowTest {
    Q_OBJECT

    QStringList m_statuses;

    QString freshAddress(const QString &stem) { return server.freshAddress(QStringLiteral("test-gast1"), stem); }
    QString onServer(const QString &address, const QString &name) const { return server.onServer(address, name); }
    // The send window, created hidden as the program's start creates it.
    Gast1 &window()
    {
        Gast1 &w = form<Gast1>();
        w.session().setOptions({3000, 20000});
        if (!m_watched.contains(&w)) {
            m_watched << &w;
            connect(&w.session(), &FtpSession::statusChanged, this, [this](const QString &t) { m_statuses << t; });
        }
        return w;
    }

    // The window, its session going to the message server through relay, and address in
    // its address box.
    Gast1 &windowThrough(talvek::test::TcpRelay &relay, const QString &address)
    {
        net::ServerSettings settings = server.settings;
        settings.ftpPort = relay.port();
        Gast1 &w = window();
        w.session().setSettings(settings);
        w.Combo2->setText(address);
        return w;
    }
    Gast1 &connected(const QString &address)
    {
        Gast1 &w = window();
        w.Combo2->setText(address);
        w.kontakt->press();
        return w;
    }
    // Every file below the server's root whose bytes contain marker.
    QStringList serverFilesWith(const QByteArray &marker) const
    {
        QStringList out;
        QDirIterator it(server.dir, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (readAll(p).contains(marker))
                out << p;
        }
        return out;
    }
    QList<Gast1 *> m_watched;

private slots:
    void initTestCase() { startServer(); }

    void init()
    {
        if (!startWindowTest())
            return;
        QVERIFY(test::emptyRoleFiles());
        m_statuses.clear();
        m_watched.clear();
    }

    void cleanup() { endWindowTest(); }

    // ------------------------------------------------------------------ the window as created

    void createdState()
    {
        Gast1 &w = window();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.caption(), Gast1::kCaption);
        QCOMPARE(w.Label9->caption(), QStringLiteral("Klicke-Kontakt-Herstellen"));
        QCOMPARE(w.Stimme->text(), QStringLiteral("# Standart Sprecher  1#"));
        QCOMPARE(w.List2->items(), QStringList({"# Standart Sprecher  1#"}));
        QCOMPARE(w.currentRole(), SenderRole::None);
        QVERIFY(w.outgoingMark().isEmpty());
        QCOMPARE(w.Combo2->count(), 92); // the address splash filled it once
        QCOMPARE(w.Combo2->text(), Gast1::kAddressPrompt);
        QCOMPARE(w.Label1->caption(), server.settings.host + "/html/z/" + Gast1::kAddressPrompt);
        // The account comes from the settings; the password is never shown.
        QCOMPARE(w.Label10->caption(), server.settings.host);
        QCOMPARE(w.Label13->caption(), server.settings.user);
        QVERIFY(!w.Label14->caption().contains(server.settings.password) || server.settings.password.isEmpty());
        QCOMPARE(w.Combo1->itemText(0), server.settings.host + "/" + server.settings.hostFolder + "/z/");
        QCOMPARE(w.File1->items(), QStringList({"Gast.txt", "user1.txt", "user2.txt"}));
        QVERIFY(w.kontakt->visibleFlag());
        QVERIFY(!w.abbr->visibleFlag());
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(w.Command5->isEnabled());
        QVERIFY(w.Option1[0]->value());
        // Active transfers unless "Passive Transfers" is ticked; nothing ticks it.
        QCOMPARE(w.Check1->value(), 0);
        QVERIFY(!w.session().passive());
        QVERIFY(w.Check1->isEnabled());
        // The hidden helpers and the panel lie outside the visible area.
        QVERIFY(placeOf(w.Label1).top >= 2010);
        QVERIFY(placeOf(w.File1).top >= 2010);
        QCOMPARE(placeOf(w.FrameGA).top, 240);
    }

    // The panel's colours: light text on the black picture box, the folder label in red.
    void panelColours_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRgb>("fore");
        QTest::newRow("status line") << "Label9" << bgr(0x00C0C0C0);
        QTest::newRow("steps") << "Label16" << colors::White;
        QTest::newRow("address caption") << "Label19" << colors::White;
        QTest::newRow("always on top") << "Check2" << colors::White;
        QTest::newRow("send folder") << "Label1" << colors::Red;
    }
    void panelColours()
    {
        QFETCH(QString, control);
        QFETCH(QRgb, fore);
        Gast1 &w = window();
        QCOMPARE(backColor(w.Picture1M), colors::Black);
        QWidget *c = w.control<QWidget>(control);
        QVERIFY(c);
        QCOMPARE(foreColor(c), fore);
    }

    // ------------------------------------------------------------------ the sends

    // For each role: Enter, or a typed "..", writes the role file (voice pattern first) and
    // uploads it byte for byte into html/z/<address>/.
    void roleSendUploads_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("enter");
        QTest::newRow("Gast, Enter") << 0 << true;
        QTest::newRow("Gast, ..") << 0 << false;
        QTest::newRow("User1, Enter") << 1 << true;
        QTest::newRow("User1, ..") << 1 << false;
        QTest::newRow("User2, Enter") << 2 << true;
        QTest::newRow("User2, ..") << 2 << false;
    }
    void roleSendUploads()
    {
        QFETCH(int, role);
        QFETCH(bool, enter);
        const QString address = freshAddress("role");
        Gast1 &w = connected(address);
        QVERIFY(w.session().isOpen());
        QCOMPARE(w.currentRole(), SenderRole::Gast); // connecting ends in the Gast role
        QVERIFY(w.abbr->visibleFlag());
        QVERIFY(!w.kontakt->visibleFlag());

        TextBox *field = QList<TextBox *>{w.TextS, w.Text6, w.Text7}.at(role);
        const QString file = test::roleFiles().at(role);
        field->setText(QStringLiteral("Grüße aus Köln – 5 € "));
        QTest::keyClicks(field, enter ? "Suche Romane" : "Suche Romane..");
        QString sent = QStringLiteral("Grüße aus Köln – 5 € Suche Romane");
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            sent += "..";

        const QByteArray expected = messageBytes(Gast1::kDefaultVoicePattern, sent);
        QCOMPARE(readAll(onServer(address, file)), LocalServer::storedAsText(expected));
        QCOMPARE(readAll(files::programFile(file)), expected);
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({file}));
        QVERIFY2(boxes().isEmpty(), qPrintable(boxes().join(" | ")));
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QVERIFY(field->text().isEmpty());
        QCOMPARE(w.List2->items(), QStringList({Gast1::kDefaultVoicePattern}));
        QCOMPARE(w.Label1->caption(), server.settings.host + "/html/z/" + address);
        QCOMPARE(w.outgoingMark(), file);
        QCOMPARE(w.File1->text(), file);
        // The ".." of the guest text send leaves the role as it was (Gast after connecting).
        const QList<SenderRole> roles{SenderRole::Gast, SenderRole::User1, SenderRole::User2};
        QCOMPARE(w.currentRole(), roles.at(role));
        QVERIFY(!w.isSending());
    }

    // The hidden operations other units press, one of each per role: the queue operation
    // takes the role's field into the send list, the writer writes the role's file from it
    // and starts the list afresh. Neither chooses a role, marks or sends anything.
    void queueAndWriteOperationsPerRole_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QString>("writer");
        QTest::newRow("Gast") << 0 << "hinzuT" << "speicher1";
        QTest::newRow("User1") << 1 << "QueueUser1Text" << "U1S";
        QTest::newRow("User2") << 2 << "QueueUser2Text" << "U2S";
    }
    void queueAndWriteOperationsPerRole()
    {
        QFETCH(int, role);
        QFETCH(QString, queue);
        QFETCH(QString, writer);
        Gast1 &w = window();
        const QList<TextBox *> fields{w.TextS, w.Text6, w.Text7};
        const QStringList files{"Gast.txt", "user1.txt", "user2.txt"};
        for (TextBox *f : fields)
            f->setText(QStringLiteral("Feld ") + f->objectName());
        const QString typed = fields.at(role)->text();

        QVERIFY(w.control<CommandButton>(queue)->press());
        QVERIFY(fields.at(role)->text().isEmpty());
        QCOMPARE(w.List2->items(), QStringList({Gast1::kDefaultVoicePattern, typed}));
        QVERIFY(w.control<CommandButton>(writer)->press());
        QCOMPARE(readAll(files::programFile(files.at(role))), messageBytes(Gast1::kDefaultVoicePattern, typed));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Sende-Text"));
        QCOMPARE(w.List2->items(), QStringList({Gast1::kDefaultVoicePattern}));

        for (int other = 0; other < 3; ++other) {
            if (other == role)
                continue;
            QCOMPARE(fields.at(other)->text(), QStringLiteral("Feld ") + fields.at(other)->objectName());
            QCOMPARE(readAll(files::programFile(files.at(other))), QByteArray());
        }
        QCOMPARE(w.currentRole(), SenderRole::None);
        QVERIFY(w.outgoingMark().isEmpty());
        QVERIFY(boxes().isEmpty());
    }

    // Enter in an empty field sends nothing, not even the voice pattern alone (see
    // emptyFieldSendsNothing); a new pattern in Stimme starts the next message; an address
    // picked from the list is where the message goes.
    void voicePatternAndPickedAddress()
    {
        const QString first = freshAddress("leer");
        Gast1 &w = connected(first);
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QVERIFY(!QFileInfo::exists(onServer(first, "Gast.txt")));

        const QString picked = freshAddress("picked");
        w.Combo2->addItem(picked);
        w.Combo2->setListIndex(w.Combo2->count() - 1);
        w.Stimme->setText(QStringLiteral("#voice=name:de+f2#"));
        QCOMPARE(w.List2->items(), QStringList({"#voice=name:de+f2#"}));
        w.TextS->setText(QStringLiteral("Hallo"));
        QVERIFY(w.Commandsend->press());
        QCOMPARE(readAll(onServer(picked, "Gast.txt")), LocalServer::storedAsText(messageBytes("#voice=name:de+f2#", "Hallo")));
        QCOMPARE(w.List2->items(), QStringList({"#voice=name:de+f2#"}));
    }

    // Role buttons pressed by another unit change mark, doorbell button and button states,
    // not the shown frame; the guest text send keeps the current role.
    void roleChoice()
    {
        const QString address = freshAddress("rollen");
        Gast1 &w = connected(address);
        QVERIFY(w.user1->press());
        QCOMPARE(w.currentRole(), SenderRole::User1);
        QCOMPARE(w.outgoingMark(), QStringLiteral("user1.txt"));
        QVERIFY(!w.KL1->visibleFlag());
        QVERIFY(!w.user1->isEnabled());
        QVERIFY(w.GastM->isEnabled());
        QVERIFY(w.user2->isEnabled());
        QCOMPARE(placeOf(w.FrameGA).top, 240);

        QVERIFY(w.user2->press());
        w.TextS->setText(QStringLiteral("Gast spricht.."));
        QCOMPARE(w.currentRole(), SenderRole::User2);
        QCOMPARE(w.outgoingMark(), QStringLiteral("Gast.txt"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, "Gast spricht..")));
        QVERIFY(!w.user2->isEnabled());

        QVERIFY(w.GastM->press());
        QVERIFY(w.KL1->visibleFlag());
        QVERIFY(!w.GastM->isEnabled());
        QCOMPARE(placeOf(w.FrameGA).top, 240);
        QVERIFY(placeOf(w.Frame1).top >= 2010);
        QVERIFY(placeOf(w.Frame2).top >= 2010);
    }

    // A user who tabs or clicks to a user role button sees its frame in the text slot.
    void userFrameFollowsTheFocus()
    {
        Gast1 &w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.user1->setFocus(Qt::TabFocusReason);
        QCOMPARE(placeOf(w.Frame1).top, 240);
        QVERIFY(qAbs(placeOf(w.Frame2).top - 3250) < 15); // one pixel is 15 twips
        QVERIFY(placeOf(w.FrameGA).top >= 2010);
        QCOMPARE(w.currentRole(), SenderRole::None); // the focus alone chooses no role
        w.user2->setFocus(Qt::TabFocusReason);
        QCOMPARE(placeOf(w.Frame2).top, 240);
        QVERIFY(placeOf(w.Frame1).top >= 2010);
        QVERIFY(placeOf(w.FrameGA).top >= 2010);
        w.GastM->press();
        QCOMPARE(placeOf(w.FrameGA).top, 240);
        QVERIFY(placeOf(w.Frame2).top >= 2010);
    }

    // A press by another unit leaves the shown frame and the focus where they were; the
    // Gast choice, which always brings the Gast frame, takes a focus left in a user field
    // along into TextS, so typing never goes into a field nobody sees.
    void pressByAnotherUnitKeepsFrameAndFocus()
    {
        Gast1 &w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.user1->setFocus(Qt::TabFocusReason);
        w.Text6->setFocus(Qt::TabFocusReason);
        QVERIFY(w.user2->press());
        QCOMPARE(w.outgoingMark(), QStringLiteral("user2.txt"));
        QCOMPARE(placeOf(w.Frame1).top, 240);
        QCOMPARE(QApplication::focusWidget(), w.Text6);
        QVERIFY(w.user1->press());
        QCOMPARE(placeOf(w.Frame1).top, 240);
        QCOMPARE(QApplication::focusWidget(), w.Text6);
        QVERIFY(w.GastM->press());
        QCOMPARE(placeOf(w.FrameGA).top, 240);
        QCOMPARE(QApplication::focusWidget(), w.TextS);
    }

    // No control hides another from the pointer, in each of the window's layouts: as
    // created, connected (Gast, with the doorbell and "Ex&it"), each user frame in the text
    // slot, a user role chosen (no doorbell).
    void noControlHidesAnotherFromThePointer()
    {
        Gast1 &w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const auto check = [&w](const char *layout, const QStringList &shown) {
            const test::PointerReach reach = test::pointerReach(&w);
            for (const QString &name : shown)
                QVERIFY2(reach.checked.contains(name), qPrintable(QString::fromLatin1(layout) + ": " + name));
            QVERIFY2(reach.covered.isEmpty(), qPrintable(QString::fromLatin1(layout) + ": " + reach.covered.join("; ")));
            // Nothing of the hidden helpers or the panel is on the screen.
            for (const QString &name : reach.checked)
                QVERIFY2(!name.startsWith("Command") && name != "File1" && name != "Stimme", qPrintable(name));
        };
        check("created", {"GastM", "user1", "user2", "TextS", "Check2", "Combo2", "KL1", "kontakt"});
        w.Combo2->setText(freshAddress("zeiger"));
        w.kontakt->press();
        QVERIFY(w.abbr->visibleFlag());
        check("connected", {"user1", "user2", "TextS", "Check2", "Combo2", "KL1", "abbr"});
        w.user1->setFocus(Qt::TabFocusReason);
        check("User1 frame", {"Text6"});
        w.user2->setFocus(Qt::TabFocusReason);
        check("User2 frame", {"Text7"});
        QVERIFY(w.user2->press());
        QVERIFY(!w.KL1->visibleFlag());
        check("User2 chosen", {"GastM", "user1", "Text7", "Combo2", "abbr"});
    }

    // A role file that cannot be written: the role's message, status "Fehler", the typed
    // text stays in its field and the old file is not uploaded.
    void writeProtectedRoleFile_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("enter");
        QTest::newRow("Gast.txt") << 0 << true;
        QTest::newRow("user1.txt") << 1 << false;
        QTest::newRow("user2.txt") << 2 << true;
    }
    void writeProtectedRoleFile()
    {
        QFETCH(int, role);
        QFETCH(bool, enter);
        const QString address = freshAddress("schutz");
        const QString file = test::roleFiles().at(role);
        const QString path = files::programFile(file);
        QVERIFY(writeRaw(path, "alt\r\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        Gast1 &w = connected(address);
        TextBox *field = QList<TextBox *>{w.TextS, w.Text6, w.Text7}.at(role);
        const QString typed = enter ? QStringLiteral("Neu") : QStringLiteral("Neu..");
        field->setText(typed);
        if (enter)
            QTest::keyClick(field, Qt::Key_Return);

        QCOMPARE(boxes(), QStringList({"Achtung : Schreibschutz entfernen [" + file + "]!"}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QCOMPARE(field->text(), typed);
        QCOMPARE(readAll(path), QByteArray("alt\r\n"));
        QVERIFY(!QFile::exists(onServer(address, file)));
        QCOMPARE(w.List2->items(), QStringList({Gast1::kDefaultVoicePattern}));
        QVERIFY(!w.isSending());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Without a session the send writes the file locally, shows the message for the upload
    // and once more for the listing after it, and the status line keeps the failure.
    void withoutSession()
    {
        Gast1 &w = window();
        const QString address = freshAddress("ohne");
        w.Combo2->setText(address);
        w.TextS->setText(QStringLiteral("Niemand da"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(boxes(), QStringList(2, ftptext::kNoContact));
        QVERIFY(w.List1->items().isEmpty());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Kein Kontakt möglich ! Falsche Adresse ?"));
        QCOMPARE(readAll(files::programFile("Gast.txt")), messageBytes(Gast1::kDefaultVoicePattern, "Niemand da"));
        QVERIFY(!QFile::exists(onServer(address, "Gast.txt")));
        QCOMPARE(w.TextS->text(), QStringLiteral("Niemand da")); // it did not go: it came back

        // A folder the server does not have: the same message, status not "OK".
        m_env->dialogs.d.boxes.clear();
        w.Combo2->setText(address);
        w.kontakt->press();
        w.Combo2->setText(QStringLiteral("gibt/es/nicht"));
        w.TextS->setText(QStringLiteral("ins Leere"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(boxes(), QStringList(2, ftptext::kNoContact));
        QVERIFY(w.Label9->caption() != QStringLiteral("OK"));
        QVERIFY(w.List1->items().isEmpty());
        QVERIFY(serverFilesWith("ins Leere").isEmpty());
    }

    // "&Offline arbeiten" in the talking browser keeps the send window offline as well: no
    // connection to the server is made, neither by "K&ontakt" nor by a send over a session
    // that stood before; the message stays written in the program folder. Switched back, the
    // next send arrives. The relay in front of the message server counts the connections
    // and keeps every byte the window sends.
    void offlineReachesNoServer_data()
    {
        QTest::addColumn<bool>("sessionStood"); // connected before the switch went on
        QTest::newRow("connecting while offline") << false;
        QTest::newRow("session standing") << true;
    }
    void offlineReachesNoServer()
    {
        QFETCH(bool, sessionStood);
        browser::FakeWebViewGuard fake;
        struct Online {
            ~Online() { net::setOffline(false); }
        } online;
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        const QString address = freshAddress("offline");
        Gast1 &w = windowThrough(relay, address);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto click = [](QWidget *button) {
            QVERIFY(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        };
        const auto typeAndEnter = [&w](const QString &text) {
            w.TextS->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(w.TextS, text);
            QTest::keyClick(w.TextS, Qt::Key_Return);
        };
        if (sessionStood) {
            click(w.kontakt);
            QVERIFY(w.session().isOpen());
            QCOMPARE(relay.accepted(), 1);
        }
        const int connections = relay.accepted();
        const QByteArray commands = relay.clientBytes();

        auto &b = form<browser::Browser1B>();
        b.mnuOffline->press();
        QVERIFY(net::isOffline());
        w.activateWindow();

        if (!sessionStood) {
            m_statuses.clear();
            click(w.kontakt);
            QVERIFY(!w.session().isOpen());
            QCOMPARE(m_statuses.first(), QStringLiteral("Verbinde..."));
            QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler beim Verbindungsaufbau"));
            QCOMPARE(w.session().lastError(), FtpError::ConnectionFailed);
            QCOMPARE(w.currentRole(), SenderRole::Gast);
            QVERIFY(boxes().isEmpty());
            QVERIFY(w.abbr->isVisible());
        }
        typeAndEnter(QStringLiteral("nur hier"));
        QCOMPARE(boxes(), QStringList(2, ftptext::kNoContact));
        QCOMPARE(w.Label9->caption(), ftptext::kNoContact);
        QCOMPARE(readAll(files::programFile("Gast.txt")), messageBytes(Gast1::kDefaultVoicePattern, "nur hier"));
        QCOMPARE(w.TextS->text(), QStringLiteral("nur hier")); // it did not go: it came back
        QVERIFY(!QFile::exists(onServer(address, "Gast.txt")));
        QCOMPARE(relay.accepted(), connections);
        QCOMPARE(relay.clientBytes(), commands);
        QCOMPARE(w.session().isOpen(), sessionStood);

        // Online again: the text that came back reaches the server with Enter (after
        // connecting anew where the offline attempt failed).
        b.mnuOffline->press();
        QVERIFY(!net::isOffline());
        w.activateWindow();
        m_env->dialogs.d.boxes.clear();
        if (!sessionStood) {
            click(w.abbr);
            click(w.kontakt);
            QVERIFY(w.session().isOpen());
        }
        typeAndEnter(QString());
        QVERIFY(boxes().isEmpty());
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")),
                 LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, "nur hier")));
        QVERIFY(w.TextS->text().isEmpty());
        // A session that stood had its connection ended by the switch: it connected anew.
        QCOMPARE(relay.accepted(), sessionStood ? 2 : 1);
    }

    // Addresses that would leave the address folders are refused before anything is sent.
    void badAddressRefused_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("up") << "../../x";
        QTest::newRow("up inside") << "soz/../../../etc";
        QTest::newRow("leading slash") << "/html/z/soz";
        QTest::newRow("tab") << "soz\tsuche";
        QTest::newRow("line feed") << "soz\nsuche";
        QTest::newRow("empty") << "";
    }
    void badAddressRefused()
    {
        QFETCH(QString, address);
        Gast1 &w = connected(freshAddress("gut"));
        QVERIFY(w.session().isOpen());
        w.Combo2->setText(address);
        const QByteArray marker = "Markierung-" + QByteArray::number(server.addressCount());
        w.TextS->setText(QString::fromLatin1(marker));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(boxes(), QStringList(2, ftptext::kNoContact));
        QVERIFY(w.Label9->caption() != QStringLiteral("OK"));
        QCOMPARE(serverFilesWith(marker), QStringList());
        QVERIFY(w.session().isOpen());
    }

    // A send started while another one runs (here: from the status of the running upload,
    // as an event handled while it yields) waits and runs after it.
    void sendWaitsForTheRunningOne()
    {
        const QString address = freshAddress("warten");
        Gast1 &w = connected(address);
        m_statuses.clear();
        bool started = false;
        bool waitedInside = false;
        auto c = connect(&w.session(), &FtpSession::statusChanged, this, [&](const QString &t) {
            if (t == QStringLiteral("Übertrage Datei...") && !started) {
                started = true;
                w.Text6->setText(QStringLiteral("zweiter.."));
                // The waiting send has taken its text: the field is free for the next one.
                waitedInside = w.Text6->text().isEmpty() && w.isSending();
            }
        });
        w.TextS->setText(QStringLiteral("erster"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        disconnect(c);
        QVERIFY(started);
        QVERIFY(waitedInside);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, "erster")));
        QCOMPARE(readAll(onServer(address, "user1.txt")), LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, "zweiter..")));
        // The first upload ended ("OK") before the second one began.
        const int firstOk = m_statuses.indexOf(QStringLiteral("OK"));
        const int secondPut = m_statuses.lastIndexOf(QStringLiteral("Übertrage Datei..."));
        QVERIFY2(firstOk >= 0 && firstOk < secondPut, qPrintable(m_statuses.join(" | ")));
        QCOMPARE(w.currentRole(), SenderRole::User1);
        QVERIFY(w.Text6->text().isEmpty());
        QVERIFY(boxes().isEmpty());
    }

    // The server goes silent during a send: the window keeps answering (a click on another
    // control takes effect long before the time-out), and the failure shows one message,
    // not a second one from the listing after it; the old message stays on the server.
    void silentServerKeepsTheWindowAnswering()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        const QString address = freshAddress("still");
        Gast1 &w = windowThrough(relay, address);
        w.session().setOptions({2000, 3000});
        w.kontakt->press();
        QVERIFY(w.session().isOpen());
        w.TextS->setText(QStringLiteral("vorher"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        const QByteArray before = readAll(onServer(address, "Gast.txt"));
        QVERIFY(!before.isEmpty());

        relay.hold(true); // from here on the server says nothing
        // Queued now, this runs at the first turn of the event loop after Enter: while the
        // send waits on the silent server, if the window answers at all.
        bool sendingThen = false, tookEffect = false, stillSending = false;
        QMetaObject::invokeMethod(this, [&] {
            sendingThen = w.isSending();
            w.user1->press(); // another control of the window
            tookEffect = w.currentRole() == SenderRole::User1;
            stillSending = w.isSending();
        }, Qt::QueuedConnection);
        w.TextS->setText(QStringLiteral("niemals"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        relay.hold(false);
        QVERIFY(sendingThen);
        QVERIFY(tookEffect);
        QVERIFY(stillSending); // the click took effect before the send gave up
        QCOMPARE(boxes(), QStringList({ftptext::kUploadError}));
        QCOMPARE(w.Label9->caption(), ftptext::kUploadError);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), before);
    }

    // Two sends in a row while the first one waits on the server: the second waits its turn,
    // both arrive at the message server, in order, and the field is free at once.
    void twoSendsWhileTheFirstWaits()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        const QString address = freshAddress("reihe");
        Gast1 &w = windowThrough(relay, address);
        w.kontakt->press();
        QVERIFY(w.session().isOpen());
        QList<QByteArray> arrived;
        connect(&w.session(), &FtpSession::statusChanged, this, [&](const QString &t) {
            if (t == QStringLiteral("OK"))
                arrived << readAll(onServer(address, "Gast.txt"));
        });
        bool queued = false;
        relay.hold(true);
        QTimer::singleShot(300, this, [&] {
            w.TextS->setText(QStringLiteral("zweite"));
            QTest::keyClick(w.TextS, Qt::Key_Return); // returns at once: the send waits its turn
            queued = w.isSending() && w.TextS->text().isEmpty();
            w.TextS->setText(QStringLiteral("dritte.."));
        });
        QTimer::singleShot(800, this, [&] { relay.hold(false); });
        w.TextS->setText(QStringLiteral("erste"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QVERIFY(queued);
        const auto stored = [](const char *text) {
            return LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, QString::fromLatin1(text)));
        };
        QCOMPARE(arrived, QList<QByteArray>({stored("erste"), stored("zweite"), stored("dritte..")}));
        QVERIFY(boxes().isEmpty());
        QVERIFY(w.TextS->text().isEmpty());
        QVERIFY(!w.isSending());
    }

    // Sends asked for while connecting waits on the server: they wait for the session and
    // then arrive, in order (the second does not overwrite the first's file before it is sent).
    void sendWhileConnectingWaits()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        const QString address = freshAddress("beimkontakt");
        Gast1 &w = windowThrough(relay, address);
        bool asked = false;
        relay.hold(true);
        QList<QByteArray> arrived;
        connect(&w.session(), &FtpSession::statusChanged, this, [&](const QString &t) {
            if (t == QStringLiteral("OK"))
                arrived << readAll(onServer(address, "Gast.txt"));
        });
        QTimer::singleShot(300, this, [&] {
            w.TextS->setText(QStringLiteral("frueh1"));
            QTest::keyClick(w.TextS, Qt::Key_Return);
            asked = w.session().isBusy() && w.TextS->text().isEmpty();
            w.TextS->setText(QStringLiteral("frueh2"));
            QTest::keyClick(w.TextS, Qt::Key_Return);
        });
        QTimer::singleShot(800, this, [&] { relay.hold(false); });
        w.kontakt->press();
        QVERIFY(asked);
        QVERIFY(w.session().isOpen());
        const auto stored = [](const char *text) {
            return LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, QString::fromLatin1(text)));
        };
        QTRY_COMPARE_WITH_TIMEOUT(arrived.size(), 2, 10000);
        QCOMPARE(arrived, QList<QByteArray>({stored("frueh1"), stored("frueh2")}));
        QTRY_VERIFY(!w.isSending());
        QVERIFY(boxes().isEmpty());
    }

    // ------------------------------------------------------------------ the session

    void contactAndExit()
    {
        Gast1 &w = window();
        // The box is read at the next connection and cannot change while connected.
        w.Check1->setValue(1);
        QVERIFY(w.session().passive());
        QVERIFY(w.kontakt->press());
        QVERIFY(w.session().isOpen());
        QVERIFY(w.Command1->isEnabled());
        QVERIFY(!w.Command5->isEnabled());
        QVERIFY(!w.Check1->isEnabled());
        w.Check1->setValue(0);
        QVERIFY(w.session().passive());
        QCOMPARE(w.Label1->caption(), server.settings.host + "/");
        QCOMPARE(w.List1->items(), QStringList({".", ".."}));
        QVERIFY(w.Timer1->isEnabled());
        m_env->clock.clock.advance(2000);
        QVERIFY(!w.Timer1->isEnabled());

        QVERIFY(w.abbr->press());
        QVERIFY(!w.session().isOpen());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Klicke-Kontakt-Herstellen"));
        QVERIFY(w.Label1->caption().isEmpty());
        QVERIFY(w.List1->items().isEmpty());
        QVERIFY(w.kontakt->visibleFlag());
        QVERIFY(!w.abbr->visibleFlag());
        QVERIFY(!w.Command1->isEnabled());
        QVERIFY(w.Check1->isEnabled());

        // No server: the connection message, the Gast role all the same.
        net::ServerSettings wrong = server.settings;
        wrong.ftpPort = testing::deadPort();
        w.session().setSettings(wrong);
        w.user2->press();
        w.kontakt->press();
        QVERIFY(!w.session().isOpen());
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler beim Verbindungsaufbau"));
        QCOMPARE(w.currentRole(), SenderRole::Gast);
    }

    // A refused login, a dead server and a missing folder each say what went wrong: the
    // two connection failures pass the server's answer (the refused login's "530") or the
    // connection's failure through the status line before "Fehler beim Verbindungsaufbau";
    // the missing folder gives its message box. Nothing reaches the server.
    void failuresSayWhatWentWrong_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("refused login") << 0;
        QTest::newRow("dead server") << 1;
        QTest::newRow("missing folder") << 2;
    }
    void failuresSayWhatWentWrong()
    {
        QFETCH(int, kind);
        Gast1 &w = window();
        net::ServerSettings settings = server.settings;
        if (kind == 0) {
            settings.password += QStringLiteral("falsch");
            w.session().setOptions({8000, 15000}); // the server answers a wrong password late
        } else if (kind == 1) {
            settings.ftpPort = testing::deadPort();
        }
        w.session().setSettings(settings);
        const QString address = freshAddress("fehler");
        w.Combo2->setText(kind == 2 ? address + QStringLiteral("/fehlt") : address);
        m_statuses.clear();
        w.kontakt->press();
        QCOMPARE(w.session().isOpen(), kind == 2);
        QCOMPARE(m_statuses.first(), QStringLiteral("Verbinde..."));

        if (kind < 2) {
            QCOMPARE(m_statuses.size(), 3);
            QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler beim Verbindungsaufbau"));
            const QString response = m_statuses.at(1);
            // the server's own refusal as it came, or the window's text: never the FTP library's
            if (kind == 0)
                QVERIFY2(response.startsWith(QStringLiteral("530 ")), qPrintable(response));
            else
                QCOMPARE(response, QStringLiteral("Fehler beim Verbindungsaufbau"));
            QCOMPARE(w.session().lastError(), kind == 0 ? FtpError::LoginRefused : FtpError::ConnectionFailed);
            QVERIFY(boxes().isEmpty());
        }
        QCOMPARE(w.currentRole(), SenderRole::Gast);

        w.TextS->setText(QStringLiteral("Fehlerfall %1").arg(kind));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(boxes(), QStringList(2, ftptext::kNoContact));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Kein Kontakt möglich ! Falsche Adresse ?"));
        QCOMPARE(w.session().lastError(), FtpError::FolderRefused);
        QVERIFY(serverFilesWith(QByteArray("Fehlerfall ") + QByteArray::number(kind)).isEmpty());
        // The message file stays written in the program folder.
        QCOMPARE(readAll(files::programFile("Gast.txt")),
                 messageBytes(Gast1::kDefaultVoicePattern, QStringLiteral("Fehlerfall %1").arg(kind)));
    }

    // "K&ontakt" and "Ex&it" say their help sentences under the mouse; "K&ontakt" lights
    // up light yellow while it has the focus.
    void kontaktAndExit()
    {
        Gast1 &w = window();
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        const auto moveOver = [](QWidget *c) {
            QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), c->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(c, &e);
        };
        moveOver(w.kontakt);
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Kontakt herstellen."));
        moveOver(w.abbr);
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Kontakt abbrechen."));
        QCOMPARE(backColor(w.kontakt), bgr(0x00C0E0FF));
        w.kontakt->setFocus(Qt::TabFocusReason);
        QCOMPARE(backColor(w.kontakt), bgr(0x0080FFFF));
        w.TextS->setFocus(Qt::TabFocusReason);
        QCOMPARE(backColor(w.kontakt), bgr(0x00C0E0FF));
    }

    // The pointer over the window's own surface, where no control lies (the strip right of
    // and below the top panel), shows the window's sentence "ss"; over a control, the
    // control's own sentence stays; over the bare panel, which has none, nothing changes.
    void surfaceHelpSentence_data()
    {
        QTest::addColumn<QString>("under");  // the control the point lies on
        QTest::addColumn<QPoint>("at");      // twips in the client area
        QTest::addColumn<QString>("sentence");
        QTest::newRow("surface, right") << "Client" << QPoint(8340, 600) << "ss";
        QTest::newRow("surface, below") << "Client" << QPoint(4000, 1995) << "ss";
        QTest::newRow("frame") << "FrameGA" << QPoint(6000, 270) << "Gast sende Textfeld.";
        QTest::newRow("bare panel") << "Picture1M" << QPoint(8100, 1920) << "vorher";
    }
    void surfaceHelpSentence()
    {
        QFETCH(QString, under);
        QFETCH(QPoint, at);
        QFETCH(QString, sentence);
        Gast1 &w = window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *client = w.control<QWidget>(QStringLiteral("Client"));
        QVERIFY(client);
        const QPoint px(twips(at.x()), twips(at.y()));
        QWidget *target = client->childAt(px);
        QCOMPARE(target ? target->objectName() : client->objectName(), under);
        if (!target)
            target = client;
        common::ShowHelpText(QStringLiteral("vorher"));
        const QPoint local = target->mapFrom(client, px);
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(target->mapToGlobal(local)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), sentence);
    }

    // "&Browser Adresse öffnen:" shows the talking browser and, a second later, opens the
    // address of channel 1's last text there.
    void browserOpensChannelOneAddress()
    {
        browser::FakeWebViewGuard fake;
        QVERIFY(writeRaw(QDir::current().filePath(QStringLiteral("K1.txt")), "http://eins.example.org/\r\n"));
        Gast1 &w = window();
        QCOMPARE(w.browserG->text(), QStringLiteral("&Browser Adresse öffnen:"));
        w.browserG->trigger();
        auto &b = form<browser::Browser1B>();
        QVERIFY(b.isVisible());
        auto *view = static_cast<browser::FakeWebView *>(b.BrowserW);
        view->loads.clear();
        m_env->clock.clock.advance(999);
        QVERIFY(view->loads.isEmpty());
        m_env->clock.clock.advance(1);
        QCOMPARE(view->loads, QList<QUrl>{QUrl(QStringLiteral("http://eins.example.org/"))});
        QCOMPARE(b.Text1->text(), QStringLiteral("http://eins.example.org/"));
        m_env->clock.clock.advance(5000);
        QCOMPARE(view->loads.size(), 1); // one shot
    }

    // Closing the window logs off; the next touch creates it afresh.
    void closingEndsTheSession()
    {
        Gast1 &w = connected(freshAddress("zu"));
        QVERIFY(w.session().isOpen());
        QSignalSpy opened(&w.session(), &FtpSession::openChanged);
        w.beenden->trigger();
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Gast1>());
        QCOMPARE(window().List2->items(), QStringList({Gast1::kDefaultVoicePattern}));
    }

    // The window closed while its send is on the way (the user's close handled while the
    // upload yields): the send runs to its end, the message arrives, the session is logged
    // off, and the window goes only afterwards; the next touch creates it afresh.
    void closedWhileSending()
    {
        const QString address = freshAddress("schliessen");
        Gast1 &w = connected(address);
        QPointer<Gast1> watch(&w);
        QSignalSpy opened(&w.session(), &FtpSession::openChanged);
        bool closed = false;
        auto c = connect(&w.session(), &FtpSession::statusChanged, this, [&](const QString &t) {
            if (t == QStringLiteral("Übertrage Datei...") && !closed) {
                closed = true;
                w.beenden->trigger();
            }
        });
        w.TextS->setText(QStringLiteral("letzte Worte"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        disconnect(c);
        QVERIFY(closed);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(messageBytes(Gast1::kDefaultVoicePattern, "letzte Worte")));
        QVERIFY(!isLoaded<Gast1>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), false);
        QVERIFY(window().List2->items() == QStringList({Gast1::kDefaultVoicePattern}));
        QVERIFY(!window().session().isOpen());
    }

    // An empty field with nothing on the send list sends nothing, whichever way the send is
    // asked for (an Enter meant for a box that has just opened, say): the recipient's last
    // message stays, and nothing is written or said.
    void emptyFieldSendsNothing()
    {
        const QString address = freshAddress("leer");
        Gast1 &w = connected(address);
        w.TextS->setText(QStringLiteral("vorher"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        const QByteArray before = readAll(onServer(address, "Gast.txt"));
        QVERIFY(before.contains("vorher"));
        m_statuses.clear();
        QTest::keyClick(w.TextS, Qt::Key_Return);
        w.Commandsend->press();
        w.g1S->press();
        QTest::keyClick(w.Text6, Qt::Key_Return);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), before);
        QVERIFY2(!m_statuses.contains(QStringLiteral("OK")), qPrintable(m_statuses.join(" | ")));
        QVERIFY(boxes().isEmpty());
    }

    // The window closed while one send uploads and two wait behind it: the upload runs to
    // its end, the waiting sends are not made, and their texts are kept for the next start,
    // in order, without a box; the next window gives them back.
    void closedWithSendsWaitingKeepsTheirTexts()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        const QString address = freshAddress("wartend");
        Gast1 &w = windowThrough(relay, address);
        w.kontakt->press();
        QVERIFY(w.session().isOpen());
        relay.hold(true);
        QTimer::singleShot(300, this, [&] {
            for (const char *text : {"zweite wartet", "dritte wartet"}) {
                w.TextS->setText(QString::fromLatin1(text));
                QTest::keyClick(w.TextS, Qt::Key_Return);
            }
            w.beenden->trigger();
            QTimer::singleShot(300, this, [&] { relay.hold(false); });
        });
        w.TextS->setText(QStringLiteral("erste geht"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(readAll(onServer(address, "Gast.txt")).contains("erste geht"));
        QVERIFY(boxes().isEmpty());
        QVERIFY(files::waitForBackgroundWrites(10000));
        const QByteArray kept = readAll(common::unsentTextsPath());
        QVERIFY2(kept.indexOf("zweite wartet") >= 0 && kept.indexOf("zweite wartet") < kept.indexOf("dritte wartet"),
                 kept.constData());
        QVERIFY(serverFilesWith("wartet").isEmpty());
    }

    // The panel's download through the window: a server file name that cannot be a local
    // file name is never used as one, and a download whose folder change failed is not
    // tried in another folder.
    void panelDownload()
    {
        const QString address = freshAddress("holen");
        QVERIFY(server.put("z/" + address + "/Gast.txt", "vom Server\r\n"));
        Gast1 &w = connected(address);
        w.Combo2->setText(address);
        w.h3->press();
        w.session().refreshListing();
        const int row = w.List1->items().indexOf(QStringLiteral("gast.txt"));
        QVERIFY2(row >= 0, qPrintable(w.List1->items().join(",")));
        QFile::remove(files::programFile("Gast.txt"));
        w.List1->setListIndex(row);
        w.List1->item(row)->setSelected(true);
        QVERIFY(w.Command2->press());
        QCOMPARE(readAll(files::programFile("Gast.txt")), QByteArray("vom Server\r\n"));
        QVERIFY(w.File1->items().contains("Gast.txt"));
        QVERIFY(boxes().isEmpty());

        // The address has no folder on the server: the message, and nothing is fetched
        // from the server's current folder or any other one instead.
        QFile::remove(files::programFile("Gast.txt"));
        QVERIFY(server.put("Gast.txt", "falscher Ort\r\n"));
        w.Combo2->setText(QStringLiteral("gibt/es/nicht"));
        w.h3->press();
        QVERIFY(w.Command2->press());
        QCOMPARE(boxes(), QStringList({"Kein Kontakt möglich ! Falsche Adresse ?"}));
        QVERIFY(!QFile::exists(files::programFile("Gast.txt")));
        QVERIFY(w.Label9->caption() != QStringLiteral("OK"));

        // The folder removed behind the session's back: the download fails, nothing else
        // takes its place.
        m_env->dialogs.d.boxes.clear();
        w.Combo2->setText(address);
        w.h3->press();
        QDir(server.webRoot + "/z/" + address).removeRecursively();
        QVERIFY(w.Command2->press());
        QCOMPARE(boxes().size(), 1);
        QVERIFY(!QFile::exists(files::programFile("Gast.txt")));
        server.remove("Gast.txt");
    }

    // The worked example: voice pattern at its initial text, "soz/tausch/buecher", an open
    // session, "Suche Romane" and Enter.
    void workedExample()
    {
        const QString address = QStringLiteral("soz/tausch/buecher");
        const QString folder = server.webRoot + "/z/" + address;
        QDir().mkpath(folder);
        QFile::remove(folder + "/Gast.txt");
        Gast1 &w = window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Combo2->setText(address);
        w.kontakt->press();
        QVERIFY(w.session().isOpen());
        QCOMPARE(w.Stimme->text(), QStringLiteral("# Standart Sprecher  1#"));

        w.TextS->setFocus();
        QTest::keyClicks(w.TextS, "Suche Romane");
        QTest::keyClick(w.TextS, Qt::Key_Return);

        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"Gast.txt"}));
        QCOMPARE(readAll(folder + "/Gast.txt"), QByteArray("# Standart Sprecher  1#\nSuche Romane\n"));
        QCOMPARE(readAll(files::programFile("Gast.txt")), QByteArray("# Standart Sprecher  1#\r\nSuche Romane\r\n"));
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QVERIFY(w.TextS->text().isEmpty());
        QVERIFY(w.TextS->hasFocus());
        QCOMPARE(w.Label1->caption(), server.settings.host + "/html/z/soz/tausch/buecher");
        QCOMPARE(w.List2->items(), QStringList({"# Standart Sprecher  1#"}));
        QCOMPARE(w.currentRole(), SenderRole::Gast);
        QFile::remove(folder + "/Gast.txt");
    }

    // ------------------------------------------------------------------ the doorbell

    // KL1 (and the menu entry) plays "Klingel1" and uploads "Gast.txt" holding the doorbell
    // code line alone; rings in a row each send the single line; the word box is back at
    // "dingdong" and the send list keeps the voice pattern.
    void doorbellSend_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("KL1") << false;
        QTest::newRow("menu") << true;
    }
    void doorbellSend()
    {
        QFETCH(bool, menu);
        const QString address = freshAddress("klingel");
        Gast1 &w = connected(address);
        QCOMPARE(w.Text3->text(), QStringLiteral("dingdong"));
        QCOMPARE(w.KL1->toolTip(), QStringLiteral("Anklingeln = [#dingdong#]"));
        w.TextS->setText(QStringLiteral("halb geschrieben"));
        for (int ring = 1; ring <= 3; ++ring) {
            if (menu)
                w.Klingel1->trigger();
            else
                QVERIFY(w.KL1->press());
            QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("#dingdong#\n"));
            QCOMPARE(readAll(files::programFile("Gast.txt")), QByteArray("#dingdong#\r\n"));
            QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({"Gast.txt"}));
            QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
            QCOMPARE(w.Label18->caption(), QStringLiteral("#dingdong#"));
            QCOMPARE(w.List3->items(), QStringList({"#dingdong#"}));
            QCOMPARE(w.Text3->text(), QStringLiteral("dingdong"));
            QCOMPARE(m_env->sound.player.played.size(), ring);
            QVERIFY(m_env->sound.player.played.last().endsWith("/Sounds/Klingel1.wav"));
        }
        // The typed text and the send list are left alone; the mark is "Gast.txt".
        QCOMPARE(w.TextS->text(), QStringLiteral("halb geschrieben"));
        QCOMPARE(w.List2->items(), QStringList({Gast1::kDefaultVoicePattern}));
        QCOMPARE(w.outgoingMark(), QStringLiteral("Gast.txt"));
        QCOMPARE(w.File1->text(), QStringLiteral("Gast.txt"));
        QVERIFY(boxes().isEmpty());
    }

    // The doorbell button hides in a user role; the menu entry rings from every role and
    // leaves the role, its frame and its mark's role as they were.
    void doorbellInUserRole()
    {
        const QString address = freshAddress("klingel-user");
        Gast1 &w = connected(address);
        QVERIFY(w.KL1->visibleFlag());
        QVERIFY(w.user1->press());
        QCOMPARE(w.currentRole(), SenderRole::User1);
        QVERIFY(!w.KL1->visibleFlag());
        const int frameTop = placeOf(w.Frame1).top;
        w.Klingel1->trigger();
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("#dingdong#\n"));
        QCOMPARE(w.currentRole(), SenderRole::User1);
        QCOMPARE(placeOf(w.Frame1).top, frameTop);
        QVERIFY(!w.KL1->visibleFlag());
        QVERIFY(w.GastM->press());
        QVERIFY(w.KL1->visibleFlag());
    }

    // A "Gast.txt" that cannot be written: the message, "Fehler", and the old file is not
    // sent as the doorbell.
    void doorbellWriteProtected()
    {
        const QString address = freshAddress("klingel-ro");
        Gast1 &w = connected(address);
        const QString path = files::programFile("Gast.txt");
        QVERIFY(writeRaw(path, "alte Nachricht\r\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(w.KL1->press());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(boxes(), QStringList({Gast1::writeProtectedMessage("Gast.txt")}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QCOMPARE(readAll(path), QByteArray("alte Nachricht\r\n"));
        QVERIFY(!QFile::exists(onServer(address, "Gast.txt")));
        QCOMPARE(w.Text3->text(), QStringLiteral("dingdong"));
    }

    // ------------------------------------------------------------------ two installations

    // One installation's send window sends; another one's channel 1 polls the address and
    // stores the same text in K1.txt at its next poll.
    void twoInstallationsTalk()
    {
        const QString address = freshAddress("talk");
        receive::Channel channel(receive::channelSpec(1));
        channel.setUrl(net::messageUrl(server.settings, net::kTalvekReadFolder, address, "Gast.txt"));
        QSignalSpy news(&channel, &receive::Channel::newMessage);
        channel.start();

        Gast1 &w = connected(address);
        w.TextS->setText(QStringLiteral("Hallo Köln, hier ist Talvek"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));

        m_env->clock.clock.advance(receive::kPollMs);
        QTRY_VERIFY(!channel.isFetching()); // the poll's answer comes through the event loop
        QCOMPARE(news.count(), 1);
        const QString text = Gast1::kDefaultVoicePattern + "\nHallo Köln, hier ist Talvek\n";
        QCOMPARE(news.at(0).at(0).toString(), text);
        QCOMPARE(readAll(channel.storeFilePath()), files::toAnsi(text + "\r\n"));

        // A second message of the same sender reaches it at the next poll.
        w.TextS->setText(QStringLiteral("Noch eine Nachricht.."));
        m_env->clock.clock.advance(receive::kPollMs);
        QTRY_VERIFY(!channel.isFetching());
        QCOMPARE(news.count(), 2);
        QVERIFY(files::readText(channel.storeFilePath()).value_or(QString()).contains("Noch eine Nachricht.."));
        channel.stop();
    }
};

QTEST_MAIN(TestGast1)
#include "test_gast1.moc"

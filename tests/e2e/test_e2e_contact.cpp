// Talvek-NR end to end: installations of the contact program, each a process of its own
// (e2e_contact_peer) with its own program folder, against one local message server, on
// the real clock.
//
// Two contact users on one address number talk both ways: each message is spoken once by
// the partner and, read back by the sender's own poll, once by the sender. A talvek user on
// a category address and a contact user on the number of the same name never reach each
// other: the number folders and the category folders are apart on the server.
//
// Every wait is bounded; each exchange has one generous deadline. The time from Enter to
// the start of speech is printed, never asserted.

#include "tests/support/FileBytes.h"
#include "LocalServer.h"
#include "PeerProcess.h"
#include "files/Ansi.h"
#include "net/ServerSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using talvek::test::Event;
using talvek::test::Peer;
using talvek::testing::LocalServer;

namespace {

constexpr int kExchangeMs = 45000;
// How many further polls of a peer must have read the folder before a message that has
// not come is taken as never coming.
constexpr int kPollsAfter = 3;

const QString kContactPeer = QStringLiteral(TALVEK_E2E_CONTACT_PEER);
const QString kTalvekPeer = QStringLiteral(TALVEK_E2E_PEER);

int count(const Peer &peer, const QString &event, const QString &text)
{
    int n = 0;
    for (const Event &e : peer.events(event))
        n += e.details.contains(text);
    return n;
}

// Waits until peer has reported `event` at least n times after the moment `after`.
bool waitForAfter(Peer &peer, const QString &event, qint64 after, int n, const QDeadlineTimer &deadline)
{
    const auto enough = [&] {
        int seen = 0;
        for (const Event &e : peer.events(event))
            seen += e.ms > after;
        return seen >= n;
    };
    (void)QTest::qWaitFor([&] { return enough() || peer.proc.state() == QProcess::NotRunning; },
                          int(qMax<qint64>(0, deadline.remainingTime())));
    return enough();
}

} // namespace

class TestE2eContact : public QObject {
    Q_OBJECT
    LocalServer server;
    QTemporaryDir config;

    QString numberFolder(const QString &number) const { return server.webRoot + "/p/private/" + number; }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QVERIFY(server.settings.save(talvek::net::settingsFilePath()));
    }

    // A sends, B speaks it once; then B sends, A speaks it once. Each sender's own poll
    // reads its message back and speaks it once too.
    void twoContactUsersTalkBothWays()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = QStringLiteral("nr-%1").arg(pid);
        QVERIFY(QDir().mkpath(numberFolder(number)));
        QFile::remove(numberFolder(number) + "/Gast.txt"); // a fresh number: no message yet
        const QString fromA = QStringLiteral("Grüße von Anna aus Köln %1").arg(pid);
        const QString fromB = QStringLiteral("Hallo Anna, hier Bernd %1").arg(pid);

        QTemporaryDir homeA, homeB;
        QVERIFY(homeA.isValid() && homeB.isValid());
        const QDeadlineTimer deadline(kExchangeMs);
        Peer a("A", homeA.path(), config.path());
        Peer b("B", homeB.path(), config.path());
        const auto both = [&] { return a.log() + "\n" + b.log(); };

        a.start(kContactPeer, {number});
        b.start(kContactPeer, {number});
        QVERIFY2(a.waitFor("READY", number, deadline), qPrintable(both()));
        QVERIFY2(b.waitFor("READY", number, deadline), qPrintable(both()));

        // What the speech page speaks: K1.txt, the message as the server keeps it (the
        // line the sender wrote, its line end the server's own) followed by CR LF.
        const auto onServer = [](const QString &text) {
            return LocalServer::storedAsText(talvek::files::toAnsi(text + "\r\n"));
        };
        const auto exchange = [&](Peer &from, Peer &to, const QString &text) {
            from.command("send " + text.toUtf8());
            const auto enter = from.waitFor("ENTER", number, deadline);
            QVERIFY2(enter, qPrintable(both()));
            const auto sent = from.waitFor("SENT", QString(), deadline);
            QVERIFY2(sent, qPrintable(both()));
            QCOMPARE(sent->details, QStringLiteral("ok OK"));
            QCOMPARE(talvek::test::readBytes(numberFolder(number) + "/Gast.txt"), onServer(text));
            for (Peer *p : {&to, &from}) {
                const auto spoken = p->waitFor("SPOKEN", text, deadline);
                QVERIFY2(spoken, qPrintable(both()));
                QCOMPARE(spoken->details.toLatin1(), onServer(text) + "\r\n");
                const auto speak = p->waitFor("SPEAK", text, deadline);
                QVERIFY2(speak, qPrintable(both()));
                qInfo("Enter at %s to the start of speech at %s: %lld ms", qPrintable(from.name()), qPrintable(p->name()), speak->ms - enter->ms);
            }
        };
        exchange(a, b, fromA);
        if (QTest::currentTestFailed())
            return;
        exchange(b, a, fromB);
        if (QTest::currentTestFailed())
            return;

        // Further polls read the last message again and speak nothing more.
        const qint64 lastSpoken = qMax(a.events("SPEAK").last().ms, b.events("SPEAK").last().ms);
        QVERIFY2(waitForAfter(a, "FETCHED", lastSpoken, kPollsAfter, deadline), qPrintable(both()));
        QVERIFY2(waitForAfter(b, "FETCHED", lastSpoken, kPollsAfter, deadline), qPrintable(both()));
        QVERIFY2(a.quit(), qPrintable(both()));
        QVERIFY2(b.quit(), qPrintable(both()));

        for (Peer *p : {&a, &b}) {
            for (const QString &text : {fromA, fromB}) {
                QVERIFY2(count(*p, "NEW", text) == 1, qPrintable(text + "\n" + both()));
                QVERIFY2(count(*p, "SPOKEN", text) == 1, qPrintable(text + "\n" + both()));
                QVERIFY2(count(*p, "SPEAK", text) == 1, qPrintable(text + "\n" + both()));
            }
            QVERIFY2(p->events("MSGBOX").isEmpty(), qPrintable(both()));
        }
        QCOMPARE(talvek::test::readBytes(homeA.path() + "/K1.txt"), onServer(fromB) + "\r\n");
        QCOMPARE(talvek::test::readBytes(homeB.path() + "/K1.txt"), onServer(fromB) + "\r\n");
        QFile::remove(numberFolder(number) + "/Gast.txt");
    }

    // A talvek user on the category address X and a contact user on the number X: each
    // side's message reaches its own folder (and its own side's reader) but never the
    // other side, within several polls of each reader.
    void talvekAndContactUsersNeverMeet()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString x = QStringLiteral("4711-%1").arg(pid);
        const QString categoryFolder = server.webRoot + "/z/" + x;
        QVERIFY(QDir().mkpath(categoryFolder));
        QVERIFY(QDir().mkpath(numberFolder(x)));
        QFile::remove(categoryFolder + "/Gast.txt");
        QFile::remove(numberFolder(x) + "/Gast.txt");
        const QString fromTalvek = QStringLiteral("Von talvek an die Gruppe %1").arg(pid);
        const QString fromContact = QStringLiteral("Von Talvek-NR an die Nummer %1").arg(pid);

        QTemporaryDir homeR, homeS, homeC;
        QVERIFY(homeR.isValid() && homeS.isValid() && homeC.isValid());
        const QDeadlineTimer deadline(kExchangeMs);
        Peer receiver("talvek-receiver", homeR.path(), config.path());
        Peer sender("talvek-sender", homeS.path(), config.path());
        Peer contact("contact", homeC.path(), config.path());
        const auto all = [&] { return receiver.log() + "\n" + sender.log() + "\n" + contact.log(); };

        receiver.start(kTalvekPeer, {"receiver", x});
        contact.start(kContactPeer, {x});
        QVERIFY2(receiver.waitFor("READY", x, deadline), qPrintable(all()));
        QVERIFY2(contact.waitFor("READY", x, deadline), qPrintable(all()));

        // Each side's message reaches its own side: the contact user's own poll reads it
        // back, the talvek receiver speaks the talvek sender's.
        contact.command("send " + fromContact.toUtf8());
        const auto contactSent = contact.waitFor("SENT", QString(), deadline);
        QVERIFY2(contactSent, qPrintable(all()));
        QCOMPARE(contactSent->details, QStringLiteral("ok OK"));
        QVERIFY2(contact.waitFor("SPEAK", fromContact, deadline), qPrintable(all()));

        sender.start(kTalvekPeer, {"sender", x, fromTalvek});
        const auto talvekSent = sender.waitFor("SENT", QString(), deadline);
        QVERIFY2(talvekSent, qPrintable(all()));
        QCOMPARE(talvekSent->details, QStringLiteral("OK"));
        QVERIFY2(receiver.waitFor("SPEAK", fromTalvek, deadline), qPrintable(all()));

        // Both messages lie on the server, each in its own folder.
        QVERIFY(talvek::test::readBytes(categoryFolder + "/Gast.txt").contains(talvek::files::toAnsi(fromTalvek)));
        QVERIFY(talvek::test::readBytes(numberFolder(x) + "/Gast.txt").contains(talvek::files::toAnsi(fromContact)));

        // Several polls of each reader after both messages were up.
        const qint64 bothUp = qMax(contactSent->ms, talvekSent->ms);
        QVERIFY2(waitForAfter(receiver, "UNCHANGED", bothUp, kPollsAfter, deadline), qPrintable(all()));
        QVERIFY2(waitForAfter(contact, "FETCHED", bothUp, kPollsAfter, deadline), qPrintable(all()));
        QVERIFY2(sender.quit(), qPrintable(all()));
        QVERIFY2(receiver.quit(), qPrintable(all()));
        QVERIFY2(contact.quit(), qPrintable(all()));

        for (const QString &event : {"NEW", "SPOKEN", "SPEAK"})
            QVERIFY2(count(receiver, event, fromContact) == 0, qPrintable(event + "\n" + all()));
        for (const QString &event : {"FETCHED", "NEW", "SPOKEN", "SPEAK"})
            QVERIFY2(count(contact, event, fromTalvek) == 0, qPrintable(event + "\n" + all()));
        QCOMPARE(count(receiver, "SPEAK", fromTalvek), 1);
        QCOMPARE(count(contact, "SPEAK", fromContact), 1);
        QFile::remove(categoryFolder + "/Gast.txt");
        QFile::remove(numberFolder(x) + "/Gast.txt");
    }
};

QTEST_MAIN(TestE2eContact)
#include "test_e2e_contact.moc"

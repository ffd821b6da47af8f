// The contact programs end to end: installations of Talvek-NR and Talvek-OT, each a process
// of its own (e2e_contact_peer) with its own program folder, against one local message
// server, on the real clock.
//
// Two users of one variant on one address number talk both ways: each message is spoken
// once by the partner and, read back by the sender's own poll, once by the sender. A
// Talvek-NR partner's bell opens the doorbell window with a book line, a message with the
// print code prints one page, and a sent screen photo shows in the partner's photo view.
// Users who should not meet never do: a talvek user on a category address and a contact
// user on the number of the same name, and a Talvek-OT and a Talvek-NR user on one number;
// each side's folders are apart on the server.
//
// Every wait is bounded; each exchange has one generous deadline. The time from Enter to
// the start of speech is printed, never asserted.

#include "tests/support/CupsServer.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PdfText.h"
#include "E2eServer.h"
#include "PeerProcess.h"
#include "tests/send/TcpRelay.h"
#include "common/GiveBack.h"
#include "files/Ansi.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek::test;
using talvek::testing::LocalServer;

namespace {

constexpr int kExchangeMs = 45000;
// How many further polls of a peer must have read the folder before a message that has
// not come is taken as never coming.
constexpr int kPollsAfter = 3;
constexpr int kServerWorks = 0, kServerEnds = 1, kServerStalls = 2;

const QString kContactPeer = QStringLiteral(TALVEK_E2E_CONTACT_PEER);
const QString kTalvekPeer = QStringLiteral(TALVEK_E2E_PEER);
// The number folders' parents on the server.
const QString kNrFolder = QStringLiteral("/p/private/");
const QString kOtFolder = QStringLiteral("/ot/ohnetext/otot/");

enum class Variant { NR, OT };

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

// Starts the contact program of variant on number in an installation.
void startContact(Peer &i, Variant variant, const QString &number)
{
    i.start(kContactPeer, variant == Variant::OT ? QStringList{"--ot", number} : QStringList{number});
}

// Starts a as variant va and b as vb on number; true once each reads the number.
bool startBoth(Installation &a, Variant va, Installation &b, Variant vb, const QString &number,
               const QDeadlineTimer &deadline)
{
    startContact(a, va, number);
    startContact(b, vb, number);
    return a.waitFor("READY", number, deadline) && b.waitFor("READY", number, deadline);
}

// What the speech page speaks: K1.txt, the message as the server keeps it (the line the
// sender wrote, its line end the server's own) followed by CR LF.
QByteArray onServer(const QString &text)
{
    return LocalServer::storedAsText(talvek::files::toAnsi(text + "\r\n"));
}

} // namespace

class TestE2eContact : public QObject, talvek::test::E2eServer {
    Q_OBJECT

    QString numberFolder(const QString &number, const QString &parent = kNrFolder) const
    {
        return server.webRoot + parent + number;
    }
    // A number of this run for one test, its folder made below each parent with no message
    // and no photo yet.
    QString freshNumber(const QString &stem, const QStringList &parents = {kNrFolder})
    {
        const QString number = QStringLiteral("%1-%2").arg(stem).arg(QCoreApplication::applicationPid());
        for (const QString &parent : parents) {
            if (!QDir().mkpath(numberFolder(number, parent)))
                return {};
            QFile::remove(numberFolder(number, parent) + "/Gast.txt");
            QFile::remove(numberFolder(number, parent) + "/Foto.bmp");
        }
        return number;
    }
    void removeMessages(const QString &number, const QStringList &parents = {kNrFolder})
    {
        for (const QString &parent : parents) {
            QFile::remove(numberFolder(number, parent) + "/Gast.txt");
            QFile::remove(numberFolder(number, parent) + "/Foto.bmp");
        }
    }

    // Settings in dir that send to the message server through relay (its FTP port).
    bool settingsThrough(const TcpRelay &relay, const QTemporaryDir &dir) const
    {
        if (!dir.isValid())
            return false;
        talvek::net::ServerSettings settings = server.settings;
        settings.ftpPort = relay.port();
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        const bool saved = settings.save(talvek::net::settingsFilePath());
        qputenv("XDG_CONFIG_HOME", oldConfig);
        return saved;
    }

private slots:
    void initTestCase() { startServer(); }

    // A sends, B speaks it once; then B sends, A speaks it once. Each sender's own poll
    // reads its message back and speaks it once too. Talvek-OT does so in its own folder.
    void twoContactUsersTalkBothWays_data()
    {
        QTest::addColumn<bool>("ot");
        QTest::newRow("Talvek-NR") << false;
        QTest::newRow("Talvek-OT") << true;
    }
    void twoContactUsersTalkBothWays()
    {
        QFETCH(bool, ot);
        const Variant variant = ot ? Variant::OT : Variant::NR;
        const QString parent = ot ? kOtFolder : kNrFolder;
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = freshNumber(ot ? "ot" : "nr", {parent});
        QVERIFY(!number.isEmpty());
        const QString message = numberFolder(number, parent) + "/Gast.txt";
        const QString fromA = QStringLiteral("Grüße von Anna aus Köln %1").arg(pid);
        const QString fromB = QStringLiteral("Hallo Anna, hier Bernd %1").arg(pid);

        const QDeadlineTimer deadline(kExchangeMs);
        Installation a("A", config.path()), b("B", config.path());
        QVERIFY(a.home.isValid() && b.home.isValid());
        const auto both = [&] { return logs(a, b); };
        QVERIFY2(startBoth(a, variant, b, variant, number, deadline), qPrintable(both()));
        for (Installation *i : {&a, &b})
            QCOMPARE(i->events("STARTED").value(0).details, ot ? "Talvek-OT" : "Talvek-NR");

        const auto exchange = [&](Peer &from, Peer &to, const QString &text) {
            from.command("send " + text.toUtf8());
            const auto enter = from.waitFor("ENTER", number, deadline);
            QVERIFY2(enter, qPrintable(both()));
            const auto sent = from.waitFor("SENT", QString(), deadline);
            QVERIFY2(sent, qPrintable(both()));
            QCOMPARE(sent->details, QStringLiteral("ok OK"));
            QCOMPARE(talvek::test::readBytes(message), onServer(text));
            for (Peer *p : {&to, &from}) {
                if (!ot) {
                    const auto spoken = p->waitFor("SPOKEN", text, deadline);
                    QVERIFY2(spoken, qPrintable(both()));
                    QCOMPARE(spoken->details.toLatin1(), onServer(text) + "\r\n");
                }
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
        for (Installation *i : {&a, &b})
            QVERIFY2(waitForAfter(*i, "FETCHED", lastSpoken, kPollsAfter, deadline), qPrintable(both()));
        QVERIFY2(a.quit(), qPrintable(both()));
        QVERIFY2(b.quit(), qPrintable(both()));

        for (Installation *i : {&a, &b}) {
            for (const QString &text : {fromA, fromB}) {
                QVERIFY2(i->count("NEW", text) == 1, qPrintable(text + "\n" + both()));
                if (!ot)
                    QVERIFY2(i->count("SPOKEN", text) == 1, qPrintable(text + "\n" + both()));
                QVERIFY2(i->count("SPEAK", text) == 1, qPrintable(text + "\n" + both()));
            }
            QVERIFY2(i->events("MSGBOX").isEmpty(), qPrintable(both()));
            QCOMPARE(talvek::test::readBytes(i->file("K1.txt")), onServer(fromB) + "\r\n");
        }
        QVERIFY(!QFileInfo::exists(numberFolder(number, ot ? kNrFolder : kOtFolder)));
        removeMessages(number, {parent});
    }

    // Talvek-NR from A to B: the bell opens B's doorbell window with a book line of the
    // ring; a message with the print code prints one page at B, where automatic printing is
    // on; A's screen photo lies byte for byte on the server and shows in B's photo view.
    void bellPrintCodeAndPhotoReachThePartner()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = freshNumber("codes");
        QVERIFY(!number.isEmpty());
        const QString printed = QStringLiteral("Bitte #ausdrucken# Rechnung %1").arg(pid);

        Installation a("A", config.path()), b("B", config.path());
        QVERIFY(a.home.isValid() && b.home.isValid());
        const auto both = [&] { return logs(a, b); };
        // A's screen photo, a picture no scaling would keep byte for byte.
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::white);
        {
            QPainter p(&photo);
            p.fillRect(0, 0, 32, 24, Qt::red);
            p.fillRect(32, 24, 32, 24, Qt::blue);
        }
        QVERIFY(photo.save(a.file("Foto.bmp"), "BMP"));
        const QByteArray photoBytes = talvek::test::readBytes(a.file("Foto.bmp"));
        QVERIFY(!photoBytes.isEmpty());
        {
            QFile option(b.file("druckoption.txt"));
            QVERIFY(option.open(QIODevice::WriteOnly) && option.write("1\r\n") == 3);
        }

        QDeadlineTimer deadline(kExchangeMs);
        QVERIFY2(startBoth(a, Variant::NR, b, Variant::NR, number, deadline), qPrintable(both()));
        // A's n-th upload went well.
        const auto sentOk = [&](int n) {
            const auto sent = a.waitForNth("SENT", QString(), n, deadline);
            return sent && sent->details == QStringLiteral("ok OK");
        };

        // The bell.
        a.command("ring");
        QVERIFY2(sentOk(1), qPrintable(both()));
        QCOMPARE(talvek::test::readBytes(numberFolder(number) + "/Gast.txt"), onServer("#dingdong#"));
        QVERIFY2(b.waitFor("DOORBELL", QString(), deadline), qPrintable(both()));
        QVERIFY2(b.waitFor("BOOK", "#dingdong#", deadline), qPrintable(both()));

        // The print code.
        deadline = QDeadlineTimer(kExchangeMs);
        a.command("send " + printed.toUtf8());
        QVERIFY2(sentOk(2), qPrintable(both()));
        const auto job = b.waitFor("PRINTED", QString(), deadline);
        QVERIFY2(job, qPrintable(both()));
        const QString pdf = talvek::test::pdfText(job->details);
        QVERIFY2(!pdf.isNull(), "pdftotext");
        QCOMPARE(pdf.count(u'\f'), 1); // one page
        QVERIFY2(pdf.contains(printed), qPrintable(pdf));
        // The page begins with the header: the number and the print code.
        const QString header = pdf.trimmed().section(u'\n', 0, 0);
        QVERIFY2(header.contains(QRegularExpression(QRegularExpression::escape(number) + "\\s+#ausdrucken#\\s")),
                 qPrintable(pdf));

        // The photo.
        deadline = QDeadlineTimer(kExchangeMs);
        a.command("photo");
        QVERIFY2(sentOk(3), qPrintable(both()));
        QCOMPARE(talvek::test::readBytes(numberFolder(number) + "/Foto.bmp"), photoBytes);
        b.command("partnerphoto");
        const auto shown = b.waitFor("PHOTO", "ok ", deadline);
        QVERIFY2(shown, qPrintable(both()));
        QCOMPARE(shown->details, QStringLiteral("ok 64x48"));

        // Further polls print and ring no more.
        deadline = QDeadlineTimer(kExchangeMs);
        QVERIFY2(waitForAfter(b, "FETCHED", shown->ms, kPollsAfter, deadline), qPrintable(both()));
        QVERIFY2(a.quit(), qPrintable(both()));
        QVERIFY2(b.quit(), qPrintable(both()));
        QCOMPARE(b.events("PRINTED").size(), 1);
        QCOMPARE(a.events("PRINTED").size(), 0); // A prints nothing automatically
        QCOMPARE(b.count("BOOK", "#dingdong#"), 1);
        QCOMPARE(b.count("NEW", printed), 1);
        for (Installation *i : {&a, &b})
            QVERIFY2(i->events("MSGBOX").isEmpty(), qPrintable(both()));
        removeMessages(number);
    }

    // "&Beenden" while a print is out at a print server that takes the connection and
    // never answers: the program went on meanwhile (a message sent then is sent, read back
    // and spoken), and it ends at once and cleanly, its print worker stopped and waited for.
    void quitWhilePrintIsOut()
    {
        const QString number = freshNumber("druckende");
        QVERIFY(!number.isEmpty());
        BrokenPrintServer silent(BrokenPrintServer::Silent);
        Installation a(
            "A", config.path(),
            {{"CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(silent.port())}, {"TALVEK_E2E_REAL_PRINTER", "1"}});
        QVERIFY(a.home.isValid());
        QDeadlineTimer deadline(kExchangeMs);
        startContact(a, Variant::NR, number);
        QVERIFY2(a.waitFor("READY", number, deadline), qPrintable(a.log()));
        a.command("print");
        QVERIFY2(QTest::qWaitFor([&] { return silent.connections() > 0; }, 20000), qPrintable(a.log()));
        const QString text = QStringLiteral("Gesendet während des Drucks %1").arg(QCoreApplication::applicationPid());
        a.command("send " + text.toUtf8());
        const auto sent = a.waitFor("SENT", QString(), deadline);
        QVERIFY2(sent && sent->details == QStringLiteral("ok OK"), qPrintable(a.log()));
        QVERIFY2(a.waitFor("SPOKEN", text, deadline), qPrintable(a.log()));
        QVERIFY2(a.quit(), qPrintable(a.log()));
        QVERIFY2(a.waitFor("END", "0", deadline), qPrintable(a.log()));
        QVERIFY2(!a.log().contains(QStringLiteral("print worker did not end")), qPrintable(a.log()));
        removeMessages(number);
    }

    // "&Beenden" pressed while sends are on their way, the server's FTP port behind a relay
    // that holds everything meanwhile: asked for while the program connects, while one
    // uploads, and while one waits behind another. Every send still goes in its turn and
    // the program ends after the last. Where the server has gone meanwhile, the texts are
    // kept, and the next start gives them back into the send field, in the order sent.
    void quitWhileSendsAreOnTheirWay_data()
    {
        QTest::addColumn<bool>("duringConnect"); // the sends are asked for while the program connects
        QTest::addColumn<int>("sends");
        QTest::addColumn<int>("serverMode"); // kServerWorks, kServerEnds (the FTP port closes), kServerStalls
        QTest::newRow("while connecting") << true << 2 << kServerWorks;
        QTest::newRow("while sending") << false << 1 << kServerWorks;
        QTest::newRow("while a send waits behind another") << false << 2 << kServerWorks;
        QTest::newRow("while connecting, the server ends") << true << 2 << kServerEnds;
        QTest::newRow("while a send waits, the server ends") << false << 2 << kServerEnds;
        QTest::newRow("while connecting, the server stalls") << true << 2 << kServerStalls;
    }
    void quitWhileSendsAreOnTheirWay()
    {
        QFETCH(bool, duringConnect);
        QFETCH(int, sends);
        QFETCH(int, serverMode);
        const bool serverEnds = serverMode != kServerWorks;
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = freshNumber(QStringLiteral("ende%1%2").arg(int(duringConnect)).arg(sends));
        QVERIFY(!number.isEmpty());
        const QString message = numberFolder(number) + "/Gast.txt";
        QStringList texts;
        for (int i = 0; i < sends; ++i)
            texts << QStringLiteral("Zuletzt gesendet %1 von %2").arg(i + 1).arg(pid);

        auto relay = std::make_unique<TcpRelay>(server.settings.ftpPort);
        QTemporaryDir relayConfig;
        QVERIFY(settingsThrough(*relay, relayConfig));

        QDeadlineTimer deadline(kExchangeMs);
        Installation a("A", relayConfig.path());
        QVERIFY(a.home.isValid());
        if (duringConnect) {
            relay->hold(true);
            a.start(kContactPeer, {QStringLiteral("--address-first"), number});
            QVERIFY2(a.waitFor("CHOSEN", number, deadline), qPrintable(a.log()));
        } else {
            a.start(kContactPeer, {number});
            QVERIFY2(a.waitFor("READY", number, deadline), qPrintable(a.log()));
            relay->hold(true);
        }
        for (const QString &text : texts)
            a.command("send " + text.toUtf8());
        QVERIFY2(a.waitForNth("ENTER", number, sends, deadline), qPrintable(a.log()));
        a.command("quit");
        a.proc.closeWriteChannel();
        QTest::qWait(300); // the end is asked for while everything waits on the relay
        QVERIFY2(a.proc.state() != QProcess::NotRunning, qPrintable(a.log()));
        if (serverMode == kServerEnds)
            relay.reset();
        else if (serverMode == kServerWorks)
            relay->hold(false);
        // (A stalled server: the first send that fails at its time-out ends the rest.)
        QVERIFY2(a.waitFor("END", QString(), deadline), qPrintable(a.log()));
        if (relay)
            relay->hold(false);
        QCOMPARE(a.events("END").last().details, QStringLiteral("0"));
        // The window has gone: no box comes up without it.
        QVERIFY2(a.events("MSGBOX").isEmpty(), qPrintable(a.log()));
        if (!serverEnds) {
            QCOMPARE(a.count("SENT", QStringLiteral("ok OK")), sends);
            QCOMPARE(talvek::test::readBytes(message), onServer(texts.last()));
        } else {
            QCOMPARE(a.count("SENT", QStringLiteral("ok")), 0);
            QVERIFY(!QFileInfo::exists(message));
            // The next start of the program gives the texts back, in the order sent.
            QVERIFY(a.proc.state() == QProcess::NotRunning || a.proc.waitForFinished(10000));
            a.start(kContactPeer, {QStringLiteral("--address-first"), number});
            QVERIFY2(a.waitForNth("CHOSEN", number, duringConnect ? 2 : 1, deadline), qPrintable(a.log()));
            // The texts come back once the background writer has read them, and the start says so.
            QVERIFY2(a.waitFor("SPEAK", QStringLiteral("wieder hinten im Textfeld"), deadline), qPrintable(a.log()));
            a.command("field");
            const auto field = a.waitFor("FIELD", QString(), deadline);
            QVERIFY2(field, qPrintable(a.log()));
            QCOMPARE(field->details, texts.join(u' ') + u' '); // a blank keeps what is typed next apart
            a.command("quit");
            a.proc.closeWriteChannel();
            QVERIFY2(a.waitForNth("END", QString(), 2, deadline), qPrintable(a.log()));
            QVERIFY(!QFileInfo::exists(a.file(QStringLiteral("Talvek-NR nicht gesendet.txt"))));
        }
        removeMessages(number);
    }

    // A Talvek-OT and a Talvek-NR user on one number: each side's own poll reads its own
    // message back from its own folder; the other side never sees it within several polls.
    void talvekOtAndNrUsersNeverMeet()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = freshNumber("ot-nr", {kNrFolder, kOtFolder});
        QVERIFY(!number.isEmpty());
        const QString fromOt = QStringLiteral("Von Talvek-OT an die Nummer %1").arg(pid);
        const QString fromNr = QStringLiteral("Von Talvek-NR an die Nummer %1").arg(pid);

        const QDeadlineTimer deadline(kExchangeMs);
        Installation ot("OT", config.path()), nr("NR", config.path());
        QVERIFY(ot.home.isValid() && nr.home.isValid());
        const auto both = [&] { return logs(ot, nr); };
        QVERIFY2(startBoth(ot, Variant::OT, nr, Variant::NR, number, deadline), qPrintable(both()));

        // Each message, sent and spoken back on its own side.
        qint64 bothUp = 0;
        for (const auto &[peer, text] : {std::pair{&ot, fromOt}, std::pair{&nr, fromNr}}) {
            peer->command("send " + text.toUtf8());
            const auto sent = peer->waitFor("SENT", QString(), deadline);
            QVERIFY2(sent, qPrintable(both()));
            QCOMPARE(sent->details, QStringLiteral("ok OK"));
            QVERIFY2(peer->waitFor("SPEAK", text, deadline), qPrintable(both()));
            bothUp = qMax(bothUp, sent->ms);
        }
        QCOMPARE(talvek::test::readBytes(numberFolder(number, kOtFolder) + "/Gast.txt"), onServer(fromOt));
        QCOMPARE(talvek::test::readBytes(numberFolder(number, kNrFolder) + "/Gast.txt"), onServer(fromNr));

        // Several polls of each reader after both messages were up.
        for (Installation *i : {&ot, &nr})
            QVERIFY2(waitForAfter(*i, "FETCHED", bothUp, kPollsAfter, deadline), qPrintable(both()));
        QVERIFY2(ot.quit(), qPrintable(both()));
        QVERIFY2(nr.quit(), qPrintable(both()));

        for (const QString event : {"FETCHED", "NEW", "SPEAK"}) {
            QVERIFY2(ot.count(event, fromNr) == 0, qPrintable(event + "\n" + both()));
            QVERIFY2(nr.count(event, fromOt) == 0, qPrintable(event + "\n" + both()));
        }
        QCOMPARE(ot.count("SPEAK", fromOt), 1);
        QCOMPARE(nr.count("SPEAK", fromNr), 1);
        removeMessages(number, {kNrFolder, kOtFolder});
    }

    // A talvek user on the category address X and a contact user on the number X: each
    // side's message reaches its own folder (and its own side's reader) but never the
    // other side, within several polls of each reader.
    void talvekAndContactUsersNeverMeet()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString x = freshNumber("4711");
        QVERIFY(!x.isEmpty());
        const QString categoryFolder = emptyAddressFolder(x);
        QVERIFY(!categoryFolder.isEmpty());
        const QString fromTalvek = QStringLiteral("Von talvek an die Gruppe %1").arg(pid);
        const QString fromContact = QStringLiteral("Von Talvek-NR an die Nummer %1").arg(pid);

        const QDeadlineTimer deadline(kExchangeMs);
        Installation receiver("talvek-receiver", config.path()), sender("talvek-sender", config.path());
        Installation contact("contact", config.path());
        QVERIFY(receiver.home.isValid() && sender.home.isValid() && contact.home.isValid());
        const auto all = [&] { return receiver.log() + "\n" + sender.log() + "\n" + contact.log(); };

        receiver.start(kTalvekPeer, {"receiver", x});
        startContact(contact, Variant::NR, x);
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

        for (const QString event : {"NEW", "SPOKEN", "SPEAK"})
            QVERIFY2(receiver.count(event, fromContact) == 0, qPrintable(event + "\n" + all()));
        for (const QString event : {"FETCHED", "NEW", "SPOKEN", "SPEAK"})
            QVERIFY2(contact.count(event, fromTalvek) == 0, qPrintable(event + "\n" + all()));
        QCOMPARE(receiver.count("SPEAK", fromTalvek), 1);
        QCOMPARE(contact.count("SPEAK", fromContact), 1);
        QFile::remove(categoryFolder + "/Gast.txt");
        removeMessages(x);
    }

    // talvek's send unit and Talvek-NR in one program folder, sending at the same moment
    // through a server that answers late: each message reaches its own address whole,
    // though both write the folder's "Gast.txt" before either upload reaches the server.
    void sendsSharingAProgramFolderCarryTheirOwnTexts()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString number = freshNumber("geteilt");
        QVERIFY(!number.isEmpty());
        const QString category = QStringLiteral("talvek/geteilt%1").arg(pid);
        const QString categoryFolder = emptyAddressFolder(category);
        QVERIFY(!categoryFolder.isEmpty());
        const QString fromTalvek = QStringLiteral("Von der Sende-Einheit %1").arg(pid);
        const QString fromContact = QStringLiteral("Von Talvek-NR %1").arg(pid);

        TcpRelay relay(server.settings.ftpPort);
        QTemporaryDir relayConfig;
        QVERIFY(settingsThrough(relay, relayConfig));
        const QDeadlineTimer deadline(kExchangeMs);
        Installation sender("talvek-sender", relayConfig.path());
        QVERIFY(sender.home.isValid());
        Peer contact("contact", sender.home.path(), relayConfig.path());
        const auto both = [&] { return logs(sender, contact); };

        sender.start(kTalvekPeer, {"sender", category, QStringLiteral("Vorab %1").arg(pid)});
        QVERIFY2(sender.waitFor("SENT", QStringLiteral("OK"), deadline), qPrintable(both()));
        startContact(contact, Variant::NR, number);
        QVERIFY2(contact.waitFor("READY", number, deadline), qPrintable(both()));

        relay.hold(true);
        contact.command("send " + fromContact.toUtf8());
        QVERIFY2(contact.waitFor("ENTER", number, deadline), qPrintable(both()));
        QTest::qWait(100);
        sender.command("send " + fromTalvek.toUtf8());
        QVERIFY2(sender.waitForNth("ENTER", category, 2, deadline), qPrintable(both()));
        QTest::qWait(400);
        relay.hold(false);
        const auto contactSent = contact.waitFor("SENT", QString(), deadline);
        QVERIFY2(contactSent, qPrintable(both()));
        QCOMPARE(contactSent->details, QStringLiteral("ok OK"));
        QVERIFY2(sender.waitForNth("SENT", QString(), 2, deadline), qPrintable(both()));
        QCOMPARE(sender.events("SENT").last().details, QStringLiteral("OK"));

        QCOMPARE(talvek::test::readBytes(numberFolder(number) + "/Gast.txt"), onServer(fromContact));
        const QByteArray atCategory = talvek::test::readBytes(categoryFolder + "/Gast.txt");
        QVERIFY2(atCategory.contains(talvek::files::toAnsi(fromTalvek)), atCategory.constData());
        QVERIFY2(!atCategory.contains(talvek::files::toAnsi(fromContact)), atCategory.constData());
        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(contact.quit(), qPrintable(both()));
        QVERIFY2(sender.events("MSGBOX").isEmpty() && contact.events("MSGBOX").isEmpty(), qPrintable(both()));
        QFile::remove(categoryFolder + "/Gast.txt");
        removeMessages(number);
    }

    // talvek's send window closed while its upload waits on the server: the message
    // arrives, and talvek runs on with its hub, as it does when nothing is on its way.
    // talvek's "&ENDE" while an upload hangs on a silent server ends the program; the text
    // on its way and the one waiting behind it are kept for the next start, without a box.
    void talvekSendWindowClosedOrEndedWhileSending()
    {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString category = QStringLiteral("talvek/schliessen%1").arg(pid);
        const QString folder = emptyAddressFolder(category);
        QVERIFY(!folder.isEmpty());
        TcpRelay relay(server.settings.ftpPort);
        QTemporaryDir relayConfig;
        QVERIFY(settingsThrough(relay, relayConfig));
        const QDeadlineTimer deadline(kExchangeMs);
        Installation sender("talvek-sender", relayConfig.path());
        QVERIFY(sender.home.isValid());

        // Closed while sending: the program runs on.
        sender.start(kTalvekPeer, {"sender", category, QStringLiteral("Vorab %1").arg(pid)});
        QVERIFY2(sender.waitFor("SENT", QStringLiteral("OK"), deadline), qPrintable(sender.log()));
        const QString closing = QStringLiteral("Beim Schliessen unterwegs %1").arg(pid);
        relay.hold(true);
        sender.command("send " + closing.toUtf8());
        QVERIFY2(sender.waitForNth("ENTER", category, 2, deadline), qPrintable(sender.log()));
        sender.command("close");
        QVERIFY2(sender.waitFor("CLOSED", QStringLiteral("closed"), deadline), qPrintable(sender.log()));
        relay.hold(false);
        QVERIFY2(sender.waitForNth("SENT", QString(), 2, deadline), qPrintable(sender.log()));
        QVERIFY(talvek::test::readBytes(folder + "/Gast.txt").contains(talvek::files::toAnsi(closing)));
        QTest::qWait(500); // a program that ends by itself has ended by now
        sender.command("alive");
        const auto alive = sender.waitFor("ALIVE", QString(), deadline);
        QVERIFY2(alive, qPrintable(sender.log()));
        QVERIFY2(sender.proc.state() == QProcess::Running && sender.events("END").isEmpty(), qPrintable(sender.log()));

        // The end while an upload hangs and another waits behind it.
        sender.command("connect");
        QVERIFY2(sender.waitFor("CONNECTED", QString(), deadline), qPrintable(sender.log()));
        const QString hanging = QStringLiteral("Haengt beim Ende %1").arg(pid);
        const QString waiting = QStringLiteral("Wartet beim Ende %1").arg(pid);
        relay.hold(true);
        sender.command("send " + hanging.toUtf8());
        QVERIFY2(sender.waitForNth("ENTER", category, 3, deadline), qPrintable(sender.log()));
        sender.command("send " + waiting.toUtf8());
        QVERIFY2(sender.waitForNth("ENTER", category, 4, deadline), qPrintable(sender.log()));
        sender.command("ende");
        QVERIFY2(sender.waitFor("END", QString(), deadline), qPrintable(sender.log()));
        QCOMPARE(sender.events("END").last().details, QStringLiteral("0"));
        QVERIFY2(sender.events("MSGBOX").isEmpty(), qPrintable(sender.log()));
        relay.hold(false);
        const QByteArray kept = talvek::test::readBytes(sender.file(QStringLiteral("talvek nicht gesendet.txt")));
        QVERIFY2(kept.contains(hanging.toUtf8()) && kept.contains(waiting.toUtf8()), kept.constData());
        QVERIFY(!talvek::test::readBytes(folder + "/Gast.txt").contains(talvek::files::toAnsi(hanging)));
        QFile::remove(folder + "/Gast.txt");
    }
};

QTEST_MAIN(TestE2eContact)
#include "test_e2e_contact.moc"

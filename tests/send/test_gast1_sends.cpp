// The send window's doorbell, link and photo sends and its clipboard pictures against the
// local message server, texts that did not go coming back into their fields, and the
// address box's drop-down height.

#include "tests/support/SendWindow.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ServerWindowTest.h"
#include "LocalServer.h"
#include "TcpRelay.h"
#include "common/GiveBack.h"
#include "common/HelpSink.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "net/ServerSettings.h"
#include "receive/DropHeight.h"
#include "receive/vergleich.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "common/Helpers.h"
#include "shell/hilfe1.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <utility>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::send;
using talvek::test::writeRaw;
using talvek::testing::LocalServer;

namespace {

QByteArray readAll(const QString &path) { return test::readBytes(path); }

// A real picture in BMP format whose bytes include CR LF pairs and lone LFs, so a text
// transfer would change them.
QByteArray bmpBytes()
{
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(13, 10, (x * y) & 0xff));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return out;
}

// A close as the user or the window system makes it (a spontaneous close event).
void closeAsUser(QWidget *w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

// The hint window as the window uses it: every sentence shown, and kSpoken after one when
// it is spoken.
class SaidSentences : public common::HelpSink {
public:
    static inline const QString kSpoken = QStringLiteral("<gesprochen>");
    void show(const QString &sentence) override { log << sentence; }
    void speak() override { log << kSpoken; }
    // The sentences that begin with start, and those of them that were spoken at once.
    QStringList shown(const QString &start) const
    {
        QStringList out;
        for (const QString &s : log)
            if (s.startsWith(start))
                out << s;
        return out;
    }
    QStringList spoken(const QString &start) const
    {
        QStringList out;
        for (qsizetype i = 0; i + 1 < log.size(); ++i)
            if (log.at(i).startsWith(start) && log.at(i + 1) == kSpoken)
                out << log.at(i);
        return out;
    }
    QStringList log;
};

// Message boxes answered as the test dialogs answer them, the user typing on while the
// first one is open (the keys reach the field, as they do once the box passes them on).
class TypingWhileBoxOpen : public Dialogs {
public:
    explicit TypingWhileBoxOpen(Dialogs &answers) : m_answers(answers) {}
    std::function<void()> whileOpen; // once, at the next box
    MsgResult messageBox(const MsgBoxRequest &r) override
    {
        if (auto typing = std::exchange(whileOpen, {}))
            typing();
        return m_answers.messageBox(r);
    }
    QString fileName(const FileDialogRequest &r) override { return m_answers.fileName(r); }
    QString inputBox(const InputBoxRequest &r) override { return m_answers.inputBox(r); }
    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override { return m_answers.pageSetup(r); }

private:
    Dialogs &m_answers;
};

} // namespace

class TestGast1Sends : public talvek::test::ServerWindowTest {
    Q_OBJECT

    QString freshAddress(const QString &stem) { return server.freshAddress(QStringLiteral("test-gast1-sends"), stem); }
    QString onServer(const QString &address, const QString &name) const { return server.onServer(address, name); }
    Gast1 &connected(const QString &address) { return test::connectedSendWindow(address); }
    // Starts tests/send/refusing_ftp.py on the server's root, refusing every rename (so no
    // upload can take its name); its port, 0 on failure.
    int startRefusingFtp(QProcess &ftp)
    {
        ftp.start("/usr/bin/python3",
                  {TALVEK_REFUSING_FTP, server.root, server.settings.user, server.settings.password, "all"});
        if (!ftp.waitForStarted() || !ftp.waitForReadyRead(10000))
            return 0;
        return ftp.readLine().trimmed().toInt();
    }

private slots:
    void initTestCase() { startServer(); }
    void init()
    {
        if (!startWindowTest())
            return;
        QVERIFY(test::emptyRoleFiles());
        QFile::remove(files::programFile("Foto.bmp"));
    }
    void cleanup() { endWindowTest(); }

    // A changed doorbell word: the code is "#" + word + "#" whatever its length, the word box
    // is back at "dingdong" afterwards, and the next ring is the plain doorbell again.
    void doorbellWordChanged_data()
    {
        QTest::addColumn<QString>("word");
        QTest::newRow("empty") << QString();
        QTest::newRow("500 characters") << QString(500, u'a');
    }
    void doorbellWordChanged()
    {
        QFETCH(QString, word);
        const QString address = freshAddress("klingel-wort");
        Gast1 &w = connected(address);
        w.Text3->setText(word);
        QVERIFY(w.KL1->press());
        QCOMPARE(readAll(onServer(address, "Gast.txt")), ('#' + word + "#\n").toLatin1());
        QCOMPARE(w.Text3->text(), QStringLiteral("dingdong"));
        QVERIFY(w.KL1->press());
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("#dingdong#\n"));
    }

    // The link send: the text alone, without the voice pattern; an empty field sends
    // nothing (no empty message over the last one); the next Enter writes the voice pattern
    // first again.
    void linkSend()
    {
        const QString address = freshAddress("link");
        Gast1 &w = connected(address);
        w.TextS->setText(QStringLiteral("www.example.org"));
        w.URLsenden->trigger();
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("www.example.org\n"));
        QCOMPARE(w.TextS->text(), QString());
        w.URLsenden->trigger();
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("www.example.org\n"));
        QCOMPARE(w.outgoingMark(), QStringLiteral("Gast.txt"));
        w.TextS->setText(QStringLiteral("Hallo"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), (Gast1::kDefaultVoicePattern + "\nHallo\n").toLatin1());
    }

    // A "Gast.txt" that cannot be written: the message, and the old file is not sent as the link.
    void linkSendWriteProtected()
    {
        const QString address = freshAddress("link-ro");
        Gast1 &w = connected(address);
        const QString path = files::programFile("Gast.txt");
        QVERIFY(writeRaw(path, "alte Nachricht\r\n"));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        w.TextS->setText(QStringLiteral("www.example.org"));
        w.URLsenden->trigger();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(boxes(), QStringList({Gast1::writeProtectedMessage("Gast.txt")}));
        QCOMPARE(w.Label9->caption(), QStringLiteral("Fehler"));
        QVERIFY(!QFile::exists(onServer(address, "Gast.txt")));
        QCOMPARE(w.TextS->text(), QStringLiteral("www.example.org"));
    }

    // The photo send while User 2 is current: the bytes arrive unchanged; 7000 ms later
    // (virtual) the window is in the Gast role with "OK".
    void photoSendFromUser2()
    {
        const QString address = freshAddress("foto");
        Gast1 &w = connected(address);
        QVERIFY(w.user2->press());
        const QByteArray bytes = bmpBytes();
        QVERIFY(bytes.contains('\n'));
        QVERIFY(writeRaw(files::programFile("Foto.bmp"), bytes));
        QVERIFY(w.Fot1->press());
        QCOMPARE(readAll(onServer(address, "Foto.bmp")), bytes);
        QCOMPARE(w.Label9->caption(), Gast1::kPhotoSending);
        QCOMPARE(w.outgoingMark(), QStringLiteral("Foto.bmp"));
        QCOMPARE(w.currentRole(), SenderRole::User2);
        m_env->clock.clock.advance(Gast1::kPhotoBackToGastMs - 1);
        QCOMPARE(w.currentRole(), SenderRole::User2);
        m_env->clock.clock.advance(1);
        QCOMPARE(w.currentRole(), SenderRole::Gast);
        QCOMPARE(w.Label9->caption(), QStringLiteral("OK"));
        QVERIFY(!w.GastM->isEnabled());
        QVERIFY(w.KL1->visibleFlag());
        QCOMPARE(w.outgoingMark(), QStringLiteral("Gast.txt"));
    }

    // No photo to send: missing, empty, not a picture. The failure is shown, nothing goes
    // out, and no "OK" follows.
    void photoNotSendable_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << false << QByteArray();
        QTest::newRow("0 bytes") << true << QByteArray();
        QTest::newRow("not a picture") << true << QByteArray("Hallo, kein Bild\r\n");
    }
    void photoNotSendable()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        const QString address = freshAddress("foto-fehlt");
        Gast1 &w = connected(address);
        if (exists)
            QVERIFY(writeRaw(files::programFile("Foto.bmp"), content));
        QVERIFY(w.Fot1->press());
        QVERIFY(!QFile::exists(onServer(address, "Foto.bmp")));
        QCOMPARE(boxes(), QStringList({Gast1::kPhotoMissing}));
        QVERIFY(w.Label9->caption() != Gast1::kPhotoSending);
        m_env->clock.clock.advance(Gast1::kPhotoBackToGastMs);
        QVERIFY(w.Label9->caption() != QStringLiteral("OK"));
    }

    // A 40 MB picture goes out whole.
    void largePhoto()
    {
        const QString address = freshAddress("foto-gross");
        Gast1 &w = connected(address);
        QByteArray bytes = bmpBytes();
        bytes.append(QByteArray(40 * 1024 * 1024 - bytes.size(), '\n'));
        QVERIFY(writeRaw(files::programFile("Foto.bmp"), bytes));
        QVERIFY(w.Fot1->press());
        QCOMPARE(QFileInfo(onServer(address, "Foto.bmp")).size(), qint64(bytes.size()));
        QVERIFY(readAll(onServer(address, "Foto.bmp")) == bytes);
    }

    // A clipboard text with ".." through each picture: only that picture's role sends it.
    void pasteSendsOnlyItsRole_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("file");
        QTest::newRow("ImageG") << 0 << "Gast.txt";
        QTest::newRow("Image1") << 1 << "user1.txt";
        QTest::newRow("Image2") << 2 << "user2.txt";
    }
    void pasteSendsOnlyItsRole()
    {
        QFETCH(int, which);
        QFETCH(QString, file);
        const QString address = freshAddress("paste");
        Gast1 &w = connected(address);
        w.TextS->setText(QStringLiteral("g"));
        QGuiApplication::clipboard()->setText(QStringLiteral("Aus der Ablage.."));
        Image *pictures[] = {w.ImageG, w.Image1, w.Image2};
        QTest::mouseClick(pictures[which], Qt::LeftButton);
        const QStringList sent = QDir(server.webRoot + "/z/" + address).entryList(QDir::Files);
        QCOMPARE(sent, QStringList({file}));
        QVERIFY(readAll(onServer(address, file)).contains("Aus der Ablage.."));
        QCOMPARE(w.Text4->text(), QStringLiteral("Aus der Ablage..")); // the network field takes it too
    }

    // Two quick sends, the second asked for while the first is on its way (its text taken
    // at once, the field free for what the user types next): against a server that answers,
    // one that stalls, one that has gone, one that refuses the upload, and sends refused
    // before any server call. What did not go comes back into the field it was typed in,
    // whole, in the order sent, behind what was typed since, each said in the hint window
    // and spoken; a text with ".." is not sent again by coming back. The boxes say what they
    // said before.
    void quickSendsGiveBackWhatDidNotGo_data()
    {
        // answers, stalls (then answers), stalls for good, gone (the FTP server stopped
        // after "Kontakt"), none (no session), refuses (every rename), no address,
        // write-protected (the role file)
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("path");  // enter, dots ("..") or link in TextS; user1 (Enter), user2 (alsu2s)
        QTest::addColumn<QString>("since"); // typed into the field while the sends wait
        QTest::newRow("answers, Enter") << "answers" << "enter" << "";
        QTest::newRow("answers, User 2 by another unit, typed since") << "answers" << "user2" << "Neu";
        QTest::newRow("stalls then answers, typed since") << "stalls" << "enter" << "Neu";
        QTest::newRow("gone, Enter") << "gone" << "enter" << "";
        QTest::newRow("gone, '..', typed since") << "gone" << "dots" << "Neu";
        QTest::newRow("gone, link") << "gone" << "link" << "";
        QTest::newRow("stalls for good, User 1, typed since") << "stalls for good" << "user1" << "Neu";
        QTest::newRow("no session, User 2") << "none" << "user2" << "";
        QTest::newRow("refuses the upload, Enter, typed since") << "refuses" << "enter" << "Neu";
        QTest::newRow("no address, '..'") << "no address" << "dots" << "";
        QTest::newRow("role file write-protected, User 2, typed since") << "write-protected" << "user2" << "Neu";
    }
    void quickSendsGiveBackWhatDidNotGo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(QString, since);
        const bool goes = kind == "answers" || kind == "stalls";
        const QString address = freshAddress("zurueck");

        std::unique_ptr<test::TcpRelay> relay;
        QProcess refusing;
        struct Ended {
            QProcess &ftp;
            ~Ended()
            {
                ftp.closeWriteChannel(); // it serves until its input ends
                if (ftp.state() != QProcess::NotRunning && !ftp.waitForFinished(5000))
                    ftp.kill();
            }
        } ended{refusing};
        net::ServerSettings settings = server.settings;
        if (kind.startsWith("stalls") || kind == "gone") {
            relay = std::make_unique<test::TcpRelay>(settings.ftpPort);
            settings.ftpPort = relay->port();
        } else if (kind == "refuses") {
            settings.ftpPort = startRefusingFtp(refusing);
            QVERIFY(settings.ftpPort > 0);
        } else if (kind == "none") {
            settings.ftpPort = testing::deadPort();
        }
        Gast1 &w = form<Gast1>();
        w.session().setSettings(settings);
        w.session().setOptions({3000, 5000}); // also what a stalled server costs
        w.Combo2->setText(kind == "no address" ? QString() : address);
        w.kontakt->press();
        QCOMPARE(w.session().isOpen(), kind != "none");

        // The send path: the field it is typed in, the file it writes, how it is sent.
        TextBox *field = path == "user1" ? w.Text6 : path == "user2" ? w.Text7 : w.TextS;
        const QString file = path == "user1" ? "user1.txt" : path == "user2" ? "user2.txt" : "Gast.txt";
        const auto send = [&](const QString &text) {
            field->setText(text); // with "..": sent by this alone
            if (path == "enter" || path == "user1")
                QTest::keyClick(field, Qt::Key_Return);
            else if (path == "user2")
                w.alsu2s->press();
            else if (path == "link")
                w.URLsenden->trigger();
        };
        const auto fileOf = [&](const QString &text) {
            return files::toAnsi((path == "link" ? QString() : Gast1::kDefaultVoicePattern + "\r\n") + text + "\r\n");
        };
        const QString dots = path == "dots" ? QStringLiteral("..") : QString();
        const QStringList texts{"Einheit drei" + dots, "Einheit vier" + dots};

        const QString local = files::programFile(file);
        if (kind == "write-protected") {
            QVERIFY(writeRaw(local, "alt\r\n"));
            QVERIFY(QFile::setPermissions(local, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        struct Writable {
            QString path;
            ~Writable() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); }
        } writable{local};
        if (kind == "gone")
            relay.reset(); // the FTP server stops: its port is closed
        if (kind.startsWith("stalls"))
            relay->hold(true);

        QList<QByteArray> arrived;
        QObject row; // the row's connections and posted calls go with it
        connect(&w.session(), &FtpSession::uploadFinished, &row, [&](bool ok) {
            if (ok)
                arrived << readAll(onServer(address, file));
        });
        m_env->dialogs.d.boxes.clear();
        SaidSentences said;
        SeamInstall<common::HelpSink> saidHere{&said};
        TypingWhileBoxOpen dialogs(m_env->dialogs.d);
        SeamInstall<Dialogs> dialogsHere{&dialogs};

        // The second send is asked for at the first moment the first one lets the user in
        // while it runs: a turn of the event loop, or a box it shows.
        bool firstEnded = false, asked = false, waited = false;
        const auto second = [&] {
            if (firstEnded || asked || !w.isSending())
                return false;
            asked = true;
            send(texts.at(1)); // returns at once: the send waits its turn
            waited = w.isSending() && field->text().isEmpty();
            QTest::keyClicks(field, since);
            if (kind == "stalls")
                relay->hold(false);
            return true;
        };
        std::function<void()> atTurn = [&] {
            if (!firstEnded && !asked && !second())
                QMetaObject::invokeMethod(&row, atTurn, Qt::QueuedConnection);
        };
        QMetaObject::invokeMethod(&row, atTurn, Qt::QueuedConnection);
        dialogs.whileOpen = [&] { second(); };
        send(texts.at(0)); // returns when both sends have had their turn
        firstEnded = true;
        QVERIFY(asked);
        QVERIFY(waited);
        QVERIFY(!w.isSending());

        if (goes) {
            QCOMPARE(arrived, QList<QByteArray>({LocalServer::storedAsText(fileOf(texts.at(0))),
                                                 LocalServer::storedAsText(fileOf(texts.at(1)))}));
        } else {
            QCOMPARE(arrived, QList<QByteArray>());
            QVERIFY(!QFile::exists(onServer(address, file)));
        }
        const QStringList back = goes ? QStringList() : texts;
        QCOMPARE(field->text(), ((since.isEmpty() ? QStringList() : QStringList{since}) + back).join(u' '));
        // The cursor stays where the user writes: behind what was typed since, or behind the
        // text that came back into the empty field.
        QCOMPARE(field->cursorPosition(), since.isEmpty() && !back.isEmpty() ? back.first().size() : since.size());
        QStringList told;
        for (const QString &text : back)
            told << common::kGivenBack + text;
        QCOMPARE(said.shown(common::kGivenBack), told);
        QCOMPARE(said.spoken(common::kGivenBack), told);

        if (kind == "write-protected")
            QCOMPARE(readAll(local), QByteArray("alt\r\n"));
        else // each send wrote the file in its turn
            QCOMPARE(readAll(local), fileOf(texts.at(1)));
        const QStringList known{ftptext::kNoContact, ftptext::kUploadError, Gast1::writeProtectedMessage(file)};
        QCOMPARE(boxes().isEmpty(), goes);
        for (const QString &box : boxes())
            QVERIFY2(known.contains(box), qPrintable(box));
    }

    // Every close path with a cue plays "Tschuess", brings up the central unit and unloads
    // the window; the close box does the same without the cue.
    void closePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("cue");
        QTest::newRow("X") << "X" << true;
        QTest::newRow("Esc") << "Esc" << true;
        QTest::newRow("Beenden") << "Beenden" << true;
        QTest::newRow("close box") << "box" << false;
    }
    void closePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, cue);
        Gast1 &w = show<Gast1>();
        QVERIFY(!isLoaded<receive::vergleich>() || !form<receive::vergleich>().isVisible());
        if (path == "X")
            QVERIFY(w.beende3->press());
        else if (path == "Esc")
            QTest::keyClick(w.TextS, Qt::Key_Escape);
        else if (path == "Beenden")
            w.beenden->trigger();
        else
            closeAsUser(&w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!isLoaded<Gast1>());
        QVERIFY(form<receive::vergleich>().isVisible());
        QCOMPARE(m_env->sound.player.played.size(), cue ? 1 : 0);
        if (cue)
            QVERIFY(m_env->sound.player.played.last().endsWith("/Sounds/Tschuess.wav"));
    }

    // Ticking and unticking the box: topmost on and off with their cues, the window stays put.
    void alwaysOnTop()
    {
        Gast1 &w = show<Gast1>();
        const QPoint at = w.pos();
        w.Check2->setValue(1);
        w.Check2->setValue(0);
        QCOMPARE(m_env->windowOps.ops.topmostCalls.size(), 2);
        QCOMPARE(m_env->windowOps.ops.topmostCalls[0].state, -1);
        QCOMPARE(m_env->windowOps.ops.topmostCalls[1].state, 0);
        QCOMPARE(m_env->sound.player.played.size(), 2);
        QVERIFY(m_env->sound.player.played[0].endsWith("/Sounds/Vordergrund.wav"));
        QVERIFY(m_env->sound.player.played[1].endsWith("/Sounds/Hintergrund.wav"));
        QCOMPARE(w.pos(), at);
    }

    // F12 keeps the pointer on the top panel, F10 frees it; F1 brings the help window; F3
    // with no speech element to click does nothing visible.
    void functionKeys()
    {
        Gast1 &w = show<Gast1>();
        QTest::keyClick(w.TextS, Qt::Key_F12);
        QVERIFY(common::CursorConfinedBy(&w));
        QTest::keyClick(w.TextS, Qt::Key_F10);
        QVERIFY(!common::CursorConfinedBy(&w));
        QTest::keyClick(w.TextS, Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());
        QTest::keyClick(w.TextS, Qt::Key_F3);
        QVERIFY(isLoaded<Gast1>());
    }

    // At most 700 pixels and at most half the screen.
    void dropHeight()
    {
        QCOMPARE(receive::comboDropHeight(1024, Gast1::kWantedDropHeightPx), 512);
        QCOMPARE(receive::comboDropHeight(1600, Gast1::kWantedDropHeightPx), 700);
        // The window's address box got the height for the screen it is on.
        Gast1 &w = form<Gast1>();
        QCOMPARE(w.comb1->caption(), QStringLiteral("700"));
        const int screen = w.Combo2->screen()->geometry().height();
        QCOMPARE(w.Combo2->dropDownHeight(), receive::comboDropHeight(screen, 700));
    }
};

QTEST_MAIN(TestGast1Sends)
#include "test_gast1_sends.moc"

// The doorbell window Klingel1 and the doorbell check of channel 1, on the virtual clock;
// the check also against the real local message server.

#include "tests/support/FileBytes.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/WindowTestEnv.h"
#include "LocalServer.h"
#include "UnitServer.h"
#include "clock/TestClock.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/TestDialogs.h"
#include "net/AsyncFetch.h"
#include "net/ServerSettings.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "receive/Doorbell.h"
#include "receive/Klingel1.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <utility>

#include <memory>

using namespace talvek;
using namespace talvek::receive;

namespace {

const QString kAlert = QStringLiteral("Achtung ein Gast hat geklingelt !");

// Sound cues with the virtual time they were asked for.
struct TimedSound : desktop::SoundPlayer {
    QList<qint64> at;
    QStringList paths;
    void play(const QString &path) override
    {
        at << talvek::clock().now();
        paths << path;
    }
    void stop() override {}
};

// Message boxes with their time and whether the doorbell window was shown at that moment.
struct TimedDialogs : forms::TestDialogs {
    QList<qint64> at;
    QList<bool> windowShown;
    std::function<void()> whileUp; // runs while a box is up, as other events would
    forms::MsgResult messageBox(const forms::MsgBoxRequest &r) override
    {
        at << talvek::clock().now();
        windowShown << (forms::isLoaded<Klingel1>() && forms::form<Klingel1>().isVisible());
        if (auto hook = std::exchange(whileUp, nullptr))
            hook();
        return TestDialogs::messageBox(r);
    }
};

QByteArray fileBytes(const QString &path) { return talvek::test::readBytes(path, "<missing>"); }

Klingel1 *openWindow() { return forms::isLoaded<Klingel1>() ? &forms::form<Klingel1>() : nullptr; }

const QByteArray kMode0 = "True\r\nFalse\r\nFalse\r\n";
const QByteArray kMode1 = "False\r\nTrue\r\nFalse\r\n";
const QByteArray kMode2 = "False\r\nFalse\r\nTrue\r\n";

} // namespace

class TestDoorbell : public QObject, test::UnitServer {
    Q_OBJECT
    // Every seam's test double; the sound cues and message boxes are this test's own,
    // with their virtual times.
    struct Env : test::WindowTestEnv {
        TimedSound timedSound;
        TimedDialogs timedDialogs;
        SeamInstall<desktop::SoundPlayer> soundInstalled{&timedSound};
        SeamInstall<forms::Dialogs> dialogsInstalled{&timedDialogs};
    };
    std::unique_ptr<Env> env;
    QString address;

    TestClock &vclock() { return env->clock.clock; }
    TimedSound &sound() { return env->timedSound; }
    TimedDialogs &dialogs() { return env->timedDialogs; }
    QString kling() const { return QDir(env->folder()).filePath("Kling"); }
    void setKling(const QByteArray &bytes) { QVERIFY(talvek::test::writeRaw(kling(), bytes)); }
    QString gastCue() const { return QDir(env->folder()).filePath("Sounds/Gast.wav"); }

    // Channel 1 polling this test's folder on the local server, with its doorbell check.
    struct Receiver {
        std::unique_ptr<Channel> channel;
        std::unique_ptr<DoorbellCheck> check;
    };
    Receiver receiver()
    {
        Receiver r;
        r.channel = std::make_unique<Channel>(channelSpec(1));
        r.channel->setUrl(net::messageUrl(server.settings, net::kTalvekReadFolder, address, "Gast.txt"));
        r.check = std::make_unique<DoorbellCheck>(r.channel.get(), doorbellCode());
        return r;
    }
    void message(const QByteArray &bytes) { QVERIFY(server.put("z/" + address + "/Gast.txt", bytes)); }

private slots:
    void initTestCase() { findServer(); }

    void init()
    {
        env = std::make_unique<Env>();
        QCOMPARE(env->error(), QString());
        // each poll's answer is in before the next tick runs
        test::answerEachTick(vclock());
        QVERIFY(QFileInfo::exists(gastCue()));
        address = QStringLiteral("test-doorbell/%1").arg(QTest::currentTestFunction());
    }

    void cleanup()
    {
        forms::destroyAllForms();
        vclock().yieldEvents();
        QFile(kling()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        env.reset();
    }

    // ---- the window ----

    // How Kling sets the way of ringing; the window opens, is left open for 16 s and
    // closed with "&OK"; nothing rings afterwards.
    void ringModes_data()
    {
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<qint64>>("rings");

        const QList<qint64> repeated{5000, 10000, 15000};
        const QList<qint64> once{1000};
        QTest::newRow("no Kling: repeated") << false << QByteArray() << 1 << repeated;
        QTest::newRow("message box") << true << kMode0 << 0 << QList<qint64>{};
        QTest::newRow("repeated") << true << kMode1 << 1 << repeated;
        QTest::newRow("single ring") << true << kMode2 << 2 << once;
        QTest::newRow("all False: none set, message box") << true << QByteArray("False\r\nFalse\r\nFalse\r\n") << 0
                                                         << QList<qint64>{};
        QTest::newRow("other words leave the buttons") << true << QByteArray("Ja\r\nNein\r\n1\r\n") << 1 << repeated;
        QTest::newRow("other words, then True") << true << QByteArray("Ja\r\nEin\r\nTrue\r\n") << 2 << once;
        QTest::newRow("empty file") << true << QByteArray() << 1 << repeated;
        QTest::newRow("short: True") << true << QByteArray("True\r\n") << 0 << QList<qint64>{};
        QTest::newRow("short: False, True") << true << QByteArray("False\r\nTrue\r\n") << 1 << repeated;
        QTest::newRow("LF line ends, no last line end") << true << QByteArray("False\nFalse\nTrue") << 2 << once;
    }
    void ringModes()
    {
        QFETCH(bool, hasFile);
        QFETCH(QByteArray, file);
        QFETCH(int, mode);
        QFETCH(QList<qint64>, rings);
        if (hasFile)
            setKling(file);

        Klingel1 &k = showKlingel1();
        QVERIFY(k.isVisible());
        QCOMPARE(k.mode(), mode);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(k.Option1[i]->value(), i == mode && !(mode == 0 && file.startsWith("False")));
        if (mode == 0) {
            // the box comes first, before the window is shown
            QCOMPARE(dialogs().boxes.size(), 1);
            QCOMPARE(dialogs().boxes[0].text, kAlert);
            QCOMPARE(dialogs().boxes[0].buttons, forms::MsgButtons::OK);
            QCOMPARE(dialogs().windowShown, QList<bool>{false});
        } else {
            QVERIFY(dialogs().boxes.isEmpty());
        }

        vclock().advance(16000);
        QCOMPARE(sound().at, rings);
        for (const QString &p : sound().paths)
            QCOMPARE(p, gastCue());
        QVERIFY(k.Command2->press());
        QVERIFY(!forms::isLoaded<Klingel1>());
        vclock().advance(30000);
        QCOMPARE(sound().at, rings);
        // reading never writes
        QCOMPARE(fileBytes(kling()), hasFile ? file : QByteArray("<missing>"));
        QCOMPARE(dialogs().boxes.size(), mode == 0 ? 1 : 0);
    }

    // "Klingel Ton Aus" while the ring repeats: the ring stops, Kling holds the choice, and
    // the next ring shows the message box.
    void chooseMessageBoxDuringRepeatedRing()
    {
        Klingel1 &k = showKlingel1();
        vclock().advance(7000);
        QCOMPARE(sound().at, QList<qint64>{5000});
        QTest::mouseClick(k.Option1[0], Qt::LeftButton);
        QVERIFY(k.Option1[0]->value());
        QCOMPARE(fileBytes(kling()), kMode0);
        vclock().advance(30000);
        QCOMPARE(sound().at, QList<qint64>{5000});
        QVERIFY(dialogs().boxes.isEmpty()); // the choice does not ring now
        QVERIFY(k.isVisible());
        k.Command2->press();

        showKlingel1();
        QCOMPARE(dialogs().boxes.size(), 1);
        vclock().advance(30000);
        QCOMPARE(sound().at, QList<qint64>{5000});
    }

    // Every choice writes the three buttons, in order, as "True"/"False" with CR LF.
    void choiceWritesKling()
    {
        Klingel1 &k = showKlingel1();
        const QList<QByteArray> expected{kMode0, kMode1, kMode2};
        for (int i : {2, 0, 1}) {
            k.Option1[i]->setValue(true);
            QCOMPARE(fileBytes(kling()), expected[i]);
            QCOMPARE(k.mode(), i);
        }
    }

    // A write-protected Kling is not reported; the choice lasts as long as the window.
    void writeProtectedKling()
    {
        setKling(kMode1);
        QVERIFY(QFile(kling()).setPermissions(QFile::ReadOwner | QFile::ReadUser));
        Klingel1 &k = showKlingel1();
        vclock().advance(6000);
        k.Option1[0]->setValue(true);
        QVERIFY(dialogs().boxes.isEmpty());
        QCOMPARE(fileBytes(kling()), kMode1);
        vclock().advance(20000);
        QCOMPARE(sound().at, QList<qint64>{5000}); // the repeated ring stopped all the same
        k.Command2->press();

        const qint64 reopened = vclock().now();
        showKlingel1();
        QVERIFY(dialogs().boxes.isEmpty());
        vclock().advance(5000);
        QCOMPARE(sound().at, (QList<qint64>{5000, reopened + 5000}));
    }

    // A second ring while the window is open only brings it to the front.
    void secondRingWhileOpen_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<qint64>>("rings");
        QTest::newRow("message box") << kMode0 << QList<qint64>{};
        QTest::newRow("repeated") << kMode1 << QList<qint64>{5000, 10000, 15000};
        QTest::newRow("single") << kMode2 << QList<qint64>{1000};
    }
    void secondRingWhileOpen()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<qint64>, rings);
        setKling(file);
        Klingel1 *first = &showKlingel1();
        const int boxes = dialogs().boxes.size();
        vclock().advance(2500);
        first->hide();
        auto &raised = env->windowOps.ops.topmostCalls;
        raised.clear();
        QCOMPARE(&showKlingel1(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(raised.size(), 1); // to the front, not kept on top
        QCOMPARE(raised[0].window.data(), first);
        QCOMPARE(raised[0].state, 1);
        QCOMPARE(dialogs().boxes.size(), boxes);
        vclock().advance(16000 - 2500);
        QCOMPARE(sound().at, rings);
    }

    // A second doorbell while the first one's message box is up: no second box, and the
    // window still waits for the box before it shows.
    void secondRingDuringMessageBox()
    {
        setKling(kMode0);
        bool shownDuringBox = true;
        dialogs().whileUp = [&] {
            showKlingel1();
            shownDuringBox = openWindow()->isVisible();
        };
        Klingel1 &k = showKlingel1();
        QVERIFY(!shownDuringBox);
        QVERIFY(k.isVisible());
        QCOMPARE(dialogs().boxes.size(), 1);
        vclock().advance(16000);
        QVERIFY(sound().at.isEmpty());
    }

    // The alert text blinks, the clock shows the time of the ring, the close box ends it.
    void blinkClockAndClose()
    {
        Klingel1 &k = showKlingel1();
        QCOMPARE(k.caption(), kAlert);
        QVERIFY(k.windowFlags() & Qt::Tool); // not in the task bar
        QVERIFY(!(k.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(k.Label1->caption(), kAlert);
        QCOMPARE(k.Label2->caption(), QString("Kanal 1"));
        QCOMPARE(k.Command2->caption(), QString("&OK"));
        QCOMPARE((QStringList{k.Option1[0]->caption(), k.Option1[1]->caption(), k.Option1[2]->caption()}),
                 (QStringList{"Klingel Ton Aus", "Klingel Intervall Ein", "Klingel Intervall Aus"}));
        const QRegularExpression hms("^\\d\\d:\\d\\d:\\d\\d$");
        QVERIFY2(hms.match(k.Label3->caption()).hasMatch(), qPrintable(k.Label3->caption()));

        const QColor yellow(0xFF, 0xFF, 0x80), white(Qt::white);
        auto colour = [&] { return k.Label1->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(), white);
        QList<QColor> seen;
        for (int s = 0; s < 4; ++s) {
            vclock().advance(1000);
            seen << colour();
        }
        QCOMPARE(seen, (QList<QColor>{yellow, white, yellow, white}));
        QTest::mouseClick(k.Label1, Qt::LeftButton);
        QCOMPARE(colour(), yellow);
        k.Label3->setCaption("Uhr");
        QTest::mouseClick(k.Label3, Qt::LeftButton);
        QVERIFY(hms.match(k.Label3->caption()).hasMatch());

        QVERIFY(k.close()); // the close box
        QVERIFY(!forms::isLoaded<Klingel1>());
        vclock().advance(30000);
        QCOMPARE(sound().at, QList<qint64>{}); // closed before the first ring at 5000
        QCOMPARE(vclock().armedCount(), 0);
    }

    // ---- the doorbell check ----

    // Without a server: the compare button's path. An unchanged compare cancels a pending
    // check; a later new text re-arms it and the compare list decides.
    void checkArmsAndCancels()
    {
        Channel ch(channelSpec(1));
        DoorbellCheck check(&ch);
        int rang = 0;
        check.setAction([&] { ++rang; });

        ch.setText("#dingdong#\n");
        ch.compare(); // new, announced once stored
        QVERIFY(test::settleFetches());
        QVERIFY(check.isPending());
        vclock().advance(1000);
        ch.compare(); // unchanged
        QVERIFY(!check.isPending());
        vclock().advance(5000);
        QCOMPARE(rang, 0);

        ch.setText("Hallo");
        ch.compare();
        QVERIFY(test::settleFetches());
        vclock().advance(1000);
        ch.setText("#DingDong#\n");
        ch.compare(); // new again: counts 2000 ms from its store
        QVERIFY(test::settleFetches());
        vclock().advance(1999);
        QCOMPARE(rang, 0);
        vclock().advance(1);
        QCOMPARE(rang, 1);
        QVERIFY(!check.isPending());
        vclock().advance(10000);
        QCOMPARE(rang, 1);
    }

    // The real server: the message placed for channel 1 rings 2000 ms after the first poll
    // stored it, in the way Kling chooses, or not at all.
    void serverDoorbell_data()
    {
        QTest::addColumn<QByteArray>("messageBytes");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("rings");
        QTest::newRow("code, message box") << QByteArray("#dingdong#\n") << kMode0 << true;
        QTest::newRow("code, repeated") << QByteArray("#dingdong#\n") << kMode1 << true;
        QTest::newRow("code, single") << QByteArray("#dingdong#\n") << kMode2 << true;
        QTest::newRow("capitals") << QByteArray("#DINGDONG#\n") << kMode2 << true;
        QTest::newRow("mixed case, no Kling") << QByteArray("#DingDong#\n") << QByteArray() << true;
        QTest::newRow("no line feed") << QByteArray("#dingdong#") << kMode0 << false;
        QTest::newRow("CR LF") << QByteArray("#dingdong#\r\n") << kMode0 << false;
        QTest::newRow("two line feeds") << QByteArray("#dingdong#\n\n") << kMode0 << false;
        QTest::newRow("text after") << QByteArray("#dingdong#\nHallo") << kMode0 << false;
        QTest::newRow("text before") << QByteArray("Hallo #dingdong#\n") << kMode0 << false;
        QTest::newRow("blank before") << QByteArray(" #dingdong#\n") << kMode0 << false;
    }
    void serverDoorbell()
    {
        needServer();
        QFETCH(QByteArray, messageBytes);
        QFETCH(QByteArray, file);
        QFETCH(bool, rings);
        if (!file.isEmpty())
            setKling(file);
        message(messageBytes);
        Receiver r = receiver();
        r.channel->start();

        vclock().advance(kPollMs); // first poll: new, stored
        QCOMPARE(r.channel->compareList(), QStringList{QString::fromLatin1(messageBytes)});
        vclock().advance(kDoorbellCheckMs - 1);
        QVERIFY(!forms::isLoaded<Klingel1>());
        vclock().advance(1); // 2000 ms after the store
        QCOMPARE(forms::isLoaded<Klingel1>(), rings);
        r.channel->stop();
        if (!rings) {
            vclock().advance(20000);
            QVERIFY(dialogs().boxes.isEmpty());
            QVERIFY(sound().at.isEmpty());
            return;
        }
        const qint64 rang = kPollMs + kDoorbellCheckMs;
        QVERIFY(openWindow()->isVisible());
        vclock().advance(11000);
        if (file == kMode0) {
            QCOMPARE(dialogs().at, QList<qint64>{rang});
            QCOMPARE(dialogs().boxes[0].text, kAlert);
            QVERIFY(sound().at.isEmpty());
        } else if (file == kMode2) {
            QCOMPARE(sound().at, QList<qint64>{rang + 1000});
        } else {
            QCOMPARE(sound().at, (QList<qint64>{rang + 5000, rang + 10000}));
        }
    }

    // The same doorbell message twice in a row rings once; after another text it rings
    // again. A stop of the channel within the 2000 ms does not cancel the check.
    void serverSameDoorbellTwiceAndStop()
    {
        needServer();
        setKling(kMode0);
        message("#dingdong#\n");
        Receiver r = receiver();
        r.channel->start();
        vclock().advance(kPollMs + kDoorbellCheckMs); // t = 5000: rang
        QCOMPARE(dialogs().at, QList<qint64>{5000});
        openWindow()->Command2->press();
        vclock().advance(4000); // t = 9000: polls at 6000 and 9000 unchanged
        QVERIFY(!forms::isLoaded<Klingel1>());
        QCOMPARE(dialogs().boxes.size(), 1);

        message("Hallo");
        vclock().advance(3000); // t = 12000: new, no code
        message("#DINGDONG#\n");
        vclock().advance(3000); // t = 15000: new
        vclock().advance(500);
        r.channel->stop();
        vclock().advance(kDoorbellCheckMs - 500);
        QCOMPARE(dialogs().at, (QList<qint64>{5000, 17000}));
        QVERIFY(openWindow()->isVisible());
    }

    // A server that cannot be reached for a poll between two equal doorbell messages: the
    // failed poll is no text, so the doorbell rings once, and the message is not spoken
    // again either.
    void serverDownBetweenEqualDoorbells()
    {
        needServer();
        setKling(kMode0);
        message("#dingdong#\n");
        Receiver r = receiver();
        int spoken = 0;
        connect(r.channel.get(), &Channel::speakRequested, [&spoken] { ++spoken; });
        const QString good = r.channel->url();
        r.channel->start();
        vclock().advance(kPollMs + kDoorbellCheckMs); // t = 5000: rang
        QCOMPARE(dialogs().at, QList<qint64>{5000});
        openWindow()->Command2->press();
        r.channel->setUrl(QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(testing::deadPort()));
        vclock().advance(1000); // t = 6000: no connection
        QVERIFY(!r.check->isPending());
        r.channel->setUrl(good);
        vclock().advance(3000 + kDoorbellCheckMs); // t = 11000: the poll at 9000 finds it unchanged
        QCOMPARE(dialogs().at, QList<qint64>{5000});
        QVERIFY(!forms::isLoaded<Klingel1>());
        QCOMPARE(spoken, 1);
        QCOMPARE(r.channel->compareList(), QStringList{"#dingdong#\n"});
    }
};

QTEST_MAIN(TestDoorbell)
#include "test_doorbell.moc"

// Every speaking window closes safely at any moment of its speech, as a user closes it: on
// the shared X server with a window manager (openbox, started by the test where none runs),
// on the real clock, with espeak-ng speaking into a PulseAudio null sink of the test's own.
// The talking browser reads a local page (F9) and is closed with Esc; the whole-text
// translator reads its list through the hub's speech page, started by "Speech:" or by the
// read-after of a "&Start" pass, and is closed with Esc, Alt+F4 or a click on the title
// bar's [X]; the hub's voice-pattern window speaks its test through its own speech page and
// is closed by the window manager (Alt+F4). The central unit's text window of channel 1
// shows a received message while the hub's speech page speaks it (element user1, from
// K1.txt) and is closed by the window manager; the central unit itself is closed while
// channel 2 speaks on its own speaker page (element user2, from K2.txt, the speaker panel
// open), by the window manager and by its own "&X" (Alt+X), with the text window open. The
// moments of the closes are spread over the windows.
// A window that read falls silent with its close: the sink is quiet from the device's
// buffer (and the sound server's latency) after the window's unload on, for a second.
// After each close the hub answers: it takes the focus again and its speech page speaks a
// word to its end.
#include "tests/support/SoundServer.h"
#include "tests/support/WindowTest.h"
#include "tests/support/WindowManager.h"
#include "tests/support/XDevices.h"

#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "clock/Clock.h"
#include "dictionary/Dictionary.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/TextWindows.h"
#include "receive/vergleich.h"
#include "shell/Form3.h"
#include "shell/Logox4.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "translate/TextUeberA.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include <memory>

using namespace talvek;
using namespace talvek::forms;

namespace {

enum class Speaker { Browser, Translator, TranslatorPass, VoicePattern, TextWindow, CentralUnit };
enum class Close { Escape, AltF4, AltX, TitleX };

} // namespace

Q_DECLARE_METATYPE(Speaker)
Q_DECLARE_METATYPE(Close)

class TestCloseSpeakingX11 : public test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onXServerOnly())
            return;
        QVERIFY(m_x.hasXTest());
        switch (m_wm.ensure(m_x.d)) {
        case test::WindowManager::Outcome::Runs: break;
        case test::WindowManager::Outcome::NotInstalled:
            QSKIP("needs the window manager openbox (tools/debian-packages.txt) to close windows as a user does");
        case test::WindowManager::Outcome::Failed: QFAIL("the window manager openbox did not start");
        }
        const QString error = m_sound.startForThisProcess();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(startWindowTest());
        // the real clock and speech, before the first window (its page's player) is made
        m_clock = std::make_unique<SeamInstall<Clock>>(&Clock::real());
        m_speech = std::make_unique<SeamInstall<speech::SpeechService>>(&m_espeak);
        QVERIFY(m_listener.startOnHeardDevice());

        // A received message in the channels' store files, as a poll stores it.
        for (const char *store : {"K1.txt", "K2.txt"})
            QVERIFY(files::writeBytes(QDir::current().filePath(QString::fromLatin1(store)),
                                      files::toAnsi(test::longGermanText(25) + QStringLiteral("\r\n"))));
        QVERIFY(files::writeText(QDir::current().filePath(QStringLiteral("lang.htm")),
                                     QStringLiteral("<html><head><title>Langer Text</title></head><body><p>%1</p></body></html>")
                                         .arg(test::longGermanText(25))));
        // The German-English word list of the translator's page: two words whose answers
        // are long sentences, so that a short pass is read for a long while.
        const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(list).path()));
        QVERIFY(files::writeBytes(list, QByteArray("haus\tDies ist ein langer Satz, der eine ganze Weile vorgelesen wird.\n"
                                        "hallo\tUnd noch ein Satz, der lang genug ist, um eine Weile zu dauern.\n")));
        QVERIFY(dictionary::Dictionary::buildIndexFile(list, dictionary::Dictionary::indexPathFor(list), false, nullptr));
        shell::Form3 &hub = test::showActive<shell::Form3>();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
    }
    void cleanupTestCase()
    {
        endWindowTest(); // every window, and the players in them, before the speech service
        QTest::qWait(500); // the streams retired last are deleted from the event loop
        m_speech.reset();
        m_clock.reset();
        m_wm.stop();
    }

    void closedWhileSpeaking_data()
    {
        QTest::addColumn<Speaker>("window");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<Close>("close");
        for (int ms : {500, 2000, 4000, 6000, 8000, 9000})
            QTest::addRow("browser, Esc at %d ms", ms) << Speaker::Browser << ms << Close::Escape;
        for (int ms : {1000, 3000, 7000})
            QTest::addRow("translator, Esc at %d ms", ms) << Speaker::Translator << ms << Close::Escape;
        QTest::addRow("translator, Alt+F4 at 2000 ms") << Speaker::Translator << 2000 << Close::AltF4;
        QTest::addRow("translator, [X] at 5000 ms") << Speaker::Translator << 5000 << Close::TitleX;
        for (int ms : {500, 6000})
            QTest::addRow("translator after &Start, Esc at %d ms", ms) << Speaker::TranslatorPass << ms << Close::Escape;
        for (int ms : {2000, 8000})
            QTest::addRow("translator after &Start, Alt+F4 at %d ms", ms) << Speaker::TranslatorPass << ms << Close::AltF4;
        for (int ms : {1000, 4000})
            QTest::addRow("translator after &Start, [X] at %d ms", ms) << Speaker::TranslatorPass << ms << Close::TitleX;
        for (int ms : {500, 5000})
            QTest::addRow("voice pattern, Alt+F4 at %d ms", ms) << Speaker::VoicePattern << ms << Close::AltF4;
        for (int ms : {500, 2000, 5000})
            QTest::addRow("text window 1, Alt+F4 at %d ms", ms) << Speaker::TextWindow << ms << Close::AltF4;
        for (int ms : {500, 3000})
            QTest::addRow("central unit, Alt+F4 at %d ms", ms) << Speaker::CentralUnit << ms << Close::AltF4;
        QTest::addRow("central unit, Alt+X at 1500 ms") << Speaker::CentralUnit << 1500 << Close::AltX;
    }
    void closedWhileSpeaking()
    {
        QFETCH(Speaker, window);
        QFETCH(int, afterMs);
        QFETCH(Close, close);
        shell::Form3 &hub = form<shell::Form3>();

        QPointer<Form> w;
        QPointer<speech::Player> player;
        if (window == Speaker::Browser) {
            auto &b = form<browser::Browser1B>();
            w = &b;
            QVERIFY(activated(b));
            QVERIFY2(b.BrowserW, "no web view could be made");
            b.Text1->setText(QDir::current().filePath(QStringLiteral("lang.htm")));
            b.Go->press();
            QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Langer Text"), 60000);
            QVERIFY(activated(b));
            player = b.Sprecher->player();
            m_x.chord({XK_F9}); // Play: nothing marked, the whole page
        } else if (window == Speaker::Translator) {
            auto &t = form<translate::TextUeberA>();
            w = &t;
            QVERIFY(activated(t));
            t.List1->clear();
            for (int i = 0; i < 25; ++i)
                t.List1->addItem(QStringLiteral("Dies ist ein langer Text, der eine ganze Weile vorgelesen wird."));
            player = hub.Browser->player();
            t.Command3->press();
        } else if (window == Speaker::TranslatorPass) {
            // A pass of twelve words; 1500 ms after the last one its read-after reads the
            // answers on the hub's page.
            auto &t = form<translate::TextUeberA>();
            w = &t;
            QVERIFY(activated(t));
            QTRY_VERIFY_WITH_TIMEOUT(!t.wbrWebBrowser->dictionaryPreparing(), 20000);
            QVERIFY(t.Option1_1->value()); // "Anschließend vorlesen!"
            t.Text->setText(QStringLiteral("Haus hallo Haus hallo Haus hallo Haus hallo Haus hallo Haus hallo"));
            player = hub.Browser->player();
            t.SpeakButton->press();
            QTRY_COMPARE_WITH_TIMEOUT(t.List1->listCount(), 13, 20000);
        } else if (window == Speaker::TextWindow) {
            // The received message of channel 1 in its text window while the hub speaks it.
            auto &z = form<receive::vergleich>();
            QVERIFY(activated(z));
            z.channel1->setText(test::longGermanText(25));
            z.textF1->press();
            auto &f = form<receive::F3>();
            w = &f;
            f.resize(f.width(), 300); // the designed height holds the title and menu bars only
            player = hub.Browser->player();
            z.Sprich1->press();
            QTRY_COMPARE_WITH_TIMEOUT(f.pageBody(), test::longGermanText(25), 10000); // the feed has run
            QVERIFY(activated(f));
        } else if (window == Speaker::CentralUnit) {
            // Channel 2 speaks on the unit's own speaker page, the panel open; the text
            // window of channel 1 is open too and goes with the unit.
            auto &z = form<receive::vergleich>();
            w = &z;
            QVERIFY(activated(z));
            z.Frem2->press();
            QVERIFY(z.Frame1->isVisible());
            z.textF1->press();
            QVERIFY(isLoaded<receive::F3>());
            player = z.Browser->player();
            z.Sprich2->press();
            QVERIFY(activated(z));
        } else {
            auto &v = form<shell::Logox4>();
            w = &v;
            QVERIFY(activated(v));
            v.Text1->setText(test::longGermanText(25));
            player = v.WebBrowser1->player();
            v.alles->press();
        }
        QVERIFY(player);
        QTRY_VERIFY_WITH_TIMEOUT(player->isSpeaking(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 10000);
        QTest::qWait(afterMs); // real time into the speech: the device plays on meanwhile
        QVERIFY(w);
        QVERIFY(w->isActiveWindow());
        qint64 goneAt = 0;
        QObject watching; // the connection ends with this test function
        connect(w.data(), &Form::unloaded, &watching, [&goneAt] { goneAt = QDateTime::currentMSecsSinceEpoch(); });
        switch (close) {
        case Close::Escape:
            m_x.chord({XK_Escape});
            break;
        case Close::AltF4:
            m_x.chord({XK_Alt_L, XK_F4});
            break;
        case Close::AltX:
            m_x.chord({XK_Alt_L, XK_x});
            break;
        case Close::TitleX:
            clickCloseBox(*w);
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 20000);
        QVERIFY(goneAt > 0);
        if (window == Speaker::TextWindow) {
            // The text window only shows the message: the hub goes on speaking it.
            QVERIFY(hub.Browser->player()->isSpeaking());
        } else {
            // What the window read ends with it: the sink is quiet within the device's
            // buffer and the sound server's latency, and stays so.
            const qint64 quietFrom = goneAt + speech::EspeakChannel::kDeviceBufferMs + 300;
            const qint64 quietTo = quietFrom + 1000;
            QTRY_VERIFY_WITH_TIMEOUT(m_listener.heardUntil(quietTo), 10000);
            QCOMPARE(m_listener.loudBetween(m_listener.blockAt(quietFrom), m_listener.blockAt(quietTo)), 0);
            QVERIFY(!player || !player->isSpeaking());
        }
        if (window == Speaker::CentralUnit) // the text window goes with the unit
            QVERIFY(!isLoaded<receive::F3>());

        // The hub answers: it takes the focus and its speech page speaks to the end.
        QTest::qWait(300); // what the window's end queued runs meanwhile
        hub.Browser->player()->stop();
        QVERIFY(activated(hub));
        QSignalSpy finished(hub.Browser->player(), &speech::Player::finished);
        hub.Browser->player()->speak(QStringLiteral("Ja."));
        QVERIFY(finished.wait(20000));
    }

private:
    // A click on the close box at the right end of w's title bar, as a user closes it. The
    // frame is the window manager's own word (_NET_FRAME_EXTENTS on the window), read
    // from the X server: Qt's copy of it can stay empty for a window shown again.
    void clickCloseBox(QWidget &w)
    {
        const Atom extentsAtom = XInternAtom(m_x.d, "_NET_FRAME_EXTENTS", False);
        long extents[4] = {0, 0, 0, 0}; // left, right, top, bottom
        const auto readExtents = [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char *data = nullptr;
            const bool read = XGetWindowProperty(m_x.d, Window(w.winId()), extentsAtom, 0, 4, False, XA_CARDINAL, &type,
                                                 &format, &count, &after, &data)
                    == Success
                && type == XA_CARDINAL && format == 32 && count == 4;
            if (read)
                std::copy_n(reinterpret_cast<long *>(data), 4, extents);
            if (data)
                XFree(data);
            return read && extents[2] > 8;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(readExtents(), "the window has no title bar", 10000);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(m_x.d, Window(w.winId()), DefaultRootWindow(m_x.d), 0, 0, &x, &y, &child);
        const int title = int(extents[2]);
        const int right = x + w.width() + int(extents[1]); // just past the frame's right edge
        m_x.click(QPoint(right - 1 - title / 2, y - title / 2));
    }

    // w shown and given the focus by the window manager, as a user's click gives it.
    bool activated(QWidget &w)
    {
        w.show();
        w.raise();
        w.activateWindow();
        if (QTest::qWaitForWindowActive(&w, 5000))
            return true;
        // A window manager that keeps the focus where it was yields to a click on the window.
        m_x.click(w.mapToGlobal(QPoint(w.width() / 2, 5)));
        return QTest::qWaitForWindowActive(&w, 10000);
    }

    test::XDevices m_x;
    test::WindowManager m_wm;
    test::SoundServer m_sound;
    test::Listener m_listener;
    speech::EspeakService m_espeak;
    std::unique_ptr<SeamInstall<Clock>> m_clock;
    std::unique_ptr<SeamInstall<speech::SpeechService>> m_speech;
};

QTEST_MAIN(TestCloseSpeakingX11)
#include "test_close_speaking_x11.moc"

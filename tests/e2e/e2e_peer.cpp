// One installation of talvek for the end-to-end test, run as a process of its own with its
// own program folder (TALVEK_HOME) and the settings of the shared message server
// (XDG_CONFIG_HOME). It starts the program as talvek does, on the real clock, and works
// one role:
//
//   e2e_peer receiver <address>   channel 1 of the central unit polls <address>
//   e2e_peer recorder <address>   channel 3 of the recording unit polls <address> with
//                                 recording switched on
//   e2e_peer sender <address> <text>
//                                 the send window sends <text> as Gast to <address>
//   e2e_peer netreceiver <share>  the send window's network mode points channel 1 at the
//                                 share ("computer\share", its field 1) and starts it
//   e2e_peer wordsender <address> <words>
//                                 the sending word translator looks up each of the words
//                                 (separated by blanks) with Space, WORD reporting the
//                                 translation once it is in the send list, and sends the
//                                 list as Gast to <address> with Enter
//   e2e_peer partner <address> <send address>
//                                 a receiver of <address> whose send window is connected
//                                 to <send address>; "send <text>" sends <text> as Gast
//   e2e_peer morseuser            the program as it starts, on the X server, used by the
//                                 test's real pointer only: "where <window>/<name>" reports
//                                 AT <name> <x> <y>, the global point of the control's
//                                 centre (or COVERED <name> <what lies there>), "text
//                                 <window>/<name>" reports TEXT <name> <its text>
//   e2e_peer netsender <share> <text>
//                                 the send window's network mode writes <text> into the
//                                 user folder (made first) and copies it into <share>
//                                 (field 3) with ">>"; NETSENT reports the status line once
//                                 the copy is done
//
// Every event goes to stdout as one line "<EVENT> <CLOCK_REALTIME ms> <details>", text
// with "\r" and "\n" written as such. Commands come from stdin, one a line:
//   sender: "send <text>" sends <text> as Gast to the same address; "ring" presses the
//           doorbell KL1; "close" closes the send window by its menu item "B&eenden"
//           (CLOSED), "connect" connects a send window made anew (CONNECTED), "alive"
//           answers ALIVE with the windows that exist, "ende" presses
//           the hub's "&ENDE"; "quit" ends.
//   netsender: "send <text>" sends the next text with ">>".
//   partner: "send <text>" as the sender.
//   receiver: "browse <url>" opens <url> in the talking browser (the real web view, on
//           the X server): each caption the browser window shows (BROWSER <caption>,
//           empty once it is gone) and each a pop-up of that page shows is reported (POPUP
//           <caption>), "popupread" reads the first pop-up aloud as F9 does (SPEAK);
//           "help" reports the help window's sentence (HELP shown|hidden <sentence>);
//           "alive" as the sender's; "quit" ends.
//   netreceiver: "quit" ends.
// Speech goes to the test speech service (no sound device is needed): what counts is the
// moment a request starts (SPEAK). With TALVEK_E2E_SPEECH=real it goes to the real
// speech service and the sound server that PULSE_SERVER names, and the end of each spoken
// text is reported too (SPOKEN_END). Dialogs, sounds, the pointer and the tray are test
// doubles, so nothing waits for a user; the Morse user's sound cues are real.

#include "desktop/Pointer.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/TestDesktop.h"
#include "desktop/WindowOps.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Form.h"
#include "forms/TestDialogs.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "browser/Browser1B.h"
#include "receive/Channel.h"
#include "receive/Klingel1.h"
#include "receive/RecordingStore.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "send/UserName.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/TestProgram.h"
#include "translate/uebersetzer.h"
#include "speech/EspeakService.h"
#include "speech/TestSpeech.h"
#include "PeerReport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

using namespace talvek;

namespace {

using test::ReportingChannel;
using test::ReportingSpeech;
using test::report;

// The real service, reporting the start and the end of every speech request.
class ReportingEspeakChannel : public test::ReportingChannelOf<speech::EspeakChannel> {
public:
    explicit ReportingEspeakChannel(QObject *parent) : ReportingChannelOf(parent)
    {
        connect(this, &SpeechChannel::finished, this, [] { report("SPOKEN_END"); });
    }
};

class ReportingEspeakService : public speech::EspeakService {
public:
    speech::SpeechChannel *openChannel(QObject *parent) override { return new ReportingEspeakChannel(parent); }
};

QString k1Text() { return test::programFileText(QStringLiteral("K1.txt")); }

// Reports what channel 1 finds new and what its speech element speaks.
receive::vergleich &watchChannel1()
{
    auto &hub = forms::form<shell::Form3>();
    QObject::connect(hub.Browser, &pages::PageHost::elementClicked, [](const QString &element) {
        if (element.compare(QStringLiteral("user1"), Qt::CaseInsensitive) == 0)
            report("SPOKEN", k1Text());
    });
    auto &z = forms::form<receive::vergleich>();
    QObject::connect(z.channel1, &receive::Channel::newMessage, [](const QString &t) { report("NEW", t); });
    return z;
}

void runNetReceiver(const QString &share)
{
    watchChannel1();
    auto &w = forms::form<send::Gast1>();
    w.netzwerk->trigger();
    w.Text8->setText(share);
    w.Command8->press();
    report("READY", share);
}

// Types text into the network field and presses ">>"; NETSENT comes when the copy is done.
void netSend(const QString &text)
{
    auto &w = forms::form<send::Gast1>();
    w.Text4->setText(text);
    report("ENTER", w.Text10->text());
    w.Command14->press();
    auto *watch = new Timer(qApp, 50, true);
    QObject::connect(watch, &Timer::timeout, [watch] {
        auto &g = forms::form<send::Gast1>();
        if (g.isCopying())
            return;
        watch->setEnabled(false);
        watch->deleteLater();
        report("NETSENT", g.Label9->caption());
    });
}

void runNetSender(const QString &share, const QString &text)
{
    QDir().mkpath(files::programFolder() + QLatin1Char('/') + send::userNameSetting());
    auto &w = forms::form<send::Gast1>();
    w.netzwerk->trigger();
    w.Text10->setText(share);
    netSend(text);
}

void runReceiver(const QString &address)
{
    auto &z = watchChannel1();
    QObject::connect(z.channel1, &receive::Channel::unchangedMessage, [] { report("UNCHANGED"); });
    // The doorbell window: reported once each time it comes up.
    auto *watch = new Timer(qApp, 50, true);
    QObject::connect(watch, &Timer::timeout, [] {
        static bool shown = false;
        const bool now = forms::isLoaded<receive::Klingel1>() && forms::form<receive::Klingel1>().isVisible();
        if (now && !shown)
            report("KLINGEL", k1Text());
        shown = now;
    });
    z.Combo1->setText(address);
    z.start1->press();
    report("READY", address);
}

// Opens url in the talking browser and reports each caption its first pop-up shows.
void browse(const QString &url)
{
    auto &b = forms::form<browser::Browser1B>();
    b.show();
    b.Text1->setText(url);
    b.Go->press();
    static Timer *watch = nullptr;
    if (watch)
        return;
    watch = new Timer(qApp, 50, true);
    QObject::connect(watch, &Timer::timeout, [] {
        static QString shown, caption;
        const QList<browser::Browser1B *> popups = browser::Browser1B::popups();
        const QString now = popups.isEmpty() ? QString() : popups.first()->caption();
        if (!now.isEmpty() && now != shown)
            report("POPUP", now);
        shown = now;
        const QString main = forms::isLoaded<browser::Browser1B>() ? forms::form<browser::Browser1B>().caption() : QString();
        if (main != caption)
            report("BROWSER", main);
        caption = main;
    });
}

// Reads the first pop-up aloud, as its F9 does.
void readPopup()
{
    const QList<browser::Browser1B *> popups = browser::Browser1B::popups();
    if (popups.isEmpty())
        return report("NOPOPUP");
    if (auto *play = popups.first()->control<forms::CommandButton>(QStringLiteral("play1")))
        play->press();
}

// The recording unit: channel 3 on address, recording on. Reports what channel 3 finds
// new, what its speech element speaks (K3.txt) and every recording once it is in kasten.
void runRecorder(const QString &address)
{
    auto &hub = forms::form<shell::Form3>();
    QObject::connect(hub.Browser, &pages::PageHost::elementClicked, [](const QString &element) {
        if (element == QLatin1String("uUser1"))
            report("SPOKEN3", test::programFileText(QStringLiteral("K3.txt")));
    });
    auto &w = forms::form<receive::vergleich2>();
    QObject::connect(w.channel3, &receive::Channel::newMessage, [](const QString &t) { report("NEW3", t); });
    w.Option2->setValue(true);
    auto *watch = new Timer(qApp, 50, true);
    QObject::connect(watch, &Timer::timeout, [] {
        static QStringList seen;
        const QString folder = receive::RecordingStore().folder();
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            if (seen.contains(name))
                continue;
            seen << name;
            QFile f(folder + QLatin1Char('/') + name);
            report("RECORDED", name + QLatin1Char(' ') + (f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString()));
        }
    });
    w.Combo3->setText(address);
    w.start1->press();
    report("READY", address);
}

// Types text into the guest field and presses Enter.
void sendText(const QString &text)
{
    auto &w = forms::form<send::Gast1>();
    w.TextS->setText(text);
    report("ENTER", w.Combo2->text());
    QTest::keyClick(w.TextS, Qt::Key_Return);
    report("SENT", w.Label9->caption());
}

// The send window connected with "K&ontakt" and pointed at address; FAILED when no
// session came about.
bool connectSendWindow(const QString &address)
{
    auto &w = forms::form<send::Gast1>();
    w.kontakt->press();
    if (!w.session().isOpen()) {
        report("FAILED", QStringLiteral("no session: ") + w.Label9->caption());
        return false;
    }
    w.Combo2->setText(address);
    return true;
}

void runSender(const QString &address, const QString &text)
{
    if (connectSendWindow(address))
        sendText(text);
}

// The sending word translator: each word typed into the German Gast field and looked up
// with Space; Enter once every translation is in the send list.
void runWordSender(const QString &address, const QString &words)
{
    if (!connectSendWindow(address))
        return;
    auto &g = forms::form<send::Gast1>();
    auto &w = forms::show<translate::uebersetzer>();
    // Its dictionary page is opened, and its list indexed, on workers.
    if (!QTest::qWaitFor([&] { return !w.wbrWebBrowser->dictionaryPreparing(); }, 20000)) {
        report("FAILED", QStringLiteral("the dictionary page was not opened"));
        return;
    }
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int before = w.ListT->listCount();
        w.txtName->setText(word);
        QTest::keyClick(w.txtName, Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return w.ListT->listCount() > before; }, 20000)) {
            report("FAILED", QStringLiteral("no translation of ") + word);
            return;
        }
        report("WORD", w.ListT->itemText(w.ListT->listCount() - 1));
    }
    report("ENTER", g.Combo2->text());
    QTest::keyClick(w.txtName, Qt::Key_Return);
    report("SENT", g.Label9->caption());
}

// A partner: receives on address and sends to sendAddress through its own session.
void runPartner(const QString &address, const QString &sendAddress)
{
    if (connectSendWindow(sendAddress))
        runReceiver(address);
}

// The windows the Morse user's test reaches, by the names the test gives them.
QWidget *loadedWindow(const QString &name)
{
    if (name == QLatin1String("Form3"))
        return forms::isLoaded<shell::Form3>() ? &forms::form<shell::Form3>() : nullptr;
    if (name == QLatin1String("Gast1"))
        return forms::isLoaded<send::Gast1>() ? &forms::form<send::Gast1>() : nullptr;
    if (name == QLatin1String("vergleich"))
        return forms::isLoaded<receive::vergleich>() ? &forms::form<receive::vergleich>() : nullptr;
    if (name == QLatin1String("morse"))
        return forms::isLoaded<morse::morse>() ? &forms::form<morse::morse>() : nullptr;
    return nullptr;
}

QString windowName(QWidget *w)
{
    for (const char *name : {"Form3", "Gast1", "vergleich", "morse"})
        if (loadedWindow(QString::fromLatin1(name)) == w)
            return QString::fromLatin1(name);
    return QStringLiteral("another window");
}

// The first shown control called `name` in the shown window `window` ("window/name").
QWidget *shownControl(const QString &path)
{
    QWidget *top = loadedWindow(path.section(u'/', 0, 0));
    if (!top || !top->isVisible())
        return nullptr;
    for (QWidget *w : top->findChildren<QWidget *>(path.section(u'/', 1)))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Where the user finds a control: its centre on the screen, if that point shows it.
void reportWhere(const QString &path)
{
    QWidget *w = shownControl(path);
    if (!w) {
        report("COVERED", path + QStringLiteral(" not shown"));
        return;
    }
    const QPoint at = w->mapToGlobal(w->rect().center());
    QWidget *there = QApplication::widgetAt(at);
    if (there != w && !w->isAncestorOf(there)) {
        report("COVERED", QStringLiteral("%1 %2 %3 by %4")
                              .arg(path).arg(at.x()).arg(at.y())
                              .arg(there ? windowName(there->window()) + u'/' + there->objectName() : QStringLiteral("nothing")));
        return;
    }
    report("AT", QStringLiteral("%1 %2 %3").arg(path).arg(at.x()).arg(at.y()));
}

void reportText(const QString &path)
{
    QWidget *w = shownControl(path);
    QString text = QStringLiteral("<not shown>");
    if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->text();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        text = c->currentText();
    else if (auto *b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    report("TEXT", path + QLatin1Char(' ') + text);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvek"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = app.arguments();
    const QString role = args.value(1);
    const bool listens = role == QLatin1String("receiver") || role == QLatin1String("recorder")
                         || role == QLatin1String("netreceiver");
    const bool sends = role == QLatin1String("sender") || role == QLatin1String("netsender")
                       || role == QLatin1String("wordsender") || role == QLatin1String("partner");
    const bool morseUser = role == QLatin1String("morseuser");
    if (!(listens && args.size() == 3) && !(sends && args.size() == 4) && !(morseUser && args.size() == 2)) {
        std::fprintf(stderr, "usage: e2e_peer receiver|recorder|netreceiver <address> | sender|netsender|wordsender <address> <text>"
                             " | partner <address> <send address> | morseuser\n");
        return 2;
    }
    const QString error = files::initProgramFolder(qEnvironmentVariable("TALVEK_DATA_DIR"));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // The doorbell rings once, without a message box.
    files::writeLines(files::programFile(QStringLiteral("Kling")), {"False", "False", "True"});

    ReportingSpeech testSpeech;
    ReportingEspeakService realSpeech;
    if (qEnvironmentVariable("TALVEK_E2E_SPEECH") == QLatin1String("real"))
        speech::SpeechService::install(&realSpeech);
    else
        speech::SpeechService::install(&testSpeech);
    // The Morse user keys by ear: the cues go to the sound server.
    std::optional<desktop::TestSoundGuard> sound;
    if (!morseUser)
        sound.emplace();
    desktop::TestPointerGuard pointer;
    desktop::TestWindowOpsGuard windowOps;
    desktop::TestShellGuard shellOps;
    shell::TestTrayGuard tray;
    forms::TestDialogsGuard dialogs;
    shell::setProcessEnd([] { QCoreApplication::exit(0); });

    shell::startProgram();
    report("STARTED", role);

    if (role == QLatin1String("receiver"))
        runReceiver(args.at(2));
    else if (role == QLatin1String("wordsender"))
        runWordSender(args.at(2), args.at(3));
    else if (role == QLatin1String("recorder"))
        runRecorder(args.at(2));
    else if (role == QLatin1String("netreceiver"))
        runNetReceiver(args.at(2));
    else if (role == QLatin1String("netsender"))
        runNetSender(args.at(2), args.at(3));
    else if (role == QLatin1String("partner"))
        runPartner(args.at(2), args.at(3));
    else if (morseUser) {
        watchChannel1();
        report("READY", role);
    }
    else
        runSender(args.at(2), args.at(3));

    const test::StdinCommands commands(
        [&](const QByteArray &line) {
            if (line.startsWith("send ") && role == QLatin1String("netsender")) {
                netSend(QString::fromUtf8(line.mid(5)));
            } else if (line.startsWith("send ") && (role == QLatin1String("sender") || role == QLatin1String("partner"))) {
                sendText(QString::fromUtf8(line.mid(5)));
            } else if (line == "ring" && role == QLatin1String("sender")) {
                auto &w = forms::form<send::Gast1>();
                report("RING", w.Label18->caption());
                w.KL1->press();
                report("RUNG", w.Label9->caption());
            } else if (line == "close" && role == QLatin1String("sender")) {
                if (forms::isLoaded<send::Gast1>())
                    forms::form<send::Gast1>().beenden->trigger();
                report("CLOSED", forms::isLoaded<send::Gast1>() ? QStringLiteral("open") : QStringLiteral("closed"));
            } else if (line == "connect" && role == QLatin1String("sender")) {
                if (connectSendWindow(args.at(2)))
                    report("CONNECTED", forms::form<send::Gast1>().Label9->caption());
            } else if (line.startsWith("browse ") && role == QLatin1String("receiver")) {
                browse(QString::fromUtf8(line.mid(7)));
            } else if (line == "popupread" && role == QLatin1String("receiver")) {
                readPopup();
            } else if (line == "help") {
                // The help window's sentence, and whether the window is on the screen.
                const bool shown = forms::isLoaded<shell::hilfe1>() && forms::form<shell::hilfe1>().isVisible();
                report("HELP", (shown ? QStringLiteral("shown ") : QStringLiteral("hidden "))
                                   + (forms::isLoaded<shell::hilfe1>() ? forms::form<shell::hilfe1>().HLabel1->caption()
                                                                      : QString()));
            } else if (line == "alive") {
                QStringList names;
                for (const forms::Form *f : forms::loadedForms())
                    names << QString::fromLatin1(f->metaObject()->className());
                report("ALIVE", names.join(u' '));
            } else if (line == "ende" && role == QLatin1String("sender")) {
                report("ENDE", QString());
                forms::form<shell::Form3>().schliessen->press();
            } else if (line.startsWith("where ") && morseUser) {
                reportWhere(QString::fromUtf8(line.mid(6)));
            } else if (line.startsWith("text ") && morseUser) {
                reportText(QString::fromUtf8(line.mid(5)));
            } else if (line == "quit") {
                QCoreApplication::exit(0);
            }
        },
        [] { QCoreApplication::exit(0); });

    const int rc = app.exec();
    files::stopBackgroundWrites(); // what the windows handed over lands before the end, as in talvek
    test::reportEnd(dialogs, rc);
    forms::destroyAllForms();
    speech::SpeechService::install(nullptr);
    return rc;
}

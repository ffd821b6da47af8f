// One installation of Talvek-NR for the end-to-end tests, run as a process of its own with
// its own program folder (TALVEK_HOME) and the settings of the shared message server
// (XDG_CONFIG_HOME). It starts the contact program as Talvek-NR does, on the real clock,
// and uses it as a user would:
//
//   e2e_contact_peer <number>   presses "K&ontakt", and once connected types <number>
//                               into the address box and presses Enter (reading starts)
//
// Every event goes to stdout as one line "<EVENT> <CLOCK_REALTIME ms> <details>", text
// with "\r" and "\n" written as such:
//   STARTED, CONNECTED <status line> or FAILED <status line>, READY <number>;
//   FETCHED <text>   a poll read this text (not reported for an empty one);
//   INVALID          a poll's reply marked the address as not valid;
//   NEW <text>       a poll found this text new and stored it;
//   SPOKEN <K1.txt>  the speech page's element user1 was clicked, with what it speaks;
//   SPEAK <text>     the speech service was asked to speak text;
//   ENTER <number>, SENT <ok|failed> <status line>   around a send;
//   STILL <windows>  the program still runs a second after "&Beenden" (its top-level windows);
//   MSGBOX <text>, END <exit code>   at the end.
// Commands come from stdin, one a line: "send <text>" types <text> into the send field
// and presses Enter; "quit" presses "&Beenden" (the program then ends by itself, as it
// does for the user; the end of stdin does the same).
// Speech goes to the test speech service (no sound device is needed). Dialogs, sounds,
// the pointer and the shell are test doubles, so nothing waits for a user.

#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/Gast1.h"
#include "contact/Program.h"
#include "desktop/Pointer.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/PopupMenus.h"
#include "forms/TestDialogs.h"
#include "pages/PageHost.h"
#include "speech/TestSpeech.h"
#include "PeerReport.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>

using namespace talvek;

namespace {

using test::ReportingChannel;
using test::ReportingSpeech;
using test::report;

QString k1Text()
{
    QFile f(files::programFile(QStringLiteral("K1.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
}

void watch(contact::Gast1 &w)
{
    QObject::connect(w.WebBrowser1, &pages::PageHost::elementClicked, [](const QString &element) {
        if (element.compare(QStringLiteral("user1"), Qt::CaseInsensitive) == 0)
            report("SPOKEN", k1Text());
    });
    contact::ContactReceiver &r = w.receiver();
    QObject::connect(&r, &contact::ContactReceiver::textChanged, [](const QString &t) {
        if (!t.isEmpty())
            report("FETCHED", t);
    });
    QObject::connect(&r, &contact::ContactReceiver::invalidAddress, [] { report("INVALID"); });
    QObject::connect(&r, &contact::ContactReceiver::newText, [](const QString &t) { report("NEW", t); });
    QObject::connect(&w.sender(), &contact::ContactSender::uploadFinished, [&w](bool ok) {
        report("SENT", QString::fromLatin1(ok ? "ok " : "failed ") + w.Label9->caption());
    });
}

// Presses "K&ontakt"; once connected, chooses the number with Enter in the address box.
void connectTo(contact::Gast1 &w, const QString &number)
{
    QObject::connect(&w.sender(), &contact::ContactSender::connectFinished, [&w, number](bool ok) {
        if (!ok) {
            report("FAILED", w.Label9->caption());
            return;
        }
        report("CONNECTED", w.Label9->caption());
        // Out of the connect's own signal, as a user's typing would come.
        QMetaObject::invokeMethod(qApp, [&w, number] {
            w.Combo2->setText(number);
            QTest::keyClick(w.Combo2, Qt::Key_Return);
            report("READY", number);
        }, Qt::QueuedConnection);
    });
    w.kontakt->press();
}

void sendText(const QString &text)
{
    auto &w = forms::form<contact::Gast1>();
    w.TextS->setText(text);
    report("ENTER", w.Combo2->text());
    QTest::keyClick(w.TextS, Qt::Key_Return);
}

void endByButton()
{
    static bool ending = false;
    if (std::exchange(ending, true))
        return;
    if (forms::isLoaded<contact::Gast1>())
        forms::form<contact::Gast1>().beende3->press();
    QTimer::singleShot(1000, [] {
        QStringList open;
        for (QWidget *w : QApplication::topLevelWidgets())
            open << QStringLiteral("%1:%2").arg(w->metaObject()->className(), w->isVisible() ? "shown" : "hidden");
        report("STILL", open.join(u' ') + (forms::isLoaded<contact::Gast1>() ? " Gast1 loaded" : ""));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvek-NR"));
    QApplication::setQuitOnLastWindowClosed(true);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: e2e_contact_peer <number>\n");
        return 2;
    }
    const QString error = files::initProgramFolder();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }

    ReportingSpeech testSpeech;
    speech::SpeechService::install(&testSpeech);
    desktop::TestSoundGuard sound;
    desktop::TestPointerGuard pointer;
    desktop::TestWindowOpsGuard windowOps;
    desktop::TestShellGuard shellOps;
    forms::TestPopupMenusGuard popupMenus;
    forms::TestDialogsGuard dialogs;

    contact::startContactProgram();
    report("STARTED");
    auto &w = forms::form<contact::Gast1>();
    watch(w);
    connectTo(w, args.at(1));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            endByButton();
            return;
        }
        pending.append(buf, n);
        qsizetype eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(eol).trimmed();
            pending.remove(0, eol + 1);
            if (line.startsWith("send ") && forms::isLoaded<contact::Gast1>())
                sendText(QString::fromUtf8(line.mid(5)));
            else if (line == "quit")
                endByButton();
        }
    });

    const int rc = app.exec();
    for (const auto &box : dialogs.d.boxes)
        report("MSGBOX", box.text);
    report("END", QString::number(rc));
    contact::endContactProgram();
    speech::SpeechService::install(nullptr);
    return rc;
}

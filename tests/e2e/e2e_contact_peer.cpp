// One installation of a contact program (Talvek-NR, or Talvek-OT with --ot) for the
// end-to-end tests, run as a process of its own with its own program folder (TALVEK_HOME)
// and the settings of the shared message server (XDG_CONFIG_HOME). It starts the contact
// program as the program's executable does, on the real clock, and uses it as a user would:
//
//   e2e_contact_peer [--ot] <number>   chooses the variant before any window (Talvek-OT with
//                                      --ot or TALVEK_CONTACT_VARIANT=Talvek-OT), presses
//                                      "K&ontakt", and once connected types <number> into the
//                                      address box and presses Enter (reading starts)
//   e2e_contact_peer --address-first <number>   types <number> into the address box and
//                                      presses Enter first (CHOSEN <number>), then presses
//                                      "K&ontakt"; commands are taken while it connects
//
// Every event goes to stdout as one line "<EVENT> <CLOCK_REALTIME ms> <details>", text
// with "\r" and "\n" written as such:
//   STARTED <program>, CONNECTED <status line> or FAILED <status line>, READY <number>;
//   FETCHED <text>   a poll read this text (not reported for an empty one);
//   INVALID          a poll's reply marked the address as not valid;
//   NEW <text>       a poll found this text new and stored it;
//   SPOKEN <K1.txt>  the speech page's element user1 was clicked, with what it speaks;
//   SPEAK <text>     the speech service was asked to speak text;
//   ENTER <number>, SENT <ok|failed> <status line>   around a send (text, bell or photo);
//   DOORBELL         the doorbell window Klingel2 was shown;
//   BOOK <line>      the doorbell window's book (List1) got this line;
//   PRINTED <pdf>    a print job went to the printer, written as this PDF file (it lives
//                    as long as the process);
//   PHOTO <ok|failed> <width>x<height>   the partner photo view (WebBrowser2) has loaded;
//   STILL <windows>  the program still runs a second after "&Beenden" (its top-level windows);
//   MSGBOX <text>, END <exit code>   at the end.
// Commands come from stdin, one a line: "send <text>" types <text> into the send field
// and presses Enter; "ring" presses the bell "&Klingel" (KL1); "photo" presses
// "&Bildschirmfoto senden" (Fot1: the program folder's Foto.bmp, which the test put there);
// "partnerphoto" presses "Internet Foto laden..." (Command13); "print" presses "ausdrucken"
// (Command27: the shown received text); "field" reports the send field's text (FIELD
// <text>); "quit" presses "&Beenden"
// (the program then ends by itself, as it does for the user; the end of stdin does the
// same).
// Speech goes to the test speech service (no sound device is needed), printing to the test
// printer (a PDF file per job; a "druckoption.txt" holding "1" in the program folder before
// the start turns automatic printing on), or with TALVEK_E2E_REAL_PRINTER=1 to the real
// printer (the print server that CUPS_SERVER names). Dialogs, sounds, the pointer and the shell are
// test doubles, so nothing waits for a user.

#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1.h"
#include "contact/Klingel2.h"
#include "contact/Program.h"
#include "desktop/Pointer.h"
#include "desktop/Shell.h"
#include "desktop/Sound.h"
#include "desktop/TestDesktop.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/PopupMenus.h"
#include "forms/TestPopupMenus.h"
#include "forms/TestDialogs.h"
#include "forms/TestPrinter.h"
#include "pages/PageHost.h"
#include "receive/PhotoPane.h"
#include "speech/TestSpeech.h"
#include "PeerReport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

using namespace talvek;

namespace {

using test::ReportingChannel;
using test::ReportingSpeech;
using test::report;

// The test printer, reporting every job that went out.
class ReportingPrinter : public forms::TestPrinter {
public:
    forms::PrintOutcome print(const QTextDocument &doc, const QString &title, const QPageLayout &layout) override
    {
        return reported(TestPrinter::print(doc, title, layout));
    }
    forms::PrintOutcome printPage(const PagePainter &paint, const QString &title) override
    {
        return reported(TestPrinter::printPage(paint, title));
    }

private:
    forms::PrintOutcome reported(forms::PrintOutcome outcome)
    {
        if (outcome == forms::PrintOutcome::Printed)
            report("PRINTED", jobs.last().pdf);
        return outcome;
    }
};

// Reports the doorbell window whenever it is shown, and every line its book gets (each
// window made anew is watched from its first showing; its load adds nothing in a fresh
// program folder).
class DoorbellWatch : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto *k = qobject_cast<contact::Klingel2 *>(o)) {
                report("DOORBELL");
                if (!k->property("e2eWatched").toBool()) {
                    k->setProperty("e2eWatched", true);
                    forms::ListBox *book = k->List1;
                    QObject::connect(book->model(), &QAbstractItemModel::rowsInserted, k,
                                     [book](const QModelIndex &, int first, int last) {
                                         for (int row = first; row <= last; ++row)
                                             report("BOOK", book->item(row)->text());
                                     });
                }
            }
        }
        return false;
    }
};

QString k1Text() { return test::programFileText(QStringLiteral("K1.txt")); }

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
    QObject::connect(w.WebBrowser2, &receive::PhotoPane::loaded, [&w](bool ok) {
        const QImage image = w.WebBrowser2->image();
        report("PHOTO", QStringLiteral("%1 %2x%3").arg(ok ? "ok" : "failed").arg(image.width()).arg(image.height()));
    });
}

// Chooses the number with Enter in the address box, before any connection.
void chooseFirst(contact::Gast1 &w, const QString &number)
{
    w.Combo2->setText(number);
    QTest::keyClick(w.Combo2, Qt::Key_Return);
    report("CHOSEN", number);
    w.kontakt->press(); // returns once connected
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

// One command line of the test.
void command(const QByteArray &line)
{
    if (!forms::isLoaded<contact::Gast1>())
        return;
    auto &w = forms::form<contact::Gast1>();
    if (line.startsWith("send "))
        sendText(QString::fromUtf8(line.mid(5)));
    else if (line == "ring")
        w.KL1->press();
    else if (line == "photo")
        w.Fot1->press();
    else if (line == "partnerphoto")
        w.Command13->press();
    else if (line == "print")
        w.Command27->press();
    else if (line == "field")
        report("FIELD", w.TextS->text());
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
    QStringList args = app.arguments();
    const bool ot = args.removeAll(QStringLiteral("--ot")) > 0;
    const bool addressFirst = args.removeAll(QStringLiteral("--address-first")) > 0;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: e2e_contact_peer [--ot] [--address-first] <number>\n");
        return 2;
    }
    const contact::ContactVariant &variant =
        ot ? contact::talvekOT() : contact::contactVariantNamed(qEnvironmentVariable("TALVEK_CONTACT_VARIANT"));
    contact::setContactVariant(variant);
    QApplication::setApplicationName(variant.program);
    forms::endWithLastWindow(); // as the contact program: it ends with its last window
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
    SeamGuard<forms::Printer, ReportingPrinter> printer;
    std::optional<SeamInstall<forms::Printer>> realPrinter;
    if (qEnvironmentVariableIntValue("TALVEK_E2E_REAL_PRINTER") == 1)
        realPrinter.emplace(&forms::Printer::real());
    DoorbellWatch doorbell;
    app.installEventFilter(&doorbell);

    contact::startContactProgram();
    report("STARTED", variant.program);
    auto &w = forms::form<contact::Gast1>();
    watch(w);
    if (addressFirst)
        QMetaObject::invokeMethod(&w, [&w, number = args.at(1)] { chooseFirst(w, number); }, Qt::QueuedConnection);
    else
        connectTo(w, args.at(1));

    // Each command in a turn of the event loop of its own, as a user's keys come: one that
    // waits (an upload) lets the lines after it run meanwhile, in order.
    const test::StdinCommands commands(
        [](const QByteArray &line) {
            QMetaObject::invokeMethod(qApp, [line] {
                if (line == "quit")
                    endByButton();
                else
                    command(line);
            }, Qt::QueuedConnection);
        },
        [] { QMetaObject::invokeMethod(qApp, [] { endByButton(); }, Qt::QueuedConnection); });

    const int rc = app.exec();
    test::reportEnd(dialogs, rc);
    contact::endContactProgram();
    speech::SpeechService::install(nullptr);
    return rc;
}

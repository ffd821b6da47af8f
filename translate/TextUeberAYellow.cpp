// The yellow field Text2 and what is done with its text: copied to the clipboard, printed
// on the default printer, saved as the guest role file "Gast.txt", handed to the send unit
// in one of its three roles; a mouse button pressed in it makes its text the help sentence.
//
// Copy, print, save and hand-over all take the field's text as it stands, the user's edits
// included; markup and "&" stay text everywhere.

#include "translate/TextUeberA.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Printer.h"
#include "send/Gast1.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>
#include <stdexcept>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

const QString kPrinted = QStringLiteral("Achtung :Text im gelbem Textfeld wird zum Drucker übertragen!");
const QString kNoPrinter = QStringLiteral("Achtung :Kein Kontakt zum Drucker!");
const QString kWriteProtected = QStringLiteral("Achtung : Schreibschutz entfernen [Gast.txt]!");

} // namespace

void TextUeberA::wireYellow()
{
    on(kop1, &CommandButton::Click, [this] { copyYellow(); });
    on(Picture5, &PictureBox::Click, [this] { copyYellow(); });
    on(Picture6, &PictureBox::Click, [this] { printYellow(); });
    on(speicherngast, &CommandButton::Click, [this] { saveGast(); });
    common::ShowHelpOnFocus(speicherngast);

    // Hand-over to the send unit (its window created hidden where it does not exist): a
    // text with ".." is sent at once in that role, any other waits in the field.
    on(sag, &CommandButton::Click, [this] {
        const QString text = Text2->text();
        step([&] { form<send::Gast1>().TextS->setText(text); });
    });
    on(su, &CommandButton::Click, [this] {
        const QString text = Text2->text();
        step([&] { form<send::Gast1>().Text6->setText(text); });
    });
    on(SU2, &CommandButton::Click, [this] {
        const QString text = Text2->text();
        step([&] { form<send::Gast1>().Text7->setText(text); });
    });

    // The help window can read the field aloud.
    on(Text2, &MultiLineTextBox::MouseDown,
       [this] { common::ShowHelpText(QStringLiteral("Gelbes Textfeld:") + Text2->text()); });
}

void TextUeberA::copyYellow()
{
    // The field as the user sees it, edits included.
    step([&] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            throw std::runtime_error("no clipboard");
        clipboard->setText(Text2->toPlainText());
    });
}

void TextUeberA::Drucke(const QString &text, std::function<void(bool printed)> printed)
{
    // Plain text in size 10, word-wrapped, on as many pages as it needs.
    QTextDocument doc;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    startPrint(doc, caption().trimmed(), {}, this,
               [printed = std::move(printed)](PrintOutcome out) { printed(out == PrintOutcome::Printed); });
}

void TextUeberA::printYellow()
{
    Drucke(Text2->text(), [](bool printed) {
        if (!printed) {
            msgBox(kNoPrinter);
            return;
        }
        common::PlaySoundFile(QStringLiteral("ausdrucken"));
        msgBox(kPrinted);
    });
}

void TextUeberA::saveGast()
{
    // The guest role file as message files are written: the text as one entry (its line
    // breaks kept) followed by CR LF. A file that cannot be written is said, so that a
    // later send does not upload an old one unnoticed.
    if (!files::writeLines(files::programFile(QStringLiteral("Gast.txt")), {Text2->text()}))
        msgBox(kWriteProtected);
}

} // namespace talvek::translate

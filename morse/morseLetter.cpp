// The letter area: the letter field and its editing buttons, reading it aloud, words
// inserted from the collected list and the three-button panel, the letterhead frame and
// its file, and the print of letterhead and letter.

#include "morse/morse.h"

#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "forms/Printer.h"
#include "morse/Letterhead.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QTextCursor>
#include <functional>

namespace talvek::morse {

using namespace talvek::forms;

namespace {


// Window heights (outer, twips) of the letter area's switches.
constexpr int kLetterOpen = 8235;
constexpr int kMainClosed = 4845;
constexpr int kLetterClosed = 4860;

// Tops of the letterhead frame: shown directly above the letter area, and out of view.
constexpr int kHeadShown = 4320;
constexpr int kHeadParked = 7920;

const QString kNoLetterhead = QStringLiteral("Sie müssen zuerst Ihren Briefkopf abspeichern!");

// Where the printed text begins on the page, in printer pixels.
constexpr int kPrintLeft = 250;
constexpr int kPrintTop = 200;


QClipboard *clipboard() { return QApplication::clipboard(); }

// Draws text as the letter's page: 12 point, word-wrapped into the rectangle from
// (250, 200) to the printable area's right and bottom edges; what does not fit is cut.
void drawLetter(QPainter &p, const QRect &area, const QString &text)
{
    QFont font = p.font();
    font.setPointSize(12);
    p.setFont(font);
    const QRect box(QPoint(kPrintLeft, kPrintTop), QPoint(area.right(), area.bottom()));
    p.setClipRect(box);
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    p.drawText(box, Qt::TextWordWrap, lines);
}

} // namespace

void morse::wireLetter()
{
    // --- opening and closing the letter area ---
    on(brief, &CommandButton::Click, [this] {
        Option1[1]->setValue(true);
        setOuterHeight(kLetterOpen);
        Text7->setFocus();
    });
    on(bzu, &CommandButton::Click, [this] {
        Option1[0]->setValue(true);
        setOuterHeight(kMainClosed);
        MouseToMorseKey();
    });
    on(zutext, &CommandButton::Click, [this] {
        setOuterHeight(kLetterClosed);
        MouseToMorseKey();
        brief->setFocus();
    });

    // --- the editing buttons: each acts at the letter's caret as its key would ---
    const auto edit = [this](CommandButton *button, std::function<void(QPlainTextEdit *)> step) {
        on(button, &CommandButton::Click, [this, step] {
            Text7->setFocus();
            step(Text7);
        });
    };
    const auto move = [](QTextCursor::MoveOperation op) {
        return [op](QPlainTextEdit *t) { t->moveCursor(op); };
    };
    edit(briefenter, [](QPlainTextEdit *t) { t->insertPlainText(QStringLiteral("\n")); });
    edit(einfuegen, [](QPlainTextEdit *t) { t->paste(); });
    edit(endetexBrie, move(QTextCursor::EndOfLine));
    edit(entfern, [](QPlainTextEdit *t) {
        QTextCursor c = t->textCursor();
        c.deleteChar();
        t->setTextCursor(c);
    });
    edit(textrueck, [](QPlainTextEdit *t) {
        QTextCursor c = t->textCursor();
        c.deletePreviousChar();
        t->setTextCursor(c);
    });
    edit(LEERBRIEF, [](QPlainTextEdit *t) { t->insertPlainText(QStringLiteral(" ")); });
    edit(links, move(QTextCursor::Left));
    edit(rechts, move(QTextCursor::Right));
    edit(hochT, move(QTextCursor::Up));
    edit(runterT, move(QTextCursor::Down));
    on(loeschText, &CommandButton::Click, [this] { Text7->setText(QString()); });

    // --- reading the letter aloud ---
    on(brieflesen, &CommandButton::Click, [this] {
        List3->addItem(Text7->text());
        if (files::writeSpeechLineFile(files::programFile(QStringLiteral("Hilfe.txt")), List3->items()))
            common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
        List3->clear();
    });

    // --- words into the letter, the delayed print, the delayed clearing ---
    on(textuebertragen, &CommandButton::Click, [this] { insertIntoLetter(Label4->caption()); });
    onceOnTick(*this, Timer18, [this] {
        Text7->setFocus();
        Text7->insertPlainText(QLatin1Char(' ') + clipboard()->text());
    });
    on(druckL1, &CommandButton::Click, [this] {
        textuebertragen->press();
        arm(Timer19, 5000);
    });
    onceOnTick(*this, Timer19, [this] { textausdruck->press(); });
    onceOnTick(*this, Timer22, [this] { loeschText->press(); });

    // --- printing: the letterhead directly followed by the letter, one page. The cue
    // tells what really happened; a hidden window prints as well.
    on(textausdruck, &CommandButton::Click, [this] {
        Text7->setFocus();
        Text8->setText(briefkopf->text() + Text7->text());
        const QString text = Text8->text();
        // The cue comes when the job is over; the window goes on meanwhile.
        startPrintPage(
            [text](QPainter &p, const QRect &area) { drawLetter(p, area, text); }, QStringLiteral("Brief"), this,
            [](PrintOutcome outcome) {
                common::PlaySoundFile(outcome == PrintOutcome::Printed ? QStringLiteral("ausdrucken")
                                                                       : QStringLiteral("Kein-Drucker-kontakt"));
            });
    });

    // --- the letterhead frame and its file ---
    for (CommandButton *b : {CmdSpeichern, kopfeinlesen})
        setBackColor(b, bgr(0x00C0C0C0));
    on(kopf, &CommandButton::Click, [this] {
        Frame6->show();
        moveTop(Frame6, kHeadShown);
        Frame6->raise();
        kopfeinlesen->press();
        briefkopf->setFocus();
    });
    on(kopfeinlesen, &CommandButton::Click, [this] {
        const letterhead::ReadResult r =
            letterhead::read(files::programFile(QString::fromLatin1(letterhead::kFileName)));
        if (!r.ok) {
            msgBox(kNoLetterhead);
            return;
        }
        if (r.text)
            briefkopf->setText(*r.text);
    });
    on(CmdSpeichern, &CommandButton::Click, [this] {
        QString error;
        if (!letterhead::write(files::programFile(QString::fromLatin1(letterhead::kFileName)), briefkopf->text(),
                               &error))
            msgBox(error, MsgButtons::OK, QStringLiteral("Fehler"), MsgIcon::Critical);
    });
    on(AUSBRIF, &CommandButton::Click, [this] { briefkopf->setText(Text7->text()); });
    on(kopfzu, &CommandButton::Click, [this] {
        moveTop(Frame6, kHeadParked);
        Text7->setFocus();
    });
}

void morse::insertIntoLetter(const QString &text)
{
    // The text as a page shows it: line breaks and runs of blanks become one blank, none
    // at either end. It stays on the clipboard after the paste.
    clipboard()->setText(text.simplified());
    arm(Timer18, 2000);
}

} // namespace talvek::morse

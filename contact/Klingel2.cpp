/*
 * Builds the doorbell book around the shared doorbell window: a list of ring lines, five buttons
 * one under the other, and hidden controls that are pressed by code. A ring request goes from
 * Command6 through Timer5 to Command3, which adds one line to List1. The list, not the file, is
 * the working state; loadBook and saveBook move lines between the two. A chosen line is first put
 * into Text1, and readChosen speaks from there. The base class is constructed from one part of the
 * design and this class lays out the rest, so both parts must come from the same variant.
 */
#include "contact/Klingel2.h"

#include "clock/Clock.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "contact/Gast1.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QFileInfo>

namespace talvek::contact {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {

const QRgb kLit = colors::LightYellow;
const QRgb kWhite = colors::White;

// The text of the contact window's received-text box; "" while no contact window is open
// (the doorbell window never creates it).
QString receivedText()
{
    // Looks only among loaded forms, so that asking for the text never creates a contact window;
    // one that is already unloading is passed over.
    for (Form *f : loadedForms())
        if (auto *g = dynamic_cast<Gast1 *>(f); g && !g->isUnloading())
            return g->Text7->text();
    return {};
}

} // namespace

const QString Klingel2::kBookFile = QStringLiteral("aufnahme.txt");
const QString Klingel2::kWriteProtected = QStringLiteral("Achtung : Schreibschutz entfernen [aufnahme.txt]!");

namespace {

Klingel2::Design nrDesign()
{
    Klingel2::Design d;
    receive::DoorbellStyle &s = d.doorbell;
    s.client = {0, 0, 6000, 5160};
    s.title = QStringLiteral("#dingdong#");
    s.titlePlace = {240, 120, 1335, 255};
    s.picture = {480, 480, 495, 615};
    s.clock = {1560, 360, 975, 255};
    s.ok = {1440, 600, 1095, 495};
    s.options[0] = {3360, 120, 2535, 255};
    s.options[1] = {3360, 360, 2535, 375};
    s.options[2] = {3360, 720, 2415, 375};
    s.heading = {240, 1200, 4935, 375};
    s.hiddenTop = 5400;
    s.repeatMs = 3000;
    s.cue = QStringLiteral("Piep");
    s.repeatSounds = 3;
    s.repeatRaises = true;
    s.repeatSoundsAfter = 6;
    s.onceSounds = 2;
    s.soundGapMs = 200;
    d.list = {120, 1680, 4695, 1230};
    d.bookButtonsLeft = 4800;
    d.chosen = {120, 3000, 5775, 2055};
    return d;
}

// Talvek-OT: the same window, narrower and lower; the chosen entry lies below the client
// area. Only the places differ.
Klingel2::Design otDesign()
{
    // Starting from a full copy carries the ring sounds, captions and heights over, so a value
    // changed in nrDesign changes here too unless it is set again below.
    Klingel2::Design d = nrDesign();
    receive::DoorbellStyle &s = d.doorbell;
    s.client = {0, 0, 4860, 3000};
    s.titlePlace.left = 120;
    s.heading.left = 120;
    s.clock.left = 1200;
    s.ok.left = 1080;
    for (forms::Place &o : s.options)
        o.left = 2400;
    d.list.width = 3375;
    d.bookButtonsLeft = 3600;
    // 3360 is under this layout's client height of 3000; Text1 still exists there and holds the
    // words for readChosen.
    d.chosen = {120, 3360, 5775, 1335};
    return d;
}

} // namespace

Klingel2::Design Klingel2::design() { return design(contactVariant()); }

Klingel2::Design Klingel2::design(const ContactVariant &variant)
{
    return variant.speakOnly ? otDesign() : nrDesign();
}

QString Klingel2::bookPath() { return files::programFile(kBookFile); }

QStringList Klingel2::parseBook(const QString &text) { return files::lineEntries(text); }

Klingel2::Klingel2() : DoorbellWindow(design().doorbell)
{
    const Design d = design();
    setKeyPreview(true);
    List1 = addListBox("List1", d.list, {.tab = 7});
    setBackColor(List1, kLit);

    struct BookButton {
        const char *name, *caption, *tip, *help;
        qreal points;
        bool bold;
    };
    // The order of the rows is the order on screen, the tab order and the index used for laden to
    // lese1 below; a moved row needs the assignments moved too.
    const BookButton buttons[] = {
        {"laden", "lade", "Lade-Klingelbuch", " Lade-Klingelbuch!", 9.75, false},
        {"loesche1", "löschen", "Lösche-Klingelbuch", " Lösche-Klingelbuch!", 9.75, false},
        {"speichermList1", "speichern", "Speichern-Klingelbuch", " Speichern-Klingelbuch!", 9, true},
        {"Command4", "öffne", "Öffne-Klingelbuch", " Öffne-Klingelbuch!", 9.75, false},
        {"lese1", " lese", "lese-Auswahl-Klingelbuch", " Lese-Auswahl-Klingelbuch!", 9.75, true},
    };
    QList<CommandButton *> made;
    for (int i = 0; i < 5; ++i) {
        const BookButton &b = buttons[i];
        // The step of 240 is less than the height of 255, so neighbours overlap by 15. The fifth
        // button starts at 1680 + 4 * 240 = 2640 and ends at 2895, just above the list's end at
        // 2910.
        auto *c = addButton(QString::fromUtf8(b.name), QString::fromUtf8(b.caption),
                            {d.bookButtonsLeft, d.list.top + kBookButtonStep * i, kBookButtonWidth, kBookButtonHeight},
                            {.tab = 8 + i, .tip = QString::fromUtf8(b.tip), .help = QString::fromUtf8(b.help)});
        c->setFont(windowFont(QStringLiteral("Tahoma"), b.points, b.bold));
        made << c;
    }
    laden = made[0];
    loesche1 = made[1];
    speichermList1 = made[2];
    Command4 = made[3];
    lese1 = made[4];

    Text1 = addMultiLineTextBox("Text1", "", d.chosen, {.tab = 13});
    Text1->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBackColor(Text1, colors::Black);
    setForeColor(Text1, colors::Green);

    // outside the visible area
    Command6 = addButton("Command6", "Command6", {4080, 5400, 1215, 375}, {.tab = 14});
    Command3 = addButton("Command3", "Text Gast übernemen", {120, 5880, 2415, 375}, {.tab = 15});
    Command5 = addButton("Command5", "Command5", {2640, 5880, 1215, 375}, {.tab = 16});
    Label4 = addLabel("Label4", "Label4", {3960, 5880, 975, 255});
    datum1 = addLabel("datum1", "", {120, 6360, 1215, 255});
    uhr1 = addLabel("uhr1", "", {1440, 6360, 975, 255});
    Timer5 = addTimer("Timer5", 0, true);

    // Needs all six button pointers, so it comes after the assignments of the five made here.
    lightButton(nullptr);

    // The wait lies between the ring and the line: receivedText is read when Timer5 fires, 500 ms
    // later, not when Command6 is pressed.
    on(Command6, &CommandButton::Click, [this] { talvek::arm(Timer5, kBookDelayMs); });
    on(Timer5, &talvek::Timer::timeout, [this] {
        Command3->press();
        Timer5->setEnabled(false);
    });
    on(Command3, &CommandButton::Click, [this] { addBookLine(); });
    on(Command5, &CommandButton::Click, [this] { List1->viewport()->update(); });
    on(Label4, &Label::Click, [this] { lightButton(nullptr); });
    on(laden, &CommandButton::Click, [this] { loadBook(); });
    // Empties the list alone; the file keeps its lines until saveBook writes the list.
    on(loesche1, &CommandButton::Click, [this] { List1->clear(); });
    on(speichermList1, &CommandButton::Click, [this] { saveBook(); });
    on(Command4, &CommandButton::Click, [] { common::StartTextEditor(bookPath()); }); // failures pass
    on(lese1, &CommandButton::Click, [this] { readChosen(); });

    // readChosen takes its words from Text1 and not from the list, so the choice has to be copied
    // here first; choosing also ends the ringing.
    on(List1, &ListBox::Click, [this] {
        Text1->setText(List1->text());
        stopRinging();
    });
    on(List1, &ListBox::DblClick, [this] { readChosen(); });
    on(List1, &ListBox::KeyDown, [this](KeyArgs &k) {
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            readChosen();
        }
    });
    on(List1, &ListBox::MouseMove, [] { ShowHelpText(QStringLiteral(" Klingelbuch!")); });
    for (auto *o : Option1)
        on(o, &OptionButton::MouseMove, [] { ShowHelpText(QStringLiteral(" Klingel Intervall ein und aus!")); });

    // help sentences and colours of the six buttons
    on(Command2, &CommandButton::GotFocus, [this] {
        ShowHelpText(QStringLiteral(" OK Fenster zu!"));
        setBackColor(Command2, kLit);
    });
    on(Command2, &CommandButton::MouseMove, [this] {
        ShowHelpText(QStringLiteral(" OK Fenster zu!"));
        setBackColor(Command2, kLit);
    });
    on(Command2, &CommandButton::LostFocus, [this] { lightButton(nullptr); });
    for (CommandButton *b : made) {
        auto light = [this, b] {
            ShowHelpText(Control::of(b)->help());
            lightButton(b);
        };
        on(b, &CommandButton::GotFocus, light);
        on(b, &CommandButton::MouseMove, light);
    }
}

void Klingel2::load()
{
    // Fills the list as the window opens, so pressing laden afterwards adds the file's lines a
    // second time.
    step([&] { loadBook(); });
    DoorbellWindow::load();
}

void Klingel2::addBookLine()
{
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = talvek::clock().localDateTime();
    uhr1->setCaption(now.toString(QStringLiteral("hh:mm")) + QStringLiteral("."));
    datum1->setCaption(now.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(".."));
    // At five past nine the date with its two dots is followed by "09:05." and then by the
    // received text, without a space; with no contact window open the line stops there.
    List1->addItem(datum1->caption() + uhr1->caption() + receivedText());
}

void Klingel2::loadBook()
{
    // Appends, the list is not emptied first; a missing file changes nothing.
    const auto text = files::readText(bookPath());
    if (!text)
        return;
    for (const QString &entry : parseBook(*text))
        List1->addItem(entry);
}

void Klingel2::saveBook()
{
    // The message comes for a failed write of whatever cause; the list stays as it is, so saving
    // can be tried again.
    if (!files::writeLines(bookPath(), List1->items()))
        msgBox(kWriteProtected, MsgButtons::OK);
}

void Klingel2::readChosen()
{
    stopRinging();
    const QString text = Text1->text();
    // SpeakHelpText takes no argument; the words reach it through the help text, so this has to
    // come first.
    ShowHelpText(text);
    common::SpeakHelpText();
    // The entry once more as the quoted hand-off file "Hilfe.txt", in the program folder also
    // when the photo window has moved the current folder elsewhere.
    if (!files::writeSpeechQuotedFile(files::programFile(QStringLiteral("Hilfe.txt")), text))
        msgBox(QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"), MsgButtons::OK, QStringLiteral("Fehler"),
               MsgIcon::Critical);
}

void Klingel2::lightButton(CommandButton *lit)
{
    // Command2 belongs to the base class but is coloured with the five; nullptr equals none of
    // them, so all turn white.
    for (CommandButton *b : {laden, loesche1, speichermList1, Command4, lese1, Command2})
        setBackColor(b, b == lit ? kLit : kWhite);
}

void Klingel2::keyDown(KeyArgs &k)
{
    common::RunFunctionKey(k, {.escape = [this] { unload(); },
                               .f2 = [this] { readChosen(); },
                               .f3 = [] { common::ClickSpeechPageElement(QStringLiteral("Stop")); },
                               .swallow = true});
}

void Klingel2::mouseMoveEvent(QMouseEvent *e)
{
    lightButton(nullptr);
    DoorbellWindow::mouseMoveEvent(e);
}

} // namespace talvek::contact

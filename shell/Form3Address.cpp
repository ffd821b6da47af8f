// The address box Combo1, whose text channel 1 of the central unit reads, and the
// favourite addresses in favo.txt.
//
// Every change of the box's text goes on to the central unit's box at once; two line
// feeds in a row are then taken out of it (the mouse keyboard's Enter leaves them), and the
// cleaned text goes on once more. The favourites are read once, by the load step, one
// address per line; a save takes in what the Morse unit or the user added to the file
// since, so nobody's new address is lost (files/Favourites.h).

#include "shell/Form3.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/DragOut.h"
#include "receive/vergleich.h"
#include "shell/hilfe1.h"

#include <QFileInfo>

namespace talvek::shell {

using namespace talvek::forms;
using files::Favourites;

namespace {

const QString kFavouritesFile = QStringLiteral("favo.txt");
const QString kDuplicate = QStringLiteral("Bereits da!");
const QString kCannotRead = QStringLiteral(
    "Die Favoriten-Datei favo.txt kann nicht gelesen werden. Die Adresse wurde nicht gespeichert, "
    "die Datei bleibt, wie sie ist.");
const QString kCannotWrite = QStringLiteral(
    "Die Favoriten-Datei favo.txt kann nicht geschrieben werden (schreibgeschützt?). Die Adresse "
    "bleibt bis zum Programmende in der Liste und wird beim nächsten Speichern wieder versucht.");
const QString kLineBreak = QStringLiteral(
    "Eine Adresse mit Zeilenumbruch kann nicht als Favorit gespeichert werden.");

void mirrorToCentralUnit(const QString &text)
{
    step([&] { form<receive::vergleich>().Combo1->setText(text); });
}

} // namespace

Form3::~Form3() = default;

void Form3::wireAddress()
{
    m_favourites = std::make_unique<Favourites>(files::programFile(kFavouritesFile));

    on(Combo1, &ComboBox::Change, [this] {
        const QString text = Combo1->text();
        ShowHelpText(text);
        mirrorToCentralUnit(text);
        const QString cleaned = common::ZeichenErsetzen(text, Text4->text(), QString());
        if (cleaned != text)
            Combo1->setText(cleaned); // runs this rule again with the cleaned text
    });
    on(Combo1, &ComboBox::Click, [this] {
        ShowHelpText(Combo1->text());
        mirrorToCentralUnit(Combo1->text());
    });
    on(Combo1, &ComboBox::KeyPress, [this](KeyArgs &k) {
        // before the key takes effect: the text as it was
        const QString before = Combo1->text();
        Label1->setCaption(before);
        mirrorToCentralUnit(before);
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter)
            k.swallow = true; // Enter does nothing more here: the launchers start channel 1
    });

    // The selected part of the address can be dragged out with the mouse into another
    // window or program, as text; the box keeps it.
    dragSelectedText(Combo1->lineEdit());

    on(laden, &CommandButton::Click, [this] { loadFavourites(); });
    on(spVavo, &CommandButton::Click, [this] { saveFavourite(); });
    on(favori, &CommandButton::Click, [this] {
        // The user edits the file in the desktop's text editor; the hub takes the edits in at
        // its next start, and a save before that keeps them (it re-reads the file first).
        const QString path = files::programFile(kFavouritesFile);
        if (!QFileInfo::exists(path))
            step([&] { Favourites::write(path, {}); });
        common::ShellOpen(this, path, common::SayHelpText);
    });
    for (CommandButton *b : {spVavo, favori}) {
        ShowHelpOnMouseMove(b);
        ShowHelpOnFocus(b);
    }
}

void Form3::mirrorAddress()
{
    // The central unit takes the address the box shows: at load (the start text is set
    // before any change handler runs) and whenever the central unit is made afresh. The
    // help sentence is not touched: nobody changed the box.
    step([&] { form<receive::vergleich>().takeChannel1Address(Combo1->text()); });
}

void Form3::loadFavourites()
{
    List2->clear();
    // A file that cannot be read gives no favourites now; a save later says so and leaves
    // the file alone.
    m_favourites->load();
    for (const QString &address : m_favourites->entries()) {
        Combo1->addItem(address);
        List2->addItem(address);
    }
}

void Form3::syncFavouriteLists()
{
    // List2 follows the file as the last save found it; the box's list only gains.
    List2->clear();
    for (const QString &address : m_favourites->entries()) {
        List2->addItem(address);
        if (common::FindItemExact(Combo1, address, false) < 0)
            Combo1->addItem(address);
    }
}

void Form3::saveFavourite()
{
    const QString address = Combo1->text();
    const Favourites::Outcome outcome = m_favourites->add(address);
    syncFavouriteLists();
    switch (outcome) {
    case Favourites::Outcome::Saved:
    case Favourites::Outcome::Empty:
        break;
    case Favourites::Outcome::Duplicate:
        msgBox(kDuplicate, MsgButtons::OK);
        break;
    case Favourites::Outcome::Unreadable:
        msgBox(kCannotRead, MsgButtons::OK, {}, MsgIcon::Exclamation);
        break;
    case Favourites::Outcome::Unwritable:
        msgBox(kCannotWrite, MsgButtons::OK, {}, MsgIcon::Exclamation);
        break;
    case Favourites::Outcome::LineBreak:
        msgBox(kLineBreak, MsgButtons::OK, {}, MsgIcon::Exclamation);
        break;
    }
}

} // namespace talvek::shell

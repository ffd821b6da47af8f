// The address panel Frame7 "Adressen-Menü + Favoriten": one address in the box Combo1 that
// the panel's buttons put into the central unit's channels, the send unit's address box and
// the photo view; reading and stopping the channels; sending the collected text in one of
// the three roles; and the favourites of favo.txt, which the hub shares.
//
// The favourites go through files::Favourites, as the hub's do: a save first takes in what
// the file holds now, so an address the hub (or the user in the text editor) added since
// the panel last read the file is kept. List2 follows the file; the box's list also holds
// the unit's own fixed addresses, which the file never holds.

#include "morse/morse.h"

#include "addresses/DefaultAddresses.h"
#include "common/GiveBack.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <memory>

namespace talvek::morse {

using namespace talvek::forms;

namespace {

const QString kFavouritesFile = QStringLiteral("favo.txt");
const QString kPanelAddress = addresses::defaultAddress(addresses::defaults::morsePanel);
constexpr int kOpenTop = 530;
constexpr int kClosedTop = 9000;

// One key handed to the box once the running handler has returned, when the box holds the
// keyboard focus then (in a hidden window it cannot take it, and the key goes nowhere).
void sendKeyTo(QWidget *box, int key)
{
    if (QApplication::focusWidget() != box)
        return;
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

} // namespace

void morse::wireAddresses()
{
    auto favourites = std::make_shared<files::Favourites>(files::programFile(kFavouritesFile));

    // --- opening and closing ---
    on(adressenfenster, &CommandButton::Click, [this] {
        step([&] { moveTop(Frame7, kOpenTop); });
        step([&] { mausFAdressen->press(); }); // the pointer onto "Auswahl 4"
        step([&] { Combo1->setText(kPanelAddress); });
        step([&] { auswahl4->setFocus(Qt::OtherFocusReason); });
    });
    on(adressenzu, &CommandButton::Click, [this] {
        step([&] { moveTop(Frame7, kClosedTop); });
        step([&] { Timer20->setEnabled(false); });
        step([&] { MouseToMorseKey(); });
    });

    // --- "Auf" / "Ab": the previous or next favourite, as the box's own arrow keys give it ---
    auto stepBox = [this](int key) {
        step([&] { Combo1->setFocus(Qt::OtherFocusReason); });
        sendKeyTo(Combo1, key);
    };
    on(auswahlhoch, &CommandButton::Click, [stepBox] { stepBox(Qt::Key_Up); });
    on(auswahlrunter, &CommandButton::Click, [stepBox] { stepBox(Qt::Key_Down); });

    // --- the box's address into the other units ---
    on(kanal1, &CommandButton::Click,
       [this] { step([&] { form<receive::vergleich>().Combo1->setText(Combo1->text()); }); });
    on(kanal2, &CommandButton::Click,
       [this] { step([&] { form<receive::vergleich>().ComboG->setText(Combo1->text()); }); });
    on(sendekanal, &CommandButton::Click,
       [this] { step([&] { form<send::Gast1>().Combo2->setText(Combo1->text()); }); });
    on(leseK1, &CommandButton::Click, [] { step([] { form<receive::vergleich>().start1->press(); }); });
    on(leseK1Stop, &CommandButton::Click, [] { step([] { form<receive::vergleich>().Command5->press(); }); });
    on(leseK2, &CommandButton::Click, [] { step([] { form<receive::vergleich>().startzeit2->press(); }); });
    on(leseK2Stop, &CommandButton::Click, [] { step([] { form<receive::vergleich>().Command8->press(); }); });
    on(foto1, &CommandButton::Click, [this] {
        const QString address = Combo1->text();
        step([] { forms::show<receive::vergleich>(); });
        step([&] { form<receive::vergleich>().Text9->setText(address); });
        step([] { form<receive::vergleich>().aktualB1->press(); });
    });
    on(fotozu, &CommandButton::Click, [] { step([] { form<receive::vergleich>().BildLoesch3->press(); }); });

    // --- the send roles: the collected text as the role's one message, sent at once ---
    struct Role {
        CommandButton *button;
        int option;
        TextBox *(*field)(send::Gast1 &);
        CommandButton *(*sendButton)(send::Gast1 &);
    };
    const Role roles[] = {
        {alsg, 0, [](send::Gast1 &g) { return g.TextS; }, [](send::Gast1 &g) { return g.Commandsend; }},
        {alsu1, 1, [](send::Gast1 &g) { return g.Text6; }, [](send::Gast1 &g) { return g.alsu1s; }},
        {alsu2, 2, [](send::Gast1 &g) { return g.Text7; }, [](send::Gast1 &g) { return g.alsu2s; }},
    };
    for (const Role &r : roles)
        on(r.button, &CommandButton::Click, [this, r] {
            step([&] {
                send::Gast1 &g = form<send::Gast1>();
                const QString text = Label4->caption();
                TextBox *field = r.field(g);
                // A text with ".." is sent by the field's own change, which takes it out of
                // the field: pressing the send button then would send it a second time (or
                // an empty message), also where a failed send has given it back.
                if (!common::SetTextHandedOn(field, text))
                    r.sendButton(g)->press();
            });
            Option4[r.option]->setValue(true);
            for (CommandButton *b : {alsg, alsu1, alsu2})
                setBackColor(b, b == r.button ? colors::Peach : buttonFace());
        });

    // --- the favourites ---
    on(laden, &CommandButton::Click, [this, favourites] {
        step([&] { List2->clear(); });
        step([&] {
            Combo1->clear();
            Combo1->setText(QString());
        });
        // A missing or unreadable file gives no favourites.
        step([&] {
            favourites->load();
            for (const QString &address : favourites->entries()) {
                Combo1->addItem(address);
                List2->addItem(address);
            }
        });
        step([&] { auswahlrunter->press(); });
    });
    on(adresspeicher, &CommandButton::Click, [this, favourites] {
        const QString address = Combo1->text();
        const QStringList before = List2->items();
        const files::Favourites::Outcome outcome = favourites->add(address);
        // List2 follows the file as the save found it; the box gains what is new to the
        // panel, the saved address also when the box lists it already as a fixed address.
        step([&] {
            List2->clear();
            const QStringList &entries = favourites->entries();
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const QString &entry = entries.at(i);
                List2->addItem(entry);
                if (before.contains(entry))
                    continue;
                // A new address is appended last.
                const bool saved = i == entries.size() - 1 && outcome != files::Favourites::Outcome::Duplicate;
                if (saved || common::FindItemExact(Combo1, entry, false) < 0)
                    Combo1->addItem(entry);
            }
        });
        // Only the known address is reported; a file that cannot be written keeps the new
        // entry in both lists for this run, and the next save that succeeds writes it.
        if (outcome == files::Favourites::Outcome::Duplicate)
            msgBox(QStringLiteral("Bereits da!"), MsgButtons::OK);
    });
    on(oeffneadress, &CommandButton::Click, [] {
        const QString path = files::programFile(kFavouritesFile);
        if (!QFileInfo::exists(path))
            step([&] { files::Favourites::write(path, {}); });
        step([&] { common::StartTextEditor(path); });
    });

    // --- colours and help beyond the window's focus-help table ---
    // The box speaks the address it holds.
    on(Combo1, &ComboBox::GotFocus, [this] {
        common::ShowHelpText(Combo1->text());
        SpeakHelpIfAuto();
        setBackColor(Combo1, colors::LightYellow);
    });
    on(Combo1, &ComboBox::LostFocus, [this] { setBackColor(Combo1, colors::Peach); });
    // "Sende-Adresse" turns red under a pressed mouse button until it loses the focus.
    on(sendekanal, &CommandButton::MouseDown,
       [this](Qt::MouseButton) { setBackColor(sendekanal, colors::Red); });
}

} // namespace talvek::morse

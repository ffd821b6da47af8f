// The send window's way to the other windows (menus and buttons that show them, the
// speech menu), its focus helpers, its close paths and its help sentences.
#include "send/Gast1.h"

#include "addresses/DefaultAddresses.h"
#include "browser/Browser1B.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "shared/FotoF.h"
#include "shell/Hub.h"
#include "shell/Logox4.h"
#include "translate/uebersetzer.h"

#include <QAction>
#include <QMouseEvent>

namespace talvek::send {

using namespace talvek::forms;

namespace {

// The window's own surface, where no control lies, has a help sentence as its controls
// do: the pointer moving over it shows the sentence.
class SurfaceHelp : public QObject {
public:
    SurfaceHelp(QWidget *surface, QString sentence) : QObject(surface), m_sentence(std::move(sentence))
    {
        surface->setMouseTracking(true);
        surface->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        // A move over a control that the control passes on is not one over the surface.
        if (e->type() == QEvent::MouseMove
            && !static_cast<QWidget *>(watched)->childAt(static_cast<QMouseEvent *>(e)->position().toPoint()))
            common::ShowHelpText(m_sentence);
        return false;
    }

private:
    QString m_sentence;
};

} // namespace

void Gast1::wireLaunchers()
{
    on(beende3, &CommandButton::Click, [this] { closeWithCue(); });
    on(beenden, &QAction::triggered, [this] { closeWithCue(); });
    on(Check2, &CheckBox::Click, [this] { alwaysOnTopClicked(); });
    on(Label19, &Label::Click, [this] {
        Combo2->setText(addresses::defaultAddress(addresses::defaults::sendTip));
        if (isVisible())
            Combo2->setFocus();
    });
    on(foc1, &CommandButton::Click, [this] { TextS->setFocus(); });
    on(foc2, &CommandButton::Click, [this] { Combo2->setFocus(); });
    on(focus2, &QAction::triggered, [this] { foc1->press(); });
    on(focus1, &QAction::triggered, [this] { foc2->press(); });
    on(Fotoauf, &CommandButton::Click, [] { step([] { forms::show<send::FotoF>(); }); });
    on(FO, &QAction::triggered, [] { step([] { forms::show<send::FotoF>(); }); });
    on(uebersetzen, &CommandButton::Click, [] { step([] { forms::show<translate::uebersetzer>(); }); });
    on(z, &CommandButton::Click, [] { step([] { forms::show<receive::vergleich>(); }); });
    on(URLLesen, &QAction::triggered, [] { step([] { forms::show<receive::vergleich>(); }); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });
    on(Command7, &CommandButton::Click, [] { step([] { forms::show<shell::Logox4>(); }); });
    on(Stimmauswahl, &QAction::triggered, [this] { Command7->press(); });
    on(Auswahl, &QAction::triggered, [] { step([] { shell::hub::show(); }); });
    on(br, &QAction::triggered, [] { step([] { forms::show<browser::Browser1B>(); }); });
    // "&Browser Adresse öffnen:": the browser first, channel 1's address a second later,
    // when the browser has come up.
    on(browserG, &QAction::triggered, [this] {
        step([] { forms::show<browser::Browser1B>(); });
        Timer2->setEnabled(false);
        Timer2->setEnabled(true);
    });
    onceOnTick(*this, Timer2, [this] {
        step([] { form<browser::Browser1B>().gastlink1->press(); });
    });
    on(text1B, &QAction::triggered, [] { step([] { form<receive::vergleich>().textF1->press(); }); });
    on(textB2, &QAction::triggered, [] { step([] { form<receive::vergleich>().textF2->press(); }); });
    // The speech menu clicks an element of the central unit's speaker page.
    const std::pair<QAction *, const char *> speech[] = {
        {Play, "user2"}, {Stop, "stop"}, {Pause, "Pause"}, {Weiter, "Weiter"}, {Nochmal, "Nochmal"}};
    for (const auto &[action, element] : speech) {
        const QString name = QString::fromLatin1(element);
        on(action, &QAction::triggered,
           [name] { step([&] { ClickPageElement(form<receive::vergleich>().Browser, name); }); });
    }
    // The photo, camera and translator buttons turn light yellow while they hold the focus.
    const std::pair<CommandButton *, QRgb> focusColours[] = {
        {Fot1, bgr(0x000080FF)}, {Fotoauf, bgr(0x00009FFF)}, {uebersetzen, bgr(0x0080C0FF)}};
    for (const auto &[button, normal] : focusColours) {
        CommandButton *b = button;
        const QRgb back = normal;
        on(b, &CommandButton::GotFocus, [b] { setBackColor(b, bgr(0x0080FFFF)); });
        on(b, &CommandButton::LostFocus, [b, back] { setBackColor(b, back); });
    }
}

void Gast1::wireHelp()
{
    // ---- help sentences
    const std::pair<Control *, const char *> sentences[] = {
        {Check2, "Fenster in Vordergrund."},
        {ImageG, "Zwischenablage in Textfeld einfügen."},
        {Image1, "Zwischenablage in Textfeld User 1 einfügen."},
        {Image2, "Zwischenablage in Textfeld User 2 einfügen."},
        {KL1, "Klingeln als Gast."},
        {Label16, " Schreiben Sie nun in das [Textfeld] ihre Mitteilung mit Enter kann sie verschickt werden. "
                  "Wollen Sie ihre Textmitteilung zuvor in eine andere Sprache übersetzen ? Dann ist dies möglich "
                  "mit Klick auf [Übersetzer] hier im Beispiel Deutsch-Englisch! "},
    };
    for (const auto &[control, sentence] : sentences)
        control->setHelp(QString::fromUtf8(sentence));
    for (CommandButton *b : {GastM, user1, user2, kontakt, abbr, KL1, uebersetzen, Fotoauf, hilfeL1, z, beende3})
        common::ShowHelpOnMouseMove(b);
    for (TextBox *t : {Text6, Text7})
        common::ShowHelpOnMouseMove(t);
    for (Image *i : {ImageG, Image1, Image2})
        common::ShowHelpOnMouseMove(i);
    for (Label *l : {Label19, Label16})
        common::ShowHelpOnMouseMove(l);
    common::ShowHelpOnMouseMove(FrameGA);
    common::ShowHelpOnMouseMove(Check2);
    new SurfaceHelp(m_client, QStringLiteral("ss"));
    on(TextS, &TextBox::MouseMove, [this] { common::ShowHelpText(TextS->text()); });
    // On every key, the field's text as it stands before the key (after an Enter send,
    // the emptied field).
    on(TextS, &TextBox::KeyDown, [this](KeyArgs &) { common::ShowHelpText(TextS->text()); });
    on(Label1, &Label::MouseMove, [this] { common::ShowHelpText(Label1->caption()); });
    on(Combo2, &ComboBox::Click, [this] { common::ShowHelpText(Combo2->text()); });
}

} // namespace talvek::send

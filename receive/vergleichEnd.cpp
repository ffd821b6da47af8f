// Hiding, minimising and widening the central unit, closing it, and its two ways of
// ending the program:
//  - "&X" / "[X]" close the window: its closing step shows the hub and closes the text
//    windows that are open; channels 1 and 2 stop with the window, and the next touch of
//    any of its controls creates it afresh, hidden;
//  - "&ENDE" and Esc close the text windows that are open and press the tray window's
//    "ende", which ends the program; the window's closing step does not run;
//  - "E N D E" closes the clipboard monitor and the two translators where they are open,
//    then runs the hub's end procedure.

#include "receive/vergleich.h"

#include "common/Helpers.h"
#include "common/ProgramEnd.h"
#include "forms/Look.h"
#include "receive/TextWindows.h"
#include "shell/Hub.h"
#include "shell/Units.h"
#include "shell/zeichen.h"

namespace talvek::receive {

using namespace talvek::forms;
using common::PlaySoundFile;

namespace {

constexpr int kNarrowWidth = 8360; // twips

// Closes the text windows that are open; one that is not open is left alone.
void closeOpenTextWindows()
{
    if (isLoaded<F3>())
        step([] { form<F3>().Command2->press(); });
    if (isLoaded<F4>())
        step([] { form<F4>().Command2->press(); });
}

} // namespace

void vergleich::wireEnd()
{
    on(Command11, &CommandButton::Click, [this] {
        PlaySoundFile(QStringLiteral("verstecken1"));
        hide();
    });
    on(Command11, &CommandButton::GotFocus, [this] {
        PlaySoundFile(QStringLiteral("Fensterverstecken"));
        forms::setForeColor(LabelVersteck, colors::Red);
    });
    on(Command11, &CommandButton::LostFocus, [this] { forms::setForeColor(LabelVersteck, colors::White); });
    on(LabelVersteck, &Label::Click, [this] { Command11->press(); });

    on(Picture27, &PictureBox::Click, [this] { showMinimized(); });
    on(Picture10, &PictureBox::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            MoveWindow2();
    });
    on(Textoeffne, &CommandButton::Click, [this] {
        PlaySoundFile(QStringLiteral("mini"));
        const Place p = place();
        setPlace({p.left, p.top, kNarrowWidth, p.height});
    });

    on(beende3, &CommandButton::Click, [this] {
        PlaySoundFile(QStringLiteral("Tschuess"));
        unload();
    });
    on(Label3, &Label::Click, [this] { beende3->press(); });

    on(schliessen, &CommandButton::Click, [this] { endProcedure(); });
    on(schliessen, &CommandButton::GotFocus, [this] { forms::setForeColor(LabelEND, colors::LightYellow); });
    on(schliessen, &CommandButton::LostFocus, [this] { forms::setForeColor(LabelEND, colors::White); });
    on(LabelEND, &Label::Click, [] {
        step([] { shell::closeClipboardMonitor(); });
        step([] { shell::closeWordTranslator(); });
        step([] { shell::closeTextTranslator(); });
        common::EndProgram(); // the hub's end procedure ("schließen")
    });
}

void vergleich::MoveWindow2() { common::MoveWindow(this); }

void vergleich::endProcedure()
{
    closeOpenTextWindows();
    // The tray window's "ende": the tray icon goes, the hub's end procedure runs.
    step([] { form<shell::zeichen>().ende->press(); });
}

void vergleich::unloadStep()
{
    step([] { shell::hub::show(); });
    closeOpenTextWindows();
}

} // namespace talvek::receive

#include "shell/Units.h"

#include "browser/Zwischablage.h"
#include "forms/Form.h"
#include "morse/morse.h"
#include "shell/homeoeffnen.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

namespace talvek::shell {

using forms::CommandButton;

namespace {

// Presses the closing button of unit W where the unit is loaded; a unit that is not
// loaded is not made for it.
template <class W>
void pressIfLoaded(CommandButton *W::*closing)
{
    if (forms::isLoaded<W>())
        (forms::form<W>().*closing)->press();
}

} // namespace

void closeClipboardMonitor() { pressIfLoaded(&browser::Zwischablage::Command1); }
void closeWordTranslator() { pressIfLoaded(&translate::uebersetzer::beende3); }
void closeTextTranslator() { pressIfLoaded(&translate::TextUeberA::CloseButton); }
void closeMorseUnit() { pressIfLoaded(&morse::morse::fensterschlissen); }
void closeProgramChooser() { pressIfLoaded(&homeoeffnen::Command2); }

} // namespace talvek::shell

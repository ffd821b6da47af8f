#include "shell/Units.h"

#include "browser/Zwischablage.h"
#include "forms/Form.h"
#include "morse/morse.h"
#include "shell/homeoeffnen.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

namespace talvek::shell {

using forms::form;
using forms::isLoaded;

void closeClipboardMonitor()
{
    if (isLoaded<browser::Zwischablage>())
        form<browser::Zwischablage>().Command1->press();
}

void closeWordTranslator()
{
    if (isLoaded<translate::uebersetzer>())
        form<translate::uebersetzer>().beende3->press();
}

void closeTextTranslator()
{
    if (isLoaded<translate::TextUeberA>())
        form<translate::TextUeberA>().CloseButton->press();
}

void closeMorseUnit()
{
    if (isLoaded<morse::morse>())
        form<morse::morse>().fensterschlissen->press();
}

void closeProgramChooser()
{
    if (isLoaded<homeoeffnen>())
        form<homeoeffnen>().Command2->press();
}

} // namespace talvek::shell

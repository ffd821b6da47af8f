#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

TextUeberA::TextUeberA()
{
    setPlace({0, 0, 9000, 6000});
    setCenteredOnFirstShow(true);
    CloseButton = addButton(QStringLiteral("CloseButton"), QStringLiteral("&Beenden"), {7200, 5400, 1500, 375});
    // The window's speech engine is closed before the window once the translator has one.
    on(CloseButton, &CommandButton::Click, [this] { unload(); });
}

} // namespace talvek::translate

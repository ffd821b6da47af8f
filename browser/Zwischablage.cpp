#include "browser/Zwischablage.h"

namespace talvek::browser {

using namespace talvek::forms;

Zwischablage::Zwischablage()
{
    setPlace({0, 0, 6000, 4000});
    setCenteredOnFirstShow(true);
    Text1 = addTextBox(QStringLiteral("Text1"), QString(), {120, 120, 5700, 315});
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("&Beenden"), {4320, 3480, 1500, 375});
    on(Command1, &CommandButton::Click, [this] { unload(); });
}

} // namespace talvek::browser

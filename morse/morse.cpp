#include "morse/morse.h"

namespace talvek::morse {

using namespace talvek::forms;

morse::morse()
{
    setCaption(QStringLiteral("Morsen+sprechen"));
    setPlace({0, 0, 9000, 6000});
    setCenteredOnFirstShow(true);
    fensterschlissen = addButton(QStringLiteral("fensterschlissen"), QStringLiteral("X"), {8400, 120, 375, 375});
    on(fensterschlissen, &CommandButton::Click, [this] { unload(); });
}

} // namespace talvek::morse

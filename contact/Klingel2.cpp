#include "contact/Klingel2.h"

namespace talvek::contact {

using namespace talvek::forms;

Klingel2::Klingel2()
{
    setCaption(QStringLiteral("Achtung ein Gast hat geklingelt !"));
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("Command6"), {0, 6000, 1200, 375},
                         {.tabStop = false});
}

} // namespace talvek::contact

// Placeholder until this concern is built.
#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

void TextUeberA::wireWindow()
{
    on(CloseButton, &CommandButton::Click, [this] { unload(); });
}

bool TextUeberA::queryUnload(UnloadReason) { return true; }

} // namespace talvek::translate

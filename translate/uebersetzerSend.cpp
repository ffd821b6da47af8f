// The sending word translator's sends: sender roles, the send chain over the send window,
// "&G", reading a list aloud and removing entries.
#include "translate/uebersetzer.h"

namespace talvek::translate {

using namespace talvek::forms;

void uebersetzer::wireSend()
{
    // Placeholder.
}

bool uebersetzer::writeSendList(const QString &)
{
    return false;
}

} // namespace talvek::translate

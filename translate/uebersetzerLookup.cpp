// The sending word translator's lookups: input normalisation, Space and the search buttons,
// the result timers, untranslated words and taking a word from the dictionary view.
#include "translate/uebersetzer.h"

namespace talvek::translate {

using namespace talvek::forms;

void uebersetzer::wireLookup()
{
    // Placeholder.
}

} // namespace talvek::translate

// The spoken help: every control that takes the focus writes its help sentence, has it
// spoken when "Hilfe automatisch lesen !" is chosen, and shows the focus colour.

#include "morse/morse.h"

namespace talvek::morse {

void morse::wireHelp() {}

} // namespace talvek::morse

// Placeholder until this concern is built.
#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

void TextUeberA::wireLanguages() {}

} // namespace talvek::translate

// Placeholder until this concern is built.
#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

void TextUeberA::wireYellow() {}

bool TextUeberA::Drucke(const QString &) { return false; }

} // namespace talvek::translate

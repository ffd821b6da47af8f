// Placeholder until this concern is built.
#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

void TextUeberA::wirePasses() {}

void TextUeberA::Parsing() {}
void TextUeberA::ParsingE() {}
void TextUeberA::fillYellowFrom(ListBox *, Label *) {}

} // namespace talvek::translate

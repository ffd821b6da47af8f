// Stand-ins for operations whose own definitions join from the lookup and send files.
#include "translate/uebersetzer.h"

namespace talvek::translate {

void uebersetzer::appendUntranslatedGerman() {}
void uebersetzer::appendUntranslatedEnglish() {}
void uebersetzer::readSendList() {}

} // namespace talvek::translate

// The translator frames: marked text of the page handed to the whole-text translator, and
// the web translator with its yellow send field.
#include "browser/Browser1B.h"

namespace talvek::browser {

QUrl Browser1B::webTranslatorAddress() { return QUrl(QStringLiteral("talvek://uebersetzer/translate_t")); }

void Browser1B::buildTranslatorFrames() {}

void Browser1B::loadTranslatorFrames() {}

} // namespace talvek::browser

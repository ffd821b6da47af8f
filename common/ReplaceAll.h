#pragma once
// The suite's replace-all, without windows: window-free libraries (the word split of the
// whole-text translator) and common/Helpers.h share this one definition.

#include <QString>

namespace talvek::common {

// text with every occurrence of oldPart replaced by newPart, case sensitive; the search
// goes on right behind each inserted text, so a newPart containing oldPart is never
// searched again ("." by " . " in "a.b." gives "a . b . "). An empty oldPart changes nothing.
QString ZeichenErsetzen(const QString &text, const QString &oldPart, const QString &newPart);

} // namespace talvek::common

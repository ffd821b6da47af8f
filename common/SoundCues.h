#pragma once
// The sound cues of the windows. Never shows a message, reports an error or throws.

#include <QString>

namespace talvek::common {

// Plays the sound cue `name` (a bare name: "Gast") from the program folder's
// Sounds/<name>.wav, names matched without regard to case ("Leer" and "leer" are one
// file). Returns at once; the cue cuts off a cue still sounding. A missing file gives
// silence (and still silences a running cue).
void PlaySoundFile(const QString &name);

} // namespace talvek::common

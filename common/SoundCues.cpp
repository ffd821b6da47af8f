/*
 * Turns a cue's name into a path and hands it to the sound player.
 */
#include "common/SoundCues.h"

#include "desktop/Sound.h"
#include "files/ProgramFolder.h"

#include <QFileInfo>

namespace talvek::common {

void PlaySoundFile(const QString &name)
{
    auto &player = desktop::soundPlayer();
    const QString path = files::programFile(QStringLiteral("Sounds/") + name + QStringLiteral(".wav"));
    // An empty name would otherwise look for "Sounds/.wav".
    if (name.isEmpty() || !QFileInfo(path).isFile()) {
        player.stop();
        return;
    }
    player.play(path);
}

} // namespace talvek::common

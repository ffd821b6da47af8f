#pragma once
// What the program does with a screen photo once the photo window has stored it: show the
// guest picture (Gast.bmp) or the own photo (Foto.bmp). The photo window is shared by
// several programs and never reaches their windows; each program installs its actions at
// start (talvek: the central unit's buttons). Nothing installed: nothing happens.

#include <functional>

namespace talvek::common {

struct PhotoActions {
    std::function<void()> guestPhoto; // Gast.bmp was stored in the program folder
    std::function<void()> ownPhoto;   // Foto.bmp was stored in the program folder
};

void installPhotoActions(PhotoActions actions);
const PhotoActions &photoActions();

} // namespace talvek::common

#include "shared/FotoF.h"

namespace talvek::send {

FotoF::FotoF()
{
    setCaption(QStringLiteral("Bildschirmfoto - Apparat"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setTopmost(true);
    setPlace({6435, 2475, 1800, 2265});
}

} // namespace talvek::send

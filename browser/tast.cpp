#include "browser/tast.h"

#include "forms/Look.h"

namespace talvek::browser {

tast::tast()
{
    setCaption(QStringLiteral("Tastatur:"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setPlace({0, 0, 4710, 6315});
    setCenteredOnFirstShow(true);
    forms::setBackColor(this, forms::colors::Black);
    setCursor(Qt::SizeAllCursor);
}

} // namespace talvek::browser

#include "addresses/BuchAA.h"

#include "forms/Look.h"

namespace talvek::addresses {

using namespace talvek::forms;

BuchAA::BuchAA()
{
    setCaption(QStringLiteral("Adress-Buch"));
    setBorderless(true);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setPlace({0, 0, 10440, 7155});
    setCenteredOnFirstShow(true);
    setBackColor(this, colors::Black);
    picFilter = addPictureBox(QStringLiteral("picFilter"), {360, 5640, 9675, 975}, {.tabStop = false, .visible = false});
    setAreaColor(picFilter, colors::Black);

    wireLists();
}

} // namespace talvek::addresses

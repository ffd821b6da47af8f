#include "browser/Browser1B.h"

#include "pages/PageHost.h"

namespace talvek::browser {

using namespace talvek::forms;

Browser1B::Browser1B()
{
    setCaption(QStringLiteral("Web-Browser"));
    setPlace({0, 0, 12000, 9000});
    setCenteredOnFirstShow(true);
    TextC = addTextBox(QStringLiteral("TextC"), QString(), {12600, 0, 1200, 315}, {.tabStop = false});
    zwisch = addButton(QStringLiteral("zwisch"), QStringLiteral("zwisch"), {12600, 480, 1200, 375}, {.tabStop = false});
    Sprecher = add(new pages::PageHost, QStringLiteral("Sprecher"), {12600, 960, 2000, 1500}, {.tabStop = false});

    buildReading();
}

void Browser1B::load()
{
    step([&] { Sprecher->load(QStringLiteral("sprech.htm")); });
    speechPageReady();
}

} // namespace talvek::browser

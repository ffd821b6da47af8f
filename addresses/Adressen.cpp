#include "addresses/Adressen.h"

#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"

namespace talvek::addresses {

using namespace talvek::forms;

Adressen::Adressen()
{
    setCaption(QStringLiteral("Lade..."));
    setBorderless(true);
    setShowInTaskbar(false);
    setPlace({0, 0, 2115, 375});
    setCenteredOnFirstShow(true);
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("Lade..."), {120, 60, 1800, 255});
    zu = addButton(QStringLiteral("zu"), QStringLiteral("zu"), {0, 600, 600, 300}, {.tab = 0});
    ZU2 = addButton(QStringLiteral("ZU2"), QStringLiteral("ZU2"), {720, 600, 600, 300}, {.tab = 1});
    on(zu, &CommandButton::GotFocus, [this] { unload(); });
    on(ZU2, &CommandButton::GotFocus, [this] { unload(); });
}

void Adressen::load()
{
    // The boxes that receive the category addresses, one after the other in this order.
    step([] { (void)form<send::Gast1>().Combo2; });
    step([] { (void)form<receive::vergleich>().ComboG; });
    step([] { (void)form<receive::vergleich>().Combo1; });
    step([] { (void)form<receive::vergleich2>().Combo3; });
    step([] { (void)form<receive::vergleich2>().Combo4; });
}

void Adressen::showEvent(QShowEvent *e)
{
    Form::showEvent(e);
    activateWindow();
    zu->setFocus(Qt::OtherFocusReason);
}

} // namespace talvek::addresses

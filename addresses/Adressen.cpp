#include "addresses/Adressen.h"

#include "addresses/CategoryDirectory.h"
#include "common/Helpers.h"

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
    // The boxes that receive the category addresses, one after the other in this order;
    // touching them creates their windows hidden. A box that already holds the directory
    // (its window was not created anew) is left as it is, so no box collects the
    // addresses twice when a closed unit is created again and shows the splash.
    QList<QComboBox *> boxes;
    step([&] { boxes << form<send::Gast1>().Combo2; });
    step([&] { boxes << form<receive::vergleich>().ComboG; });
    step([&] { boxes << form<receive::vergleich>().Combo1; });
    step([&] { boxes << form<receive::vergleich2>().Combo3; });
    step([&] { boxes << form<receive::vergleich2>().Combo4; });
    const QString first = CategoryDirectory::addresses().value(0);
    boxes.removeIf([&](QComboBox *box) { return common::FindItemExact(box, first, false) >= 0; });
    step([&] { CategoryDirectory::appendTo(boxes); });
}

void Adressen::showEvent(QShowEvent *e)
{
    Form::showEvent(e);
    activateWindow();
    zu->setFocus(Qt::OtherFocusReason);
}

} // namespace talvek::addresses

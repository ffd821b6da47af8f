/*
 * Notes each pop-up request for a test instead of opening the menu.
 */
#include "shell/TestProgram.h"

#include <QAction>
#include <QMenu>

namespace talvek::shell {

void TestTrayIcon::popup(QMenu *menu, const QPoint &at)
{
    log << QStringLiteral("popup");
    QStringList items;
    if (menu)
        for (QAction *a : menu->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // A null menu still adds an empty list, so popups and popupPlaces keep matching indexes.
    popups << items;
    popupPlaces << at;
}

} // namespace talvek::shell

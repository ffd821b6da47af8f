#include "receive/DropHeight.h"

#include "forms/Controls.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace talvek::receive {

int comboDropHeight(int screenHeightPx, int wantedPx)
{
    // half as a fraction: screenHeightPx / 2, plus one half when the height is odd
    const int whole = screenHeightPx / 2;
    const bool odd = screenHeightPx % 2 != 0;
    if (whole >= wantedPx)
        return wantedPx; // half (whole or whole + 0.5) is not less than the wanted height
    if (!odd)
        return whole;
    return whole % 2 == 0 ? whole : whole + 1; // x.5 goes to the even neighbour
}

void SetComboDropHeight(const QList<forms::ComboBox *> &boxes, int wantedPx)
{
    if (boxes.isEmpty() || wantedPx <= 0)
        return;
    QScreen *screen = boxes.first()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int height = comboDropHeight(screen->geometry().height(), wantedPx);
    for (forms::ComboBox *box : boxes)
        box->setDropDownHeight(height);
}

void SetComboDropHeight(const QList<forms::ComboBox *> &boxes, const QString &wantedPx)
{
    bool ok = false;
    const int px = std::abs(wantedPx.toInt(&ok));
    SetComboDropHeight(boxes, ok ? px : 0);
}

} // namespace talvek::receive

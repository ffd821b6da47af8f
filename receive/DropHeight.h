#pragma once
// The drop-down height of the receiving units' address boxes: the lists drop down as far
// as the units ask, but never past half the screen's height.

#include <QList>
#include <QString>

namespace talvek::forms {
class ComboBox;
}

namespace talvek::receive {

// The drop-down height for a screen screenHeightPx pixels high: wantedPx, or half the
// screen when that is less, rounded to the nearest whole pixel with a half pixel going to
// the even neighbour (768 pixels: 384; 1201: 600; 1203: 602; 1600 with 700 wanted: 700).
int comboDropHeight(int screenHeightPx, int wantedPx);

// Gives the boxes' lists the drop-down height comboDropHeight() finds for the screen the
// first box is on. The boxes stay where they are; a height of 0 or less changes nothing.
void SetComboDropHeight(const QList<forms::ComboBox *> &boxes, int wantedPx);
// The same with the wanted height as a unit's hidden label holds it ("700"): read as a
// whole number and made positive; a text that is no number changes nothing.
void SetComboDropHeight(const QList<forms::ComboBox *> &boxes, const QString &wantedPx);

} // namespace talvek::receive

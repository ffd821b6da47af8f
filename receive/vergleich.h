#pragma once
// The central unit window "Zentrale-Einheit". So far only what the hub, the tray menu and
// the address directory reach: the window, channel 1's start and stop buttons and the two
// address boxes.

#include "forms/Form.h"

namespace talvek::receive {

class vergleich : public forms::Form {
public:
    vergleich();

    forms::CommandButton *start1;   // start polling channel 1
    forms::CommandButton *Command5; // stop polling channel 1
    forms::ComboBox *ComboG;
    forms::ComboBox *Combo1;
};

} // namespace talvek::receive

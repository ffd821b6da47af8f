#pragma once
// The send unit window "Sende-Einheit". So far only what the hub, the tray menu and the
// address directory reach: the window itself and its address box.

#include "forms/Form.h"

namespace talvek::send {

class Gast1 : public forms::Form {
public:
    Gast1();

    forms::ComboBox *Combo2; // "Sende-Adresse"
};

} // namespace talvek::send

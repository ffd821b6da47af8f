#pragma once
// The recording unit window "Aufnahme-Einheit". So far only what the tray menu and the
// address directory reach: the window and the address boxes of channels 3 and 4.

#include "forms/Form.h"

namespace talvek::receive {

class vergleich2 : public forms::Form {
public:
    vergleich2();

    forms::ComboBox *Combo3;
    forms::ComboBox *Combo4;

protected:
    void load() override;
};

} // namespace talvek::receive

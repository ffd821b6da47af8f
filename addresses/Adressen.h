#pragma once
// The address directory's loading splash "Lade...". Its load step reaches the address
// boxes of the send unit, the central unit and the recording unit, creating those windows
// hidden where they do not exist yet. The splash closes itself as soon as one of its two
// buttons gets the keyboard focus.

#include "forms/Form.h"

namespace talvek::addresses {

class Adressen : public forms::Form {
public:
    Adressen();

    forms::Label *Label1;
    forms::CommandButton *zu;
    forms::CommandButton *ZU2;

protected:
    void load() override;
    void showEvent(QShowEvent *e) override;
};

} // namespace talvek::addresses

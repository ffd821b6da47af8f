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

    // The splash as a unit's load step shows it. A splash that is not open is created and
    // fills; one that is open and filling stays as it is (its fill reaches the unit's boxes);
    // one that is open and done fills the boxes that do not hold the directory yet, which
    // are those of the unit being created.
    static void showForUnit();

    forms::Label *Label1;
    forms::CommandButton *zu;
    forms::CommandButton *ZU2;

protected:
    void load() override;
    void showEvent(QShowEvent *e) override;

private:
    void fill();
    bool m_filling = false;
};

} // namespace talvek::addresses

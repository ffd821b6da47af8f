#pragma once
// The sending word translator window. So far only what the hub's end paths reach: the
// window and its close button.

#include "forms/Form.h"

namespace talvek::translate {

class uebersetzer : public forms::Form {
public:
    uebersetzer();

    forms::CommandButton *beende3; // "&X": cue "Tschuess", Timer1 off, window closed
    talvek::Timer *Timer1;
};

} // namespace talvek::translate

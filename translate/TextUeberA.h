#pragma once
// The text translator window. So far only what the hub's end paths reach: the window and
// its close button.

#include "forms/Form.h"

namespace talvek::translate {

class TextUeberA : public forms::Form {
public:
    TextUeberA();

    forms::CommandButton *CloseButton; // "&Beenden"
};

} // namespace talvek::translate

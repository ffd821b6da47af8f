#pragma once
// The Morse unit window "Morsen+sprechen". So far only the window and its close button.

#include "forms/Form.h"

namespace talvek::morse {

class morse : public forms::Form {
public:
    morse();

    forms::CommandButton *fensterschlissen; // "X": closes the window, nothing else
};

} // namespace talvek::morse

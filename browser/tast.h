#pragma once
// The mouse keyboard "Tastatur:". So far only the window that the units' launchers show.

#include "forms/Form.h"

namespace talvek::browser {

class tast : public forms::Form {
public:
    tast();
};

} // namespace talvek::browser

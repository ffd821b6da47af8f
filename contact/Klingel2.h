#pragma once
// The contact programs' doorbell window "Achtung ein Gast hat geklingelt !": it rings by the
// user's ring option and keeps the doorbell book.
#include "forms/Form.h"

namespace talvek::contact {

class Klingel2 : public forms::Form {
public:
    Klingel2();

    // Hidden: writes the doorbell book's entry for the received text 500 ms later.
    forms::CommandButton *Command6;
};

} // namespace talvek::contact

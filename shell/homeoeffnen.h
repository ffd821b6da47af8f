#pragma once
// The program chooser window. So far only the window itself, which F5 shows and the end
// paths close.

#include "forms/Form.h"

namespace talvek::shell {

class homeoeffnen : public forms::Form {
public:
    homeoeffnen();
};

} // namespace talvek::shell

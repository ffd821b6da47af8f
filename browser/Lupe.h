#pragma once
// The screen magnifier window. So far only the window itself.

#include "forms/Form.h"

namespace talvek::browser {

class Lupe : public forms::Form {
public:
    Lupe();
};

} // namespace talvek::browser

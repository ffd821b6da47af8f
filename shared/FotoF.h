#pragma once
// The screen photo window of the send unit. Two programs show it (talvek's central unit
// and the contact programs), so it lives in the shared windows and never reaches a
// program's own windows. So far only the window itself: borderless, above the others, at
// its place of creation.

#include "forms/Form.h"

namespace talvek::send {

class FotoF : public forms::Form {
public:
    FotoF();
};

} // namespace talvek::send

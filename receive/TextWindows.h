#pragma once
// The text windows of channels 1 (F3) and 2 (F4). So far only the windows themselves,
// which the end paths close.

#include "forms/Form.h"

namespace talvek::receive {

class F3 : public forms::Form {
public:
    F3();
};

class F4 : public forms::Form {
public:
    F4();
};

} // namespace talvek::receive

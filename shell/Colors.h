#pragma once
// The look helpers of the forms layer under the names the shell's windows use.

#include "forms/Look.h"

namespace talvek::shell {
using forms::backColor;
using forms::bgr;
using forms::foreColor;
using forms::setBackColor;
using forms::setForeColor;
namespace colors = forms::colors;
} // namespace talvek::shell

#pragma once
// The pointer keys of the windows that keep the mouse pointer in a panel: F10 frees the
// pointer, F12 keeps it inside the window's panel (common/PointerClip.h).
//
//   if (!common::RunFunctionKey(k, {...}))
//       common::RunCursorKey(k, Picture1M);

#include "common/PointerClip.h"
#include "forms/Controls.h"

namespace talvek::common {

// Runs F10 or F12 for panel; true when k was one of them. The key goes on to the focused
// control either way.
inline bool RunCursorKey(const forms::KeyArgs &k, QWidget *panel)
{
    if (k.key == Qt::Key_F10) {
        ReleaseCursor();
        return true;
    }
    if (k.key == Qt::Key_F12) {
        ConfineCursor(panel);
        return true;
    }
    return false;
}

} // namespace talvek::common

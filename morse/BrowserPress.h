#pragma once
// The Morse window drives the talking browser by pressing the browser's own buttons. A
// press on one of them creates the browser hidden when it is not open.

#include "browser/Browser1B.h"
#include "forms/Errors.h"
#include "forms/Form.h"

#include <functional>

namespace talvek::morse {

inline browser::Browser1B &browserWindow() { return forms::form<browser::Browser1B>(); }

// What comes before the press of a browser button: the page takes the keyboard focus
// (FocusPage), the button itself takes it (FocusButton), or both, in that order.
enum BrowserPressFirst { PressOnly = 0, FocusPage = 1, FocusButton = 2 };

// The browser button's press, each step on its own (a failed step leaves the next).
inline void pressInBrowser(forms::CommandButton *browser::Browser1B::*button, int first = PressOnly)
{
    if (first & FocusPage)
        forms::step([] { browserWindow().focusView(); });
    if (first & FocusButton)
        forms::step([button] { (browserWindow().*button)->setFocus(); });
    forms::step([button] { (browserWindow().*button)->press(); });
}

// The same press as a handler.
inline std::function<void()> browserPress(forms::CommandButton *browser::Browser1B::*button, int first = PressOnly)
{
    return [button, first] { pressInBrowser(button, first); };
}

// A page of the program's own (a help page) in the browser, and the browser shown.
inline void openProgramPage(const QString &page)
{
    forms::step([&] { browserWindow().navigateProgramPage(page); });
    forms::step([] { forms::show<browser::Browser1B>(); });
}

} // namespace talvek::morse

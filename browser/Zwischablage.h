#pragma once
// The clipboard monitor window. So far only what the hub, the tray menu and the help
// window reach: the window, its text field and its close button.

#include "forms/Form.h"

namespace talvek::browser {

class Zwischablage : public forms::Form {
public:
    Zwischablage();

    forms::CommandButton *Command1; // "&Beenden": closes the monitor
    forms::TextBox *Text1;
};

} // namespace talvek::browser

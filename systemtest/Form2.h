#pragma once
// The copy window: copies the suite's installed data (its pages, or all of it) into the
// program folder that the user checks or chooses.
#include "forms/Form.h"

namespace talvek::systemtest {

class Form2 : public forms::Form {
    Q_OBJECT
public:
    Form2();

    forms::CommandButton *Check, *Command7, *Command1, *Command5, *Command6;
    forms::TextBox *Text1;
    forms::Label *Label6, *Label4;
    forms::CheckBox *Check2, *Check4;
};

} // namespace talvek::systemtest

#pragma once
// The system test's main window: searches for the components the suite needs, reports
// each as found or missing, and offers the remedies.
#include "forms/Form.h"

namespace talvek::systemtest {

class Form1 : public forms::Form {
    Q_OBJECT
public:
    Form1();

protected:
    void load() override;
};

} // namespace talvek::systemtest

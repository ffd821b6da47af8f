#include "systemtest/Form1.h"

namespace talvek::systemtest {

// Placeholder until the window is built.
Form1::Form1()
{
    setCaption(QStringLiteral("System-Test Talvek"));
    setCenteredOnFirstShow(true);
    setPlace({0, 0, 10470, 5355});
}

void Form1::load() {}

} // namespace talvek::systemtest

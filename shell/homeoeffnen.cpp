#include "shell/homeoeffnen.h"

namespace talvek::shell {

homeoeffnen::homeoeffnen()
{
    setPlace({0, 0, 6000, 4000});
    setCenteredOnFirstShow(true);
}

} // namespace talvek::shell

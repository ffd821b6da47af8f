#include "browser/Lupe.h"

namespace talvek::browser {

Lupe::Lupe()
{
    setPlace({0, 0, 6000, 4000});
    setCenteredOnFirstShow(true);
}

} // namespace talvek::browser

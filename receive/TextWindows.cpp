#include "receive/TextWindows.h"

namespace talvek::receive {

F3::F3() { setPlace({0, 0, 6000, 4000}); }

F4::F4() { setPlace({0, 0, 6000, 4000}); }

} // namespace talvek::receive

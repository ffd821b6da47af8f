/*
 * Fills the function table once by looking up each listed name in the sound library, and hands out
 * the complete table or nullptr.
 */
#include "desktop/PulseLibrary.h"

#include "files/LoadedLibrary.h"

#include <memory>

namespace talvek::desktop {

const PulseLibrary *pulseLibrary()
{
    // Threads that call during the first load wait here until the initialiser has finished.
    static const PulseLibrary *const loaded = []() -> const PulseLibrary * {
        files::LoadedLibrary library(kSoundLibraryFile, RTLD_LAZY | RTLD_LOCAL);
        auto table = std::make_unique<PulseLibrary>();
#define TALVEK_PULSE_RESOLVE(name) library.resolve(table->name, #name);
        TALVEK_PULSE_FUNCTIONS(TALVEK_PULSE_RESOLVE)
#undef TALVEK_PULSE_RESOLVE
        if (!library.complete())
            return nullptr;
        library.keep();
        return table.release(); // with the library, to the end of the process
    }();
    return loaded;
}

} // namespace talvek::desktop

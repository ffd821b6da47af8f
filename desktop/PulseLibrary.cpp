#include "desktop/PulseLibrary.h"

#include <memory>

#include <dlfcn.h>

namespace talvek::desktop {

const PulseLibrary *pulseLibrary()
{
    static const PulseLibrary *const loaded = []() -> const PulseLibrary * {
        void *handle = ::dlopen(kSoundLibraryFile, RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            return nullptr;
        auto library = std::make_unique<PulseLibrary>();
        bool complete = true;
#define TALVEK_PULSE_RESOLVE(name)                                                                                     \
    library->name = reinterpret_cast<decltype(&::name)>(::dlsym(handle, #name));                                      \
    complete = complete && library->name;
        TALVEK_PULSE_FUNCTIONS(TALVEK_PULSE_RESOLVE)
#undef TALVEK_PULSE_RESOLVE
        if (!complete) {
            ::dlclose(handle);
            return nullptr;
        }
        return library.release(); // with the library, to the end of the process
    }();
    return loaded;
}

} // namespace talvek::desktop

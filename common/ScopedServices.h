#pragma once
// A program's services (the help sink, the speech page and the program end that every
// window reaches: common/HelpSink.h, SpeechPage.h, ProgramEnd.h) for the lifetime of a
// guard: Install runs when it is made, Remove when it goes. A program names its pair once:
//
//   using ContactServicesGuard = common::ScopedServices<installContactServices, removeContactServices>;

namespace talvek::common {

template <void (*Install)(), void (*Remove)()>
class ScopedServices {
public:
    ScopedServices() { Install(); }
    ~ScopedServices() { Remove(); }
    ScopedServices(const ScopedServices &) = delete;
    ScopedServices &operator=(const ScopedServices &) = delete;
};

} // namespace talvek::common

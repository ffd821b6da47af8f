#pragma once
// A program's services for the lifetime of a guard: made with the program's own install
// and remove functions (shell/Services.h, contact/ContactServices.h), so that tests that
// build a program's windows have its services and leave none behind.

namespace talvek::common {

template <void (*Install)(), void (*Remove)()>
class ServicesGuard {
public:
    ServicesGuard() { Install(); }
    ~ServicesGuard() { Remove(); }
    ServicesGuard(const ServicesGuard &) = delete;
    ServicesGuard &operator=(const ServicesGuard &) = delete;
};

} // namespace talvek::common

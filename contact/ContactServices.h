#pragma once
// The contact programs' program services: the help sentence goes to the hint window
// Hilfe2, the speech page is the contact window's own (Gast1.WebBrowser1), and the end of
// the program is the contact window's end. main_contact.cpp installs them at start; tests
// of the contact windows install them with ContactServicesGuard.
#include "common/ScopedServices.h"

namespace talvek::contact {
void installContactServices();
void removeContactServices();
using ContactServicesGuard = common::ScopedServices<installContactServices, removeContactServices>;
} // namespace talvek::contact

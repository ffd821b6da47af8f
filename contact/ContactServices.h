#pragma once
// The contact programs' program services: the help sentence goes to the hint window
// Hilfe2, the speech page is the contact window's own (Gast1.WebBrowser1), and the end of
// the program is the contact window's end. main_contact.cpp installs them at start; tests
// of the contact windows install them with ContactServicesGuard.
namespace talvek::contact {
void installContactServices();
void removeContactServices();
class ContactServicesGuard {
public:
    ContactServicesGuard() { installContactServices(); }
    ~ContactServicesGuard() { removeContactServices(); }
    ContactServicesGuard(const ContactServicesGuard &) = delete;
    ContactServicesGuard &operator=(const ContactServicesGuard &) = delete;
};
} // namespace talvek::contact

#pragma once
// What the parts of the offline gate share (net/NetGate.cpp: the socket calls and the switch;
// net/NetGateServices.cpp: the desktop's own services; net/NetGateNames.cpp: the name
// lookups). Not for the rest of the suite: it speaks to net/NetGate.h.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

namespace talvek::net::gate::detail {

extern std::atomic<bool> g_offline;

inline bool offline() { return g_offline.load(std::memory_order_relaxed); }

// The C library's own entry behind one the gate stands in for.
template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

#define TALVEK_NEXT(name) static const auto real_##name = ::talvek::net::gate::detail::next<decltype(&::name)>(#name)

// An address of the internet, IPv4 (4 bytes) or IPv6 (16 bytes); an IPv4 address written as
// IPv6 (::ffff:a.b.c.d) is taken as the IPv4 address it is.
struct Address {
    int family = 0; // AF_INET, AF_INET6; 0: none
    unsigned char bytes[16] = {};
    bool operator==(const Address &other) const;
    bool isLoopback() const; // 127/8, ::1, and "any", which reaches this machine too
    std::string text() const; // numeric
};

// An address as the kernel takes it from (addr, length) for a socket of the internet; false
// where it names no such address (a Unix socket's, or one the kernel refuses).
// unspecAsIpv4: a datagram sent to an address whose family says AF_UNSPEC goes where its
// bytes say when read as IPv4 (an IPv6 socket sends it to the peer it is connected to).
bool addressOf(const sockaddr *addr, socklen_t length, bool unspecAsIpv4, Address *out, std::uint16_t *port);

bool parseNumeric(std::string_view text, Address *out);
std::string lower(std::string_view text);
bool isLoopbackName(std::string_view host); // localhost, *.localhost, 127.x, ::1
bool isOwnName(std::string_view host); // this machine's name

// --- the desktop's own services (net/NetGateServices.cpp) ---

// Looks for them where the platform's libraries do: the environment and their configuration
// files; at the switch also the display's root window. Not at the switch (at the process's
// first lookup or connection, online), the names that only a name server knows are looked
// up in the background, so that they are known offline.
void findServices(bool atSwitch);
void findServicesOnce(); // the first, online

void addLoopbackPort(std::uint16_t port);
bool isService(const Address &address, std::uint16_t port);
// A lookup the process made online: where it was a service's host, its addresses are that
// service's too (and answer the name offline).
void noteLookup(const char *name, const addrinfo *found);
// The addresses found for a service's host, for an answer offline.
std::vector<Address> serviceAddresses(std::string_view name);

// --- the hosts file (net/NetGateNames.cpp) ---

std::vector<Address> hostsAddresses(std::string_view name);
bool hostsKnows(const Address &address);

} // namespace talvek::net::gate::detail

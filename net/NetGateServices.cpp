// The desktop's own services, which the offline switch never takes away: the display, the
// sound server, the speech service, the message buses and the print server, wherever they
// are. They are found where the platform's own libraries find them; a service on another
// host is reached at the addresses its name has (from the hosts file, from the lookups the
// libraries made online, or looked up here in the background while online).
#include "net/NetGateInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <netdb.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace talvek::net::gate::detail {

namespace {

// --- the table the socket calls read: written under a lock, read without one ---

constexpr int kLoopbackPorts = 64;
std::atomic<std::uint32_t> g_loopbackPorts[kLoopbackPorts];

// A place of the table is written once, then marked ready; it never changes afterwards.
struct ServicePlace {
    std::atomic<bool> ready{false};
    Address address;
    std::uint16_t port = 0;
};
constexpr int kServicePlaces = 128;
ServicePlace g_places[kServicePlaces];
std::atomic<int> g_placesUsed{0};
std::mutex g_writing;

void addServiceAddress(const Address &address, std::uint16_t port)
{
    if (port == 0 || address.family == 0)
        return;
    if (address.isLoopback()) {
        addLoopbackPort(port);
        return;
    }
    const std::lock_guard lock(g_writing);
    const int used = g_placesUsed.load();
    for (int i = 0; i < used; ++i)
        if (g_places[i].port == port && g_places[i].address == address)
            return;
    if (used == kServicePlaces)
        return;
    g_places[used].address = address;
    g_places[used].port = port;
    g_places[used].ready.store(true);
    g_placesUsed.store(used + 1);
}

// --- services named by host ---

struct NamedService {
    std::string host; // lower case
    std::uint16_t port;
    std::vector<Address> found;
};
std::mutex g_namedMutex;
// (Never destroyed: the thread that looks names up may outlive the statics at the end.)
std::vector<NamedService> &g_named = *new std::vector<NamedService>;
std::atomic<bool> g_anyNamed{false};
std::vector<std::string> &g_toLookUp = *new std::vector<std::string>; // for the background
bool g_lookingUp = false;

void lookUpInBackground();

// A service at host:port: numbers and this machine's names at once, other names by the hosts
// file now and by a name server in the background (while online).
void addServiceHost(std::string_view host, std::uint16_t port)
{
    if (port == 0)
        return;
    if (!host.empty() && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || isLoopbackName(host)) {
        addLoopbackPort(port);
        return;
    }
    Address numeric;
    if (parseNumeric(host, &numeric)) {
        addServiceAddress(numeric, port);
        return;
    }
    const std::string name = lower(host);
    std::vector<Address> known = hostsAddresses(name);
    if (known.empty() && isOwnName(name))
        addLoopbackPort(port); // this machine, where the hosts file does not say its address
    for (const Address &a : known)
        addServiceAddress(a, port);
    const std::lock_guard lock(g_namedMutex);
    for (const NamedService &s : g_named)
        if (s.host == name && s.port == port)
            return;
    g_named.push_back({name, port, known});
    g_anyNamed.store(true);
    if (known.empty() && std::find(g_toLookUp.begin(), g_toLookUp.end(), name) == g_toLookUp.end())
        g_toLookUp.push_back(name);
}

void noteAddresses(std::string_view name, const std::vector<Address> &addresses)
{
    std::vector<std::pair<Address, std::uint16_t>> add;
    {
        const std::lock_guard lock(g_namedMutex);
        for (NamedService &s : g_named) {
            if (s.host != name)
                continue;
            for (const Address &a : addresses) {
                if (std::find(s.found.begin(), s.found.end(), a) == s.found.end())
                    s.found.push_back(a);
                add.emplace_back(a, s.port);
            }
        }
    }
    for (const auto &[a, port] : add)
        addServiceAddress(a, port);
}

std::vector<Address> addressesOf(const addrinfo *found)
{
    std::vector<Address> out;
    for (const addrinfo *ai = found; ai; ai = ai->ai_next) {
        Address a;
        std::uint16_t port = 0;
        if (addressOf(ai->ai_addr, ai->ai_addrlen, false, &a, &port)
            && std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
    }
    return out;
}

// --- where the platform's libraries look ---

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::uint16_t portNumber(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return 0;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + unsigned(c - '0');
    }
    return value <= 65535 ? std::uint16_t(value) : 0;
}

// "host:port", "[v6]:port", "v6" or "host" (then fallback); a path is a socket file.
void addHostPort(std::string_view text, std::uint16_t fallback)
{
    if (text.empty() || text.front() == '/')
        return;
    std::string_view host = text, port;
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return;
        host = text.substr(0, close + 1);
        if (close + 1 < text.size() && text[close + 1] == ':')
            port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos && text.find(':') == colon) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    addServiceHost(host, port.empty() ? fallback : portNumber(port));
}

// The sound server's list: "tcp:host:port", "tcp6:...", "{machine}tcp:...", "unix:/path",
// "host", several by blanks.
void addSoundServers(std::string_view list)
{
    while (!list.empty()) {
        const auto blank = list.find_first_of(" \t");
        std::string_view one = list.substr(0, blank);
        list = blank == std::string_view::npos ? std::string_view() : list.substr(blank + 1);
        if (!one.empty() && one.front() == '{')
            one = one.substr(std::min(one.size(), one.find('}') + 1));
        if (one.empty() || one.rfind("unix:", 0) == 0 || one.front() == '/')
            continue;
        if (one.rfind("tcp:", 0) == 0 || one.rfind("tcp4:", 0) == 0 || one.rfind("tcp6:", 0) == 0)
            one = one.substr(one.find(':') + 1);
        addHostPort(one, 4713);
    }
}

// "key = value" lines of a configuration file; value without the blanks around it.
template <typename Take>
void readSettings(const std::string &path, std::string_view key, Take take)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        std::string_view l = line;
        const auto start = l.find_first_not_of(" \t");
        if (start == std::string_view::npos || l[start] == '#' || l[start] == ';')
            continue;
        l = l.substr(start);
        if (l.size() <= key.size() || lower(l.substr(0, key.size())) != key)
            continue;
        l = l.substr(key.size());
        // "key value" (the print server's) and "key = value" (the sound server's)
        if (l.front() != ' ' && l.front() != '\t' && l.front() != '=')
            continue;
        const auto from = l.find_first_not_of(" \t=");
        if (from == std::string_view::npos)
            continue;
        l = l.substr(from);
        const auto end = l.find_last_not_of(" \t\r");
        take(l.substr(0, end + 1));
    }
}

void addSoundServersFromFile(const std::string &path)
{
    readSettings(path, "default-server", [](std::string_view value) { addSoundServers(value); });
}

void addPrintServerFromFile(const std::string &path)
{
    readSettings(path, "servername", [](std::string_view value) {
        addHostPort(value.substr(0, value.find_first_of(" \t")), 631);
    });
}

// The sound server as the display's root window names it (PULSE_SERVER, where the sound
// server publishes itself there). The display's library is loaded only for this.
std::string soundServerOfDisplay()
{
    if (environment("DISPLAY").empty())
        return {};
    void *xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return {};
#define TALVEK_XCB(name) const auto name##_ = reinterpret_cast<decltype(&::name)>(dlsym(xcb, #name))
    TALVEK_XCB(xcb_connect);
    TALVEK_XCB(xcb_connection_has_error);
    TALVEK_XCB(xcb_disconnect);
    TALVEK_XCB(xcb_get_setup);
    TALVEK_XCB(xcb_setup_roots_iterator);
    TALVEK_XCB(xcb_intern_atom);
    TALVEK_XCB(xcb_intern_atom_reply);
    TALVEK_XCB(xcb_get_property);
    TALVEK_XCB(xcb_get_property_reply);
    TALVEK_XCB(xcb_get_property_value);
    TALVEK_XCB(xcb_get_property_value_length);
#undef TALVEK_XCB
    std::string value;
    if (xcb_connect_ && xcb_connection_has_error_ && xcb_disconnect_ && xcb_get_setup_ && xcb_setup_roots_iterator_
        && xcb_intern_atom_ && xcb_intern_atom_reply_ && xcb_get_property_ && xcb_get_property_reply_
        && xcb_get_property_value_ && xcb_get_property_value_length_) {
        int screen = 0;
        xcb_connection_t *c = xcb_connect_(nullptr, &screen);
        if (c && !xcb_connection_has_error_(c)) {
            xcb_screen_iterator_t it = xcb_setup_roots_iterator_(xcb_get_setup_(c));
            for (int i = 0; i < screen && it.rem; ++i, --it.rem, ++it.data) {
            }
            const char name[] = "PULSE_SERVER";
            xcb_intern_atom_reply_t *atom
                = xcb_intern_atom_reply_(c, xcb_intern_atom_(c, 1, sizeof name - 1, name), nullptr);
            if (atom && atom->atom != XCB_ATOM_NONE && it.data) {
                xcb_get_property_reply_t *p = xcb_get_property_reply_(
                    c, xcb_get_property_(c, 0, it.data->root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr);
                if (p)
                    value.assign(static_cast<const char *>(xcb_get_property_value_(p)),
                                 std::size_t(std::max(0, xcb_get_property_value_length_(p))));
                std::free(p);
            }
            std::free(atom);
        }
        if (c)
            xcb_disconnect_(c);
    }
    dlclose(xcb);
    return value;
}

// The display's root window asked at the first switch, on a thread of its own: the switch
// waits for its answer a little while at most (a display that does not answer holds up
// that thread only; what it says later counts from then on).
void askDisplayForSoundServer()
{
    static std::atomic<bool> asked{false};
    if (environment("DISPLAY").empty() || asked.exchange(true))
        return; // (once: what it said holds for the process)
    struct Asking {
        std::mutex lock;
        std::condition_variable told;
        bool done = false;
    };
    const auto asking = std::make_shared<Asking>();
    std::thread([asking] {
        addSoundServers(soundServerOfDisplay());
        const std::lock_guard l(asking->lock);
        asking->done = true;
        asking->told.notify_all();
    }).detach();
    std::unique_lock l(asking->lock);
    asking->told.wait_for(l, std::chrono::milliseconds(300), [&] { return asking->done; });
}

void lookUpInBackground()
{
    const std::lock_guard lock(g_namedMutex);
    if (g_lookingUp || g_offline.load() || g_toLookUp.empty())
        return;
    g_lookingUp = true;
    std::thread([] {
        // (The lookups of the platform's libraries, made online, count as well.)
        TALVEK_NEXT(getaddrinfo);
        for (;;) {
            std::string name;
            {
                const std::lock_guard lock(g_namedMutex);
                if (g_toLookUp.empty() || g_offline.load()) {
                    g_lookingUp = false;
                    return;
                }
                name = g_toLookUp.back();
                g_toLookUp.pop_back();
            }
            addrinfo hints{};
            hints.ai_socktype = SOCK_STREAM;
            addrinfo *found = nullptr;
            if (real_getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0 && found) {
                noteAddresses(name, addressesOf(found));
                freeaddrinfo(found);
            }
        }
    }).detach();
}

} // namespace

void addLoopbackPort(std::uint16_t port)
{
    if (port == 0)
        return;
    const std::lock_guard lock(g_writing);
    for (auto &slot : g_loopbackPorts) {
        const std::uint32_t held = slot.load();
        if (held == port)
            return;
        if (held == 0) {
            slot.store(port);
            return;
        }
    }
}

bool isService(const Address &address, std::uint16_t port)
{
    if (address.isLoopback()) {
        for (const auto &slot : g_loopbackPorts) {
            const std::uint32_t held = slot.load(std::memory_order_relaxed);
            if (held == 0)
                return false;
            if (held == port)
                return true;
        }
        return false;
    }
    const int used = g_placesUsed.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i)
        if (g_places[i].ready.load(std::memory_order_acquire) && g_places[i].port == port
            && g_places[i].address == address)
            return true;
    return false;
}

void noteLookup(const char *name, const addrinfo *found)
{
    if (!name || !found || !g_anyNamed.load(std::memory_order_relaxed))
        return;
    const std::string n = lower(name);
    {
        const std::lock_guard lock(g_namedMutex);
        if (std::none_of(g_named.begin(), g_named.end(), [&](const NamedService &s) { return s.host == n; }))
            return;
    }
    noteAddresses(n, addressesOf(found));
}

std::vector<Address> serviceAddresses(std::string_view name)
{
    std::vector<Address> out;
    const std::string n = lower(name);
    const std::lock_guard lock(g_namedMutex);
    for (const NamedService &s : g_named)
        if (s.host == n)
            for (const Address &a : s.found)
                if (std::find(out.begin(), out.end(), a) == out.end())
                    out.push_back(a);
    return out;
}

void findServicesOnce()
{
    static std::once_flag found;
    std::call_once(found, [] { findServices(false); });
}

void findServices(bool atSwitch)
{
    // The print server: CUPS_SERVER, else the user's, else the system's client.conf; its own
    // port on this machine always.
    addLoopbackPort(631);
    if (const std::string cups = environment("CUPS_SERVER"); !cups.empty()) {
        addHostPort(cups, 631);
    } else {
        addPrintServerFromFile(environment("HOME") + "/.cups/client.conf");
        addPrintServerFromFile("/etc/cups/client.conf");
    }
    // The display: "[protocol/]host:N[.S]" is TCP port 6000 + N on host; ":N" and "unix:N"
    // are socket files.
    if (std::string display = environment("DISPLAY"); !display.empty()) {
        if (const auto slash = display.find('/'); slash != std::string::npos)
            display = display.substr(slash + 1);
        const auto colon = display.rfind(':');
        if (colon != std::string::npos && colon > 0 && display.substr(0, colon) != "unix") {
            const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
            if (const std::uint16_t n = portNumber(number); n < 1000 && !number.empty()) {
                std::string_view host = std::string_view(display).substr(0, colon);
                if (host.empty() || host.back() != ':') // ("host::N" is DECnet)
                    addServiceHost(host, std::uint16_t(6000 + n));
            }
        }
    }
    // The sound server: PULSE_SERVER, the display's root window (asked at the switch), the
    // user's client.conf, the system's and its folder.
    addSoundServers(environment("PULSE_SERVER"));
    if (atSwitch)
        askDisplayForSoundServer();
    // (The sound server's library reads one of these with its folder of additions; any of
    // them may be the one it reads.)
    const auto soundFolder = [](const std::string &folder) {
        addSoundServersFromFile(folder + "/client.conf");
        if (DIR *dir = opendir((folder + "/client.conf.d").c_str())) {
            while (const dirent *e = readdir(dir)) {
                const std::string_view name = e->d_name;
                if (name.size() > 5 && name.substr(name.size() - 5) == ".conf")
                    addSoundServersFromFile(folder + "/client.conf.d/" + std::string(name));
            }
            closedir(dir);
        }
    };
    if (const std::string own = environment("PULSE_CLIENTCONFIG"); !own.empty())
        addSoundServersFromFile(own);
    const std::string home = environment("HOME");
    soundFolder(home + "/.pulse");
    soundFolder(home + "/.config/pulse");
    if (const std::string config = environment("XDG_CONFIG_HOME"); !config.empty())
        soundFolder(config + "/pulse");
    soundFolder("/etc/pulse");
    // The speech service: "inet_socket:host:port".
    if (const std::string speech = environment("SPEECHD_ADDRESS"); speech.rfind("inet_socket", 0) == 0) {
        const std::string_view rest = std::string_view(speech).substr(11);
        addHostPort(rest.empty() ? std::string_view("localhost") : rest.substr(1), 6560);
    }
    // The message buses: "tcp:host=...,port=...;unix:path=...".
    for (const char *bus : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"}) {
        const std::string address = environment(bus);
        std::string_view rest = address;
        while (!rest.empty()) {
            const auto end = rest.find(';');
            const std::string_view one = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (one.rfind("tcp:", 0) != 0 && one.rfind("nonce-tcp:", 0) != 0)
                continue;
            std::string_view host, port, keys = one.substr(one.find(':') + 1);
            while (!keys.empty()) {
                const auto comma = keys.find(',');
                const std::string_view pair = keys.substr(0, comma);
                keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
                if (pair.rfind("host=", 0) == 0)
                    host = pair.substr(5);
                else if (pair.rfind("port=", 0) == 0)
                    port = pair.substr(5);
            }
            addServiceHost(host, portNumber(port));
        }
    }
    if (!atSwitch)
        lookUpInBackground();
}

} // namespace talvek::net::gate::detail

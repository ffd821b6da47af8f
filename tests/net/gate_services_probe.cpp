// The desktop's own services through the offline gate, as their own libraries find and
// reach them: a program with the gate and the print server's, the display's and the sound
// server's client libraries. It uses a service online, switches offline ("switched <ns>",
// CLOCK_REALTIME) and uses it again, on the connection it had and on a new one, and prints
// what came of each. Run by test_net_gate_hosts.
#include "net/NetGate.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <cups/cups.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <xcb/xcb.h>

using namespace talvek::net;

namespace {

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void switchOffline()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    say("switched " + std::to_string((long long)t.tv_sec * 1000000000LL + t.tv_nsec));
    gate::setOffline(true);
}

// The print server CUPS_SERVER names, by the print server's library: a line over the
// connection made online, then over a new one.
int print()
{
    http_t *online = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!online)
        return 1;
    httpWrite2(online, "online\n", 7);
    httpFlushWrite(online);
    switchOffline();
    usleep(200000);
    const bool kept = httpWrite2(online, "kept\n", 5) == 5 && httpFlushWrite(online) >= 0;
    http_t *again = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    const bool made = again && httpWrite2(again, "offline\n", 8) == 8 && httpFlushWrite(again) >= 0;
    say(std::string("print kept ") + (kept ? "yes" : "no") + " new " + (made ? "yes" : "no"));
    usleep(300000);
    httpClose(online);
    if (again)
        httpClose(again);
    return 0;
}

// A round trip to the display.
bool roundTrip(xcb_connection_t *c)
{
    if (!c || xcb_connection_has_error(c))
        return false;
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ok = reply != nullptr;
    free(reply);
    return ok;
}

// The display DISPLAY names (this machine by its host name, where the name is given).
int display(const char *ownName)
{
    if (ownName && unshare(CLONE_NEWUTS) == 0)
        sethostname(ownName, std::strlen(ownName));
    xcb_connection_t *online = xcb_connect(nullptr, nullptr);
    if (!roundTrip(online))
        return 1;
    switchOffline();
    usleep(300000);
    const bool kept = roundTrip(online);
    xcb_connection_t *again = xcb_connect(nullptr, nullptr);
    const bool made = roundTrip(again);
    say(std::string("display kept ") + (kept ? "yes" : "no") + " new " + (made ? "yes" : "no"));
    xcb_disconnect(online);
    xcb_disconnect(again);
    return 0;
}

// A tone of ms milliseconds to the sound server the user's configuration names.
bool tone(pa_simple *s, int ms)
{
    if (!s)
        return false;
    std::vector<short> samples(22050 * ms / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(12000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
    int error = 0;
    return pa_simple_write(s, samples.data(), samples.size() * sizeof(short), &error) == 0
        && pa_simple_drain(s, &error) == 0;
}

int sound()
{
    const pa_sample_spec spec{PA_SAMPLE_S16LE, 22050, 1};
    int error = 0;
    pa_simple *online = pa_simple_new(nullptr, "gate", PA_STREAM_PLAYBACK, nullptr, "ton", &spec, nullptr, nullptr, &error);
    if (!tone(online, 500))
        return 1;
    switchOffline();
    const bool kept = tone(online, 1500);
    pa_simple *again = pa_simple_new(nullptr, "gate", PA_STREAM_PLAYBACK, nullptr, "ton", &spec, nullptr, nullptr, &error);
    const bool made = tone(again, 1500);
    say(std::string("sound kept ") + (kept ? "yes" : "no") + " new " + (made ? "yes" : "no"));
    if (online)
        pa_simple_free(online);
    if (again)
        pa_simple_free(again);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string row = argc > 1 ? argv[1] : "";
    if (row == "print")
        return print();
    if (row == "display")
        return display(argc > 2 ? argv[2] : nullptr);
    if (row == "sound")
        return sound();
    std::fprintf(stderr, "usage: gate_services_probe print|display [own name]|sound\n");
    return 2;
}

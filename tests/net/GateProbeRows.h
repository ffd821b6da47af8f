#pragma once
// The rows of the gate's test between hosts (test_net_gate_hosts), as a program runs them:
// each does one thing to the network on the test's hosts, switches offline in the middle,
// and prints what it saw, a line each ("switched <ns>" is the moment of the switch,
// CLOCK_REALTIME). gate_probe runs them with the gate alone, gate_engine_probe with the web
// engine running in the process.
#include "net/NetGate.h"
#include "tests/net/Descriptors.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <resolv.h>
#include <sched.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gate_probe {

using namespace talvek::net;

inline long long now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

inline void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

inline void switchOffline()
{
    say("switched " + std::to_string(now()));
    gate::setOffline(true);
}

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

inline sockaddr_in v4(const char *host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, host, &a.sin_addr);
    return a;
}

inline int connectTo(const char *host, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = v4(host, port);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A large upload in flight at the switch: a thread sends 16 MB to a slow reader.
inline int upload(const char *host, int port)
{
    // (A large send queue, as the web engine's uploads have: megabytes wait in it.)
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int queue = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &queue, sizeof queue);
    const sockaddr_in to = v4(host, port);
    if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0)
        return 1;
    std::atomic<long long> sent{0};
    std::atomic<int> error{0};
    std::thread sender([&] {
        const std::vector<char> chunk(64 * 1024, 'u');
        while (sent < 16LL * 1024 * 1024) {
            const ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                error = errno;
                return;
            }
            sent += n;
        }
    });
    sleepMs(1000);
    switchOffline();
    sender.join(); // a waiting sender is woken by the switch
    say("sender ended " + std::string(strerror(error)) + " after " + std::to_string(sent.load()));
    sleepMs(2500);
    close(fd);
    return 0;
}

// Each lookup entry, offline, with a name only a name server knows (and the others that
// must not ask one either); "found" or "not found" each.
inline int lookups(const char *remote, const char *reverse)
{
    // This machine's name, which the hosts file does not know.
    if (unshare(CLONE_NEWUTS) == 0)
        sethostname("gate-probe-host", 15);
    switchOffline();
    const auto row = [](const char *entry, bool found) {
        say(std::string("lookup ") + entry + (found ? " found" : " not found"));
    };
    const std::string name = remote;
    const auto named = [&](const char *prefix) { return std::string(prefix) + "." + name; };
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    int r = getaddrinfo(named("getaddrinfo").c_str(), "80", &hints, &found);
    row("getaddrinfo", r == 0);
    if (r == 0)
        freeaddrinfo(found);
    r = getaddrinfo("seite.localhost", "80", &hints, &found);
    row("getaddrinfo-localhost", r == 0);
    if (r == 0)
        freeaddrinfo(found);
    r = getaddrinfo("gate-probe-host", "80", &hints, &found);
    row("getaddrinfo-own-name", r == 0);
    if (r == 0)
        freeaddrinfo(found);
    row("gethostbyname", gethostbyname(named("gethostbyname").c_str()) != nullptr);
    row("gethostbyname2", gethostbyname2(named("gethostbyname2").c_str(), AF_INET6) != nullptr);
    hostent entry{}, *result = nullptr;
    char buffer[4096];
    int error = 0;
    gethostbyname_r(named("gethostbyname-r").c_str(), &entry, buffer, sizeof buffer, &result, &error);
    row("gethostbyname_r", result != nullptr);
    in_addr back{};
    inet_pton(AF_INET, reverse, &back);
    row("gethostbyaddr", gethostbyaddr(&back, sizeof back, AF_INET) != nullptr);
    sockaddr_in at = v4(reverse, 80);
    char host[256] = {};
    r = getnameinfo(reinterpret_cast<sockaddr *>(&at), sizeof at, host, sizeof host, nullptr, 0, NI_NAMEREQD);
    row("getnameinfo", r == 0);
    unsigned char answer[512];
    row("res_query", res_query(named("res-query").c_str(), C_IN, T_A, answer, sizeof answer) >= 0);
    row("res_search", res_search(named("res-search").c_str(), C_IN, T_A, answer, sizeof answer) >= 0);
    const std::string background = named("getaddrinfo-a");
    gaicb request{};
    request.ar_name = background.c_str();
    gaicb *list[] = {&request};
    r = getaddrinfo_a(GAI_WAIT, list, 1, nullptr);
    row("getaddrinfo_a", r == 0 && gai_error(&request) == 0);
    if (request.ar_result)
        freeaddrinfo(request.ar_result);
    sleepMs(500); // (anything asked late would still reach the witness)
    return 0;
}

// Online once, offline once: "sent" or "refused <error>".
template <typename Try>
inline int onlineThenOffline(Try attempt)
{
    for (const bool offline : {false, true}) {
        if (offline)
            switchOffline();
        errno = 0;
        const bool ok = attempt();
        say(std::string(offline ? "offline " : "online ") + (ok ? "sent" : std::string("refused ") + strerror(errno)));
        sleepMs(300);
    }
    return 0;
}

// An IPv6 address in the older size without the scope (24 bytes), which the kernel takes.
inline int shortIpv6(const char *host, int port)
{
    return onlineThenOffline([&] {
        const int fd = socket(AF_INET6, SOCK_STREAM, 0);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(port);
        inet_pton(AF_INET6, host, &a.sin6_addr);
        const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), offsetof(sockaddr_in6, sin6_scope_id)) == 0
            && send(fd, "6", 1, MSG_NOSIGNAL) == 1;
        const int e = errno;
        sleepMs(100);
        close(fd);
        errno = e;
        return ok;
    });
}

// A datagram whose address says AF_UNSPEC: an IPv4 socket sends it where the bytes say.
inline int unspecDatagram(const char *host, int port)
{
    return onlineThenOffline([&] {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = v4(host, port);
        a.sin_family = AF_UNSPEC;
        const bool ok = sendto(fd, "d", 1, 0, reinterpret_cast<sockaddr *>(&a), sizeof a) == 1;
        const int e = errno;
        close(fd);
        errno = e;
        return ok;
    });
}

// Copies of a connection whose first number was closed before the switch (dup, F_DUPFD,
// received over a Unix socket): each sends a line every 50 ms, before and after the switch.
inline int copies(const char *host, int port)
{
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 1;
    std::vector<int> held;
    for (int how = 0; how < 3; ++how) {
        const int first = connectTo(host, port);
        if (first < 0)
            return 1;
        int copy = -1;
        if (how == 0) {
            copy = dup(first);
        } else if (how == 1) {
            copy = fcntl(first, F_DUPFD, 300);
        } else if (talvek::test::sendDescriptor(pair[0], first)) {
            copy = talvek::test::receiveDescriptor(pair[1]);
        }
        close(first);
        held.push_back(copy);
    }
    const auto sendAll = [&] {
        int ok = 0;
        for (int fd : held)
            ok += send(fd, "c\n", 2, MSG_NOSIGNAL) == 2;
        return ok;
    };
    for (int i = 0; i < 10; ++i, sleepMs(50))
        sendAll();
    switchOffline();
    int after = 0;
    for (int i = 0; i < 40; ++i, sleepMs(50))
        after += sendAll();
    say("copies sent after the switch " + std::to_string(after));
    return 0;
}

// A connection accepted from the network: the probe writes to it every 50 ms; after the
// switch it keeps trying, and keeps accepting what comes.
inline int accepted(int port)
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    if (bind(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(server, 8) != 0)
        return 1;
    say("listening");
    const int first = accept(server, nullptr, nullptr);
    if (first < 0)
        return 1;
    fcntl(server, F_SETFL, O_NONBLOCK);
    std::atomic<bool> stop{false};
    std::atomic<int> acceptedOffline{0}, writtenOffline{0};
    std::vector<int> open{first};
    std::thread writer([&] {
        while (!stop) {
            if (const int more = accept(server, nullptr, nullptr); more >= 0) {
                open.push_back(more);
                if (gate::isOffline())
                    ++acceptedOffline;
            }
            for (int fd : open)
                if (send(fd, "w\n", 2, MSG_NOSIGNAL) == 2 && gate::isOffline())
                    ++writtenOffline;
            sleepMs(50);
        }
    });
    sleepMs(1000);
    switchOffline();
    sleepMs(2500);
    stop = true;
    writer.join();
    say("accepted offline " + std::to_string(acceptedOffline.load()));
    say("written offline " + std::to_string(writtenOffline.load()));
    return 0;
}

// The row argv names; 2 where there is none such.
inline int run(int argc, char **argv)
{
    signal(SIGPIPE, SIG_IGN);
    const std::string row = argc > 1 ? argv[1] : "";
    if (row == "upload" && argc == 4)
        return upload(argv[2], std::atoi(argv[3]));
    if (row == "lookups" && argc == 4)
        return lookups(argv[2], argv[3]);
    if (row == "short-ipv6" && argc == 4)
        return shortIpv6(argv[2], std::atoi(argv[3]));
    if (row == "unspec" && argc == 4)
        return unspecDatagram(argv[2], std::atoi(argv[3]));
    if (row == "copies" && argc == 4)
        return copies(argv[2], std::atoi(argv[3]));
    if (row == "accepted" && argc == 3)
        return accepted(std::atoi(argv[2]));
    return 2;
}

} // namespace gate_probe

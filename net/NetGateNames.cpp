// Names while offline: no name is asked of a name server, by any lookup entry of the C
// library or its resolver, reverse lookups included. A number is taken as it is; a name
// the hosts file knows is answered from it; this machine's own names are loopback; the
// desktop's services' hosts are answered with the addresses found for them online. Every
// other name is not found.
#include "net/NetGateInternal.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <thread>
#include <unistd.h>

namespace talvek::net::gate::detail {

bool Address::operator==(const Address &other) const
{
    return family == other.family && std::memcmp(bytes, other.bytes, family == AF_INET ? 4 : 16) == 0;
}

bool Address::isLoopback() const
{
    if (family == AF_INET)
        return bytes[0] == 127 || (bytes[0] | bytes[1] | bytes[2] | bytes[3]) == 0;
    if (family != AF_INET6)
        return false;
    // The IN6_ macros want an in6_addr, so the plain byte array is copied into one instead of
    // being cast.
    in6_addr a;
    std::memcpy(&a, bytes, 16);
    return IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a);
}

std::string Address::text() const
{
    // INET6_ADDRSTRLEN has room for either family. With family 0 inet_ntop fails and writes
    // nothing, so the text is empty.
    char out[INET6_ADDRSTRLEN] = {};
    inet_ntop(family, bytes, out, sizeof out);
    return out;
}

// *out and *port are written just where the result is true; on false they keep what the caller put
// there.
bool addressOf(const sockaddr *addr, socklen_t length, bool unspecAsIpv4, Address *out, std::uint16_t *port)
{
    // The family field may be read only once the length is known to cover it.
    if (!addr || length < socklen_t(sizeof(sa_family_t)))
        return false;
    const sa_family_t family = addr->sa_family;
    if (family == AF_INET || (family == AF_UNSPEC && unspecAsIpv4)) {
        if (length < socklen_t(sizeof(sockaddr_in)))
            return false; // refused by the kernel
        const auto *in = reinterpret_cast<const sockaddr_in *>(addr);
        out->family = AF_INET;
        std::memcpy(out->bytes, &in->sin_addr, 4);
        *port = ntohs(in->sin_port);
        return true;
    }
    // That size is 24 bytes, against 28 for the full sockaddr_in6.
    if (family == AF_INET6) {
        // The kernel takes the older size without the scope too.
        if (length < socklen_t(offsetof(sockaddr_in6, sin6_scope_id)))
            return false;
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(addr);
        *port = ntohs(in6->sin6_port);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            out->family = AF_INET;
            std::memcpy(out->bytes, in6->sin6_addr.s6_addr + 12, 4);
        } else {
            out->family = AF_INET6;
            std::memcpy(out->bytes, &in6->sin6_addr, 16);
        }
        return true;
    }
    return false;
}

// Leaves *out untouched where the text is no number. Accepting a text here means that no name
// server is needed for it, so answerOffline lets it through to the C library.
bool parseNumeric(std::string_view text, Address *out)
{
    if (text.empty() || text.size() > 100)
        return false;
    std::string t(text);
    // "fe80::1%eth0" is parsed as "fe80::1"; inet_pton takes no scope.
    if (const auto percent = t.find('%'); percent != std::string::npos)
        t.resize(percent); // an IPv6 address's scope
    in_addr v4{};
    // inet_aton also takes the short forms the C library's lookups take: "127.1" is 127.0.0.1. A
    // text with a colon can only be IPv6 and skips this step.
    if (t.find(':') == std::string::npos && inet_aton(t.c_str(), &v4)) {
        out->family = AF_INET;
        std::memcpy(out->bytes, &v4, 4);
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, t.c_str(), &v6) == 1) {
        out->family = AF_INET6;
        std::memcpy(out->bytes, &v6, 16);
        // Brought to the same form as in addressOf, so that an address from a text and one from a
        // socket compare equal.
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            out->family = AF_INET;
            std::memmove(out->bytes, out->bytes + 12, 4);
        }
        return true;
    }
    return false;
}

// Brings names to one form for comparing: "Printer.LAN." becomes "printer.lan". One final dot is
// dropped, not several.
std::string lower(std::string_view text)
{
    std::string out(text);
    // tolower is undefined for negative values, hence the unsigned char for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!out.empty() && out.back() == '.')
        out.pop_back(); // a name written absolute
    return out;
}

bool isLoopbackName(std::string_view host)
{
    const std::string h = lower(host);
    Address numeric;
    return h == "localhost" || h == "localhost.localdomain" || h == "ip6-localhost" || h == "ip6-loopback"
        || (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0)
        || (parseNumeric(h, &numeric) && numeric.isLoopback());
}

bool isOwnName(std::string_view host)
{
    // Zeroed and filled to one byte less than its size, so the name ends in a null byte even where
    // gethostname cuts it.
    char own[256] = {};
    if (gethostname(own, sizeof own - 1) != 0 || !own[0])
        return false;
    const std::string name = lower(host), mine = lower(own);
    // A short name and a full one match when one of them has no domain. With the machine called
    // "desk", "desk.lan" matches; with it called "desk.lan", "desk" matches, but "desk.home" does
    // not. The dot added to the prefix keeps "desktop" from matching "desk".
    return name == mine || (mine.find('.') == std::string::npos && name.rfind(mine + ".", 0) == 0)
        || (name.find('.') == std::string::npos && mine.rfind(name + ".", 0) == 0);
}

namespace {

// The hosts file: each line's address and its names.
template <typename Take>
void readHosts(Take take)
{
    // The file is read anew at each call, so edits count at once. A file that cannot be opened has
    // no lines, and take is never called.
    std::ifstream file("/etc/hosts");
    std::string line;
    while (std::getline(file, line)) {
        line = line.substr(0, line.find('#'));
        std::vector<std::string> words;
        std::size_t at = 0;
        // Splits the line at blanks. For the last word end is npos: substr then takes the rest of
        // the line, and the next search from npos finds nothing and ends the loop.
        while ((at = line.find_first_not_of(" \t\r", at)) != std::string::npos) {
            const auto end = line.find_first_of(" \t\r", at);
            words.push_back(line.substr(at, end - at));
            at = end;
        }
        Address a;
        // Blank lines, comments, an address without a name and a first word that is no number are
        // passed over.
        if (words.size() < 2 || !parseNumeric(words[0], &a))
            continue;
        // take gets the names in lower case without a final dot, and stops the whole reading by
        // returning true.
        for (std::size_t i = 1; i < words.size(); ++i)
            if (take(a, lower(words[i])))
                return;
    }
}

// Whether the C library asks the hosts file before any name server (then a name the file
// knows for the family asked is answered by it alone).
bool filesFirst()
{
    // The first "hosts:" line decides; later ones are not looked at.
    std::ifstream file("/etc/nsswitch.conf");
    std::string line;
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 6, "hosts:") != 0)
            continue;
        // "hosts: files dns" gives true, "hosts: dns files" gives false. The character after
        // "files" must be blank or the line's end, so a longer word that begins the same way does
        // not count.
        const auto source = line.find_first_not_of(" \t", start + 6);
        return source != std::string::npos && line.compare(source, 5, "files") == 0
            && (source + 5 == line.size() || std::isspace((unsigned char)line[source + 5]));
    }
    return false; // the C library's own order asks a name server first
}

bool familyWanted(const Address &a, int family) { return family == AF_UNSPEC || a.family == family; }

// Pass: the C library may be asked with the caller's own arguments, as it will not need a name
// server. Addresses: the entry answers from the list. NotFound: the list is empty.
struct Answer {
    enum Kind { Pass, Addresses, NotFound } kind = NotFound;
    std::vector<Address> addresses;
};

// How a name is answered offline, for the family asked (AF_UNSPEC: any).
Answer answerOffline(const char *name, int family)
{
    Answer answer;
    Address numeric;
    // A null name asks for no host by name: getaddrinfo takes it for this machine.
    if (!name || parseNumeric(name, &numeric)) {
        answer.kind = Answer::Pass;
        return answer;
    }
    std::vector<Address> known = hostsAddresses(name);
    // The family is sorted out before the test for empty. A name the file has with an IPv4 address
    // alone, asked for AF_INET6, must not become Pass: the C library would find no match in the
    // file and go on to a name server.
    known.erase(std::remove_if(known.begin(), known.end(), [&](const Address &a) { return !familyWanted(a, family); }),
                known.end());
    if (!known.empty()) {
        // With the file first, the C library reads the answer there itself and fills in names and
        // aliases. Otherwise it could ask a name server before the file, so the addresses are
        // handed over as numbers.
        answer.kind = filesFirst() ? Answer::Pass : Answer::Addresses;
        answer.addresses = known;
        return answer;
    }
    std::vector<Address> found;
    if (isLoopbackName(name) || isOwnName(name)) {
        Address v4, v6;
        parseNumeric("127.0.0.1", &v4);
        parseNumeric("::1", &v6);
        found = {v4, v6};
    } else {
        found = serviceAddresses(name);
    }
    for (const Address &a : found)
        if (familyWanted(a, family))
            answer.addresses.push_back(a);
    answer.kind = answer.addresses.empty() ? Answer::NotFound : Answer::Addresses;
    return answer;
}

} // namespace

std::vector<Address> hostsAddresses(std::string_view name)
{
    const std::string n = lower(name);
    std::vector<Address> out;
    readHosts([&](const Address &a, const std::string &word) {
        if (word == n && std::find(out.begin(), out.end(), a) == out.end())
            out.push_back(a);
        return false;
    });
    return out;
}

bool hostsKnows(const Address &address)
{
    bool known = false;
    // The assignment is also the return value: the first match ends the reading, so no later line
    // can set known back to false.
    readHosts([&](const Address &a, const std::string &) { return known = a == address; });
    return known;
}

} // namespace talvek::net::gate::detail

#ifndef TALVEK_NETGATE_PLAIN

using namespace talvek::net::gate::detail;

// C linkage and default visibility export these functions under the C library's own names, so that
// the dynamic linker can bind calls from other libraries in the process to them as well.
#define TALVEK_GATE extern "C" __attribute__((visibility("default")))

namespace {

// The answer as the C library gives it: one list of its own per address, joined, so that
// freeaddrinfo frees it as any other.
int numericAnswer(const std::vector<Address> &addresses, const char *name, const char *service, const addrinfo *hints,
                  addrinfo **found)
{
    TALVEK_NEXT(getaddrinfo);
    addrinfo numeric{};
    if (hints)
        numeric = *hints;
    // AI_NUMERICHOST makes the C library parse the text and never ask for it. AI_CANONNAME is
    // taken out because the name it would give is the number; the caller's name is put in below.
    numeric.ai_flags = (numeric.ai_flags | AI_NUMERICHOST) & ~AI_CANONNAME;
    // The addresses were already chosen for the caller's family, so each number may decide its
    // own.
    numeric.ai_family = AF_UNSPEC;
    // end points at the link to fill next: first itself while the list is empty, later the ai_next
    // of the last node.
    addrinfo *first = nullptr, **end = &first;
    int error = EAI_NONAME;
    for (const Address &a : addresses) {
        addrinfo *one = nullptr;
        // Called with the caller's service and socket type, so ports and protocols come out as in
        // a usual answer. An address that fails here is left out and the others still count.
        error = real_getaddrinfo(a.text().c_str(), service, &numeric, &one);
        if (error != 0 || !one)
            continue;
        *end = one;
        // One address can give several nodes, one for each socket type when the hints name none,
        // so the walk goes to the real end before the next list is hung on.
        while (*end)
            end = &(*end)->ai_next;
    }
    // Nothing was joined: the last error goes to the caller, for instance that the service is
    // unknown.
    if (!first)
        return error != 0 ? error : EAI_NONAME;
    // Copied with strdup because freeaddrinfo frees it. Only the first node carries the canonical
    // name. name is not null here, as answerOffline passes a null name on.
    if (hints && (hints->ai_flags & AI_CANONNAME))
        first->ai_canonname = strdup(name);
    *found = first;
    return 0;
}

// A host entry for the first address of the family (the name's own entry is not made up:
// the C library fills it for the number).
template <typename Call>
auto firstOf(const std::vector<Address> &addresses, int family, Call call)
{
    // The number's text is a temporary that lives until call returns, so call must not keep the
    // pointer. With no address of the family, NotFound included, call gets null and reports the
    // failure in its entry's own way.
    for (const Address &a : addresses)
        if (a.family == family)
            return call(a.text().c_str());
    return call(nullptr);
}

// The reentrant entries report through *error, the older ones through h_errno; both are set so
// that a caller finds the reason in either.
void notFound(int *error)
{
    if (error)
        *error = HOST_NOT_FOUND;
    h_errno = HOST_NOT_FOUND;
}

} // namespace

TALVEK_GATE int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **found)
{
    TALVEK_NEXT(getaddrinfo);
    if (!offline()) {
        // Comes before the lookup, so that the services' hosts have been looked for by the time
        // noteLookup compares the name with them.
        findServicesOnce();
        const int result = real_getaddrinfo(node, service, hints, found);
        if (result == 0 && found)
            noteLookup(node, *found);
        return result;
    }
    // Without hints any family is wanted, as for the C library itself.
    const Answer answer = answerOffline(node, hints ? hints->ai_family : AF_UNSPEC);
    if (answer.kind == Answer::Pass)
        return real_getaddrinfo(node, service, hints, found);
    if (answer.kind == Answer::NotFound)
        return EAI_NONAME;
    return numericAnswer(answer.addresses, node, service, hints, found);
}

TALVEK_GATE hostent *gethostbyname(const char *name)
{
    TALVEK_NEXT(gethostbyname);
    if (!offline())
        return real_gethostbyname(name);
    // This entry gives IPv4 addresses alone, so a name known just by an IPv6 address is not found.
    const Answer answer = answerOffline(name, AF_INET);
    if (answer.kind == Answer::Pass)
        return real_gethostbyname(name);
    // NotFound needs no test of its own: its empty list makes firstOf call the lambda with null.
    return firstOf(answer.addresses, AF_INET, [](const char *number) -> hostent * {
        if (number)
            return real_gethostbyname(number);
        notFound(nullptr);
        return nullptr;
    });
}

TALVEK_GATE hostent *gethostbyname2(const char *name, int family)
{
    TALVEK_NEXT(gethostbyname2);
    if (!offline())
        return real_gethostbyname2(name, family);
    const Answer answer = answerOffline(name, family);
    if (answer.kind == Answer::Pass)
        return real_gethostbyname2(name, family);
    // Looking up the number instead of the name lets the C library fill its own static entry, with
    // no name server involved.
    return firstOf(answer.addresses, family, [family](const char *number) -> hostent * {
        if (number)
            return real_gethostbyname2(number, family);
        notFound(nullptr);
        return nullptr;
    });
}

TALVEK_GATE int gethostbyname_r(const char *name, hostent *entry, char *buffer, size_t size, hostent **result,
                                int *error)
{
    TALVEK_NEXT(gethostbyname_r);
    if (!offline())
        return real_gethostbyname_r(name, entry, buffer, size, result, error);
    const Answer answer = answerOffline(name, AF_INET);
    if (answer.kind == Answer::Pass)
        return real_gethostbyname_r(name, entry, buffer, size, result, error);
    // Zero together with a null *result means that the name was not found. A buffer that is too
    // small is another matter: the real call reports it with ERANGE, and that value is passed on
    // so that the caller can retry with a larger one.
    return firstOf(answer.addresses, AF_INET, [&](const char *number) {
        if (number)
            return real_gethostbyname_r(number, entry, buffer, size, result, error);
        *result = nullptr;
        notFound(error);
        return 0;
    });
}

TALVEK_GATE int gethostbyname2_r(const char *name, int family, hostent *entry, char *buffer, size_t size,
                                 hostent **result, int *error)
{
    TALVEK_NEXT(gethostbyname2_r);
    if (!offline())
        return real_gethostbyname2_r(name, family, entry, buffer, size, result, error);
    const Answer answer = answerOffline(name, family);
    if (answer.kind == Answer::Pass)
        return real_gethostbyname2_r(name, family, entry, buffer, size, result, error);
    // As in gethostbyname_r, for the family the caller named.
    return firstOf(answer.addresses, family, [&](const char *number) {
        if (number)
            return real_gethostbyname2_r(number, family, entry, buffer, size, result, error);
        *result = nullptr;
        notFound(error);
        return 0;
    });
}

namespace {

// Whether an address may be named offline: the hosts file knows it and is asked first.
bool namedLocally(const void *addr, socklen_t length, int family)
{
    Address a;
    if (family == AF_INET && length >= 4) {
        a.family = AF_INET;
        std::memcpy(a.bytes, addr, 4);
    } else if (family == AF_INET6 && length >= 16) {
        a.family = AF_INET6;
        std::memcpy(a.bytes, addr, 16);
    } else {
        return true; // nothing a name server is asked for
    }
    // Both must hold: an address the file does not list, or a file that is not asked first, could
    // send the C library to a name server.
    return hostsKnows(a) && filesFirst();
}

} // namespace

TALVEK_GATE hostent *gethostbyaddr(const void *addr, socklen_t length, int family)
{
    TALVEK_NEXT(gethostbyaddr);
    // Online the address is not examined at all, and the hosts file is not read.
    if (offline() && !namedLocally(addr, length, family)) {
        notFound(nullptr);
        return nullptr;
    }
    return real_gethostbyaddr(addr, length, family);
}

TALVEK_GATE int gethostbyaddr_r(const void *addr, socklen_t length, int family, hostent *entry, char *buffer,
                                size_t size, hostent **result, int *error)
{
    TALVEK_NEXT(gethostbyaddr_r);
    if (offline() && !namedLocally(addr, length, family)) {
        *result = nullptr;
        notFound(error);
        return 0;
    }
    return real_gethostbyaddr_r(addr, length, family, entry, buffer, size, result, error);
}

TALVEK_GATE int getnameinfo(const sockaddr *addr, socklen_t length, char *host, socklen_t hostLength, char *service,
                            socklen_t serviceLength, int flags)
{
    TALVEK_NEXT(getnameinfo);
    // Only a call that wants the host as a name can lead to a name server. One for the service
    // alone, or for the number, goes through unchanged.
    if (offline() && host && hostLength > 0 && !(flags & NI_NUMERICHOST)) {
        Address a;
        std::uint16_t port = 0;
        // An address that is none of the internet's, such as a Unix socket's, also goes through
        // unchanged.
        if (addressOf(addr, length, false, &a, &port) && !(hostsKnows(a) && filesFirst())) {
            if (flags & NI_NAMEREQD)
                return EAI_NONAME;
            flags |= NI_NUMERICHOST;
        }
    }
    return real_getnameinfo(addr, length, host, hostLength, service, serviceLength, flags);
}

// The resolver's own entries ask a name server and nothing else: offline they find nothing.
// (Each under its present name and under the older one that libraries built before may ask
// for.)
#define TALVEK_RESOLVER(name, older, params, args, stateArg)                                                       \
    TALVEK_GATE int name params                                                                                    \
    {                                                                                                              \
        static const auto real = next<int(*) params>(#name);                                                      \
        if (offline()) {                                                                                           \
            stateArg;                                                                                              \
            h_errno = HOST_NOT_FOUND;                                                                              \
            errno = ENETUNREACH;                                                                                   \
            return -1;                                                                                             \
        }                                                                                                          \
        return real args;                                                                                          \
    }                                                                                                              \
    TALVEK_GATE int older params                                                                                   \
    {                                                                                                              \
        return name args;                                                                                          \
    }

// Stands in the stateArg place for the entries without a state, where h_errno alone tells the
// reason.
#define TALVEK_NO_STATE (void)0
// Names the parameter statp, so the lists that use it must call their state that. Callers of the
// res_n* entries read the error from the state they passed.
#define TALVEK_STATE statp->res_h_errno = HOST_NOT_FOUND

// The parameters and the arguments stand in parentheses so that their commas stay inside one macro
// argument; the two lists must agree in order. The older name calls the present one and so meets
// the same offline test.
TALVEK_RESOLVER(res_query, __res_query, (const char *dname, int klass, int type, unsigned char *answer, int anslen),
                (dname, klass, type, answer, anslen), TALVEK_NO_STATE)
TALVEK_RESOLVER(res_search, __res_search,
                (const char *dname, int klass, int type, unsigned char *answer, int anslen),
                (dname, klass, type, answer, anslen), TALVEK_NO_STATE)
TALVEK_RESOLVER(res_querydomain, __res_querydomain,
                (const char *name, const char *domain, int klass, int type, unsigned char *answer, int anslen),
                (name, domain, klass, type, answer, anslen), TALVEK_NO_STATE)
TALVEK_RESOLVER(res_send, __res_send, (const unsigned char *msg, int msglen, unsigned char *answer, int anslen),
                (msg, msglen, answer, anslen), TALVEK_NO_STATE)
TALVEK_RESOLVER(res_nquery, __res_nquery,
                (res_state statp, const char *dname, int klass, int type, unsigned char *answer, int anslen),
                (statp, dname, klass, type, answer, anslen), TALVEK_STATE)
TALVEK_RESOLVER(res_nsearch, __res_nsearch,
                (res_state statp, const char *dname, int klass, int type, unsigned char *answer, int anslen),
                (statp, dname, klass, type, answer, anslen), TALVEK_STATE)
TALVEK_RESOLVER(res_nquerydomain, __res_nquerydomain,
                (res_state statp, const char *name, const char *domain, int klass, int type, unsigned char *answer,
                 int anslen),
                (statp, name, domain, klass, type, answer, anslen), TALVEK_STATE)
TALVEK_RESOLVER(res_nsend, __res_nsend,
                (res_state statp, const unsigned char *msg, int msglen, unsigned char *answer, int anslen),
                (statp, msg, msglen, answer, anslen), TALVEK_STATE)

// Lookups in the background: offline each is answered at once, as getaddrinfo answers it,
// and told as the caller asked.
TALVEK_GATE int getaddrinfo_a(int mode, gaicb *list[], int count, sigevent *event)
{
    TALVEK_NEXT(getaddrinfo_a);
    // Online the C library does the work on its own threads, and this function returns as mode
    // asks.
    if (!offline())
        return real_getaddrinfo_a(mode, list, count, event);
    // Offline the lookups run here one after the other through the gated getaddrinfo above, in
    // either mode; they read local files and lists and wait for no server.
    for (int i = 0; i < count; ++i) {
        // The list may hold null entries, which are skipped.
        if (!list[i])
            continue;
        // Cleared first, so that a failed lookup leaves no old pointer for the caller to free.
        list[i]->ar_result = nullptr;
        // gai_error reads __return. It holds the final result here, never "in progress", so a
        // caller that polls sees the request as done.
        list[i]->__return = getaddrinfo(list[i]->ar_name, list[i]->ar_service, list[i]->ar_request,
                                        &list[i]->ar_result);
    }
    // With GAI_WAIT the return itself tells the caller. With GAI_NOWAIT the notice goes out once
    // all entries are filled, so the receiver can read every result.
    if (mode == GAI_NOWAIT && event) {
        if (event->sigev_notify == SIGEV_SIGNAL)
            sigqueue(getpid(), event->sigev_signo, event->sigev_value);
        else if (event->sigev_notify == SIGEV_THREAD && event->sigev_notify_function)
            std::thread(event->sigev_notify_function, event->sigev_value).detach();
    }
    // Zero says that the requests were taken; whether a name was found stands in its own entry.
    return 0;
}

#endif

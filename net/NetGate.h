#pragma once
// The offline switch's gate: the process's own socket calls and name lookups. Every
// connection to the network that anything in the process makes (the suite's fetches and FTP
// sessions, the web engine's network service with all its pages, frames, workers and peer
// connections) goes through connect, sendto, sendmsg, sendmmsg or send of the C library, and
// every name through one of its lookup entries; this gate stands in for them in every
// program that links it:
// - while offline, no connection to a network address is made, no datagram is sent to one
//   and nothing from the network is accepted: the call fails with ENETUNREACH. The gate goes
//   by the address as the kernel reads it for the socket (whatever its size or family field
//   says);
// - while offline, no name is asked of a name server: a number is taken as it is, the hosts
//   file and this machine's own names answer, the desktop services' hosts are answered with
//   the addresses found online; any other name is not found (forward and reverse, by
//   getaddrinfo, gethostbyname*, gethostbyaddr*, getnameinfo, getaddrinfo_a and the
//   resolver's res_* entries);
// - at the switch to offline, every socket of the process connected to the network ends at
//   once, however it got its number (made, copied, accepted, received): a stream is reset,
//   dropping what it had not sent yet, a datagram socket is no longer connected; a socket
//   that comes in a message while offline is ended before its receiver sees it;
// - switched back online, new connections go out as before.
// The network is every address but the desktop's own services: a Unix socket is never
// gated, and the display, the sound server, the speech service, the message buses and the
// print server are found where their libraries find them (the environment, their
// configuration files, the display's root window), on this machine or another. The message
// server and the shares are the network, on this machine too.
#include <cstdint>

namespace talvek::net::gate {

bool isOffline();
// Switches; going offline ends the process's open connections to the network (the number
// of connections ended).
int setOffline(bool offline);
// A port on loopback that is a local service of this machine (kept for the process).
void addLocalPort(std::uint16_t port);
// Whether the socket calls of this process go through the gate (a program built without
// it, as the benchmark's comparison run is, says no).
bool interposes();

} // namespace talvek::net::gate

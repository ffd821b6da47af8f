#pragma once
// The offline switch's gate: the process's own socket calls. Every connection to the
// network that anything in the process makes (the suite's fetches and FTP sessions, the
// web engine's network service with all its pages, frames, workers and peer connections)
// goes through connect, sendto, sendmsg, sendmmsg or send of the C library; this gate
// stands in for them (and for getaddrinfo) in every program that links it:
// - while offline, no connection to a network address is made and no datagram is sent to
//   one: the call fails with ENETUNREACH (a name that only a name server knows is not
//   found; this machine's names and numbers are);
// - at the switch to offline, every connection the process made to the network ends: a
//   stream is shut down both ways, a datagram socket that sent to the network can send no
//   more;
// - switched back online, new connections go out as before.
// The network is every address but the local services of this machine: a Unix socket is
// never gated, and on loopback only the ports of the print server, the display, the sound
// server, the speech service and the message bus that the environment names (and the
// print server's usual port) are local. The message server on this machine is the
// network, as any other server is.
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

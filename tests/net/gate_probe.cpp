// A program that links only the offline gate, for test_net_gate_hosts: it runs one row of
// tests/net/GateProbeRows.h inside the client host's network namespace.
#include "tests/net/GateProbeRows.h"

#include <cstdio>

int main(int argc, char **argv)
{
    const int result = gate_probe::run(argc, argv);
    if (result == 2)
        std::fprintf(stderr, "usage: gate_probe upload|lookups|short-ipv6|unspec|copies|accepted ...\n");
    return result;
}

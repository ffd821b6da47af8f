#pragma once
// A socket handed from one end of a Unix socket to the other, as processes hand them about
// (SCM_RIGHTS), for the offline gate's tests.
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>

namespace talvek::test {

// One byte with room for one descriptor beside it.
struct DescriptorMessage {
    char byte = 'f';
    iovec part{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};
    DescriptorMessage()
    {
        m.msg_iov = &part;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage &) = delete;
};

// Sends fd over the Unix socket `via` with one byte; whether it went.
inline bool sendDescriptor(int via, int fd)
{
    DescriptorMessage d;
    cmsghdr *c = CMSG_FIRSTHDR(&d.m);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    return ::sendmsg(via, &d.m, 0) == 1;
}

// The descriptor that came over `via` with one byte; -1 where none came.
inline int receiveDescriptor(int via)
{
    DescriptorMessage d;
    if (::recvmsg(via, &d.m, 0) != 1)
        return -1;
    const cmsghdr *c = CMSG_FIRSTHDR(&d.m);
    if (!c || c->cmsg_type != SCM_RIGHTS)
        return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    return fd;
}

} // namespace talvek::test

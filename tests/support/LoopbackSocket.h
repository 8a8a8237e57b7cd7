// The sockets of the test fixtures: on 127.0.0.1, at ports the system picks.
#pragma once
#include <winsock2.h>

// A socket of type bound to 127.0.0.1 at a free port, listening when it is a stream socket,
// and that port; INVALID_SOCKET and port 0 when a step fails. Winsock is started by the caller.
inline SOCKET OpenLoopbackSocket(int type, unsigned short& port)
{
    port = 0;
    SOCKET s = socket(AF_INET, type, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(s, SOMAXCONN) != 0) ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s != INVALID_SOCKET)
            closesocket(s);
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

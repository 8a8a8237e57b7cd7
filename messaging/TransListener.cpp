// The listener: the port walk and taking connections off the queue.
#include "TransListener.h"

namespace {
// Finds a local TCP port that can be bound, walking upwards from the requested one, and listens on
// it. Success puts the session in the handshake state, which the registry's pass serves by calling
// Accept once the socket is readable. Failure leaves no socket open.
const WORD kNoPort = 0xFFFF;
}

CTransListener::CTransListener(const GUID& key) : CTransSession(key, 0, TRANS_KIND_LISTENER) {}

WORD CTransListener::Bind(WORD firstPort)
{
    CloseSocket();
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return kNoPort;
    // No other program can bind the same port beside us.
    BOOL exclusive = TRUE;
    setsockopt(m_socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof(exclusive));
    // A start above 32767 skips the loop and gives kNoPort, a value the walk itself cannot reach.
    for (unsigned port = firstPort; port <= TRANS_LISTEN_LAST_PORT; ++port) {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(static_cast<WORD>(port));
        if (bind(m_socket, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0)
            return static_cast<WORD>(port);
    }
    CloseSocket();
    return kNoPort;
}

WORD CTransListener::Listen(WORD firstPort)
{
    const WORD port = Bind(firstPort);
    if (port == kNoPort)
        return 0;
    if (listen(m_socket, SOMAXCONN) != 0) {
        CloseSocket();
        return 0;
    }
    // Non-blocking, so an accept whose client has already gone returns at once instead of holding
    // up the worker.
    u_long on = 1;
    ioctlsocket(m_socket, FIONBIO, &on);
    m_port = port;
    SetState(TRANS_HANDSHAKE);
    return port;
}

SOCKET CTransListener::Accept()
{
    sockaddr_in from;
    int length = sizeof(from);
    return accept(m_socket, reinterpret_cast<sockaddr*>(&from), &length);
}

// Both sockets or none: a pair whose second bind fails leaves nothing open.
#include "UdpPortPair.h"

#include <initializer_list>

// Holds two UDP sockets that are opened, bound and closed as one. The constructor must start
// Windows Sockets before Open can create a socket; if that start failed, Open returns -1.
CUdpPortPair::CUdpPortPair()
{
    WSADATA data;
    m_winsock = WSAStartup(MAKEWORD(2, 0), &data) == 0;
}

CUdpPortPair::~CUdpPortPair()
{
    // The sockets are closed while Windows Sockets still runs; WSACleanup then balances only a
    // start that succeeded.
    Close();
    if (m_winsock)
        WSACleanup();
}

int CUdpPortPair::Bind(SOCKET socket, unsigned short port)
{
    if (socket == INVALID_SOCKET)
        return -10;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    return bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 ? 0 : -20;
}

int CUdpPortPair::Open(unsigned a, unsigned b)
{
    m_firstPort = static_cast<unsigned short>(a);
    Close();
    m_first = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    m_second = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (m_first == INVALID_SOCKET || m_second == INVALID_SOCKET) {
        Close();
        return -1;
    }
    // Only the low 16 bits count as the port, so 65536 is taken as 0 and leaves both sockets open
    // but unbound.
    if ((a & 0xFFFF) == 0)
        return 0;
    const bool firstBound = Bind(m_first, static_cast<unsigned short>(a)) == 0;
    const bool secondBound = Bind(m_second, static_cast<unsigned short>(b)) == 0;
    if (secondBound)
        m_secondPort = static_cast<unsigned short>(b);
    if (firstBound && secondBound)
        return 0;
    Close();
    return -1;
}

void CUdpPortPair::Close()
{
    // Marking each slot invalid makes a repeated Close harmless, which Open and the destructor
    // rely on.
    for (SOCKET* s : {&m_first, &m_second}) {
        if (*s == INVALID_SOCKET)
            continue;
        shutdown(*s, SD_RECEIVE);
        closesocket(*s);
        *s = INVALID_SOCKET;
    }
}

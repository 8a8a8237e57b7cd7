// The two local UDP sockets of a call, bound to a pair of local ports; the voice engine sends
// and receives on them.
#pragma once
#include <winsock2.h>

class CUdpPortPair {
public:
    // Starts Windows Sockets 2.0; both sockets closed.
    CUdpPortPair();
    virtual ~CUdpPortPair();
    CUdpPortPair(const CUdpPortPair&) = delete;
    CUdpPortPair& operator=(const CUdpPortPair&) = delete;

    // Opens both sockets and binds them to local ports a and b (16 bits each); with a of 0 both
    // stay unbound. 0, or -1 with both sockets closed.
    int Open(unsigned a, unsigned b);
    // Shuts down each open socket's receiving side and closes it.
    void Close();
    // Binds socket to any local IPv4 address at port: 0, -10 (no socket) or -20 (bind failed).
    static int Bind(SOCKET socket, unsigned short port);

    SOCKET First() const { return m_first; }
    SOCKET Second() const { return m_second; }
    unsigned short FirstPort() const { return m_firstPort; }
    unsigned short SecondPort() const { return m_secondPort; }

private:
    SOCKET m_first = INVALID_SOCKET, m_second = INVALID_SOCKET;
    unsigned short m_firstPort = 0; // asked for at the last Open
    unsigned short m_secondPort = 0; // once bound
    bool m_winsock = false;
};

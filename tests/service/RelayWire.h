// A transfer engine's side of the relay, by hand: blocking loopback sockets with a receive
// time-out, the 38-byte request and reading whole replies.
#pragma once
#include <winsock2.h>

#include <string>

inline void PutBig(std::string& out, unsigned long long v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline unsigned long long GetBig(const std::string& in, size_t at, int bytes)
{
    unsigned long long v = 0;
    for (int i = 0; i < bytes && at + i < in.size(); ++i)
        v = v << 8 | static_cast<unsigned char>(in[at + i]);
    return v;
}

// other: the peer's id (file, call), or u32 0 and the size (upload), or 0 (download).
inline std::string TransRequest(int mode, unsigned long long own, unsigned long long other, unsigned key,
                                const char* magic = "TS")
{
    std::string r(magic, 2);
    PutBig(r, 1, 2);
    PutBig(r, 0, 4);
    PutBig(r, 38, 4);
    PutBig(r, 0, 4);
    PutBig(r, static_cast<unsigned>(mode), 2);
    PutBig(r, own, 8);
    PutBig(r, other, 8);
    PutBig(r, key, 4);
    return r;
}

class RelaySocket {
public:
    explicit RelaySocket(unsigned short port) : m_socket(socket(AF_INET, SOCK_STREAM, 0))
    {
        DWORD timeout = 5000;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    }
    ~RelaySocket() { closesocket(m_socket); }
    RelaySocket(const RelaySocket&) = delete;
    RelaySocket& operator=(const RelaySocket&) = delete;

    bool Connected() const { return m_connected; }
    bool Send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const int n = send(m_socket, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Up to n bytes: fewer when the relay closed or nothing came for the time-out.
    std::string Receive(size_t n)
    {
        std::string got;
        char buffer[65536];
        while (got.size() < n) {
            const int r = recv(m_socket, buffer, static_cast<int>(std::min(sizeof(buffer), n - got.size())), 0);
            if (r <= 0)
                break;
            got.append(buffer, r);
        }
        return got;
    }
    // The relay closed the connection (rather than leaving it silent until the time-out).
    bool ClosedByRelay()
    {
        char c;
        return recv(m_socket, &c, 1, 0) == 0;
    }

private:
    SOCKET m_socket;
    bool m_connected = false;
};

// Status of a relay reply (bytes 18 and 19).
inline int ReplyStatus(const std::string& reply) { return static_cast<int>(GetBig(reply, 18, 2)); }

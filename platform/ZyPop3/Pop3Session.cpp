// The POP3 session over a TCP socket with bounded, stoppable waits.
#include "Pop3Session.h"

#include <ws2tcpip.h>

#include <cstdio>
#include <cstring>

#include "zycommon.h"

namespace {
// Counts a mailbox over a TCP socket: Login drops the old listing, resolves the name through the
// hook, connects a CSocketLink and hands it to CPop3Conversation, which fills m_messages for
// GetMessageInfo to read. The socket is non-blocking, so connect, send and recv return at once and
// Wait does the waiting, looking at the run flag between select steps. Outcomes travel up as
// Pop3Result values; Receive negates them to keep them apart from byte counts.
bool ResolveByName(const char* server, unsigned short port, sockaddr_in* address)
{
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(server, nullptr, &hints, &found) != 0 || !found)
        return false;
    // The AF_INET hint makes the result a sockaddr_in, so the sizes agree. getaddrinfo was given
    // no service, hence the port is filled in here.
    std::memcpy(address, found->ai_addr, sizeof(*address));
    address->sin_port = htons(port);
    freeaddrinfo(found);
    return true;
}

// A null flag means the caller gave no way to stop, so the count runs on.
bool Running(const std::atomic<bool>* run) { return !run || run->load(); }

// One connected socket; the waits step through WAIT_STEP_MS and give up at their limit.
class CSocketLink : public IPop3Link {
public:
    explicit CSocketLink(const std::atomic<bool>* run) : m_run(run) {}
    ~CSocketLink() override
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
    }

    int Connect(const sockaddr_in& address)
    {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_socket == INVALID_SOCKET)
            return POP3_NO_SERVER;
        u_long nonBlocking = 1;
        // On a blocking socket, connect to a silent host would ignore both CONNECT_TIMEOUT_MS and
        // the run flag.
        ioctlsocket(m_socket, FIONBIO, &nonBlocking);
        if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return POP3_OK;
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return POP3_NO_SERVER;
        const int ready = Wait(false, CPop3Session::CONNECT_TIMEOUT_MS);
        if (ready != POP3_OK)
            return ready == POP3_STOPPED ? ready : POP3_NO_SERVER;
        // Wait also returns when the connection failed, because it watches the failure set;
        // SO_ERROR tells the two cases apart.
        int error = 0;
        int length = sizeof(error);
        getsockopt(m_socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
        return error == 0 ? POP3_OK : POP3_NO_SERVER;
    }

    int Send(const char* data, size_t size) override
    {
        while (size > 0) {
            const int sent = send(m_socket, data, static_cast<int>(size), 0);
            if (sent > 0) {
                data += sent;
                size -= static_cast<size_t>(sent);
                continue;
            }
            if (sent < 0 && WSAGetLastError() != WSAEWOULDBLOCK)
                return POP3_LINK_LOST;
            // A full send buffer is no failure: wait for room, then go on with the bytes that are
            // left.
            const int ready = Wait(false, CPop3Session::REPLY_TIMEOUT_MS);
            if (ready != POP3_OK)
                return ready;
        }
        return POP3_OK;
    }

    int Receive(char* buffer, size_t size) override
    {
        for (;;) {
            const int got = recv(m_socket, buffer, static_cast<int>(size), 0);
            if (got >= 0)
                return got;
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                return -POP3_LINK_LOST;
            // The limit starts anew with each wait, so it bounds the silence between pieces of a
            // reply, not the whole reply.
            const int ready = Wait(true, CPop3Session::REPLY_TIMEOUT_MS);
            if (ready != POP3_OK)
                return -ready;
        }
    }

private:
    // Waits until the socket can be read (or written, or has connected), in steps that look at
    // the run flag; POP3_LINK_LOST when limitMs passes first.
    int Wait(bool reading, DWORD limitMs)
    {
        const DWORD start = ZyTickCount();
        for (;;) {
            if (!Running(m_run))
                return POP3_STOPPED;
            // select overwrites the sets it is given, so they are built again for each step.
            fd_set ready, failed;
            FD_ZERO(&ready);
            FD_ZERO(&failed);
            FD_SET(m_socket, &ready);
            FD_SET(m_socket, &failed);
            timeval step = {0, CPop3Session::WAIT_STEP_MS * 1000};
            const int n = select(0, reading ? &ready : nullptr, reading ? nullptr : &ready, &failed, &step);
            if (n < 0)
                return POP3_LINK_LOST;
            // The flag may have been cleared during the step, so a stop wins over a ready socket.
            if (n > 0)
                return Running(m_run) ? POP3_OK : POP3_STOPPED;
            // Checked after a step without an event, so a wait can overrun its limit by about one
            // step; 15000 ms is some 30 steps of 500 ms.
            if (ZyTicksBetween(start, ZyTickCount()) >= static_cast<long>(limitMs))
                return POP3_LINK_LOST;
        }
    }

    const std::atomic<bool>* m_run;
    SOCKET m_socket = INVALID_SOCKET;
};

// size must be at least 1. With size 8, a text of 10 bytes gives 7 bytes and the NUL in out[7].
void CopyCut(char* out, int size, const std::string& text)
{
    const size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}
} // namespace

ZyPop3ResolveSeam& ZyPop3ResolveHook()
{
    static ZyPop3ResolveSeam seam(&ResolveByName);
    return seam;
}

CPop3Session::CPop3Session()
{
    WSADATA data;
    m_winsock = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CPop3Session::~CPop3Session()
{
    if (m_winsock)
        WSACleanup();
}

int CPop3Session::Login(const char* server, unsigned short port, const char* user, const char* password,
                        int withIds, int withSizes, const std::atomic<bool>* run)
{
    // Cleared before the checks, so that GetCount gives 0 after a login that fails early.
    m_messages.clear();
    // The null checks must come before Run, whose std::string parameters cannot be built from a
    // null pointer.
    if (!server || !*server || !user || !password)
        return POP3_BAD_ARGUMENT;
    if (!Running(run))
        return POP3_STOPPED;
    sockaddr_in address = {};
    if (!ZyPop3ResolveHook()(server, port, &address))
        return POP3_NO_SERVER;
    // Being local, the link closes its socket on each return below. The conversation refers to it
    // and, declared later, is destroyed first.
    CSocketLink link(run);
    const int connected = link.Connect(address);
    if (connected != POP3_OK)
        return connected;
    CPop3Conversation conversation(link);
    return conversation.Run(user, password, withIds != 0, withSizes != 0, m_messages);
}

void CPop3Session::GetMessageInfo(int index, char* id, char* text, int size) const
{
    if (size <= 0)
        return;
    if (index < 0 || index >= GetCount()) {
        id[0] = text[0] = '\0';
        return;
    }
    const Pop3Message& message = m_messages[static_cast<size_t>(index)];
    char description[32];
    // At most 10 + 1 + 10 characters and the NUL, 22 of the 32 bytes.
    std::snprintf(description, sizeof description, "%u %u", message.number, message.size);
    CopyCut(id, size, message.id);
    CopyCut(text, size, description);
}

// The service's relay: request check, pairing, forwarding, the book and played-user ends, and
// the UDP ports of a call.
#define FD_SETSIZE 1024
#include "ServiceRelay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ClientCore.h"
#include "DemoCallTone.h"
#include "ServiceRandom.h"
#include "zycommon.h"

namespace {

// Runs a select loop on one thread that serves TCP connections on loopback and the UDP ports of
// calls. Issue hands out a key for a ticket; a client sends that key in its request, and OnRequest
// matches it to a side of the ticket. The connection then waits for its partner and is joined to
// it by Pair, or is served alone from a file, into a file or by the demo friend's engine.
// Connections belong to the loop thread, while the ticket map is shared under m_lock. Close marks
// a connection dead, and Sweep removes it at the end of the pass.
const size_t kMaxBuffered = 256 * 1024; // bytes queued towards one connection before reading stops

// The relay's reply: 20 bytes, or 24 with the call ports or the book's size.
std::string Reply(int mode, int status, unsigned value = 0)
{
    // The value is stored in both forms, as two ports and as one size: 0x13881389 gives portP 5000
    // and portQ 5001. BuildTransReply returns how many bytes of the buffer the reply takes.
    TransReplyHeader reply;
    reply.mode = static_cast<unsigned short>(mode);
    reply.status = static_cast<unsigned short>(status);
    reply.portP = static_cast<unsigned short>(value >> 16);
    reply.portQ = static_cast<unsigned short>(value);
    reply.size = value;
    unsigned char bytes[TRANS_REPLY_WITH_VALUE_SIZE];
    return std::string(reinterpret_cast<const char*>(bytes), BuildTransReply(reply, bytes));
}

// One thread serves all sockets, so none of them may hold it up; Accept also needs this to end its
// loop.
void SetNonBlocking(SOCKET s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}

SOCKET BindUdpLoopback(unsigned short* port)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    // The port stays zero, so the system picks a free one and getsockname tells which. On failure
    // *port is left unchanged.
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(a);
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        if (s != INVALID_SOCKET)
            closesocket(s);
        return INVALID_SOCKET;
    }
    *port = ntohs(a.sin_port);
    return s;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

} // namespace

// Two UDP ports of a call; each forwards between the first two senders from the callers' hosts.
struct CServiceRelay::Call {
    SOCKET udp[2] = {INVALID_SOCKET, INVALID_SOCKET};
    unsigned short port[2] = {0, 0};
    // First index the port, second the sender in order of arrival; ForwardDatagrams fills it.
    sockaddr_in known[2][2] = {};
    int knownCount[2] = {0, 0};
    unsigned long hosts[2] = {0, 0}; // the callers' addresses (network order)
    std::unique_ptr<CDemoCallTone> tone; // the demo friend's side, when it is the one called

    ~Call()
    {
        tone.reset(); // its engine stops sending before the ports close
        for (SOCKET s : udp)
            if (s != INVALID_SOCKET)
                closesocket(s);
    }
};

// Held by shared pointer from the map and from each connection on it, so it outlives its removal
// from the map. The side pointers do not own; Close clears them before Sweep destroys the
// connection.
struct CServiceRelay::Ticket {
    RelayTicket t;
    unsigned key = 0;
    unsigned issued = 0;
    Connection* side[2] = {nullptr, nullptr}; // the asker's, the peer's
    std::unique_ptr<Call> call;
};

// Starts in HEADER until the request is whole. WAITING is the first of two sides, FORWARD a joined
// connection, SINK writes to a file and SOURCE sends one. DONE means the file part is finished,
// though out may still hold bytes to send.
struct CServiceRelay::Connection {
    enum State { HEADER, WAITING, FORWARD, SINK, SOURCE, DONE };
    SOCKET socket = INVALID_SOCKET;
    sockaddr_in address = {};
    State state = HEADER;
    std::string in;  // request bytes, then what arrived before the pairing
    std::string out; // towards this connection
    unsigned since = 0;
    unsigned lastActive = 0;
    std::shared_ptr<Ticket> ticket;
    Connection* peer = nullptr;
    FILE* file = nullptr;
    unsigned limit = 0;  // SINK: bytes to take; SOURCE: bytes left to send
    unsigned taken = 0;
    bool closing = false; // close once out is sent
    bool graceClose = false; // the other side of its call ended: close at closeAt
    unsigned closeAt = 0;
    bool dead = false;
};

CServiceRelay::CServiceRelay() : m_listener(INVALID_SOCKET), m_port(0), m_running(false), m_paired(0), m_open(0), m_waiting(0) {}

CServiceRelay::~CServiceRelay() { Stop(); }

bool CServiceRelay::Start()
{
    ZylibStartup();
    m_listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(a);
    if (m_listener == INVALID_SOCKET || bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
        listen(m_listener, SOMAXCONN) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        Stop();
        return false;
    }
    m_port = ntohs(a.sin_port);
    SetNonBlocking(m_listener);
    m_running = true;
    // Started last, because the loop ends at once unless m_running is set and it uses the listener
    // from its first pass.
    m_thread = std::thread(&CServiceRelay::Loop, this);
    return true;
}

void CServiceRelay::Stop()
{
    m_running = false;
    // The loop thread uses the connections without a lock, so it must have ended before they are
    // closed here.
    if (m_thread.joinable())
        m_thread.join();
    for (auto& c : m_connections)
        Close(*c);
    m_connections.clear();
    // Taken only after the Close calls, which lock m_lock themselves; the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_lock);
    m_tickets.clear();
    if (m_listener != INVALID_SOCKET) {
        closesocket(m_listener);
        m_listener = INVALID_SOCKET;
    }
}

unsigned CServiceRelay::Issue(const RelayTicket& ticket)
{
    std::lock_guard<std::mutex> lock(m_lock);
    unsigned key;
    do
        key = RandomUint32();
    while (key == 0 || m_tickets.count(key));
    auto t = std::make_shared<Ticket>();
    t->t = ticket;
    t->key = key;
    t->issued = ZyTickCount();
    m_tickets[key] = t;
    return key;
}

size_t CServiceRelay::OpenConnections() const { return m_open; }

// The pointer stays valid after the lock is released because tickets are erased on the loop
// thread, which is also the caller, or in Stop after that thread has ended.
CServiceRelay::Ticket* CServiceRelay::FindTicket(unsigned key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_tickets.find(key);
    return it == m_tickets.end() ? nullptr : it->second.get();
}

void CServiceRelay::Loop()
{
    while (m_running) {
        fd_set readable, writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_SET(m_listener, &readable);
        for (auto& c : m_connections) {
            if (c->dead || readable.fd_count >= FD_SETSIZE - 4)
                continue;
            // Holds back a fast sender: while 256 KiB wait for the other side, or for a partner
            // still to come, this socket is not read and TCP slows the sender down. A read takes
            // up to 64 KiB, so a forward queue just under the limit can reach 327,679 bytes.
            const bool backedUp = (c->state == Connection::FORWARD && c->peer && c->peer->out.size() >= kMaxBuffered) ||
                                  (c->state == Connection::WAITING && c->in.size() >= kMaxBuffered);
            if (!c->closing && !backedUp)
                FD_SET(c->socket, &readable);
            if (!c->out.empty())
                FD_SET(c->socket, &writable);
        }
        std::vector<std::pair<Call*, int>> ports;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (auto& entry : m_tickets)
                if (Call* call = entry.second->call.get())
                    for (int i = 0; i < 2 && readable.fd_count < FD_SETSIZE; ++i) {
                        FD_SET(call->udp[i], &readable);
                        ports.emplace_back(call, i);
                    }
        }
        // Wakes at least about every 20 ms without traffic, so that timeouts are checked and Stop
        // is noticed.
        timeval timeout = {0, 20 * 1000};
        if (select(0, &readable, &writable, nullptr, &timeout) > 0) {
            if (FD_ISSET(m_listener, &readable))
                Accept();
            // Read and Write may close this connection or its peer, but closed ones stay in the
            // list until Sweep, so the positions hold. Those Accept has just added are in neither
            // set and wait for the next pass.
            for (size_t i = 0; i < m_connections.size(); ++i) {
                auto it = std::next(m_connections.begin(), static_cast<long>(i));
                Connection& c = **it;
                if (!c.dead && FD_ISSET(c.socket, &readable))
                    Read(c);
                if (!c.dead && FD_ISSET(c.socket, &writable))
                    Write(c);
            }
            for (auto& p : ports)
                if (FD_ISSET(p.first->udp[p.second], &readable))
                    ForwardDatagrams(*p.first, p.second);
        }
        Sweep(ZyTickCount());
    }
}

void CServiceRelay::Accept()
{
    // Takes all pending connections and ends when accept would block.
    for (;;) {
        sockaddr_in from;
        int length = sizeof(from);
        SOCKET s = accept(m_listener, reinterpret_cast<sockaddr*>(&from), &length);
        if (s == INVALID_SOCKET)
            return;
        SetNonBlocking(s);
        std::unique_ptr<Connection> c(new Connection);
        c->socket = s;
        c->address = from;
        c->since = c->lastActive = ZyTickCount();
        m_connections.push_back(std::move(c));
        ++m_open;
    }
}

void CServiceRelay::Read(Connection& c)
{
    static char buffer[65536];
    const int n = recv(c.socket, buffer, sizeof(buffer), 0);
    // No data after all is no reason to close; zero bytes (the other end closed) or another error
    // is.
    if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK)
        return;
    if (n <= 0) {
        Close(c);
        return;
    }
    c.lastActive = ZyTickCount();
    // Counts for the peer too, so a side that only listens is not dropped as idle during a long
    // transfer.
    if (c.peer)
        c.peer->lastActive = c.lastActive;
    TakeBytes(c, buffer, n);
}

void CServiceRelay::TakeBytes(Connection& c, const char* data, int n)
{
    switch (c.state) {
    case Connection::HEADER:
        // The request may come in pieces or with payload behind it; OnRequest cuts off its fixed
        // size and the rest stays in c.in.
        c.in.append(data, n);
        if (c.in.size() >= TRANS_REQUEST_SIZE)
            OnRequest(c);
        break;
    case Connection::WAITING: c.in.append(data, n); break;
    case Connection::FORWARD:
        // Without a peer, as in a call to the demo friend, the bytes are dropped.
        if (c.peer)
            c.peer->out.append(data, n);
        break;
    case Connection::SINK: {
        // Bytes past the agreed length are dropped: with a limit of 100, 90 taken and 25 arriving,
        // 10 are written.
        const unsigned take = std::min(static_cast<unsigned>(n), c.limit - c.taken);
        if (fwrite(data, 1, take, c.file) != take) {
            Close(c);
            return;
        }
        c.taken += take;
        if (c.taken == c.limit) {
            // Closed before m_received is told, so the receiver finds the whole file on disk. The
            // null pointer also keeps Close from treating it as half a file.
            fclose(c.file);
            c.file = nullptr;
            c.state = Connection::DONE;
            if (m_received)
                m_received(c.ticket->t, true);
        }
        break;
    }
    case Connection::SOURCE:
    case Connection::DONE: break; // nothing more is taken from this side
    }
}

void CServiceRelay::OnRequest(Connection& c)
{
    TransRequestHeader request;
    const bool whole = ParseTransRequest(reinterpret_cast<const unsigned char*>(c.in.data()), c.in.size(), &request);
    const int mode = request.mode;
    const unsigned __int64 own = request.ownUid, other = request.other;
    const unsigned key = request.sessionKey;
    Ticket* ticket = whole ? FindTicket(key) : nullptr;
    int side = -1;
    // The key alone is not enough: mode and user ids must fit the ticket. A file or call has the
    // same two ids, swapped for the peer, and a played peer cannot connect itself. For an upload,
    // other carries the size and must fit in 32 bits; for a download it must be 0.
    if (ticket && ticket->t.mode == mode) {
        const RelayTicket& t = ticket->t;
        if (mode == RELAY_FILE || mode == RELAY_CALL) {
            if (own == t.asker && other == t.peer)
                side = 0;
            else if (own == t.peer && other == t.asker && !t.peerPlayed)
                side = 1;
        } else if (own == t.asker && (mode == RELAY_BOOK_UPLOAD ? other >> 32 == 0 : other == 0))
            side = 0;
    }
    // Also refuses a second connection for a side already taken. c.ticket is still null here, so
    // Close leaves the ticket and its key to the rightful side.
    if (side < 0 || ticket->side[side]) {
        Close(c); // no session of the service asked for this connection
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Shares ownership, since Close erases the ticket from the map while the partner may still
        // use it.
        c.ticket = m_tickets[key];
    }
    ticket->side[side] = &c;
    c.in.erase(0, TRANS_REQUEST_SIZE);
    c.limit = mode == RELAY_BOOK_UPLOAD ? static_cast<unsigned>(other & 0xFFFFFFFFu) : 0;
    if ((mode == RELAY_FILE && ticket->t.peerPlayed) || mode == RELAY_BOOK_UPLOAD || mode == RELAY_BOOK_DOWNLOAD)
        StartAlone(c, *ticket);
    else if (mode == RELAY_CALL && ticket->t.peerPlayed)
        StartPlayedCall(c, *ticket);
    else if (ticket->side[1 - side])
        Pair(*ticket);
    else {
        c.state = Connection::WAITING;
        // Restarted, so that PAIR_WAIT_MS counts from the request and not from the connect.
        c.since = ZyTickCount();
        ++m_waiting;
    }
}

void CServiceRelay::Pair(Ticket& ticket)
{
    Connection& a = *ticket.side[0];
    Connection& b = *ticket.side[1];
    int status = 0;
    if (ticket.t.mode == RELAY_CALL)
        status = OpenCallPorts(ticket, a.address.sin_addr.s_addr, b.address.sin_addr.s_addr) ? 0 : 1;
    const bool call = ticket.t.mode == RELAY_CALL;
    const unsigned ports = call ? static_cast<unsigned>(ticket.call->port[0]) << 16 | ticket.call->port[1] : 0;
    for (Connection* c : {&a, &b}) {
        // Only the side that came first is WAITING; the second comes straight from HEADER and was
        // never counted.
        if (c->state == Connection::WAITING)
            --m_waiting;
        c->out += Reply(ticket.t.mode, status, ports);
        c->state = Connection::FORWARD;
        // After a failure the reply is still sent; Write closes the connection once out is empty.
        c->closing = status != 0;
    }
    a.peer = &b;
    b.peer = &a;
    // What came before the pairing goes on now.
    a.out += b.in;
    b.out += a.in;
    a.in.clear();
    b.in.clear();
    ++m_paired;
}

bool CServiceRelay::OpenCallPorts(Ticket& ticket, unsigned long a, unsigned long b)
{
    std::unique_ptr<Call> call(new Call);
    for (int i = 0; i < 2; ++i)
        call->udp[i] = BindUdpLoopback(&call->port[i]);
    call->hosts[0] = a;
    call->hosts[1] = b;
    const bool open = call->udp[0] != INVALID_SOCKET && call->udp[1] != INVALID_SOCKET;
    std::lock_guard<std::mutex> lock(m_lock); // the loop reads the calls of the tickets
    ticket.call = std::move(call);
    return open;
}

// The caller of the demo friend: the ports at once, and the friend's engine speaks through them.
void CServiceRelay::StartPlayedCall(Connection& c, Ticket& ticket)
{
    // The friend's engine sends from this machine, so loopback is the second host whose datagrams
    // are let through.
    bool open = OpenCallPorts(ticket, c.address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    Call& call = *ticket.call;
    if (open) {
        call.tone.reset(new CDemoCallTone);
        open = call.tone->Start(call.port[0], call.port[1]);
    }
    c.out += Reply(RELAY_CALL, open ? 0 : 1, static_cast<unsigned>(call.port[0]) << 16 | call.port[1]);
    c.state = Connection::FORWARD;
    c.closing = !open;
    // There is no peer to pass early bytes to.
    c.in.clear();
    ++m_paired;
}

void CServiceRelay::StartAlone(Connection& c, Ticket& ticket)
{
    const int mode = ticket.t.mode;
    if (mode == RELAY_BOOK_DOWNLOAD) {
        c.file = fopen(ticket.t.file.c_str(), "rb");
        long size = 0;
        if (c.file && fseek(c.file, 0, SEEK_END) == 0)
            size = ftell(c.file);
        // A missing, unreadable or empty book gets the same refusal. A file already opened is
        // closed by Close when the reply has gone out.
        if (size <= 0) {
            c.out += Reply(mode, 1);
            c.closing = true;
            return;
        }
        fseek(c.file, 0, SEEK_SET);
        c.out += Reply(mode, 0, static_cast<unsigned>(size));
        c.limit = static_cast<unsigned>(size);
        c.state = Connection::SOURCE;
        Refill(c);
        return;
    }
    // An upload takes the size it announced; a played user's file the length it was offered.
    if (mode == RELAY_FILE)
        c.limit = ticket.t.limit;
    // The file is opened last, so a zero or too large size is refused before an existing file
    // would be truncated.
    if (c.limit == 0 || c.limit > ticket.t.limit || !(c.file = fopen(ticket.t.file.c_str(), "wb"))) {
        c.out += Reply(mode, 1);
        c.closing = true;
        if (m_received)
            m_received(ticket.t, false);
        return;
    }
    c.out += Reply(mode, 0);
    // Set before the early bytes are replayed, because TakeBytes goes by the state and would
    // otherwise take them for request bytes.
    c.state = Connection::SINK;
    std::string early;
    early.swap(c.in);
    if (!early.empty())
        TakeBytes(c, early.data(), static_cast<int>(early.size()));
}

void CServiceRelay::Refill(Connection& c)
{
    static char chunk[65536];
    // Fills the queue only up to kMaxBuffered, so a large book is not held in memory whole; Write
    // calls again as the queue drains.
    while (c.state == Connection::SOURCE && c.out.size() < kMaxBuffered) {
        const size_t n = fread(chunk, 1, std::min<size_t>(sizeof(chunk), c.limit), c.file);
        // The file ended before the size announced in the reply, which can no longer be kept, so
        // the connection is cut.
        if (n == 0) {
            Close(c);
            return;
        }
        c.out.append(chunk, n);
        c.limit -= static_cast<unsigned>(n);
        if (c.limit == 0) {
            fclose(c.file);
            c.file = nullptr;
            c.state = Connection::DONE; // the client closes once it has it all
        }
    }
}

void CServiceRelay::Write(Connection& c)
{
    const int n = send(c.socket, c.out.data(), static_cast<int>(std::min<size_t>(c.out.size(), 1 << 20)), 0);
    if (n == SOCKET_ERROR) {
        // A full send buffer is normal: out stays and goes on at the next writable pass.
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            Close(c);
        return;
    }
    c.out.erase(0, static_cast<size_t>(n));
    c.lastActive = ZyTickCount();
    if (c.state == Connection::SOURCE)
        Refill(c);
    // Refill may have closed the connection just now, hence the test for dead. With closing set,
    // the last queued byte sent ends it.
    if (!c.dead && c.out.empty() && c.closing)
        Close(c);
}

void CServiceRelay::ForwardDatagrams(Call& call, int port)
{
    char datagram[4096];
    sockaddr_in from;
    int length = sizeof(from);
    const int n = recvfrom(call.udp[port], datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&from), &length);
    // Datagrams from hosts other than the two callers are ignored and cannot take one of the two
    // places.
    if (n <= 0 || (from.sin_addr.s_addr != call.hosts[0] && from.sin_addr.s_addr != call.hosts[1]))
        return;
    int& count = call.knownCount[port];
    sockaddr_in* known = call.known[port];
    int index = -1;
    for (int i = 0; i < count; ++i)
        if (SameAddress(known[i], from))
            index = i;
    // The senders are learned as they speak. The first gets index 0 and its datagrams are dropped
    // while it is alone; when the second arrives as index 1, its datagram goes to known[0], and
    // from then on both ways work.
    if (index < 0 && count < 2) {
        known[count] = from;
        index = count++;
    }
    if (index < 0 || count < 2)
        return; // a third sender, or no other caller yet
    const sockaddr_in& to = known[1 - index];
    sendto(call.udp[port], datagram, n, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

void CServiceRelay::Close(Connection& c)
{
    if (c.dead)
        return;
    // Set before anything else, so that a repeated call or one through the peer returns at once
    // and m_open drops once.
    c.dead = true;
    --m_open;
    if (c.state == Connection::WAITING)
        --m_waiting;
    if (c.file) {
        fclose(c.file);
        c.file = nullptr;
        // A SINK with its file still open has not reached its limit; a complete one was closed in
        // TakeBytes.
        if (c.state == Connection::SINK) {
            remove(c.ticket->t.file.c_str()); // never keep half a file
            if (m_received)
                m_received(c.ticket->t, false);
        }
    }
    if (c.ticket) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_tickets.erase(c.ticket->key); // a session key serves one transfer
        for (Connection*& side : c.ticket->side)
            if (side == &c)
                side = nullptr;
        // The ports and the demo friend's engine are freed with the last side, not while the other
        // one is still connected.
        if (!c.ticket->side[0] && !c.ticket->side[1])
            c.ticket->call.reset();
    }
    closesocket(c.socket); // last, so the peer never sees the close before the relay's state
    if (Connection* peer = c.peer) {
        // Both links are cut before the peer may be closed, so neither side reaches the other
        // after it is destroyed.
        c.peer = nullptr;
        peer->peer = nullptr;
        if (c.ticket && c.ticket->t.mode == RELAY_CALL && m_callGrace > 0) {
            peer->graceClose = true; // the hang-up's signal goes through the service meanwhile
            peer->closeAt = ZyTickCount() + m_callGrace;
        } else {
            // What is queued for the peer is still sent; with nothing queued no Write would come
            // to close it, so it is closed now.
            peer->closing = true;
            if (peer->out.empty())
                Close(*peer);
        }
    }
}

void CServiceRelay::Sweep(unsigned now)
{
    for (auto& c : m_connections) {
        if (c->dead)
            continue;
        // Unsigned differences stay right when the tick counter wraps: since 0xFFFFFFF0 and now
        // 0x10 give 32 ms.
        const bool late = (c->state == Connection::HEADER && now - c->since > HEADER_WAIT_MS) ||
                          (c->state == Connection::WAITING && now - c->since > PAIR_WAIT_MS) ||
                          now - c->lastActive > IDLE_MS ||
                          (c->graceClose && ZyTicksBetween(c->closeAt, now) >= 0);
        if (late)
            Close(*c);
    }
    // Connections are destroyed here, after the pass, when Close has already cleared the peer and
    // ticket pointers to them.
    m_connections.remove_if([](const std::unique_ptr<Connection>& c) { return c->dead; });
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_tickets.begin(); it != m_tickets.end();) {
        const Ticket& t = *it->second;
        // Only tickets without a connection expire; one with a side waiting or running is ended by
        // that connection's own limits.
        if (!t.side[0] && !t.side[1] && now - t.issued > TICKET_LIFE_MS)
            it = m_tickets.erase(it);
        else
            ++it;
    }
}

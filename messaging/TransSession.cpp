// The base session: states, connecting, the request, the reply check, staging and rates.
#include "TransSession.h"

#include <cstring>

#include "zycommon.h"

namespace {

// Carries one relay connection from creation to its end, as a state machine driven by the
// registry's pass. Connect starts a non-blocking connect, SendRequest moves on to the handshake,
// and Feed collects bytes until the reply can be checked; from then on bytes go to OnPayload.
// SetState is the one way to change the state word, and it closes the session when the new word
// means an end. Nothing here locks, so callers rely on the registry's lock once a session is
// added.
void SetNoDelay(SOCKET s, BOOL on)
{
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof(on));
}

void SetNonBlocking(SOCKET s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}

// count * 1000 / ms in 64 bits, held to what a 32-bit rate can show.
DWORD PerSecond(DWORD count, DWORD ms)
{
    // ms must not be 0; UpdateRates sees to that. The product needs 64 bits: 5,000,000 bytes *
    // 1000 is already past the 32-bit limit of 4,294,967,295.
    const unsigned long long rate = static_cast<unsigned long long>(count) * 1000 / ms;
    return rate > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(rate);
}

} // namespace

CTransSession::CTransSession(const GUID& key, DWORD sessionKey, int kind)
    : m_key(key), m_sessionKey(sessionKey), m_kind(kind), m_startTick(ZyTickCount())
{
    // The first current rate counts from the start, not from tick 0.
    m_lastRateTick = m_startTick;
}

CTransSession::~CTransSession() { CloseSocket(); }

void CTransSession::SetProto(int role, int type, int mode)
{
    m_role = role;
    m_type = type;
    m_mode = mode;
}

SOCKET CTransSession::SetPeerAddrs(DWORD address1, WORD port1, DWORD address2, WORD port2, DWORD address3,
                                   WORD port3)
{
    m_peers[0] = {address1, port1};
    m_peers[1] = {address2, port2};
    m_peers[2] = {address3, port3};
    // A second call replaces the addresses but keeps the socket. Nagle's delay is off at first so
    // that the small request leaves at once; an accepted reply turns it on again.
    if (m_socket == INVALID_SOCKET) {
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_socket != INVALID_SOCKET)
            SetNoDelay(m_socket, TRUE);
    }
    return m_socket;
}

int CTransSession::GetStats(TransStats* stats)
{
    stats->state = m_state;
    stats->averageIn = m_averageIn;
    stats->currentIn = m_currentIn;
    stats->averageOut = m_averageOut;
    stats->currentOut = m_currentOut;
    stats->offset = 0;
    stats->size = 0;
    return 0;
}

void CTransSession::SetState(DWORD value)
{
    // A plain state also wipes earlier flags. A flag keeps the state below it: 6 with
    // TRANS_FLAG_COMPLETE becomes 0x20006, which is not an end, so the socket stays open, yet
    // IsServed no longer matches it. A time-out in state 4 gives 0x10004, which does close.
    if (value < TRANS_FLAG_TIMED_OUT)
        m_state = value;
    else
        m_state |= value;
    if (TransStateEnded(m_state))
        Close();
}

bool CTransSession::IsServed() const
{
    return m_state == TRANS_CONNECTING || m_state == TRANS_HANDSHAKE || m_state == TRANS_ACCEPTED ||
           m_state == TRANS_DATA;
}

CTransSession::AddressPair CTransSession::GetPeerAddr(int index) const
{
    switch (index) {
    case 3: return m_peers[0];
    case 1: return m_peers[1];
    case 2: return m_peers[2];
    default: return AddressPair();
    }
}

int CTransSession::Connect(int index)
{
    const AddressPair peer = GetPeerAddr(index);
    ConnectTo(m_socket, peer.address, peer.port);
    return 0;
}

void CTransSession::ConnectTo(SOCKET socket, DWORD address, WORD port)
{
    // This has to precede connect, because Add gets here with the registry's lock held and a
    // blocking connect would stall every other session.
    SetNonBlocking(socket);
    SetState(TRANS_CONNECTING);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    // Completion shows as writability in the worker's pass; a failure as the time-out.
    connect(socket, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
}

int CTransSession::SendRequestHeader(unsigned long long ownUid, unsigned long long other)
{
    TransRequestHeader request;
    request.type = static_cast<unsigned short>(m_type);
    request.mode = static_cast<unsigned short>(m_mode);
    request.ownUid = ownUid;
    request.other = other;
    request.sessionKey = m_sessionKey;
    unsigned char bytes[TRANS_REQUEST_SIZE];
    BuildTransRequest(request, bytes);
    const int sent = send(m_socket, reinterpret_cast<const char*>(bytes), sizeof(bytes), 0);
    if (sent > 0)
        AddSent(static_cast<DWORD>(sent));
    if (sent != TRANS_REQUEST_SIZE)
        return -1; // stays connected until the time-out
    SetState(TRANS_HANDSHAKE);
    return 0;
}

int CTransSession::CheckHandshake(const char* bytes, int length, bool* passed)
{
    *passed = false;
    // The mode alone fixes the reply's size, 20 or 24 bytes, so the caller knows how much to take
    // off the staging buffer.
    const size_t needed = TransReplySize(m_mode);
    TransReplyHeader reply;
    const TransReplyCheck check = m_role == TRANS_ROLE_INITIATOR
                                      ? ParseTransReply(reinterpret_cast<const unsigned char*>(bytes),
                                                        static_cast<size_t>(length), m_mode, &reply)
                                      : TRANS_REPLY_MALFORMED; // nothing here answers requests
    if (check == TRANS_REPLY_INCOMPLETE)
        return static_cast<int>(needed);
    // A refusal and a malformed reply end alike: the state change closes the socket.
    if (check != TRANS_REPLY_ACCEPTED) {
        SetState(TRANS_BAD_HANDSHAKE);
        return static_cast<int>(needed);
    }
    // The session takes its ports or size before the state shows acceptance.
    OnReplyAccepted(reply);
    SetState(TRANS_ACCEPTED);
    SetNonBlocking(m_socket);
    SetNoDelay(m_socket, FALSE);
    *passed = true;
    return static_cast<int>(needed);
}

int CTransSession::OnData(const char* bytes, int length)
{
    switch (m_state) {
    case TRANS_HANDSHAKE: {
        bool passed;
        const int needed = CheckHandshake(bytes, length, &passed);
        if (!passed)
            return 0;
        SetState(TRANS_DATA);
        return needed;
    }
    case TRANS_DATA: return OnPayload(bytes, length);
    case TRANS_CANCELLED: return 0;
    default: return length; // dropped
    }
}

void CTransSession::Feed(const char* bytes, int length)
{
    // Past the handshake nothing is staged, which also covers ended and flagged sessions; OnData
    // sorts those out.
    if (m_state > TRANS_ACCEPTED) {
        OnData(bytes, length);
        return;
    }
    const int fit = length < static_cast<int>(sizeof(m_staging) - m_staged) ? length
                                                                             : static_cast<int>(sizeof(m_staging) - m_staged);
    memcpy(m_staging + m_staged, bytes, static_cast<size_t>(fit));
    m_staged += static_cast<DWORD>(fit);
    // An incomplete reply uses 0 bytes and stays staged for the next call. For a file reply and
    // 1500 bytes at once, 1024 are staged, 20 are used and 1004 move to the front; those go out as
    // data first, then the remaining 476, which keeps the stream in order.
    ConsumeStaged(OnData(m_staging, static_cast<int>(m_staged)));
    if (m_state != TRANS_DATA)
        return;
    // Bytes behind the reply in the same segment are data already.
    if (m_staged > 0) {
        OnData(m_staging, static_cast<int>(m_staged));
        m_staged = 0;
    }
    if (length > fit)
        OnData(bytes + fit, length - fit);
}

void CTransSession::ConsumeStaged(int used)
{
    if (used <= 0)
        return;
    m_staged -= static_cast<DWORD>(used);
    // The two ranges can overlap, which memcpy does not allow.
    memmove(m_staging, m_staging + used, m_staged);
}

void CTransSession::UpdateRates()
{
    const DWORD now = ZyTickCount();
    // Unsigned subtraction gives the right span even when the tick count wraps past zero.
    const DWORD elapsed = now - m_lastRateTick;
    if (elapsed <= TRANS_RATE_INTERVAL_MS)
        return;
    // A direction without new bytes keeps its last current rate, while its average goes on
    // falling.
    if (m_bytesSent != m_lastSent) {
        m_currentOut = PerSecond(m_bytesSent - m_lastSent, elapsed);
        m_lastSent = m_bytesSent;
    }
    if (m_bytesReceived != m_lastReceived) {
        m_currentIn = PerSecond(m_bytesReceived - m_lastReceived, elapsed);
        m_lastReceived = m_bytesReceived;
    }
    // Guards the division in PerSecond against a span of 0.
    if (now != m_startTick) {
        m_averageIn = PerSecond(m_bytesReceived, now - m_startTick);
        m_averageOut = PerSecond(m_bytesSent, now - m_startTick);
    }
    m_lastRateTick = now;
}

void CTransSession::Close() { CloseSocket(); }

void CTransSession::CloseSocket()
{
    if (m_socket != INVALID_SOCKET) {
        closesocket(m_socket);
        // Close and the destructor can both get here; the reset keeps the second call from closing
        // a handle that may by then belong to another socket.
        m_socket = INVALID_SOCKET;
    }
}

SOCKET CTransSession::DetachSocket()
{
    // The caller now owns the socket and must close it. The state does not change, but the
    // registry's pass no longer polls a session without a socket.
    const SOCKET s = m_socket;
    m_socket = INVALID_SOCKET;
    return s;
}

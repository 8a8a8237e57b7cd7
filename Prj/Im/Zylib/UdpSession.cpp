// The UDP session: sending and holding, receiving and acknowledging, retransmission and
// keep-alive. Every lock here is a leaf: none is held while another is taken, while waiting
// for a datagram or while calling the client.
#include "UdpSession.h"

#include <ws2tcpip.h>

#include <cstdlib>
#include <cstring>

#include "ClientCore.h"
#include "PacketReader.h"
#include "Request.h"
#include "Respond.h"
#include "ZyCommands.h"
#include "ZyErrors.h"

using zylib::CRespond;

CUdpTransport::CUdpTransport() : m_pOwner(nullptr), m_keepAlive(0)
{
    memset(&m_peer, 0, sizeof(m_peer));
    TouchKeepAlive();
}

CUdpTransport::~CUdpTransport() = default;

sockaddr_in CUdpTransport::GetPeer() const
{
    std::lock_guard<std::mutex> lock(m_peerLock);
    return m_peer;
}

void CUdpTransport::SetPeer(const sockaddr_in& peer)
{
    std::lock_guard<std::mutex> lock(m_peerLock);
    m_peer = peer;
}

CString CUdpTransport::GetPeerAddress() const
{
    sockaddr_in peer = GetPeer();
    return CString(inet_ntoa(peer.sin_addr));
}

unsigned short CUdpTransport::GetPeerPort() const { return ntohs(GetPeer().sin_port); }

void CUdpTransport::TouchKeepAlive() { m_keepAlive = ZyTickCount(); }

bool CUdpTransport::KeepAliveExpired() const
{
    return ZyTicksBetween(m_keepAlive, ZyTickCount()) > KEEPALIVE_LOSS_MS;
}

CUdpSession::CUdpSession()
    : m_bHeld(false), m_nServerRequest(0), m_hWake(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_hReadable(WSACreateEvent())
{
    DeriveDefaultKey(m_key);
    memset(m_receiveBuffer, 0, sizeof(m_receiveBuffer));
    m_handlers[CMD_GET_SERVER] = &CUdpSession::OnServerAssigned;
    m_handlers[CMD_LOGIN] = &CUdpSession::OnLoginAnswer;
    m_handlers[CMD_KEEPALIVE] = &CUdpSession::OnKeepAliveAnswer;
}

CUdpSession::~CUdpSession()
{
    ClearPending();
    {
        std::lock_guard<std::mutex> lock(m_socketLock);
        m_socket.reset();
    }
    WSACloseEvent(m_hReadable);
    CloseHandle(m_hWake);
    SecureZeroMemory(m_key, sizeof(m_key));
}

void CUdpSession::Wake() { SetEvent(m_hWake); }

void CUdpSession::GetKey(uint8_t key[SESSION_KEY_SIZE]) const
{
    std::lock_guard<std::mutex> lock(m_keyLock);
    memcpy(key, m_key, SESSION_KEY_SIZE);
}

void CUdpSession::SetKey(const uint8_t key[SESSION_KEY_SIZE])
{
    std::lock_guard<std::mutex> lock(m_keyLock);
    memcpy(m_key, key, SESSION_KEY_SIZE);
}

std::shared_ptr<CSocketHandle> CUdpSession::Socket() const
{
    std::lock_guard<std::mutex> lock(m_socketLock);
    return m_socket;
}

SOCKET CUdpSession::GetSocket()
{
    std::shared_ptr<CSocketHandle> s = Socket();
    return s ? s->Get() : INVALID_SOCKET;
}

bool CUdpSession::CreateSocket(CErrorInfo& error)
{
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) {
        error.SetError(ERR_SOCKET_CREATE, "创建socket 失败");
        {
            std::lock_guard<std::mutex> lock(m_socketLock);
            m_socket.reset();
        }
        Wake();
        return false;
    }
    int size = SOCKET_BUFFER;
    setsockopt(s, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&size), sizeof(size));
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&size), sizeof(size));
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    // Tied to the worker's event before anything can arrive, so the worker's wait covers the
    // new socket without being woken for it.
    WSAEventSelect(s, m_hReadable, FD_READ);
    auto handle = std::make_shared<CSocketHandle>(s);
    {
        std::lock_guard<std::mutex> lock(m_socketLock);
        m_socket = handle; // the old socket closes when its last user lets go
    }
    return true;
}

bool CUdpSession::Resolve(const char* host, unsigned short port, CErrorInfo& error)
{
    sockaddr_in peer;
    memset(&peer, 0, sizeof(peer));
    SetPeer(peer);
    unsigned long address = inet_addr(host);
    if (address == INADDR_NONE) {
        hostent* entry = gethostbyname(host);
        if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) {
            error.SetError(ERR_HOST_INVALID, "通讯主机名无效");
            return false;
        }
        memcpy(&address, entry->h_addr_list[0], sizeof(address));
    }
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    SetPeer(peer);
    return true;
}

bool CUdpSession::Open(const char* host, unsigned short port, CErrorInfo& error)
{
    CreateSocket(error);
    return Resolve(host, port, error);
}

bool CUdpSession::SetAssignedPeer(const char* address, unsigned short port)
{
    return Resolve(address, port, *this);
}

bool CUdpSession::SendData(const uint8_t* data, int length, int* error)
{
    std::shared_ptr<CSocketHandle> s = Socket();
    if (!s) {
        *error = WSAENOTSOCK; // no login has opened a socket yet, or it could not be created
        return false;
    }
    sockaddr_in peer = GetPeer();
    int sent = SOCKET_ERROR;
    // The socket is non-blocking: a send that would block (another thread is on the socket)
    // waits until it can go rather than failing.
    for (int attempt = 0; attempt < SEND_ATTEMPTS; ++attempt) {
        sent = sendto(s->Get(), reinterpret_cast<const char*>(data), length, 0, reinterpret_cast<sockaddr*>(&peer),
                      sizeof(peer));
        if (sent != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK)
            break;
        fd_set writable;
        FD_ZERO(&writable);
        FD_SET(s->Get(), &writable);
        timeval wait = {0, SEND_WAIT_MS * 1000};
        select(0, nullptr, &writable, nullptr, &wait);
    }
    if (sent == length)
        return true;
    *error = sent == SOCKET_ERROR ? WSAGetLastError() : WSAEMSGSIZE;
    return false;
}

bool CUdpSession::SendNow(const CPacketWriter& writer)
{
    const unsigned short command = writer.GetCommand(), sequence = writer.GetSequence();
    const bool awaitsAnswer =
        command >= 1 && command <= 0xF000 && sequence >= SEQ_CLIENT_FIRST && sequence <= SEQ_CLIENT_LAST;
    // Recorded before the send: on loopback the answer can be read before sendto returns.
    if (command == CMD_GET_SERVER)
        m_nServerRequest = sequence;
    if (awaitsAnswer)
        AddPending(writer);
    int error = 0;
    if (!SendData(writer.GetBuffer(), writer.GetLength(), &error)) {
        if (awaitsAnswer)
            AckPending(sequence); // nothing went out: nothing to send again
        if (m_pOwner)
            m_pOwner->NotifyError(ERR_SEND, ZyErrorText(ERR_SEND), error);
    }
    return true;
}

void CUdpSession::AddPending(const CPacketWriter& writer)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    for (const PendingPacket& p : m_pending)
        if (p.command == writer.GetCommand() && p.sequence == writer.GetSequence())
            return;
    PendingPacket p;
    p.length = writer.GetLength();
    p.datagram.assign(writer.GetBuffer(), writer.GetBuffer() + p.length);
    p.command = writer.GetCommand();
    p.sequence = writer.GetSequence();
    p.sendCount = 1;
    p.lastSend = ZyTickCount();
    m_pending.push_back(std::move(p));
}

bool CUdpSession::AckPending(unsigned short sequence)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        if (it->sequence == sequence) {
            m_pending.erase(it);
            return true;
        }
    return false;
}

void CUdpSession::ClearPending()
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    m_pending.clear();
}

size_t CUdpSession::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pending.size();
}

bool CUdpSession::SendPacket(const CPacketWriter& writer)
{
    if (writer.GetCommand() != CMD_LOGIN && writer.GetCommand() != CMD_LOGIN_ALT)
        return SendNow(writer);
    ClearPending();
    {
        // Held before Connect asks for a server, so that a fast assignment finds it.
        std::lock_guard<std::mutex> lock(m_heldLock);
        m_held = writer;
        m_bHeld = true;
    }
    if (m_pOwner) {
        CErrorInfo connectError; // reported to the windows as an event; the send itself succeeds
        m_pOwner->Connect(connectError);
    }
    return true;
}

void CUdpSession::DropHeldLogin()
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    m_bHeld = false;
}

void CUdpSession::AbandonConnect()
{
    DropHeldLogin();
    ClearPending();
}

bool CUdpSession::HasHeldLogin() const
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    return m_bHeld;
}

bool CUdpSession::SendHeldLogin()
{
    CPacketWriter login;
    {
        std::lock_guard<std::mutex> lock(m_heldLock);
        if (!m_bHeld)
            return false;
        login = m_held;
        m_bHeld = false;
    }
    uint8_t key[SESSION_KEY_SIZE];
    GetKey(key);
    const bool rekeyed = login.Rekey(key);
    SecureZeroMemory(key, sizeof(key));
    return rekeyed && SendNow(login);
}

int CUdpSession::Receive(uint8_t* buffer, int size)
{
    std::shared_ptr<CSocketHandle> s = Socket();
    if (!s)
        return 0;
    sockaddr_in from;
    int fromLength = sizeof(from);
    int n = recvfrom(s->Get(), reinterpret_cast<char*>(buffer), size, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n != SOCKET_ERROR) {
        sockaddr_in peer = GetPeer();
        if (from.sin_addr.s_addr != peer.sin_addr.s_addr || from.sin_port != peer.sin_port)
            return -1; // not from the current peer
        return n;
    }
    const int error = WSAGetLastError();
    const int state = m_pOwner ? m_pOwner->GetStatus() : LINK_OFFLINE;
    if (error == WSAECONNRESET && (state == LINK_CONNECTING || state == LINK_LOGGING_IN)) {
        AbandonConnect();
        const int code = state == LINK_CONNECTING ? ERR_SERVER_INVALID_CONNECTING : ERR_SERVER_INVALID_LOGIN;
        m_pOwner->SetStatus(LINK_OFFLINE);
        m_pOwner->NotifyError(code, ZyErrorText(code), GetPeerAddress().GetString(), GetPeerPort());
    }
    SetError(ERR_RECEIVE, "接收信息失败[%d]", error);
    return 0;
}

namespace {

bool IsReadable(SOCKET s)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval now = {0, 0};
    return select(0, &readable, nullptr, nullptr, &now) == 1;
}

} // namespace

bool CUdpSession::HasDatagramWaiting() const
{
    std::shared_ptr<CSocketHandle> s = Socket();
    return s && IsReadable(s->Get());
}

int CUdpSession::WaitReadable(int ms)
{
    // Every socket is tied to m_hReadable before anything can arrive, and a receive records
    // FD_READ again when more is there, so the event alone tells; also without a socket, as
    // the first one may be made while the worker waits.
    const HANDLE handles[2] = {m_hWake, m_hReadable};
    const DWORD woken = ZyWait(2, handles, static_cast<DWORD>(ms));
    std::shared_ptr<CSocketHandle> s = Socket(); // a new socket may have come meanwhile
    if (!s)
        return 0;
    if (woken == WAIT_OBJECT_0 + 1)
        return TakeReadEvent(s->Get()) ? 1 : 0;
    // A quiet pass looks once, so that no datagram waits longer than a pass for its event.
    return woken == WAIT_TIMEOUT && IsReadable(s->Get()) ? 1 : 0;
}

bool CUdpSession::TakeReadEvent(SOCKET s)
{
    // Taking the record, not merely resetting the event: a record left set makes the socket's
    // next receive or send signal the event again, and the next wait ends for nothing.
    WSANETWORKEVENTS events;
    return WSAEnumNetworkEvents(s, m_hReadable, &events) == 0 && (events.lNetworkEvents & FD_READ) != 0;
}

bool CUdpSession::ReceiveOne()
{
    const int n = Receive(m_receiveBuffer, sizeof(m_receiveBuffer));
    if (n <= 0)
        return false;
    uint8_t key[SESSION_KEY_SIZE];
    GetKey(key);
    CPacketReader reader(m_receiveBuffer, n - 1, key);
    SecureZeroMemory(key, sizeof(key));
    if (!reader.IsValid()) {
        SetError(reader.m_nErrorCode, "%s", reader.m_szErrorText);
        return false;
    }
    TouchKeepAlive();
    const unsigned short command = reader.GetCommand(), sequence = reader.GetSequence();
    const bool isPush = command >= 2 && command <= 0xF000 && sequence >= 1 && sequence <= SEQ_PUSH_LAST;
    if ((isPush || command == CMD_USER_MESSAGE) && !Acknowledge(reader))
        return false;
    AckPending(sequence);
    auto handler = m_handlers.find(command);
    (this->*(handler != m_handlers.end() ? handler->second : &CUdpSession::OnOtherAnswer))(reader);
    return true;
}

bool CUdpSession::Acknowledge(const CPacketReader& reader)
{
    CRequest ack;
    if (!ack.SetCommand(CMD_ACK))
        return false;
    CPacketWriter writer;
    writer.BuildHeader(CMD_ACK, reader.GetSequence(), m_pOwner ? m_pOwner->GetUserID() : 0, reader.GetToID());
    uint8_t key[SESSION_KEY_SIZE];
    GetKey(key);
    const bool encoded = writer.EncodeBody(ack, key);
    SecureZeroMemory(key, sizeof(key));
    return encoded && SendPacket(writer);
}

void CUdpSession::Retransmit(DWORD* clock)
{
    if (HasDatagramWaiting())
        return; // an answer that is already here is read before anything is sent again
    std::vector<std::vector<uint8_t>> resend;
    bool serverRequestDue = false;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        const DWORD now = ZyTickCount();
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (ZyTicksBetween(it->lastSend, now) <= RESEND_MS) {
                ++it;
                continue;
            }
            if (it->sendCount >= MAX_SENDS) {
                it = m_pending.erase(it); // given up silently
                continue;
            }
            serverRequestDue |= it->command == CMD_GET_SERVER;
            resend.push_back(it->datagram);
            it->lastSend = now;
            ++it->sendCount;
            *clock = now;
        }
    }
    // A server request sent again goes from a fresh socket and local port.
    if (serverRequestDue)
        CreateSocket(*this);
    int error = 0;
    for (const auto& datagram : resend)
        SendData(datagram.data(), static_cast<int>(datagram.size()), &error);
}

bool CUdpSession::SendKeepAlive()
{
    if (!m_pOwner || m_pOwner->GetStatus() < LINK_ASSIGNED)
        return false;
    CRequest keepAlive;
    if (!keepAlive.SetCommand(CMD_KEEPALIVE) || !keepAlive.SetUint64(FIELD_ZYUID, m_pOwner->GetUserID()))
        return false;
    CErrorInfo error;
    return m_pOwner->Send(keepAlive, 0, error);
}

bool CUdpSession::CheckKeepAlive()
{
    if (!KeepAliveExpired())
        return false;
    if (m_pOwner) {
        m_pOwner->SetStatus(LINK_OFFLINE); // before the event, which its window may read at once
        m_pOwner->NotifyEvent(EVT_OFFLINE, ERR_NO_KEEPALIVE, ZyErrorText(ERR_NO_KEEPALIVE));
    }
    return true;
}

namespace {

// A decoded answer, or nullptr (released) when it does not decode.
CRespond* DecodeAnswer(CPacketReader& reader)
{
    CRespond* answer = CRespond::Create();
    if (!answer->Decode(&reader)) {
        answer->Release();
        return nullptr;
    }
    return answer;
}

int FieldNumber(const CRespond* answer, const char* name)
{
    int value = 0;
    answer->GetFieldInt(name, &value);
    return value;
}

} // namespace

bool CUdpSession::OnServerAssigned(CPacketReader& reader)
{
    // A time-out or a newer login has ended the connect this answers.
    if (m_pOwner->GetStatus() != LINK_CONNECTING || reader.GetSequence() != m_nServerRequest)
        return false;
    CRespond* answer = DecodeAnswer(reader);
    if (!answer)
        return false;
    if (FieldNumber(answer, FIELD_RETCODE) != 0) {
        answer->Release(); // the 20 s time-out reports it
        return false;
    }
    const CString passcode = answer->GetField(FIELD_PASSCODE);
    uint8_t key[SESSION_KEY_SIZE];
    if (DeriveKey(passcode.GetString(), passcode.GetLength(), key) == 0) {
        SetKey(key);
        SecureZeroMemory(key, sizeof(key));
    }
    const int upgradeType = FieldNumber(answer, FIELD_UPGRADETYPE);
    if (upgradeType == 1) {
        m_pOwner->Notify(CMD_GET_SERVER, answer, true); // mandatory upgrade: the login stays held
        return true;
    }
    SetAssignedPeer(answer->GetField(FIELD_SERVERIP), static_cast<unsigned short>(FieldNumber(answer, FIELD_SERVERPORT)));
    m_pOwner->SetStatus(LINK_ASSIGNED);
    // A recommended upgrade is handed over synchronously; a window that returns 1 took it.
    const bool goOn = m_pOwner->Notify(CMD_GET_SERVER, answer, upgradeType != 0) || upgradeType != 0;
    if (goOn)
        SendHeldLogin();
    return true;
}

bool CUdpSession::OnLoginAnswer(CPacketReader& reader)
{
    CRespond* answer = DecodeAnswer(reader);
    if (!answer)
        return false;
    if (FieldNumber(answer, FIELD_RETCODE) == 0) {
        TouchKeepAlive();
        m_pOwner->SetUserID(static_cast<unsigned __int64>(_atoi64(answer->GetField(FIELD_UID))));
        m_pOwner->SetStatus(LINK_ONLINE);
    }
    m_pOwner->Notify(CMD_LOGIN, answer, true);
    return true;
}

bool CUdpSession::OnKeepAliveAnswer(CPacketReader&)
{
    TouchKeepAlive();
    return true;
}

bool CUdpSession::OnOtherAnswer(CPacketReader& reader)
{
    CRespond* answer = DecodeAnswer(reader);
    if (!answer)
        return false;
    m_pOwner->Notify(reader.GetCommand(), answer, true);
    return true;
}

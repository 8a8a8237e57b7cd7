// The UDP transport under the protocol client: one socket to one peer, the session key, the
// list of datagrams awaiting acknowledgement, acknowledgement of pushes, keep-alive, and the
// login datagram held while a login server assigns a server.
#pragma once
#include <winsock2.h>

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <atomic>

#include "CString.h"
#include "Cipher.h"
#include "PacketWriter.h"
#include "zycommon.h"

class CClientCore;
class CPacketReader;

struct PendingPacket {
    int length = 0;
    std::vector<uint8_t> datagram;
    unsigned short command = 0;
    unsigned short sequence = 0;
    int sendCount = 0;
    DWORD lastSend = 0; // steady tick (ZyTickCount) of the last send
};

// A socket closed when its last user lets go, so that a wait or send on another thread never
// meets a closed handle.
class CSocketHandle {
public:
    explicit CSocketHandle(SOCKET s) : m_socket(s) {}
    ~CSocketHandle() { closesocket(m_socket); }
    CSocketHandle(const CSocketHandle&) = delete;
    CSocketHandle& operator=(const CSocketHandle&) = delete;
    SOCKET Get() const { return m_socket; }

private:
    SOCKET m_socket;
};

class CUdpTransport : public CErrorInfo {
public:
    enum { KEEPALIVE_LOSS_MS = 120000 };

    CUdpTransport();
    ~CUdpTransport() override;

    virtual bool Open(const char* host, unsigned short port, CErrorInfo& error) = 0;
    virtual bool SendPacket(const CPacketWriter& writer) = 0;
    virtual bool ReceiveOne() = 0;
    virtual int WaitReadable(int ms) = 0;
    virtual int Receive(uint8_t* buffer, int size) = 0;
    virtual SOCKET GetSocket() = 0;
    virtual void Retransmit(DWORD* clock) = 0;
    virtual bool SendKeepAlive() = 0;
    virtual bool CheckKeepAlive() = 0;

    void SetOwner(CClientCore* owner) { m_pOwner = owner; }
    CString GetPeerAddress() const;
    unsigned short GetPeerPort() const;
    void TouchKeepAlive();
    bool KeepAliveExpired() const;

protected:
    sockaddr_in GetPeer() const;
    void SetPeer(const sockaddr_in& peer);

    CClientCore* m_pOwner;
    std::list<PendingPacket> m_pending;
    std::atomic<DWORD> m_keepAlive; // steady tick of the last sign of life

private:
    mutable std::mutex m_peerLock;
    sockaddr_in m_peer;
};

class CUdpSession : public CUdpTransport {
public:
    enum { SOCKET_BUFFER = 65536, MAX_SENDS = 6, RESEND_MS = 5000, SEND_ATTEMPTS = 5, SEND_WAIT_MS = 50 };

    CUdpSession();
    ~CUdpSession() override;

    bool Open(const char* host, unsigned short port, CErrorInfo& error) override;
    // Logins are held until a server is assigned; everything else is sent at once.
    bool SendPacket(const CPacketWriter& writer) override;
    bool ReceiveOne() override;
    // Waits for a datagram on the current socket or for Wake, at most ms on the clock's ticks.
    int WaitReadable(int ms) override;
    int Receive(uint8_t* buffer, int size) override;
    SOCKET GetSocket() override;
    // Sends again what has waited more than 5 s; a server request goes from a fresh socket.
    void Retransmit(DWORD* clock) override;
    bool SendKeepAlive() override;
    bool CheckKeepAlive() override;

    bool SendNow(const CPacketWriter& writer);
    void AddPending(const CPacketWriter& writer);
    bool AckPending(unsigned short sequence);
    void ClearPending();
    size_t PendingCount() const;

    // Ends the worker's wait at once (a stop, a socket that could not be made).
    void Wake();
    // Ends a connect that timed out or was refused: the held login is dropped and nothing
    // pending is sent again.
    void AbandonConnect();

    // The session key, copied whole under its lock.
    void GetKey(uint8_t key[SESSION_KEY_SIZE]) const;
    void SetKey(const uint8_t key[SESSION_KEY_SIZE]);
    // Points the session at the assigned server (dotted address, port).
    bool SetAssignedPeer(const char* address, unsigned short port);
    // Re-keys the held login, if any, and sends it; false when none was held.
    bool SendHeldLogin();
    bool HasHeldLogin() const;

private:
    typedef bool (CUdpSession::*Handler)(CPacketReader& reader);

    bool CreateSocket(CErrorInfo& error);
    bool Resolve(const char* host, unsigned short port, CErrorInfo& error);
    // Sends all n bytes to the peer; else false with the socket error in *error.
    bool SendData(const uint8_t* data, int length, int* error);
    std::shared_ptr<CSocketHandle> Socket() const;
    bool HasDatagramWaiting() const;
    // Takes the socket's recorded FD_READ and resets m_hReadable; true when one was recorded.
    bool TakeReadEvent(SOCKET s);
    bool Acknowledge(const CPacketReader& reader);
    void DropHeldLogin();

    bool OnServerAssigned(CPacketReader& reader);
    bool OnLoginAnswer(CPacketReader& reader);
    bool OnKeepAliveAnswer(CPacketReader& reader);
    bool OnOtherAnswer(CPacketReader& reader);

    mutable std::mutex m_keyLock;
    uint8_t m_key[SESSION_KEY_SIZE];
    mutable std::mutex m_socketLock;
    std::shared_ptr<CSocketHandle> m_socket;
    uint8_t m_receiveBuffer[PACKET_MAX];
    std::map<unsigned short, Handler> m_handlers;
    mutable std::mutex m_pendingLock;
    mutable std::mutex m_heldLock;
    CPacketWriter m_held;
    bool m_bHeld;
    // The sequence of the server request of the current connect: other answers are late.
    std::atomic<unsigned short> m_nServerRequest;
    HANDLE m_hWake;        // auto-reset
    WSAEVENT m_hReadable;  // FD_READ of every socket made, taken by the worker
};

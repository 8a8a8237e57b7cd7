// The base of every session of the peer transfer engine: its state word, counters and rates,
// the socket to the relay, the request it sends and the reply it checks. The registry
// (CTransManager) owns a session once it is added and runs it on its worker.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "TransWire.h"

enum TransState {
    TRANS_NEW = 0,
    TRANS_CONNECTING = 2,
    TRANS_CONNECTED = 3,
    TRANS_HANDSHAKE = 4, // request sent; a listener: listening
    TRANS_ACCEPTED = 5,  // the reply passed; passes on to data at once
    TRANS_DATA = 6,
    TRANS_CLOSED = 7,    // the connection ended or broke
    TRANS_CANCELLED = 8, // the worker deletes the session in the same pass
    TRANS_BAD_HANDSHAKE = 9,
};

enum : DWORD {
    TRANS_FLAG_TIMED_OUT = 0x10000, // no data state within TRANS_HANDSHAKE_TIMEOUT_MS of creation
    TRANS_FLAG_COMPLETE = 0x20000,  // the whole file went through
    TRANS_STATE_MASK = 0xFFFF,
};

// True when a state word shows an ended session: closed, cancelled, refused or timed out.
inline bool TransStateEnded(DWORD state)
{
    const DWORD s = state & TRANS_STATE_MASK;
    return s == TRANS_CLOSED || s == TRANS_CANCELLED || s == TRANS_BAD_HANDSHAKE || (state & TRANS_FLAG_TIMED_OUT);
}

enum { TRANS_KIND_SESSION = 1, TRANS_KIND_LISTENER = 2 };
enum { TRANS_ROLE_INITIATOR = 1, TRANS_ROLE_ACCEPTOR = 2 };
enum { TRANS_HANDSHAKE_TIMEOUT_MS = 30000, TRANS_RATE_INTERVAL_MS = 800, TRANS_STAGING_SIZE = 1024 };

struct TransStats {
    DWORD state;
    DWORD averageIn, currentIn, averageOut, currentOut; // bytes per second
    DWORD offset, size;
};

class CTransSession {
public:
    CTransSession(const GUID& key, DWORD sessionKey, int kind);
    virtual ~CTransSession();
    CTransSession(const CTransSession&) = delete;
    CTransSession& operator=(const CTransSession&) = delete;

    void SetProto(int role, int type, int mode);
    // Keeps the three address pairs (address in network order, port in host order) and makes
    // the TCP socket once; returns it, or INVALID_SOCKET.
    SOCKET SetPeerAddrs(DWORD address1, WORD port1, DWORD address2 = 0, WORD port2 = 0, DWORD address3 = 0,
                        WORD port3 = 0);

    // One pass of work that is not driven by incoming bytes: a sending session sends a chunk.
    virtual void Pump() {}
    virtual int GetStats(TransStats* stats);
    DWORD GetState() const { return m_state; }
    // A value below 0x10000 replaces the word, a larger one is added as a flag. A session that
    // ends (closed, cancelled, refused, timed out) closes its socket and file at once.
    void SetState(DWORD value);
    // Sends the request of the session's mode; 0 when all of it went out, else -1.
    virtual int SendRequest() { return -1; }
    // Starts connecting to an address pair: 3 the first, 1 the second, 2 the third.
    virtual int Connect(int index);
    virtual void GetPorts(WORD* /*p*/, WORD* /*q*/) {}
    virtual void SetPorts(WORD /*p*/, WORD /*q*/) {}
    // Bytes from the relay: the reply in the handshake state, then the session's data.
    // Returns how many were used.
    int OnData(const char* bytes, int length);
    // Received bytes, staged until the reply is whole.
    void Feed(const char* bytes, int length);
    void UpdateRates();
    virtual void Close();

    SOCKET GetSocket() const { return m_socket; }
    SOCKET DetachSocket();
    const GUID& Key() const { return m_key; }
    int Kind() const { return m_kind; }
    DWORD StartTick() const { return m_startTick; }
    DWORD BytesSent() const { return m_bytesSent; }
    DWORD BytesReceived() const { return m_bytesReceived; }
    void CountReceived(DWORD n) { m_bytesReceived += n; }
    int Mode() const { return m_mode; }
    DWORD SessionKey() const { return m_sessionKey; }
    // Exact states 2, 4, 5 and 6 are served; a flagged or ended session waits to be cancelled.
    bool IsServed() const;

protected:
    // The request with the session's type and mode.
    int SendRequestHeader(unsigned long long ownUid, unsigned long long other);
    // The session's data after the handshake; the default drops it.
    virtual int OnPayload(const char* /*bytes*/, int length) { return length; }
    // A reply with status 0 arrived: its ports or size are the session's to take.
    virtual void OnReplyAccepted(const TransReplyHeader& /*reply*/) {}
    void AddSent(DWORD n) { m_bytesSent += n; }
    void CloseSocket();

    SOCKET m_socket = INVALID_SOCKET;

private:
    struct AddressPair {
        DWORD address = 0; // network order
        WORD port = 0;     // host order
    };

    int CheckHandshake(const char* bytes, int length, bool* passed);
    AddressPair GetPeerAddr(int index) const;
    void ConnectTo(SOCKET socket, DWORD address, WORD port);
    void ConsumeStaged(int used);

    DWORD m_state = TRANS_NEW;
    GUID m_key;
    DWORD m_sessionKey;
    int m_kind;
    DWORD m_startTick;
    DWORD m_bytesSent = 0, m_bytesReceived = 0;
    DWORD m_lastRateTick = 0, m_lastSent = 0, m_lastReceived = 0;
    DWORD m_averageIn = 0, m_currentIn = 0, m_averageOut = 0, m_currentOut = 0;
    char m_staging[TRANS_STAGING_SIZE];
    DWORD m_staged = 0;
    AddressPair m_peers[3];
    int m_role = 0, m_type = 0, m_mode = 0;
};

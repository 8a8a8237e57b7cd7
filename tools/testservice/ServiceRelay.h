// The relay of the local service on 127.0.0.1: answers the 38-byte session requests of the
// transfer engine. A file or call session pairs the two users' connections by the session key
// the service handed out for it and forwards bytes both ways after the reply header; a call
// also gets two UDP ports whose datagrams go from one caller to the other. Book sessions and a
// file to a user the service plays end at the relay itself: it keeps or sends the file, and a
// call to the demo friend gets the friend's tone from the relay. When one side of a call ends,
// the other is closed after a short grace, so that the hang-up's signal reaches it first.
#pragma once
#include <winsock2.h>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "TransWire.h"

enum RelayMode {
    RELAY_FILE = TRANS_MODE_FILE,
    RELAY_CALL = TRANS_MODE_PHONE,
    RELAY_BOOK_UPLOAD = TRANS_MODE_BOOK_UPLOAD,
    RELAY_BOOK_DOWNLOAD = TRANS_MODE_BOOK_DOWNLOAD,
};

struct RelayTicket {
    int mode = RELAY_FILE;
    unsigned __int64 asker = 0;
    unsigned __int64 peer = 0;     // 0 for books
    bool peerPlayed = false;       // file mode: the service takes the file for the peer
    std::string file;              // upload or played peer: where it goes; download: what is sent
    unsigned limit = 0;            // bytes at most: upload, or the offered length
};

class CServiceRelay {
public:
    enum {
        HEADER_WAIT_MS = 10000,  // for the 38 request bytes
        PAIR_WAIT_MS = 30000,    // for the other user's connection
        TICKET_LIFE_MS = 60000,  // a session key nobody used
        IDLE_MS = 120000,        // a session that moves nothing
        CALL_GRACE_MS = 2000,    // the other side of a call, once one side has ended
    };
    // A book upload or a file for a played user arrived whole, or ended without being whole
    // (refused or cut; nothing of it is kept). Called on the relay's thread.
    typedef std::function<void(const RelayTicket& ticket, bool whole)> Received;

    CServiceRelay();
    ~CServiceRelay();
    CServiceRelay(const CServiceRelay&) = delete;
    CServiceRelay& operator=(const CServiceRelay&) = delete;

    bool Start();
    void Stop();
    unsigned short Port() const { return m_port; }
    void SetReceived(Received received) { m_received = std::move(received); }
    // How long the other side of a call stays open after one side ended (0: it closes at once).
    void SetCallGrace(unsigned ms) { m_callGrace = ms; }

    // A fresh session key for the ticket (never 0).
    unsigned Issue(const RelayTicket& ticket);
    // Observing: connections open now, those waiting for their peer, sessions paired so far.
    size_t OpenConnections() const;
    size_t WaitingForPeer() const { return m_waiting; }
    size_t PairedSessions() const { return m_paired; }

private:
    struct Call;
    struct Connection;
    struct Ticket;

    void Loop();
    void Accept();
    void Read(Connection& c);
    void Write(Connection& c);
    void OnRequest(Connection& c);
    void Pair(Ticket& ticket);
    void StartAlone(Connection& c, Ticket& ticket);
    // The call's two UDP ports for callers on hosts a and b (network order); false without them.
    bool OpenCallPorts(Ticket& ticket, unsigned long a, unsigned long b);
    void StartPlayedCall(Connection& c, Ticket& ticket);
    void TakeBytes(Connection& c, const char* data, int n);
    void Refill(Connection& c);
    void ForwardDatagrams(Call& call, int port);
    void Close(Connection& c);
    void Sweep(unsigned now);
    Ticket* FindTicket(unsigned key);

    SOCKET m_listener;
    unsigned short m_port;
    std::thread m_thread;
    std::atomic<bool> m_running;
    std::atomic<size_t> m_paired;
    std::atomic<unsigned> m_callGrace{CALL_GRACE_MS};
    Received m_received;

    mutable std::mutex m_lock; // the tickets; the connections are the relay thread's
    std::map<unsigned, std::shared_ptr<Ticket>> m_tickets;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::atomic<size_t> m_open;
    std::atomic<size_t> m_waiting;
};

// Registration, queries, cancelling and the worker's pass over the sessions.
#include "TransRegistry.h"

#include <cstring>

#include "TransListener.h"
#include "zycommon.h"

namespace {

// Keeps the list of transfer sessions and moves them on by polling, with one lock around the list
// and the sessions in it. Other threads add sessions, read figures or set a cancelled state; the
// worker's repeated pass connects, reads, times out and deletes. The state word decides what a
// pass does with a session. A pointer from Find is good only while the lock is held, since a later
// pass may delete the session.
class CLockScope {
public:
    explicit CLockScope(CTransRegistry& registry) : m_registry(registry) { m_registry.Lock(); }
    ~CLockScope() { m_registry.Unlock(); }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    CTransRegistry& m_registry;
};

} // namespace

CTransRegistry::CTransRegistry() { InitializeCriticalSection(&m_lock); }

CTransRegistry::~CTransRegistry()
{
    DeleteAll();
    DeleteCriticalSection(&m_lock);
}

void CTransRegistry::Run()
{
    while (!StopRequested()) {
        PollAll();
        // The pause lies outside the lock, so other threads get their turn between passes.
        WaitForStop(PASS_PAUSE_MS);
    }
}

int CTransRegistry::Add(CTransSession* session, int connectIndex)
{
    if (!session)
        return -1;
    CLockScope lock(*this);
    // This test must come before Find, which would match the session with itself and return -1.
    // The caller would then delete a session the registry still holds. Adding it again does not
    // connect again.
    for (CTransSession* s : m_sessions)
        if (s == session)
            return 0;
    if (Find(session->Key(), session->Kind()))
        return -1;
    m_sessions.push_back(session);
    session->Connect(connectIndex);
    return 0;
}

CTransSession* CTransRegistry::Find(const GUID& key, int kind)
{
    for (CTransSession* s : m_sessions)
        if (s->Kind() == kind && memcmp(&s->Key(), &key, sizeof(GUID)) == 0)
            return s;
    return nullptr;
}

int CTransRegistry::GetStats(const GUID& key, TransStats* stats)
{
    CLockScope lock(*this);
    CTransSession* s = Find(key, TRANS_KIND_SESSION);
    return s ? s->GetStats(stats) : -1;
}

void CTransRegistry::Cancel(const GUID& key, int kind)
{
    CLockScope lock(*this);
    CTransSession* s = Find(key, kind);
    if (!s)
        return;
    // This closes the socket now but leaves the object in the list. Deleting is left to PollAll,
    // which can erase without upsetting its own iterator.
    s->SetState(TRANS_CANCELLED);
    if (CTransSession* listener = Find(key, TRANS_KIND_LISTENER))
        listener->SetState(TRANS_CANCELLED);
}

void CTransRegistry::GetPhonePorts(const GUID& key, WORD* p, WORD* q)
{
    CLockScope lock(*this);
    if (CTransSession* s = Find(key, TRANS_KIND_SESSION))
        s->GetPorts(p, q);
}

void CTransRegistry::PollAll()
{
    CLockScope lock(*this);
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        PollSession(*it);
        if ((*it)->GetState() == TRANS_CANCELLED) {
            delete *it;
            it = m_sessions.erase(it);
        } else
            ++it;
    }
}

void CTransRegistry::DeleteAll()
{
    CLockScope lock(*this);
    for (CTransSession* s : m_sessions)
        delete s;
    // The destructor runs DeleteAll again after a shutdown, so the list must not keep the deleted
    // pointers.
    m_sessions.clear();
}

void CTransRegistry::PollSession(CTransSession* session)
{
    session->Pump();
    // The clock runs from construction, not from Connect. A timed-out word is above TRANS_DATA, so
    // the flag is set once.
    if (session->GetState() < TRANS_DATA &&
        ZyTickCount() - session->StartTick() > static_cast<DWORD>(TRANS_HANDSHAKE_TIMEOUT_MS))
        session->SetState(TRANS_FLAG_TIMED_OUT);
    if (session->IsServed() && session->GetSocket() != INVALID_SOCKET) {
        fd_set readable, writable;
        FD_ZERO(&readable);
        FD_ZERO(&writable);
        FD_SET(session->GetSocket(), &readable);
        FD_SET(session->GetSocket(), &writable);
        timeval wait = {0, SELECT_WAIT_US};
        // The lock is held during this wait: ten idle sessions can hold it for about 10 * 200 us =
        // 2 ms a pass.
        if (select(0, &readable, &writable, nullptr, &wait) > 0) {
            const bool canRead = FD_ISSET(session->GetSocket(), &readable) != 0;
            if (session->Kind() == TRANS_KIND_LISTENER) {
                if (canRead)
                    OnAccept(static_cast<CTransListener*>(session));
                return;
            }
            if (session->GetState() == TRANS_CONNECTING) {
                if (FD_ISSET(session->GetSocket(), &writable)) {
                    session->SetState(TRANS_CONNECTED);
                    session->SendRequest();
                }
                return;
            }
            if (canRead)
                ReceiveFrom(session);
        } else
            return;
    }
    session->UpdateRates();
}

void CTransRegistry::ReceiveFrom(CTransSession* session)
{
    const int n = recv(session->GetSocket(), m_buffer, sizeof(m_buffer), 0);
    if (n > 0) {
        session->CountReceived(static_cast<DWORD>(n));
        // Would-block only means there is nothing to read yet, so the session stays as it is.
        session->Feed(m_buffer, n);
    } else if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
        session->SetState(TRANS_CLOSED);
}

void CTransRegistry::OnAccept(CTransListener* listener)
{
    // Nobody in this system asked for a direct connection: it is taken off the queue and closed.
    const SOCKET s = listener->Accept();
    if (s != INVALID_SOCKET)
        closesocket(s);
}

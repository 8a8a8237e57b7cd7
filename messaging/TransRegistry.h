// The sessions of the transfer engine and the worker pass that serves them. The registry is the
// worker thread's state: if the thread outlives its stop wait, it keeps the registry alive until
// it ends.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <list>

#include "StoppableWorker.h"
#include "TransSession.h"

class CTransListener;

class CTransRegistry : public CWorkerState {
public:
    enum { PASS_PAUSE_MS = 4, RECEIVE_SIZE = 65536, SELECT_WAIT_US = 200 };

    CTransRegistry();

    // Every operation below takes the lock for its whole work; the lock is re-entrant.
    int Add(CTransSession* session, int connectIndex);
    int GetStats(const GUID& key, TransStats* stats);
    void Cancel(const GUID& key, int kind);
    void GetPhonePorts(const GUID& key, WORD* p, WORD* q);
    // The first session of that key and kind; call with the lock held.
    CTransSession* Find(const GUID& key, int kind);
    // One pass over every session; cancelled ones are deleted.
    void PollAll();
    void DeleteAll();

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }

private:
    ~CTransRegistry() override;
    void Run() override;
    void PollSession(CTransSession* session);
    void ReceiveFrom(CTransSession* session);
    void OnAccept(CTransListener* listener);

    CRITICAL_SECTION m_lock;
    std::list<CTransSession*> m_sessions; // in the order they were added
    char m_buffer[RECEIVE_SIZE];          // the worker's
};

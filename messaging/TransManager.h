// The peer transfer engine: one registry of sessions, served by one worker thread. Windows add
// prepared sessions (the engine owns them from then on), read their figures and cancel them;
// the worker deletes a cancelled session in its next pass.
#pragma once
#include "StoppableWorker.h"
#include "TransRegistry.h"

class CTransManager {
public:
    // NO_WORKER: nothing serves the sessions but calls of PollAll (tests).
    enum StartMode { START_WORKER, NO_WORKER };

    explicit CTransManager(StartMode mode = START_WORKER);
    ~CTransManager();
    CTransManager(const CTransManager&) = delete;
    CTransManager& operator=(const CTransManager&) = delete;

    // -1 for a null session or when another one of the same key and kind is registered (the
    // caller keeps and deletes its session); 0 when registered, and connecting to the address
    // pair of connectIndex (3: the first).
    int Add(CTransSession* session, int connectIndex) { return m_registry->Add(session, connectIndex); }
    // The figures of the transfer session of key; -1 when there is none.
    int GetStats(const GUID& key, TransStats* stats) { return m_registry->GetStats(key, stats); }
    // Cancels the session of key and kind, and then also the listener of key.
    void Cancel(const GUID& key, int kind) { m_registry->Cancel(key, kind); }
    // The relay ports of the call session of key; untouched when there is none.
    void GetPhonePorts(const GUID& key, WORD* p, WORD* q) { m_registry->GetPhonePorts(key, p, q); }
    // With Lock held: the first session of key and kind, or null.
    CTransSession* Find(const GUID& key, int kind) { return m_registry->Find(key, kind); }
    void Lock() { m_registry->Lock(); }
    void Unlock() { m_registry->Unlock(); }

    void PollAll() { m_registry->PollAll(); }
    // Stops the worker (bounded wait) and deletes every session; once.
    void StopAll();

private:
    CTransRegistry* m_registry;
    CStoppableWorker m_worker;
    bool m_winsock = false;
};

// The client's one engine, made before the application starts and stopped at static destruction.
extern CTransManager g_transManager;

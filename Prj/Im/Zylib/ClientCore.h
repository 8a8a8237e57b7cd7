// The protocol client's state and logic, shared by CZyClient and its worker thread; freed by
// whichever of the two lets go last, so a worker that outlives its stop never touches freed
// memory. Operations that can fail record their failure in the error holder the caller passes,
// so that a failure on the worker never replaces the text a caller reads.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <vector>

#include "CString.h"
#include "StoppableWorker.h"
#include "ZyClient.h"
#include "zycommon.h"

class CCommandTable;
class CRequest;
class CUdpSession;
namespace zylib {
class CRespond;
}

struct Subscription {
    int command;
    HWND window;
};

// The worker thread runs on this object as its state (Run), through a stoppable worker.
class CClientCore : public CWorkerState {
public:
    enum {
        MAX_HOST = 255,
        MAX_VERSION = 19,
        STOP_WAIT_MS = 2000,
        CONNECT_TIMEOUT_MS = 20000,
        KEEPALIVE_MS = 20000,
        // The longest wait for a datagram or a wake-up between two looks at the timers.
        PASS_MS = 250,
    };

    // A failed load of the definitions is recorded in error.
    explicit CClientCore(CErrorInfo& error);
    CClientCore(const CClientCore&) = delete;
    CClientCore& operator=(const CClientCore&) = delete;

    bool AddLoginServer(const char* host, unsigned short port, CErrorInfo& error);
    const char* SetClientVersion(const char* version);
    bool ReloadCommands(CErrorInfo& error);
    std::vector<LoginServer> GetLoginServers() const;
    CCommandTable* GetCommandTable() const { return m_pTable; }

    // The packet's sequence goes to *sequence when it is not null.
    bool Send(const CRequest& request, unsigned __int64 toId, CErrorInfo& error, unsigned short* sequence = nullptr);
    unsigned short NextSequence();

    bool Subscribe(int command, HWND window, CErrorInfo& error);
    bool Unsubscribe(int command, HWND window, CErrorInfo& error);
    bool IsSubscribed(int command, HWND window) const;
    bool Notify(int command, zylib::CRespond* answer, bool post);
    // Delivers an event that carries only code and text (posted).
    bool NotifyEvent(int command, int code, const char* text);
    bool NotifyError(int code, const char* format, ...);
    bool NotifyErrorV(int code, const char* format, va_list args);

    bool Connect(CErrorInfo& error);
    int GetStatus() const { return m_nLinkState; }
    void SetStatus(int state);
    bool GoOffline();
    unsigned __int64 GetUserID() const { return m_nUserID; }
    void SetUserID(unsigned __int64 id) { m_nUserID = id; }
    int PickServer();

    bool StartThread();
    bool StopThread();
    void Run() override;
    // Stops the worker and drops the owner's reference.
    void Shutdown();

    CUdpSession* Session() { return m_pSession; }
    const char* ClientVersion() const { return m_szVersion; }

    std::atomic<int> m_nLinkState;

private:
    ~CClientCore() override;
    void OnStopRequested() override;
    void RemoveSubscription(int command, HWND window);
    // Delivers synchronously; false when the window is gone (the answer never reached it).
    static bool SendToWindow(HWND window, int command, zylib::CRespond* answer, LRESULT* result);
    // The login server did not answer in time: the connect ends.
    void TimeOutConnect(int state);

    std::vector<LoginServer> m_servers;
    CCommandTable* m_pTable;
    CUdpSession* m_pSession;
    std::mutex m_sequenceLock;
    unsigned short m_nSequence;
    std::atomic<int> m_nChosenServer;
    CStoppableWorker m_worker;
    std::atomic<DWORD> m_stateTime; // steady tick of the last change of the link state
    mutable std::mutex m_subscriptionLock;
    std::vector<Subscription> m_subscriptions;
    std::atomic<unsigned __int64> m_nUserID;
    char m_szVersion[MAX_VERSION + 1];
};

// Starts Windows Sockets 2.0 once for the process; it stays started for the process's life.
bool ZylibStartup();

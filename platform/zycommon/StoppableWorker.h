// The one way the client runs a thread it must be able to stop: the thread's state is shared
// by reference count with the thread, a stop is a flag plus an event, the stop waits a bounded
// time, and a thread is never terminated. A thread that outlives the wait keeps its share of
// the state and frees it when it ends.
#pragma once
#include <windows.h>

#include "zycommon.h"

// The state a worker thread runs on; derive from it and put the thread's body in Run.
// The creator holds the first reference.
class ZYCOMMON_API CWorkerState {
public:
    CWorkerState();
    CWorkerState(const CWorkerState&) = delete;
    CWorkerState& operator=(const CWorkerState&) = delete;

    void AddRef();
    // Drops one reference; the last one deletes the state.
    void Release();

    void RequestStop();
    bool StopRequested() const;
    // Waits up to ms for a stop request; true when one came.
    bool WaitForStop(DWORD ms) const;
    // Set on a stop request, for waits on several objects at once.
    HANDLE StopEvent() const { return m_stopEvent; }
    // True while a thread runs on this state.
    bool ThreadAlive() const;

protected:
    virtual ~CWorkerState();
    // Called on the stopping thread after the flag is set: wakes a body that blocks elsewhere
    // (a socket, a download).
    virtual void OnStopRequested() {}

private:
    friend class CStoppableWorker;
    virtual void Run() = 0;
    static unsigned __stdcall ThreadEntry(void* self);

    volatile LONG m_refs = 1;
    volatile LONG m_stop = 0;
    volatile LONG m_threads = 0;
    HANDLE m_stopEvent;
};

class ZYCOMMON_API CStoppableWorker {
public:
    enum { DEFAULT_STOP_WAIT_MS = 3000 };

    CStoppableWorker() = default;
    // Stops with the default wait.
    ~CStoppableWorker();
    CStoppableWorker(const CStoppableWorker&) = delete;
    CStoppableWorker& operator=(const CStoppableWorker&) = delete;

    // Clears the stop request and runs state->Run() on a new thread that holds a reference of
    // its own. False while this worker runs, while a thread still runs on state, or when no
    // thread could be made.
    bool Start(CWorkerState* state);
    // Asks the thread to stop and waits up to ms for it, running messages sent to this thread
    // meanwhile (the worker may be sending to a window of it). True when the thread ended in
    // time or none ran; false when it still runs, on its own reference.
    bool Stop(DWORD ms = DEFAULT_STOP_WAIT_MS);
    bool IsRunning() const { return m_thread != nullptr; }
    // True when the thread has ended (also when none was started).
    bool HasEnded() const;

private:
    HANDLE m_thread = nullptr;
    CWorkerState* m_state = nullptr; // one reference while running
};

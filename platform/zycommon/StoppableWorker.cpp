// Worker threads stopped by flag and event with a bounded wait.
#include "StoppableWorker.h"

#include <process.h>

// Runs a body on its own thread and ends it by request, not by force. Start gives the state two
// more references, one for the thread and one for the worker; Stop raises the flag and the event,
// waits, and drops the worker's share, so whichever side lets go last frees the state. A worker
// whose thread has ended by itself still needs Stop before Start accepts it again.
CWorkerState::CWorkerState() { m_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr); }

CWorkerState::~CWorkerState()
{
    if (m_stopEvent)
        CloseHandle(m_stopEvent);
}

void CWorkerState::AddRef() { InterlockedIncrement(&m_refs); }

void CWorkerState::Release()
{
    if (InterlockedDecrement(&m_refs) == 0)
        delete this;
}

void CWorkerState::RequestStop()
{
    // Flag before event: a body woken by the event must already find the flag set.
    InterlockedExchange(&m_stop, 1);
    SetEvent(m_stopEvent);
    OnStopRequested();
}

bool CWorkerState::StopRequested() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_stop), 0, 0) != 0; }

bool CWorkerState::WaitForStop(DWORD ms) const
{
    if (StopRequested())
        return true;
    WaitForSingleObject(m_stopEvent, ms);
    return StopRequested();
}

bool CWorkerState::ThreadAlive() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&m_threads), 0, 0) != 0; }

unsigned __stdcall CWorkerState::ThreadEntry(void* self)
{
    CWorkerState* state = static_cast<CWorkerState*>(self);
    state->Run();
    // Counted down before the release, which may delete the state.
    InterlockedDecrement(&state->m_threads);
    state->Release();
    return 0;
}

CStoppableWorker::~CStoppableWorker() { Stop(); }

bool CStoppableWorker::Start(CWorkerState* state)
{
    if (m_thread || !state || !state->m_stopEvent)
        return false;
    // Claims the state in one atomic step, so two workers cannot both start a thread on it.
    if (InterlockedCompareExchange(&state->m_threads, 1, 0) != 0)
        return false;
    ResetEvent(state->m_stopEvent);
    InterlockedExchange(&state->m_stop, 0);
    state->AddRef(); // the thread's
    state->AddRef(); // this worker's
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &CWorkerState::ThreadEntry, state, 0, nullptr));
    if (!thread) {
        // ThreadEntry will not run, so the thread's claim and its reference are undone here too.
        InterlockedExchange(&state->m_threads, 0);
        state->Release();
        state->Release();
        return false;
    }
    m_thread = thread;
    m_state = state;
    return true;
}

bool CStoppableWorker::Stop(DWORD ms)
{
    if (!m_thread)
        return true;
    m_state->RequestStop();
    const DWORD start = GetTickCount();
    bool ended = false;
    for (;;) {
        // Unsigned subtraction stays right across the tick wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) {
            ended = WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0;
            break;
        }
        DWORD r = MsgWaitForMultipleObjects(1, &m_thread, FALSE, ms - elapsed, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0) {
            ended = true;
            break;
        }
        if (r != WAIT_OBJECT_0 + 1 && r != WAIT_TIMEOUT)
            break;
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE); // runs sent messages
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
    m_state->Release();
    m_state = nullptr;
    return ended;
}

bool CStoppableWorker::HasEnded() const { return !m_thread || WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }

// Frame waits for tests: one that records the delays and holds the thread at a chosen wait,
// and one that ignores the stop event until the test lets it go.
#pragma once
#include <windows.h>

#include <mutex>
#include <vector>

#include "GifAnimation.h"

// Records each delay; from the holdAt-th wait on, waits for the stop event with no time-out.
class RecordingWait : public IFrameWait {
public:
    explicit RecordingWait(size_t holdAt) : m_holdAt(holdAt), m_reached(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~RecordingWait() override { CloseHandle(m_reached); }

    void Wait(HANDLE stopEvent, DWORD ms) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_delays.push_back(ms);
            if (m_delays.size() < m_holdAt)
                return;
        }
        SetEvent(m_reached);
        WaitForSingleObject(stopEvent, INFINITE);
    }

    bool WaitUntilReached() { return WaitForSingleObject(m_reached, 5000) == WAIT_OBJECT_0; }

    std::vector<DWORD> Delays()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_delays;
    }

private:
    size_t m_holdAt;
    HANDLE m_reached;
    std::mutex m_mutex;
    std::vector<DWORD> m_delays;
};

// A wait that does not end when the stop event is set: a thread that overstays its stop.
class StuckWait : public IFrameWait {
public:
    StuckWait() : m_entered(CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_gate(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~StuckWait() override
    {
        CloseHandle(m_entered);
        CloseHandle(m_gate);
    }

    void Wait(HANDLE, DWORD) override
    {
        SetEvent(m_entered);
        WaitForSingleObject(m_gate, INFINITE);
    }

    bool WaitUntilEntered() { return WaitForSingleObject(m_entered, 5000) == WAIT_OBJECT_0; }
    void Release() { SetEvent(m_gate); }

private:
    HANDLE m_entered;
    HANDLE m_gate;
};

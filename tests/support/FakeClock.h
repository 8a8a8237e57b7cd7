// A clock that moves only when the test says so; installed for the object's lifetime.
#pragma once
#include <atomic>

#include "zycommon.h"

class FakeClock : public IZyClock {
public:
    explicit FakeClock(__int64 startMs = 1700000000000LL) : m_nowMs(startMs), m_ticks(100000)
    {
        m_previous = SetZyClock(this);
    }
    // A worker still waiting on this clock is let go before the clock is gone.
    ~FakeClock() override
    {
        SetZyClock(m_previous);
        m_closing = true;
        while (m_waiters > 0)
            Sleep(1);
    }

    // Moves the calendar and the steady tick together, as time passing does.
    void Advance(unsigned ms)
    {
        m_nowMs += ms;
        m_ticks += ms;
    }
    // Sets the calendar clock forward or back without time passing (the user changed it).
    void JumpCalendar(__int64 ms) { m_nowMs += ms; }

    __int64 NowMs() override
    {
        ++m_reads;
        return m_nowMs;
    }
    DWORD TickCount() override
    {
        ++m_reads;
        const DWORD ticks = m_ticks;
        SeenOnThisThread() = {true, ticks};
        return ticks;
    }
    // Returns as soon as a handle is signalled or the fake ticks have moved ms on from what this
    // thread last read: an advance between that read and the wait still ends the wait.
    DWORD Wait(DWORD count, const HANDLE* handles, DWORD ms) override
    {
        ++m_waiters;
        const Seen seen = SeenOnThisThread();
        const DWORD start = seen.valid ? seen.ticks : m_ticks.load();
        DWORD r = WAIT_TIMEOUT;
        while (!m_closing) {
            if (count) {
                r = WaitForMultipleObjects(count, handles, FALSE, kPollMs);
                if (r != WAIT_TIMEOUT)
                    break;
            } else {
                Sleep(kPollMs);
            }
            if (m_ticks - start >= ms) {
                ++m_reads;
                break;
            }
        }
        --m_waiters;
        return r;
    }

    // How often the time was read: a test waits for a worker thread to have seen an advance.
    long Reads() const { return m_reads; }

private:
    enum { kPollMs = 2 };
    struct Seen {
        bool valid;
        DWORD ticks;
    };
    static Seen& SeenOnThisThread()
    {
        thread_local Seen seen = {false, 0};
        return seen;
    }

    std::atomic<long> m_reads{0};
    std::atomic<int> m_waiters{0};
    std::atomic<bool> m_closing{false};
    std::atomic<__int64> m_nowMs;
    std::atomic<DWORD> m_ticks;
    IZyClock* m_previous;
};

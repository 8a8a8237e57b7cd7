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
    ~FakeClock() override { SetZyClock(m_previous); }

    void Advance(unsigned ms)
    {
        m_nowMs += ms;
        m_ticks += ms;
    }

    __int64 NowMs() override
    {
        ++m_reads;
        return m_nowMs;
    }
    DWORD TickCount() override
    {
        ++m_reads;
        return m_ticks;
    }

    // How often the time was read: a test waits for a worker thread to have seen an advance.
    long Reads() const { return m_reads; }

private:
    std::atomic<long> m_reads{0};
    std::atomic<__int64> m_nowMs;
    std::atomic<DWORD> m_ticks;
    IZyClock* m_previous;
};

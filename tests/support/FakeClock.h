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

    __int64 NowMs() override { return m_nowMs; }
    DWORD TickCount() override { return m_ticks; }

private:
    std::atomic<__int64> m_nowMs;
    std::atomic<DWORD> m_ticks;
    IZyClock* m_previous;
};

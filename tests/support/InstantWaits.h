// A clock for window tests: the interval waits (ZyWait without handles) of the thread that made
// it pass at once and are recorded; the time and every other thread's waits stay real, so
// worker threads keep their pace and time-outs.
#pragma once
#include <windows.h>

#include <mutex>
#include <vector>

#include "zycommon.h"

class InstantWaits : public IZyClock {
public:
    InstantWaits() : m_thread(::GetCurrentThreadId()), m_previous(SetZyClock(this)) {}
    ~InstantWaits() override { SetZyClock(m_previous); }
    InstantWaits(const InstantWaits&) = delete;
    InstantWaits& operator=(const InstantWaits&) = delete;

    __int64 NowMs() override
    {
        FILETIME ft;
        ::GetSystemTimeAsFileTime(&ft);
        const unsigned __int64 since1601 = (static_cast<unsigned __int64>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
        return static_cast<__int64>((since1601 - 116444736000000000ULL) / 10000);
    }
    DWORD TickCount() override { return ::GetTickCount(); }
    DWORD Wait(DWORD count, const HANDLE* handles, DWORD ms) override
    {
        if (count != 0 || ::GetCurrentThreadId() != m_thread)
            return IZyClock::Wait(count, handles, ms);
        std::lock_guard<std::mutex> lock(m_lock);
        m_skipped.push_back(ms);
        return WAIT_TIMEOUT;
    }
    // The waits that passed at once, in milliseconds, in order.
    std::vector<DWORD> Skipped() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_skipped;
    }

private:
    DWORD m_thread;
    IZyClock* m_previous;
    mutable std::mutex m_lock;
    std::vector<DWORD> m_skipped;
};

// Time stamps and tick counts through a replaceable clock.
#include "zycommon.h"

#include <atomic>

namespace {

// Routes time reads and waits through one atomic pointer, which starts at the system clock and can
// be swapped while other threads read it. The pointer owns nothing, so an installed clock must
// outlive its use.
class SystemClock : public IZyClock {
public:
    __int64 NowMs() override
    {
        FILETIME ft;
        GetSystemTimeAsFileTime(&ft);
        ULARGE_INTEGER t;
        t.LowPart = ft.dwLowDateTime;
        t.HighPart = ft.dwHighDateTime;
        const unsigned __int64 epochOffset = 116444736000000000ULL; // 1601 to 1970 in 100 ns
        return static_cast<__int64>((t.QuadPart - epochOffset) / 10000);
    }
    DWORD TickCount() override { return GetTickCount(); }
};

SystemClock g_systemClock;
std::atomic<IZyClock*> g_clock{&g_systemClock};

} // namespace

IZyClock::~IZyClock() = default;

DWORD IZyClock::Wait(DWORD count, const HANDLE* handles, DWORD ms)
{
    // WaitForMultipleObjects rejects a count of zero, so an empty set just sleeps.
    if (count == 0) {
        Sleep(ms);
        return WAIT_TIMEOUT;
    }
    return WaitForMultipleObjects(count, handles, FALSE, ms);
}

IZyClock* SetZyClock(IZyClock* clock)
{
    IZyClock* previous = g_clock.exchange(clock ? clock : &g_systemClock);
    // The system clock is reported as nullptr, so handing the result back to SetZyClock restores
    // either kind.
    return previous == &g_systemClock ? nullptr : previous;
}

DWORD ZyTickCount() { return g_clock.load()->TickCount(); }

__int64 ZyNowMs() { return g_clock.load()->NowMs(); }

DWORD ZyWait(DWORD count, const HANDLE* handles, DWORD ms) { return g_clock.load()->Wait(count, handles, ms); }

void GetNow(ZyTimeStamp* stamp) { *stamp = ZyNowMs() / 1000; }

long SecondsSince(const ZyTimeStamp* stamp)
{
    // Both sides are whole seconds: a stamp taken at 1999 ms is 1 second old at 2000 ms.
    return static_cast<long>(ZyNowMs() / 1000 - *stamp);
}

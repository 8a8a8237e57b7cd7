// Common services of the client and its libraries: the error holder, time stamps with a
// replaceable clock, and the program folder.
#pragma once
#include <windows.h>

#include "ErrorInfo.h"

// Whole seconds since 1970-01-01 UTC.
typedef __int64 ZyTimeStamp;

ZYCOMMON_API void GetNow(ZyTimeStamp* stamp);
ZYCOMMON_API long SecondsSince(const ZyTimeStamp* stamp);

// Writes the program folder, with a trailing backslash, into buffer; false if it does not fit.
ZYCOMMON_API bool GetAppDir(char* buffer, int size);

// The time source behind GetNow, SecondsSince and ZyTickCount. Tests install their own.
class ZYCOMMON_API IZyClock {
public:
    virtual ~IZyClock();
    virtual __int64 NowMs() = 0;  // calendar time, milliseconds since 1970-01-01 UTC
    virtual DWORD TickCount() = 0; // milliseconds, as GetTickCount
    // Waits until one of handles is signalled or ms of this clock's ticks have passed; returns
    // as WaitForMultipleObjects (WAIT_OBJECT_0 + i, WAIT_TIMEOUT, WAIT_FAILED).
    virtual DWORD Wait(DWORD count, const HANDLE* handles, DWORD ms);
};

// Installs clock (nullptr: the system clock) and returns the one it replaces.
ZYCOMMON_API IZyClock* SetZyClock(IZyClock* clock);
ZYCOMMON_API DWORD ZyTickCount();
// Milliseconds from one tick count to a later one, right across the tick's wrap; negative when
// the "earlier" one was read later (on another thread).
inline long ZyTicksBetween(DWORD earlier, DWORD later) { return static_cast<long>(later - earlier); }
ZYCOMMON_API __int64 ZyNowMs();
// Interval waits on the installed clock's ticks, so that a test's clock drives them too.
ZYCOMMON_API DWORD ZyWait(DWORD count, const HANDLE* handles, DWORD ms);

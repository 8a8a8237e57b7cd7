// Common services of the client and its libraries: the error holder, time stamps with a
// replaceable clock, and the program folder.
#pragma once
#include <windows.h>

#ifdef ZYCOMMON_BUILD
#define ZYCOMMON_API __declspec(dllexport)
#else
#define ZYCOMMON_API __declspec(dllimport)
#endif

// Base of every object whose operations fail by returning false: the code and text of the
// last failure stay here for the caller to read.
class ZYCOMMON_API CErrorInfo {
public:
    enum { MAX_ERROR_TEXT = 16384 };

    CErrorInfo();
    virtual ~CErrorInfo();

    // Formats at most MAX_ERROR_TEXT characters. Pass outside text as an argument of "%s".
    void SetError(int code, const char* format, ...) __attribute__((format(ms_printf, 3, 4)));
    void ClearError();

    int m_nErrorCode;
    char m_szErrorText[MAX_ERROR_TEXT + 1];
};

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
};

// Installs clock (nullptr: the system clock) and returns the one it replaces.
ZYCOMMON_API IZyClock* SetZyClock(IZyClock* clock);
ZYCOMMON_API DWORD ZyTickCount();
ZYCOMMON_API __int64 ZyNowMs();

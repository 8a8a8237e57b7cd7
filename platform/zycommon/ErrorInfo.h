// CErrorInfo, the error holder, without Windows headers, so that portable parsers built
// natively can report through it too.
#pragma once

#if !defined(_WIN32)
#define ZYCOMMON_API
#elif defined(ZYCOMMON_BUILD)
#define ZYCOMMON_API __declspec(dllexport)
#else
#define ZYCOMMON_API __declspec(dllimport)
#endif

#ifdef _WIN32
#define ZY_PRINTF_FORMAT(f, a) __attribute__((format(ms_printf, f, a)))
#else
#define ZY_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

// Base of every object whose operations fail by returning false: the code and text of the
// last failure stay here for the caller to read.
class ZYCOMMON_API CErrorInfo {
public:
    enum { MAX_ERROR_TEXT = 16384 };

    CErrorInfo();
    virtual ~CErrorInfo();

    // Formats at most MAX_ERROR_TEXT characters. Pass outside text as an argument of "%s".
    void SetError(int code, const char* format, ...) ZY_PRINTF_FORMAT(3, 4);
    void ClearError();

    int m_nErrorCode;
    char m_szErrorText[MAX_ERROR_TEXT + 1];
};

// CErrorInfo: bounded error texts.
#include "ErrorInfo.h"

#include <cstdarg>
#include <cstdio>

#ifndef _WIN32
#define _vsnprintf vsnprintf
#endif

CErrorInfo::CErrorInfo() : m_nErrorCode(0) { m_szErrorText[0] = '\0'; }

CErrorInfo::~CErrorInfo() = default;

void CErrorInfo::SetError(int code, const char* format, ...)
{
    m_nErrorCode = code;
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(m_szErrorText, MAX_ERROR_TEXT, format, args);
    va_end(args);
    // _vsnprintf leaves the buffer unterminated when the text is cut.
    if (n < 0 || n >= MAX_ERROR_TEXT)
        m_szErrorText[MAX_ERROR_TEXT] = '\0';
}

void CErrorInfo::ClearError()
{
    m_nErrorCode = 0;
    m_szErrorText[0] = '\0';
}

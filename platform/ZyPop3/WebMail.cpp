// Web mail through the shell; only http and https addresses are ever opened.
#include "WebMail.h"

#include <windows.h>

#include <cstring>

#include "Seams.h"

// Checks a web mail address by scheme and characters, copies it out for the caller, and checks the
// page again before the shell opens it.
bool IsWebMailAddress(const char* text)
{
    if (!text)
        return false;
    const size_t scheme = _strnicmp(text, "http://", 7) == 0 ? 7 : _strnicmp(text, "https://", 8) == 0 ? 8 : 0;
    if (scheme == 0 || text[scheme] == '\0')
        return false;
    for (const char* p = text; *p; ++p)
        if (static_cast<unsigned char>(*p) <= 0x20 || static_cast<unsigned char>(*p) >= 0x7F)
            return false;
    return true;
}

bool WebMailLogin(int, const char* url, const char*, const char*, const char*, char* out, int size, const char*,
                  const char*, const char*, const char*)
{
    // The strict bound leaves room for the NUL: 20 characters need a size of 21.
    if (!out || size <= 0 || !IsWebMailAddress(url) || std::strlen(url) >= static_cast<size_t>(size))
        return false;
    std::strcpy(out, url);
    return true;
}

bool WebMailOpen(const char* page, int show)
{
    if (!IsWebMailAddress(page))
        return false;
    HINSTANCE done = ZyShellExecute(nullptr, "open", page, nullptr, nullptr, show ? SW_SHOWNORMAL : SW_HIDE);
    // ShellExecute reports success with a value above 32.
    return reinterpret_cast<INT_PTR>(done) > 32;
}

// CString: texts from the string table of the resource module.
#include "CString.h"

namespace {
// Reads a string-table entry as UTF-16 and converts it to the ANSI code page, first measuring,
// then writing.
HINSTANCE g_stringModule = nullptr;
}

void SetStringResourceModule(HINSTANCE module) { g_stringModule = module; }

BOOL CString::LoadString(UINT id)
{
    HINSTANCE module = g_stringModule ? g_stringModule : GetModuleHandleA(nullptr);
    const wchar_t* text = nullptr;
    // A buffer size of 0 makes LoadStringW return a pointer to the resource itself, which need not
    // end in NUL.
    int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return FALSE;
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    m_str.assign(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, &m_str[0], bytes, nullptr, nullptr);
    return TRUE;
}

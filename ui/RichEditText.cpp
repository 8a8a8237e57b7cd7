// Plain text into a rich edit control.
#include "RichEditText.h"

#include <richedit.h>
#include <string.h>

namespace {

// What is left of a text that a rich edit streams in.
struct PlainTextSource {
    const char* data;
    LONG left;
};

DWORD CALLBACK ReadPlainText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* read)
{
    auto* source = reinterpret_cast<PlainTextSource*>(cookie);
    *read = source->left < size ? source->left : size;
    memcpy(buffer, source->data, *read);
    source->data += *read;
    source->left -= *read;
    return 0;
}

} // namespace

void SetPlainText(HWND edit, const CString& text)
{
    PlainTextSource source = {text.GetString(), text.GetLength()};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadPlainText;
    ::SendMessageA(edit, EM_STREAMIN, SF_TEXT, reinterpret_cast<LPARAM>(&stream));
}

// Code shared by the link and hover statics.
#include "StaticHover.h"

namespace {
// Gives the hover statics their hand cursor, font copy, text colour, pointer test and repainting,
// which CHoverStatic and its derived classes call from their message handlers. The cursor is
// copied before its module is freed, because a loaded cursor belongs to the module; a failed step
// gives null, and OnSetCursor then falls back to the default.
HCURSOR CopyHelpHandCursor()
{
    char path[MAX_PATH];
    UINT length = GetWindowsDirectoryA(path, MAX_PATH);
    // sizeof counts the terminating zero: a directory of 246 characters plus 14 just fits the 260
    // of MAX_PATH.
    if (length == 0 || length + sizeof("\\winhlp32.exe") > MAX_PATH)
        return nullptr;
    lstrcatA(path, "\\winhlp32.exe");
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return nullptr;
    HCURSOR cursor = nullptr;
    if (HCURSOR shared = LoadCursorA(module, MAKEINTRESOURCEA(106)))
        cursor = CopyIcon(shared);
    FreeLibrary(module);
    return cursor;
}
} // namespace

HCURSOR HoverHandCursor()
{
    // Initialised on the first call only; a null result is kept as well and not tried again.
    static HCURSOR cursor = CopyHelpHandCursor();
    return cursor;
}

bool IsTextStaticStyle(DWORD style)
{
    DWORD type = style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}

bool MessagePosOutside(CWnd* wnd)
{
    DWORD pos = GetMessagePos();
    // The casts keep the sign: left of the primary monitor x may be -100, which LOWORD alone gives
    // as 65436.
    CPoint point(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
    wnd->ScreenToClient(&point);
    CRect client;
    wnd->GetClientRect(&client);
    return !client.PtInRect(point);
}

void CopyWindowFont(CWnd* wnd, CFont& font, bool underline)
{
    LOGFONTA log = {};
    CFont* own = wnd->GetFont();
    HGDIOBJ source = ZySafeHandle(own) ? ZySafeHandle(own) : GetStockObject(DEFAULT_GUI_FONT);
    GetObjectA(source, sizeof(log), &log);
    log.lfUnderline = underline ? TRUE : FALSE;
    font.DeleteObject();
    font.CreateFontIndirect(&log);
}

HBRUSH ColourTextStatic(CDC* dc, CWnd* wnd, CFont& font, COLORREF colour)
{
    // Null leaves statics without text to the default colouring.
    if (!IsTextStaticStyle(wnd->GetStyle()))
        return nullptr;
    if (!font.GetSafeHandle())
        CopyWindowFont(wnd, font, false);
    dc->SelectObject(&font);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void RepaintHoverArea(CWnd* wnd)
{
    wnd->Invalidate();
    CRect area;
    wnd->GetClientRect(&area);
    area.bottom += 10;
    if (CWnd* parent = wnd->GetParent()) {
        wnd->MapWindowPoints(parent, &area);
        parent->InvalidateRect(&area, TRUE);
    }
}

IMPLEMENT_DYNAMIC(CHoverStatic, CStatic)

BEGIN_MESSAGE_MAP(CHoverStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

HBRUSH CHoverStatic::CtlColor(CDC* dc, UINT)
{
    return ColourTextStatic(dc, this, m_font, m_color);
}

BOOL CHoverStatic::OnSetCursor(CWnd*, UINT, UINT)
{
    if (HCURSOR cursor = HoverHandCursor()) {
        ::SetCursor(cursor);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

void CHoverStatic::PostNcDestroy()
{
    // The window is gone by now and no member may be used afterwards; the flag requires an object
    // made with new.
    if (m_bDeleteOnDestroy)
        delete this;
}

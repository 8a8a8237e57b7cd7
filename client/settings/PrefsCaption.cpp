// The settings window's caption.
#include "PrefsCaption.h"

#include "SkinDraw.h"

// Draws a caption as a bitmap with transparent text over it. A text change invalidates the
// control; in the repaint OnEraseBkgnd copies the bitmap first, then OnPaint writes the window
// text. A new bitmap does not cause a repaint by itself, so SetBitmap relies on a text change or
// another repaint to show it.
BEGIN_MESSAGE_MAP(CPrefsCaption, CStatic)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

CPrefsCaption::CPrefsCaption()
    : m_hFont(::CreateFontA(15, 0, 0, 0, 800, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体"))
{
}

CPrefsCaption::~CPrefsCaption()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    ::DeleteObject(m_hFont);
}

void CPrefsCaption::SetBitmap(const char* path)
{
    m_strBitmap = path;
    if (m_hWnd)
        LoadBitmap();
}

void CPrefsCaption::LoadBitmap()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    // Assigned even when nothing loads, so m_hBitmap does not keep the handle just deleted.
    m_hBitmap = m_strBitmap.IsEmpty() ? nullptr : LoadSkinBitmapFile(m_strBitmap, false);
}

BOOL CPrefsCaption::OnEraseBkgnd(CDC* dc)
{
    BITMAP info;
    if (!m_hBitmap || !::GetObjectA(m_hBitmap, sizeof(info), &info))
        return FALSE;
    HDC source = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(source, m_hBitmap);
    ::BitBlt(dc->m_hDC, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
    return FALSE;
}

void CPrefsCaption::OnPaint()
{
    CPaintDC paint(this);
    HDC dc = paint.m_hDC;
    CRect client;
    GetClientRect(&client);
    CString text;
    GetWindowText(text);
    ::SetTextColor(dc, RGB(10, 12, 55));
    ::SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = ::SelectObject(dc, m_hFont);
    // The measured height centres the text: 15 pixels in a client area of 24 give a top of (24 -
    // 15) / 2 = 4.
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    ::TextOutA(dc, client.left + 25, client.top + (client.Height() - size.cy) / 2, text, text.GetLength());
    ::SelectObject(dc, old);
}

LRESULT CPrefsCaption::OnSetText(WPARAM wParam, LPARAM lParam)
{
    DefWindowProc(WM_SETTEXT, wParam, lParam);
    Invalidate();
    return TRUE;
}

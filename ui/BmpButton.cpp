// The bitmap button base: hover by capture, an inactive tooltip, drawing by state.
#include "BmpButton.h"

// Draws a button from one of four bitmaps and tracks whether the mouse is over it. OnMouseMove
// sets m_bHover and captures the mouse, so that moves outside the button still arrive and show
// that the pointer has left. Losing the focus or the capture clears the flag too, and DrawItem
// reads it together with the item state to choose the bitmap.
BEGIN_MESSAGE_MAP(CBmpButton, CButton)
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBmpButton::CBmpButton() = default;

CBmpButton::~CBmpButton()
{
    if (m_hToolTip)
        ::DestroyWindow(m_hToolTip);
}

void CBmpButton::LoadBitmaps(UINT normal, UINT hover, UINT pressed, UINT disabled)
{
    const UINT ids[] = {normal, hover, pressed, disabled};
    CBitmap* bitmaps[] = {&m_bmpNormal, &m_bmpHover, &m_bmpPressed, &m_bmpDisabled};
    for (int i = 0; i < 4; ++i) {
        // Deleting first lets the method be called again; a state whose new id is 0 loses its old
        // picture.
        bitmaps[i]->DeleteObject();
        if (ids[i])
            bitmaps[i]->LoadBitmap(ids[i]);
    }
}

void CBmpButton::PreSubclassWindow()
{
    CButton::PreSubclassWindow();
    // The button type is a value in the low bits and not a flag of its own, so the old type is
    // cleared before BS_OWNERDRAW is set.
    ModifyStyle(0xFF | WS_TABSTOP, BS_OWNERDRAW);
}

BOOL CBmpButton::PreTranslateMessage(MSG* msg)
{
    // A tooltip that could not be created is tried again at the next message.
    if (!m_hToolTip) {
        m_hToolTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, nullptr, nullptr);
        if (m_hToolTip)
            ::SendMessageA(m_hToolTip, TTM_ACTIVATE, FALSE, 0);
    }
    if (m_hToolTip)
        ::SendMessageA(m_hToolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    return CButton::PreTranslateMessage(msg);
}

void CBmpButton::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    // A press that began elsewhere and is dragged over the button does not start a hover.
    if ((flags & MK_LBUTTON) && !m_bHover)
        return;
    if (GetCapture() != this) {
        // The owner, or the parent when none is set.
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER) : ::GetParent(m_hWnd);
        if (GetActiveWindow() && owner) {
            m_bHover = TRUE;
            SetCapture();
            Invalidate();
        }
        return;
    }
    ClientToScreen(&point);
    // While this window holds the capture it gets moves from outside as well, so the window under
    // the pointer decides.
    if (::WindowFromPoint(point) != m_hWnd) {
        // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no hover left to end.
        m_bHover = FALSE;
        Invalidate();
        // With the left button down the capture stays, so that the release of the button still
        // arrives here.
        if (!(flags & MK_LBUTTON))
            ReleaseCapture();
    }
}

void CBmpButton::OnKillFocus(CWnd*)
{
    m_bHover = FALSE;
    Invalidate();
}

// A lost capture (a message box, another window, Alt-Tab) ends the hover. Another window of
// this thread may hold the capture by now: only a capture of our own is released.
void CBmpButton::OnCaptureChanged(CWnd*)
{
    if (m_bHover) {
        m_bHover = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate();
    }
}

BOOL CBmpButton::OnEraseBkgnd(CDC*)
{
    return FALSE;
}

void CBmpButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CBitmap* bitmap = &m_bmpNormal;
    // The order sets the priority: pressed before hover, hover before disabled.
    if (item->itemState & ODS_SELECTED)
        bitmap = &m_bmpPressed;
    else if (m_bHover)
        bitmap = &m_bmpHover;
    else if (item->itemState & ODS_DISABLED)
        bitmap = &m_bmpDisabled;
    // A state without a picture draws nothing; the normal bitmap does not stand in for it.
    if (!ZySafeHandle(bitmap))
        return;
    CDC* dc = CDC::FromHandle(item->hDC);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    CSize size = bitmap->GetSize();
    dc->BitBlt(item->rcItem.left, item->rcItem.top, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

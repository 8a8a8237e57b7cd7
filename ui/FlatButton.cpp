// The flat toolbar button: hover by mouse capture, drawn off-screen through CMemDC.
#include "FlatButton.h"

#include "MemDC.h"
#include "Resource.h"

// Draws a button whose look follows the mouse, the pressed state and the focus. The first mouse
// move over it takes the capture, so that the move that leaves it still arrives here and can end
// the hover. The mouse, focus and capture handlers only change m_bHover and invalidate; DrawItem
// then reads that flag with the item state and paints background, edge, icon, text and focus mark
// in that order.
BEGIN_MESSAGE_MAP(CFlatButton, CButton)
    ON_WM_CAPTURECHANGED()
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CFlatButton::CFlatButton()
    : m_crTextRest(GetSysColor(COLOR_BTNTEXT)), m_crTextHover(GetSysColor(COLOR_BTNTEXT))
{
}

CFlatButton::~CFlatButton()
{
    FreeIcons();
}

void CFlatButton::FreeIcons()
{
    // SetIcon stores one handle in both members when there is no resting icon. The comparison
    // leaves such a shared handle to the second test, so it is destroyed once.
    if (m_hIconNormal && m_hIconNormal != m_hIconHover)
        DestroyIcon(m_hIconNormal);
    if (m_hIconHover)
        DestroyIcon(m_hIconHover);
    m_hIconHover = m_hIconNormal = nullptr;
}

void CFlatButton::SetIcon(UINT hoverIcon, UINT normalIcon, BYTE width, BYTE height)
{
    // The old handles must go before the new ones overwrite them, or they would leak on a second
    // call.
    FreeIcons();
    HINSTANCE module = AfxGetResourceHandle();
    m_hIconHover = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(hoverIcon), IMAGE_ICON, 0, 0, 0));
    m_hIconNormal = normalIcon ? static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(normalIcon), IMAGE_ICON, 0, 0, 0))
                               : m_hIconHover;
    m_cxIcon = width;
    m_cyIcon = height;
    Invalidate();
}

void CFlatButton::PreSubclassWindow()
{
    // The mask clears bits 0, 1 and 3, those that make up BS_OWNERDRAW (0x0B), so no old button
    // type mixes with it: a default push button (1) becomes 0, then 0x0B.
    UINT style = static_cast<UINT>(GetStyle()) & 0xF4;
    SendMessage(BM_SETSTYLE, style | BS_OWNERDRAW, TRUE);
    CButton::PreSubclassWindow();
}

void CFlatButton::OnMouseMove(UINT flags, CPoint point)
{
    Default();
    // A drag that comes in with the left button already down starts no hover.
    if (((flags & MK_LBUTTON) && !m_bHover) || !m_bIsFlat)
        return;
    if (GetCapture() != this) {
        m_bHover = TRUE;
        SetCapture();
        Invalidate();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; OnCaptureChanged
        // then finds no hover and does nothing.
        m_bHover = FALSE;
        Invalidate();
        // With the left button held, the standard button code still needs the capture to follow
        // the press, so it is kept.
        if (!(flags & MK_LBUTTON))
            ReleaseCapture();
    }
}

void CFlatButton::OnKillFocus(CWnd*)
{
    Default();
    if (m_bIsFlat && m_bHover) {
        m_bHover = FALSE;
        Invalidate();
    }
}

// A lost capture (a message box, another window, Alt-Tab) ends the hover. Another window of
// this thread may hold the capture by now: only a capture of our own is released.
void CFlatButton::OnCaptureChanged(CWnd*)
{
    if (m_bHover) {
        m_bHover = FALSE;
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate();
    }
}

BOOL CFlatButton::OnSetCursor(CWnd*, UINT, UINT)
{
    if (m_hCursor) {
        ::SetCursor(m_hCursor);
        // TRUE ends the message here; otherwise the default handling would put its own cursor
        // back.
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}

// Sunken: shadow on the left and top, highlight on the bottom and right; raised: swapped.
void CFlatButton::DrawRelief(CDC* dc, const CRect& r, bool sunken)
{
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHILIGHT));
    CPen* old = dc->SelectObject(sunken ? &shadow : &highlight);
    // LineTo leaves out its end point, which is why the first path aims at r.right and the last
    // leg at r.top - 1: both still colour the corner pixel. The second path is drawn over the
    // first at the two corners they share.
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.left, r.top);
    dc->LineTo(r.right, r.top);
    dc->SelectObject(sunken ? &highlight : &shadow);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right - 1, r.bottom - 1);
    dc->LineTo(r.right - 1, r.top - 1);
    // The pens are destroyed on return and must not be selected in the DC by then.
    dc->SelectObject(old);
}

void CFlatButton::DrawIcon(CDC* dc, const CRect& r, CRect& textArea, bool hasText, bool pressed, bool disabled)
{
    HICON icon = (m_bHover || pressed) ? m_hIconHover : m_hIconNormal;
    if (!icon)
        return;
    CPoint at;
    if (m_nAlign == ICON_LEFT) {
        at.y = r.top + (r.Height() - m_cyIcon) / 2;
        // With text, the icon sits 3 pixels in and the text starts 3 pixels after it: for r.left 0
        // and a 16 pixel icon, x is 3 and textArea.left becomes 22. Without text the icon is
        // centred and textArea stays as it was.
        at.x = hasText ? r.left + 3 : r.left + (r.Width() - m_cxIcon) / 2;
        if (hasText)
            textArea.left = at.x + m_cxIcon + 3;
    } else {
        at.x = r.left + (r.Width() - m_cxIcon) / 2;
        at.y = hasText ? r.top : r.top + (r.Height() - m_cyIcon) / 2;
        if (hasText)
            textArea.top = at.y + m_cyIcon;
    }
    if (pressed)
        at.Offset(1, 1);
    ::DrawStateA(*dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, at.x, at.y, m_cxIcon, m_cyIcon,
                 DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CFlatButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CMemDC dc(CDC::FromHandle(item->hDC));
    CRect r = item->rcItem;
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const bool lit = m_bHover || pressed;

    if (!m_bIsFlat && focused) {
        CBrush black(RGB(0, 0, 0));
        dc.FrameRect(&r, &black);
        // Everything after this is drawn inside the black frame, so the fill does not cover it.
        r.DeflateRect(1, 1);
    }
    dc.FillSolidRect(&r, lit ? m_crBackHover : m_crBackRest);
    if (pressed) {
        if (m_bIsFlat) {
            if (m_bDrawBorder)
                DrawRelief(&dc, r, true);
        } else {
            CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
            dc.FrameRect(&r, &shadow);
        }
    } else if (m_bIsFlat) {
        if (m_bHover && m_bDrawBorder)
            DrawRelief(&dc, r, false);
    } else {
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHILIGHT), GetSysColor(COLOR_3DDKSHADOW));
        CRect inner = r;
        inner.DeflateRect(1, 1);
        dc.Draw3dRect(&inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }

    CString text;
    if (m_bShowText)
        GetWindowText(text);
    CRect textArea = r;
    DrawIcon(&dc, r, textArea, !text.IsEmpty(), pressed, disabled);

    if (!text.IsEmpty()) {
        if (pressed)
            textArea.OffsetRect(1, 1);
        CFont* font = GetFont(); // none for a button that was never given one
        CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
        dc.SetTextColor(lit ? m_crTextHover : m_crTextRest);
        dc.SetBkColor(lit ? m_crBackHover : m_crBackRest);
        dc.SetBkMode(TRANSPARENT);
        // DT_CALCRECT draws nothing and shrinks this copy to the size of the text. The copy keeps
        // textArea whole for the centring: an area 100 wide and a text 40 wide start the text 30
        // pixels in.
        CRect extent = textArea;
        dc.DrawText(text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        CPoint at(textArea.left + (textArea.Width() - extent.Width()) / 2,
                  textArea.top + (textArea.Height() - extent.Height()) / 2);
        ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<const char*>(text)), 0, at.x, at.y,
                     extent.Width(), extent.Height(), DST_TEXT | (disabled ? DSS_DISABLED : DSS_NORMAL));
        if (oldFont)
            dc.SelectObject(oldFont);
    }

    if (focused && (!m_bIsFlat || m_bDrawFocus)) {
        CRect focus = r;
        focus.DeflateRect(3, 3);
        dc.DrawFocusRect(&focus);
    }
}

// Flat-bordered edit controls of the skinned dialogs.
#include "SkinEdit.h"

#include "Seams.h"

// Adds a flat frame to the standard edit: the control paints its text first, then the border goes
// on through the parent's device context, shifted to the edit's client origin. Non-client painting
// draws that same border, erasing fills the background of a disabled edit alone, and OnChar
// filters typing before the control sees it.
BEGIN_MESSAGE_MAP(CSkinEdit, CEdit)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CHAR()
END_MESSAGE_MAP()

void CSkinEdit::DrawBorder(CDC* dc)
{
    CRect outline;
    // A vertical scroll bar lies outside the client area, so the window rectangle is used to
    // enclose it.
    if (GetStyle() & WS_VSCROLL) {
        GetWindowRect(&outline);
        ScreenToClient(&outline);
    } else {
        // Without one, a client area of 100 x 20 gives the corners (-2, -2) and (100, 21).
        GetClientRect(&outline);
        outline.left -= 2;
        outline.top -= 2;
        outline.bottom += 1;
    }
    CPen pen(PS_SOLID, 1, m_crBorder);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(outline.left, outline.top);
    dc->LineTo(outline.left, outline.bottom);
    dc->LineTo(outline.right, outline.bottom);
    dc->LineTo(outline.right, outline.top);
    dc->LineTo(outline.left, outline.top);
    dc->SelectObject(old);
}

void CSkinEdit::PaintBorder()
{
    CWnd* parent = GetParent();
    if (!parent) {
        CClientDC dc(this);
        DrawBorder(&dc);
        return;
    }
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    parent->ScreenToClient(&origin);
    CClientDC dc(parent);
    dc.SetViewportOrg(origin.x, origin.y);
    DrawBorder(&dc);
}

void CSkinEdit::OnPaint()
{
    Default();
    PaintBorder();
}

void CSkinEdit::OnNcPaint() { PaintBorder(); }

BOOL CSkinEdit::OnEraseBkgnd(CDC* dc)
{
    if (!IsWindowEnabled()) {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(&client, m_crDisabled);
    }
    return TRUE;
}

void CSkinEdit::OnChar(UINT ch, UINT, UINT)
{
    // Copy, backspace and paste always pass.
    const bool control = ch == 3 || ch == 8 || ch == 22;
    if (!m_strAllowed.IsEmpty() && !control && m_strAllowed.Find(static_cast<char>(ch)) < 0) {
        ZyMessageBeep(0xFFFFFFFF);
        return;
    }
    Default();
}

// Resource-bitmap buttons and the combo boxes' arrows.
#include "GraphButtonEx.h"

#include "SkinDraw.h"

// Draws a button from one of four bitmaps, chosen by its state. The mouse handlers point
// m_pCurrent at the hover or normal bitmap and redraw at once; DrawItem then paints that one, or
// the disabled bitmap when the item state asks for it.
IMPLEMENT_DYNAMIC(CGraphButtonEx, CButton)

BEGIN_MESSAGE_MAP(CGraphButtonEx, CButton)
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CGraphButtonEx g_comboArrowBitmaps;

BOOL SetComboArrowBitmaps(UINT normal, UINT dropped, UINT hover, UINT disabled)
{
    return g_comboArrowBitmaps.SetBitmaps(normal, dropped, hover, disabled);
}

BOOL CGraphButtonEx::SetBitmaps(UINT normal, UINT dropped, UINT hover, UINT disabled)
{
    // Both arrays must keep the same order. All four slots are emptied first, so if the normal
    // bitmap fails to load, none is held.
    CBitmap* slots[] = {&m_bmpNormal, &m_bmpDropped, &m_bmpHover, &m_bmpDisabled};
    const UINT ids[] = {normal, dropped, hover, disabled};
    for (CBitmap* slot : slots)
        slot->DeleteObject();
    if (!m_bmpNormal.LoadBitmap(normal))
        return FALSE;
    BOOL all = TRUE;
    for (int i = 1; i < 4; ++i)
        if (ids[i] && !slots[i]->LoadBitmap(ids[i]))
            all = FALSE;
    return all;
}

void CGraphButtonEx::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    DrawTransparentBitmap(dc, &rect, (item->itemState & ODS_DISABLED) ? &m_bmpDisabled : m_pCurrent);
    if (GetStyle() & BS_BITMAP)
        return;
    CString caption;
    GetWindowText(caption);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    COLORREF oldColour = dc->SetTextColor(m_crText);
    dc->DrawText(caption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

void CGraphButtonEx::OnMouseMove(UINT, CPoint)
{
    Default();
    if (!m_bHover) {
        m_bHover = 1;
        m_pCurrent = &m_bmpHover;
        RedrawWindow();
        // A leave request is good for one WM_MOUSELEAVE, so it is made again each time the pointer
        // enters.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
    }
    if (m_bHover && IsWindowEnabled())
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

void CGraphButtonEx::OnMouseLeave()
{
    m_bHover = 0;
    m_pCurrent = &m_bmpNormal;
    RedrawWindow();
}

// Flat combo boxes with bitmap arrows.
#include "SkinComboBox.h"

#include "GraphButtonEx.h"
#include "SkinDraw.h"

// Lets the system draw the combo box, then paints a flat frame and a bitmap arrow over it. The
// arrow depends on the dropped, hover and enabled states at painting time, so the mouse and
// close-up handlers draw nothing themselves and just invalidate the control. CBSColorComboBox
// inherits that frame and adds its own item text.
BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_CREATE()
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, OnCloseUp)
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CBSColorComboBox, CSkinComboBox)

namespace {

constexpr BYTE REPAINT_ON_HOVER = 1;

} // namespace

void CSkinComboBox::PreSubclassWindow()
{
    CComboBox::PreSubclassWindow();
    m_hWndCombo = m_hWnd;
    m_nOptions = REPAINT_ON_HOVER;
}

// WM_CREATE does not reach a control subclassed after its creation; PreSubclassWindow does the
// same set-up for those.
int CSkinComboBox::OnCreate(LPCREATESTRUCT)
{
    int result = (int)Default();
    m_hWndCombo = m_hWnd;
    m_nOptions = REPAINT_ON_HOVER;
    return result;
}

CBitmap* CSkinComboBox::GetArrowBitmap()
{
    if (GetDroppedState())
        return &g_comboArrowBitmaps.m_bmpDropped;
    if (m_bHovering)
        return &g_comboArrowBitmaps.m_bmpHover;
    if (IsWindowEnabled())
        return &g_comboArrowBitmaps.m_bmpNormal;
    return &g_comboArrowBitmaps.m_bmpDisabled;
}

void CSkinComboBox::OnPaint()
{
    // Default must run first: it draws the control and validates the update region, so the rest
    // needs a client DC, as a paint DC would by then be clipped to nothing.
    Default();
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int thumb = ::GetSystemMetrics(SM_CXHTHUMB);
    CBrush* oldBrush = (CBrush*)dc.SelectStockObject(NULL_BRUSH);

    CPen border(PS_SOLID, 1, SKIN_BORDER_COLOR);
    CPen* oldPen = dc.SelectObject(&border);
    dc.Rectangle(&client);

    // The inner frame hides the control's own sunken edge.
    const COLORREF inner = ::GetSysColor(IsWindowEnabled() ? COLOR_WINDOW : COLOR_BTNFACE);
    CPen innerPen(PS_SOLID, 1, inner);
    dc.SelectObject(&innerPen);
    dc.Rectangle(client.left + 1, client.top + 1, client.right - 1 - thumb, client.bottom - 1);

    // With a client width of 100 and a thumb of 17, the inner frame ends at x 81, the divider
    // stands at 82, the white cell fills 83 to 98 and the border keeps 99.
    CRect cell(client.right - thumb, 1, client.right - 1, client.bottom - 1);
    dc.FillSolidRect(&cell, RGB(0xFF, 0xFF, 0xFF));
    dc.MoveTo(client.right - 1 - thumb, 1);
    dc.LineTo(client.right - 1 - thumb, client.bottom - 1);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);

    // The arrow sits at the top of the control, whatever its height.
    CRect arrow(client.right - thumb, 2, client.right - 2, 18);
    DrawTransparentBitmap(&dc, &arrow, GetArrowBitmap());
}

void CSkinComboBox::OnMouseMove(UINT, CPoint)
{
    Default();
    // A leave request is good for one notice, so it is made once per hover and again after
    // OnMouseLeave clears the flag.
    if (m_bHovering)
        return;
    m_bHovering = 1;
    if (m_nOptions & REPAINT_ON_HOVER)
        Invalidate(FALSE);
    m_hWndTracked = m_hWnd;
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
}

void CSkinComboBox::OnMouseLeave()
{
    if (m_hWndTracked != m_hWndCombo)
        return;
    m_bHovering = 0;
    if (m_nOptions & REPAINT_ON_HOVER)
        Invalidate(FALSE);
}

BOOL CSkinComboBox::OnCloseUp()
{
    Invalidate(FALSE);
    return FALSE; // the parent may handle the notice too
}

void CBSColorComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    // An item number of -1 means there is no item to draw, as in an empty list.
    if (item->itemID == (UINT)-1)
        return;
    CString text;
    GetLBText((int)item->itemID, text);
    CDC* dc = CDC::FromHandle(item->hDC);
    COLORREF old = dc->SetTextColor((COLORREF)GetItemData((int)item->itemID));
    CRect rect(item->rcItem);
    dc->DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    dc->SetTextColor(old);
}

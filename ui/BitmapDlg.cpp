// Bitmap-shaped dialogs and the shared handler bodies.
#include "BitmapDlg.h"

#include "SkinDraw.h"

// Shows a dialog as one bitmap and gives the window that bitmap's outline. SetBackgroundBitmap
// keeps the picture and its path and sizes the window; OnInitDialog marks the shape as due, and
// the first OnPaint has BuildRegion make it before copying the picture. The free functions below
// serve as handlers for other windows too, so they get the window as an argument.
BEGIN_MESSAGE_MAP(CBitmapDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_WM_CTLCOLOR()
    ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CBitmapDlg::CBitmapDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CBitmapDlg::~CBitmapDlg() = default;

BOOL CBitmapDlg::SetBackgroundBitmap(LPCSTR path)
{
    HBITMAP loaded = LoadSkinBitmapFile(path, true);
    if (!loaded)
        return FALSE;
    m_bmpBackground.Attach(loaded);
    m_strBackgroundPath = path;
    // Before the window exists only the picture and its path are kept, and OnInitDialog does not
    // apply the size later.
    if (m_hWnd) {
        CSize size = m_bmpBackground.GetSize();
        MoveWindow(0, 0, size.cx, size.cy, TRUE);
    }
    return TRUE;
}

BOOL CBitmapDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nRegionDirty = 1;
    return TRUE;
}

void CBitmapDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_nRegionDirty == 1) {
        HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        {
            CWindowDC windowDC(this);
            BuildRegion(&windowDC, SKIN_KEY_COLOR);
        }
        ::SetCursor(previous);
        // Cleared even when BuildRegion found no bitmap, so the shape is tried at one paint and
        // not at each.
        m_nRegionDirty = 0;
    }
    if (!m_bmpBackground.m_hObject)
        return;
    CSize size = m_bmpBackground.GetSize();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_bmpBackground);
    dc.BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CBitmapDlg::BuildRegion(CDC* dc, COLORREF key)
{
    CBitmap reloaded;
    reloaded.Attach(LoadSkinBitmapFile(m_strBackgroundPath, false));
    // The file is read again for the shape; if that fails, the bitmap in memory serves. With
    // neither, the window keeps the shape it has.
    CBitmap* source = reloaded.m_hObject ? &reloaded : &m_bmpBackground;
    if (!source->m_hObject)
        return;
    CRect window;
    GetWindowRect(&window);
    HRGN region = CreateKeyedRegion(*dc, *source, window.Width(), window.Height(), key);
    // The window owns the region from here on.
    if (region)
        SetWindowRgn(region, TRUE);
}

void CBitmapDlg::DrawBitmapFile(int x, int y, LPCSTR path)
{
    CBitmap bitmap;
    if (!bitmap.Attach(LoadSkinBitmapFile(path, true)))
        return;
    CClientDC dc(this);
    CSize size = bitmap.GetSize();
    CRect target(CPoint(x, y), size);
    DrawTransparentBitmap(&dc, &target, &bitmap);
}

LRESULT CBitmapDlg::OnNcHitTest(CPoint point)
{
    LRESULT hit = CDialog::OnNcHitTest(point);
    // Borders and other non-client parts keep the answer of the base class; only client hits can
    // become caption.
    if (hit != HTCLIENT)
        return hit;
    CRect band;
    GetWindowRect(&band);
    // Both point and band are in screen coordinates. A window from (100, 100) to (500, 400) is
    // dragged by x 100 to 439 and y 100 to 124.
    band.bottom = band.top + BITMAPDLG_DRAG_BAND_HEIGHT;
    band.right -= BITMAPDLG_DRAG_BAND_RIGHT_MARGIN;
    return band.PtInRect(point) ? HTCAPTION : hit;
}

HBRUSH CBitmapDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind) { return SkinDlgCtlColor(this, dc, control, kind); }

// The nonzero answer tells Windows that the background is done, so the window's paint code has to
// cover its whole area.
BOOL OnEraseBkgndNoErase(CWnd*, CDC*) { return TRUE; }

void OnMinimizeButton(CWnd* wnd) { wnd->ShowWindow(SW_MINIMIZE); }

void EmptyHandler(CWnd*) {}

// Fits only objects made with new; nothing may touch the object after this call.
void PostNcDestroyDelete(CWnd* wnd) { delete wnd; }

bool IsCtrlEnter(const MSG* msg)
{
    // The high bit of GetKeyState means that the key is down.
    return msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && (::GetKeyState(VK_CONTROL) & 0x8000);
}

HBRUSH SkinDlgCtlColor(CWnd* dialog, CDC* dc, CWnd*, UINT kind)
{
    HBRUSH brush = (HBRUSH)dialog->Default();
    if (kind == CTLCOLOR_BTN || kind == CTLCOLOR_DLG || kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        // The null brush paints nothing, and as a stock object it needs no deleting.
        return (HBRUSH)::GetStockObject(NULL_BRUSH);
    }
    return brush;
}

void PlaceTopRightButtons(CWnd* dialog, std::initializer_list<CWnd*> rightToLeft)
{
    enum { EDGE = 4, GAP = 2 };
    CRect client;
    dialog->GetClientRect(&client);
    // In a client area 300 wide, two buttons 20 wide land at x = 276 and x = 254. The window
    // rectangle is read only for each button's size.
    int right = client.right - EDGE;
    for (CWnd* button : rightToLeft) {
        CRect r;
        button->GetWindowRect(&r);
        right -= r.Width();
        button->MoveWindow(right, EDGE, r.Width(), r.Height());
        right -= GAP;
    }
}

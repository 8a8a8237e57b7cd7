// The main window's dialog base: nine-part skin, corner shapes, drag and resize hit test.
#include "BaseDlg.h"

#include "SkinDraw.h"

// Draws a dialog's background from nine bitmaps in one folder and cuts its window shape from two
// more. SetSkin loads the parts into m_parts with their sizes in m_partSizes, in the order of this
// table, which has to match the SkinPart values because the same index picks file, bitmap and
// size. It then calls UpdateRegion, which OnSize repeats for each new window size. WM_ERASEBKGND
// paints the parts through DrawSkin, and the hit test turns the client area into caption and
// resize bands.
const char* const CBaseDlg::PART_FILES[PART_COUNT] = {
    "BackgroundLT.bmp", "BackgroundT.bmp", "BackgroundRT.bmp",
    "BackgroundL.bmp",  "BackgroundC.bmp", "BackgroundR.bmp",
    "BackgroundLB.bmp", "BackgroundB.bmp", "BackgroundRB.bmp",
};
const char CBaseDlg::LEFT_SHAPE_FILE[] = "left_top.bmp";
const char CBaseDlg::RIGHT_SHAPE_FILE[] = "right_top.bmp";

BEGIN_MESSAGE_MAP(CBaseDlg, CDialog)
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SIZE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CBaseDlg::CBaseDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent)
{
    // Made once and kept as a member, because OnCtlColor hands it to Windows, which goes on using
    // it after the handler has returned.
    m_whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
}

CBaseDlg::~CBaseDlg() = default;

// The old bitmap and size go first, so a failed load leaves an empty bitmap of size 0 x 0 and not
// the former picture.
bool CBaseDlg::LoadBitmapFile(LPCSTR path, CBitmap& bitmap, CSize& size)
{
    bitmap.DeleteObject();
    size = CSize(0, 0);
    if (!bitmap.Attach(LoadSkinBitmapFile(path, true)))
        return false;
    size = bitmap.GetSize();
    return true;
}

void CBaseDlg::SetSkin(LPCSTR folder)
{
    m_strSkinFolder = folder;
    for (int part = 0; part < PART_COUNT; ++part)
        LoadBitmapFile(m_strSkinFolder + PART_FILES[part], m_parts[part], m_partSizes[part]);
    // Does nothing while there is no window yet; the next WM_SIZE then shapes it, since OnSize
    // calls the same method.
    UpdateRegion();
}

HRGN CBaseDlg::RegionFromColor(HBITMAP bitmap, COLORREF key, const CRect& rect)
{
    HDC screen = ::GetDC(nullptr);
    // Everything of (0, 0, right, bottom) but the key's pixels ...
    HRGN others = CreateKeyedRegion(screen, bitmap, rect.right, rect.bottom, key);
    ::ReleaseDC(nullptr, screen);
    // ... taken out of the rectangle leaves the key's pixels inside it.
    HRGN keyed = ::CreateRectRgnIndirect(&rect);
    // Without a region of other pixels nothing is subtracted, and the whole rectangle counts as
    // key-coloured.
    if (others) {
        ::CombineRgn(keyed, keyed, others, RGN_DIFF);
        ::DeleteObject(others);
    }
    return keyed;
}

void CBaseDlg::CutCornerRegion(HRGN region, LPCSTR file, bool alignRight, int windowWidth)
{
    CBitmap shape;
    CSize size;
    // A shape file that does not load leaves its corner square.
    if (!LoadBitmapFile(m_strSkinFolder + file, shape, size))
        return;
    HRGN cut = RegionFromColor(shape, SKIN_KEY_COLOR, CRect(0, 0, size.cx, size.cy));
    // The cut is built at x = 0 and moved for the right corner: a shape 20 pixels wide in a window
    // 300 wide moves by 280.
    if (alignRight)
        ::OffsetRgn(cut, windowWidth - size.cx, 0);
    ::CombineRgn(region, region, cut, RGN_DIFF);
    ::DeleteObject(cut);
}

void CBaseDlg::UpdateRegion()
{
    if (m_strSkinFolder.IsEmpty() || !m_hWnd)
        return;
    CRect window;
    GetWindowRect(&window);
    // SetWindowRgn counts from the window's own top left corner, so only the size of the screen
    // rectangle is used.
    HRGN region = ::CreateRectRgn(0, 0, window.Width(), window.Height());
    CutCornerRegion(region, LEFT_SHAPE_FILE, false, window.Width());
    CutCornerRegion(region, RIGHT_SHAPE_FILE, true, window.Width());
    // The window owns the region from here on.
    SetWindowRgn(region, TRUE);
}

void CBaseDlg::DrawBitmapFile(int x, int y, LPCSTR path, int width, int height)
{
    CBitmap bitmap;
    if (!bitmap.Attach(LoadSkinBitmapFile(path, true)))
        return;
    CSize size = bitmap.GetSize();
    // Each -1 is replaced separately: a 40 x 20 bitmap at (5, 5) with width 100 and height -1
    // fills (5, 5) to (105, 25).
    CRect target(x, y, x + (width == -1 ? size.cx : width), y + (height == -1 ? size.cy : height));
    CClientDC dc(this);
    DrawTransparentBitmap(&dc, &target, &bitmap);
}

void CBaseDlg::DrawSkin(CDC* dc, const CRect& window)
{
    if (!m_parts[PART_TOP_LEFT].m_hObject)
        return;
    const int w = window.Width();
    const int h = window.Height();
    const CSize* s = m_partSizes;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    // Selecting the first part yields the bitmap the DC was created with. It is selected back at
    // the end, so that no part stays bound to a DC that is going away.
    CBitmap* old = memory.SelectObject(&m_parts[PART_TOP_LEFT]);
    auto draw = [&](int part, int x, int y, int cx, int cy) {
        // A window smaller than its corners gives the edges and centre a negative extent, which
        // StretchBlt would draw mirrored; such parts are left out.
        if (!m_parts[part].m_hObject || cx <= 0 || cy <= 0)
            return;
        memory.SelectObject(&m_parts[part]);
        dc->StretchBlt(x, y, cx, cy, &memory, 0, 0, s[part].cx, s[part].cy, SRCCOPY);
    };
    // Corners at their own size.
    draw(PART_TOP_LEFT, 0, 0, s[PART_TOP_LEFT].cx, s[PART_TOP_LEFT].cy);
    draw(PART_BOTTOM_LEFT, 0, h - s[PART_BOTTOM_LEFT].cy, s[PART_BOTTOM_LEFT].cx, s[PART_BOTTOM_LEFT].cy);
    draw(PART_TOP_RIGHT, w - s[PART_TOP_RIGHT].cx, 0, s[PART_TOP_RIGHT].cx, s[PART_TOP_RIGHT].cy);
    draw(PART_BOTTOM_RIGHT, w - s[PART_BOTTOM_RIGHT].cx, h - s[PART_BOTTOM_RIGHT].cy, s[PART_BOTTOM_RIGHT].cx,
         s[PART_BOTTOM_RIGHT].cy);
    // Edges and centre, stretched between them.
    draw(PART_LEFT, 0, s[PART_TOP_LEFT].cy, s[PART_LEFT].cx, h - s[PART_BOTTOM_LEFT].cy - s[PART_TOP_LEFT].cy);
    draw(PART_RIGHT, w - s[PART_RIGHT].cx, s[PART_TOP_RIGHT].cy, s[PART_RIGHT].cx,
         h - s[PART_BOTTOM_RIGHT].cy - s[PART_TOP_RIGHT].cy);
    // The top edge fills what the corners leave: with w = 400 and corners 50 and 60 wide it starts
    // at 50 and is 290 wide.
    draw(PART_TOP, s[PART_TOP_LEFT].cx, 0, w - s[PART_TOP_RIGHT].cx - s[PART_TOP_LEFT].cx, s[PART_TOP].cy);
    draw(PART_BOTTOM, s[PART_BOTTOM_LEFT].cx, h - s[PART_BOTTOM].cy,
         w - s[PART_BOTTOM_RIGHT].cx - s[PART_BOTTOM_LEFT].cx, s[PART_BOTTOM].cy);
    // The centre takes its sides from the widths of the left and right edges, but its top and
    // bottom from the heights of the left corners. New bitmaps have to agree in these sizes, or
    // parts overlap or leave gaps.
    draw(PART_CENTRE, s[PART_LEFT].cx, s[PART_TOP_LEFT].cy, w - s[PART_RIGHT].cx - s[PART_LEFT].cx,
         h - s[PART_BOTTOM_LEFT].cy - s[PART_TOP_LEFT].cy);
    memory.SelectObject(old);
}

BOOL CBaseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CBaseDlg::OnEraseBkgnd(CDC* dc)
{
    if (!dc)
        return FALSE;
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    // DrawSkin reads only the width and height of this rectangle and draws from (0, 0).
    DrawSkin(dc, window);
    return TRUE;
}

// Answering HTCAPTION for the client area makes Windows move the dialog when it is dragged there.
// PtInRect leaves out the right and bottom sides: in a 200 x 100 client area rows 0 to 2 resize at
// the top, and rows 90 to 99 between x = 10 and x = 189 at the bottom.
LRESULT CBaseDlg::OnNcHitTest(CPoint point)
{
    ScreenToClient(&point);
    CRect r;
    GetClientRect(&r);
    if (CRect(r.left, r.top, r.right, r.top + TOP_RESIZE_BAND).PtInRect(point))
        return HTTOP;
    if (CRect(r.left + BOTTOM_RESIZE_INSET, r.bottom - BOTTOM_RESIZE_BAND, r.right - BOTTOM_RESIZE_INSET, r.bottom)
            .PtInRect(point))
        return HTBOTTOM;
    return HTCAPTION;
}

void CBaseDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A window region does not grow with its window, so it is built again for each size.
    UpdateRegion();
}

HBRUSH CBaseDlg::OnCtlColor(CDC* dc, CWnd*, UINT)
{
    dc->SetBkMode(TRANSPARENT);
    return m_whiteBrush;
}

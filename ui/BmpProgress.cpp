// The bitmap progress bar: track and fill cut to the position, keyed on pure green.
#include "BmpProgress.h"

#include "ProgressRes.h"

// Shows a percentage as a fill bitmap cut to length over a track, and lets the mouse set it.
// SetPos and the mouse handlers write m_nPos, and painting reads it through Render. A press starts
// a drag, each move over the bar updates the position and tells the owner, and the release ends
// it; in between SetPos is ignored.
BEGIN_MESSAGE_MAP(CBmpProgress, CBmpButton)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CBmpProgress::CBmpProgress()
{
    m_bmpTrack.LoadBitmap(IDB_PROGRESS_TRACK);
    m_bmpFill.LoadBitmap(IDB_PROGRESS_FILL);
    // Without the track its size stays empty, and a horizontal PositionAt then answers 0.
    if (m_bmpTrack.GetSafeHandle())
        m_sizeTrack = m_bmpTrack.GetSize();
}

BOOL CBmpProgress::Create(const RECT& rect, CWnd* parent, CWnd* owner)
{
    m_hOwner = ZySafeHwnd(owner);
    return CButton::Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, 0);
}

void CBmpProgress::SetPos(UINT percent)
{
    if (m_bDragging || percent == m_nPos)
        return;
    m_nPos = percent > 100 ? 100 : percent;
    Invalidate(FALSE);
}

void CBmpProgress::Render(CDC* dc)
{
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = nullptr;
    if (m_bmpTrack.GetSafeHandle()) {
        old = memory.SelectObject(&m_bmpTrack);
        dc->TransparentBlt(0, 0, m_sizeTrack.cx, m_sizeTrack.cy, &memory, 0, 0, m_sizeTrack.cx, m_sizeTrack.cy,
                           TRANSPARENT_KEY);
    }
    if (m_bmpFill.GetSafeHandle()) {
        CSize fill = m_bmpFill.GetSize();
        // Whole pixels, rounded down: 37 percent of a fill 150 wide shows 55 pixels.
        int width = static_cast<int>(m_nPos) * fill.cx / 100;
        CBitmap* previous = memory.SelectObject(&m_bmpFill);
        // With the track drawn first, this selection gives back the track and not the DC's first
        // bitmap, so only the earliest one is kept for restoring.
        if (!old)
            old = previous;
        if (width > 0)
            dc->TransparentBlt(0, 0, width, fill.cy, &memory, 0, 0, width, fill.cy, TRANSPARENT_KEY);
    }
    if (old)
        memory.SelectObject(old);
}

void CBmpProgress::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap canvas;
    // Made to match the paint DC; one made to match the fresh memory DC would be monochrome.
    canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&canvas);
    // What lies under the bar shows through its keyed pixels.
    memory.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    Render(&memory);
    // The finished picture reaches the window in one copy, so the track is not seen without its
    // fill.
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

UINT CBmpProgress::PositionAt(CPoint point) const
{
    int percent = 0;
    if (m_bVertical) {
        CRect client;
        GetClientRect(&client);
        percent = client.Height() > 0 ? point.y * 100 / client.Height() : 0;
    } else {
        // A click at x = 50 on a track 200 wide gives 25; a width of 0 gives 0 instead of a
        // division by zero.
        percent = m_sizeTrack.cx > 0 ? point.x * 100 / m_sizeTrack.cx : 0;
    }
    return static_cast<UINT>(percent) > 100 ? 100 : static_cast<UINT>(percent);
}

void CBmpProgress::TellOwner()
{
    // SendMessage returns only when the owner has handled the new position.
    if (m_hOwner)
        ::SendMessageA(m_hOwner, WM_PROGRESS_POS, m_nPos, 0);
}

// The press is not passed on, so the button's own press handling does not run; the capture that
// keeps a drag going comes from the hover code in CBmpButton::OnMouseMove.
void CBmpProgress::OnLButtonDown(UINT, CPoint point)
{
    m_nPos = PositionAt(point);
    m_bDragging = TRUE;
    TellOwner();
    Invalidate(FALSE);
}

void CBmpProgress::OnMouseMove(UINT flags, CPoint point)
{
    // The base class goes first because it brings the hover state up to date. Leaving the bar with
    // the button down ends the hover, and the position then stays at its last value.
    CBmpButton::OnMouseMove(flags, point);
    if (!IsHovering() || !m_bDragging)
        return;
    m_nPos = PositionAt(point);
    Invalidate(FALSE);
    TellOwner();
}

void CBmpProgress::OnLButtonUp(UINT, CPoint)
{
    m_bDragging = FALSE;
}

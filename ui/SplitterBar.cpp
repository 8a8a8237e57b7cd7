// The splitter bar: drawn as a drag rectangle while it moves, clamped to its panes on release.
#include "SplitterBar.h"

#include <algorithm>

// Lets the user drag a bar between two panes. A press captures the mouse and draws a drag
// rectangle on the parent, moves with the button held redraw it, and the release erases it; the
// bar itself stays put until then. In MODE_NOTIFY the parent just receives the release point,
// whereas MODE_RELAYOUT clamps the bar between m_nLow and m_nHigh, moves it and fits the panes to
// it. Create comes before SetPanes, which needs the bar's window and its parent.
IMPLEMENT_DYNAMIC(CSplitterBar, CWnd)

BEGIN_MESSAGE_MAP(CSplitterBar, CWnd)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_CREATE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
CRect WindowRectIn(HWND window, CWnd* parent)
{
    CRect rect;
    ::GetWindowRect(window, &rect);
    parent->ScreenToClient(&rect);
    return rect;
}
}

CSplitterBar::CSplitterBar(int mode) : m_nMode(mode)
{
}

BOOL CSplitterBar::Create(DWORD style, CWnd* parent, const RECT& rect, UINT id, BOOL horizontal)
{
    // Stored before the window exists, because OnCreate runs inside CWnd::Create and
    // TakeParentLimits already reads it.
    m_bHorizontal = horizontal;
    return CWnd::Create(nullptr, "", style & ~WS_CAPTION, rect, parent, id);
}

int CSplitterBar::OnCreate(LPCREATESTRUCT)
{
    if (Default() == -1)
        return -1;
    GetWindowRect(&m_rectBar);
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TakeParentLimits();
    return 0;
}

// Until SetPanes replaces them, the limits span the parent's whole client area along the drag
// direction.
void CSplitterBar::TakeParentLimits()
{
    CRect client;
    GetParent()->GetClientRect(&client);
    m_nLow = m_bHorizontal ? client.top : client.left;
    m_nHigh = m_bHorizontal ? client.bottom : client.right;
}

void CSplitterBar::SetPanes(CWnd* first, CWnd* second)
{
    m_hFirstPane = ZySafeHwnd(first);
    m_hSecondPane = ZySafeHwnd(second);
    CWnd* parent = GetParent();
    CRect pane = WindowRectIn(m_hFirstPane, parent);
    if (m_bHorizontal) {
        // The bar straddles the first pane's lower edge: with a metric of 4 and the edge at 200 it
        // runs from 188 to 212.
        int half = 3 * GetSystemMetrics(SM_CXFRAME);
        MoveWindow(pane.left, pane.bottom - half, pane.Width(), 2 * half);
    } else {
        MoveWindow(pane.right, pane.top, 3 * GetSystemMetrics(SM_CYFRAME), pane.Height());
    }
    GetWindowRect(&m_rectBar);
    RelayoutPanes();
    CRect firstPane = WindowRectIn(m_hFirstPane, parent);
    CRect secondPane = WindowRectIn(m_hSecondPane, parent);
    // The limits are the outer edges of the pair, which RelayoutPanes leaves alone, so they stay
    // valid from one drag to the next.
    m_nLow = m_bHorizontal ? firstPane.top : firstPane.left;
    m_nHigh = m_bHorizontal ? secondPane.bottom : secondPane.right;
}

void CSplitterBar::RelayoutPanes()
{
    if (m_nMode != MODE_RELAYOUT || !m_hFirstPane || !m_hSecondPane)
        return;
    CWnd* parent = GetParent();
    CRect bar = WindowRectIn(m_hWnd, parent);
    CRect first = WindowRectIn(m_hFirstPane, parent);
    CRect second = WindowRectIn(m_hSecondPane, parent);
    // Only the edges facing the bar move, so what one pane loses the other gains.
    if (m_bHorizontal) {
        first.bottom = bar.top;
        second.top = bar.bottom;
    } else {
        first.right = bar.left;
        second.left = bar.right;
    }
    ::MoveWindow(m_hFirstPane, first.left, first.top, first.Width(), first.Height(), TRUE);
    ::MoveWindow(m_hSecondPane, second.left, second.top, second.Width(), second.Height(), TRUE);
    parent->Invalidate(TRUE);
}

void CSplitterBar::OnPaint()
{
    // Nothing is drawn, but the update region must be emptied or Windows keeps sending paint
    // messages.
    ValidateRect(nullptr);
}

LRESULT CSplitterBar::OnNcHitTest(CPoint)
{
    // Borders count as client area too, so presses there arrive as the client mouse messages
    // handled below.
    return HTCLIENT;
}

BOOL CSplitterBar::OnSetCursor(CWnd* wnd, UINT, UINT)
{
    if (wnd != this)
        return static_cast<BOOL>(Default());
    ::SetCursor(LoadCursorA(nullptr, m_bHorizontal ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
}

CPoint CSplitterBar::ToScreen(CPoint clientPoint) const
{
    ClientToScreen(&clientPoint);
    return clientPoint;
}

bool CSplitterBar::OnBar(CPoint clientPoint) const
{
    CRect bar;
    GetWindowRect(&bar);
    // Compared in screen coordinates, so that the whole window counts, borders included.
    return bar.PtInRect(ToScreen(clientPoint)) != FALSE;
}

void CSplitterBar::OnLButtonDown(UINT, CPoint point)
{
    if (!OnBar(point))
        return;
    // Capture keeps the moves and the release coming once the pointer has left the narrow bar.
    SetCapture();
    m_bDragging = TRUE;
    GetWindowRect(&m_rectBar);
    DrawDragBar(point, DRAG_FIRST);
}

void CSplitterBar::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bDragging && (flags & MK_LBUTTON))
        DrawDragBar(point, DRAG_MOVE);
    else
        Default();
}

void CSplitterBar::DrawDragBar(CPoint point, DragPhase phase)
{
    CWnd* parent = GetParent();
    CSize size(m_rectBar.Width(), m_rectBar.Height());
    CDC* dc = parent->GetDC();
    if (phase == DRAG_LAST) {
        // An empty new rectangle makes DrawDragRect just erase the last one.
        CRect empty;
        dc->DrawDragRect(&empty, CSize(0, 0), &m_rectDragLast, size);
    } else {
        CPoint at = ToScreen(point);
        parent->ScreenToClient(&at);
        CRect rect = m_rectBar;
        parent->ScreenToClient(&rect);
        if (m_bHorizontal)
            rect.OffsetRect(0, at.y - rect.top);
        else
            rect.OffsetRect(at.x - rect.left, 0);
        dc->DrawDragRect(&rect, size, phase == DRAG_FIRST ? nullptr : &m_rectDragLast, size);
        m_rectDragLast = rect;
    }
    parent->ReleaseDC(dc);
}

void CSplitterBar::OnLButtonUp(UINT, CPoint point)
{
    if (!m_bDragging) {
        Default();
        return;
    }
    // Erased before anything moves or repaints: the rectangle is drawn by inverting pixels, and
    // inverting changed ones would leave traces.
    DrawDragBar(point, DRAG_LAST);
    CPoint at = ToScreen(point);
    if (m_nMode == MODE_NOTIFY) {
        ValidateRect(nullptr);
        ReleaseCapture();
        // Cleared before the message goes out, so IsDragging already answers FALSE in the parent's
        // handler.
        m_bDragging = FALSE;
        GetParent()->SendMessage(WM_SPLITTER_MOVED, reinterpret_cast<WPARAM>(this), MAKELPARAM(at.x, at.y));
        return;
    }
    CWnd* parent = GetParent();
    // Each limit fills both coordinates, so one conversion to the screen serves either direction.
    CPoint low(m_nLow, m_nLow), high(m_nHigh, m_nHigh);
    parent->ClientToScreen(&low);
    parent->ClientToScreen(&high);
    CRect bar = m_rectBar;
    if (m_bHorizontal) {
        // The upper bound leaves room for the bar itself: with limits 100 and 500 and a height of
        // 24, a release at 490 puts its top at 476.
        at.y = std::min<int>(std::max<int>(at.y, low.y), high.y - bar.Height());
        bar.OffsetRect(0, at.y - bar.top);
    } else {
        at.x = std::min<int>(std::max<int>(at.x, low.x), high.x - bar.Width());
        bar.OffsetRect(at.x - bar.left, 0);
    }
    parent->ScreenToClient(&bar);
    MoveWindow(bar.left, bar.top, bar.Width(), bar.Height());
    ValidateRect(nullptr);
    ReleaseCapture();
    m_bDragging = FALSE;
    RelayoutPanes();
    Default();
}

// The splitter bar: placed on the first pane's edge, dragged, and clamped to its panes.
#include <gtest/gtest.h>

#include "SplitterBar.h"
#include "TestHost.h"

namespace {

// Drives a splitter bar between two static panes on the shared host window by sending mouse
// messages straight to the bar. A test creates the bar with an empty rectangle, hands it two panes
// through SetPanes, which gives it its place, and compares rectangles in the host's client
// coordinates, in most cases after a simulated drag. The bar and panes are new for each test; the
// host window stays, and asking for it empties its records.
class SplitterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_left.Create("", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(10, 10, 150, 190), &m_host));
        ASSERT_TRUE(m_right.Create("", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, CRect(160, 10, 390, 190), &m_host));
    }

    CRect InHost(CWnd& wnd)
    {
        CRect r;
        wnd.GetWindowRect(&r);
        m_host.ScreenToClient(&r);
        return r;
    }

    // Presses on the bar, moves and releases at dx pixels from the press, in bar coordinates.
    void Drag(CSplitterBar& bar, int dx, int dy)
    {
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        EXPECT_TRUE(bar.IsDragging());
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(1 + dx / 2, 1 + dy / 2));
        // The casts keep the low 16 bits of a negative coordinate: dx -600 gives -599, sent as
        // 64937, which reads as -599 again when taken as a short.
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(1 + dx), static_cast<WORD>(1 + dy)));
        EXPECT_FALSE(bar.IsDragging());
    }

    TestHost& m_host = TestHost::Shared();
    CStatic m_left, m_right;
};

} // namespace

TEST_F(SplitterTest, SetPanesPutsTheBarOnTheFirstPanesEdge)
{
    CSplitterBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | WS_CAPTION, &m_host, CRect(0, 0, 0, 0), 9988, FALSE));
    EXPECT_EQ(0u, bar.GetStyle() & WS_CAPTION);
    bar.SetPanes(&m_left, &m_right);
    const int width = 3 * GetSystemMetrics(SM_CYFRAME);
    // The bar starts at the first pane's right edge and the second pane gives up the room: with a
    // frame of 4 the bar covers 150 to 162 and the second pane starts at 162, not 160.
    EXPECT_EQ(CRect(150, 10, 150 + width, 190), InHost(bar));
    EXPECT_EQ(CRect(10, 10, 150, 190), InHost(m_left));
    EXPECT_EQ(CRect(150 + width, 10, 390, 190), InHost(m_right));
    EXPECT_EQ(10, bar.GetLowLimit());
    EXPECT_EQ(390, bar.GetHighLimit());
}

TEST_F(SplitterTest, DraggingMovesTheBarAndRelaysThePanes)
{
    CSplitterBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &m_host, CRect(0, 0, 0, 0), 9988, FALSE));
    bar.SetPanes(&m_left, &m_right);
    const int width = InHost(bar).Width();
    Drag(bar, 60, 0);
    // The left edge lands on the release point itself: 150 + 1 + 60 = 211, so the bar travels 61
    // pixels for a drag of 60.
    EXPECT_EQ(CRect(211, 10, 211 + width, 190), InHost(bar)); // pressed at x 1 of the bar
    EXPECT_EQ(211, InHost(m_left).right);
    EXPECT_EQ(211 + width, InHost(m_right).left);
    EXPECT_EQ(390, InHost(m_right).right);
}

TEST_F(SplitterTest, ReleaseBeyondTheLimitsIsClamped)
{
    CSplitterBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &m_host, CRect(0, 0, 0, 0), 9988, FALSE));
    bar.SetPanes(&m_left, &m_right);
    Drag(bar, 600, 0);
    EXPECT_EQ(390, InHost(bar).right); // its right edge on the second pane's right edge
    EXPECT_EQ(InHost(bar).right, InHost(m_right).left);

    // The bar now starts at 390 - width, so the release lies far left of the low limit 10, and the
    // first pane shrinks to no width.
    Drag(bar, -600, 0);
    EXPECT_EQ(10, InHost(bar).left);
    EXPECT_EQ(10, InHost(m_left).right);
}

TEST_F(SplitterTest, HorizontalBarSpansThePaneBottomAndClampsVertically)
{
    CStatic top, bottom;
    ASSERT_TRUE(top.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 80), &m_host));
    ASSERT_TRUE(bottom.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 90, 390, 200), &m_host));
    CSplitterBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &m_host, CRect(0, 0, 0, 0), 9988, TRUE));
    bar.SetPanes(&top, &bottom);
    // Unlike the vertical bar, this one is centred on the pane's edge: with a frame of 4 it covers
    // 68 to 92, taking 12 pixels from the top pane.
    const int half = 3 * GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(CRect(10, 80 - half, 390, 80 + half), InHost(bar));
    EXPECT_EQ(80 - half, InHost(top).bottom);
    EXPECT_EQ(80 + half, InHost(bottom).top);
    Drag(bar, 0, 500);
    EXPECT_EQ(200, InHost(bar).bottom);
}

TEST_F(SplitterTest, NotifyModeTellsTheParentAndMovesNothing)
{
    CSplitterBar bar(CSplitterBar::MODE_NOTIFY);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, &m_host, CRect(0, 0, 0, 0), 9988, FALSE));
    bar.SetPanes(&m_left, &m_right);
    CRect before = InHost(bar);
    Drag(bar, 40, 0);
    EXPECT_EQ(before, InHost(bar));
    EXPECT_EQ(160, InHost(m_right).left); // panes as they were: no relayout in this mode
    ASSERT_EQ(1u, m_host.splitterMoves.size());
    CRect screen;
    bar.GetWindowRect(&screen);
    // The message carries screen coordinates: the release was at x 1 + 40 of a bar that has not
    // moved. The short keeps the sign on a display left of the primary one.
    EXPECT_EQ(screen.left + 41, static_cast<short>(LOWORD(m_host.splitterMoves[0])));
}

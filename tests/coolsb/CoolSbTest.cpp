// The scroll-bar kit: the layout of a bar's parts, the non-client space it takes, the
// redirected scroll-bar calls, the custom-draw notices and the mouse on the bar.
#include <gtest/gtest.h>

#include <vector>

#include "CoolSb.h"
#include "framework.h"

namespace {

// For use inside EXPECT_TRUE. EXPECT_EQ compares within gtest's own templates, which don't find an
// operator from this unnamed namespace.
bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Both ends of the range count, so the last position is maxPos - page + 1: for 0 to 999 with a
// page of 100 it is 900.
SCROLLINFO Info(int minPos, int maxPos, UINT page, int pos)
{
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    si.nMin = minPos;
    si.nMax = maxPos;
    si.nPage = page;
    si.nPos = pos;
    return si;
}

// ---- Layout -------------------------------------------------------------------------------

struct LayoutCase {
    const char* name;
    // The length of the bar along its scrolling direction; the bar is 18 wide in all cases.
    int barHeight;
    SCROLLINFO info;
    RECT thumb;       // empty: no thumb
    // Empty while the thumb is at the start; the whole track when there is no thumb.
    RECT trackBefore;
};

TEST(CoolSbLayout, PartsFollowTheScrollState)
{
    // A page of 100 in 1000 values gives a thumb of 164 * 100 / 1000 = 16 pixels, raised to the
    // minimum of 18. That leaves 146 free pixels for 900 positions, so position 450 is 73 pixels
    // down and the thumb starts at 18 + 73 = 91. A page of 200 in 400 gives 82 pixels, above the
    // minimum. At 50 high the track is 14, too short for a thumb.
    const LayoutCase cases[] = {
        // 200 high: arrows of 18, a track of 164.
        {"thumb at the top", 200, Info(0, 999, 100, 0), {0, 18, 18, 36}, {0, 0, 0, 0}},
        {"thumb at the last position", 200, Info(0, 999, 100, 900), {0, 164, 18, 182}, {0, 18, 18, 164}},
        {"a position past the last is the last", 200, Info(0, 999, 100, 5000), {0, 164, 18, 182}, {0, 18, 18, 164}},
        {"half way", 200, Info(0, 999, 100, 450), {0, 91, 18, 109}, {0, 18, 18, 91}},
        {"a large page gives a large thumb", 200, Info(0, 399, 200, 0), {0, 18, 18, 100}, {0, 0, 0, 0}},
        {"a page holding everything has no thumb", 200, Info(0, 99, 100, 0), {0, 0, 0, 0}, {0, 18, 18, 182}},
        {"an empty range has no thumb", 200, Info(5, 4, 0, 0), {0, 0, 0, 0}, {0, 18, 18, 182}},
        {"no room for the thumb", 50, Info(0, 999, 10, 0), {0, 0, 0, 0}, {0, 18, 18, 32}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT bar = {0, 0, 18, c.barHeight};
        const CoolSbParts p = CoolSbLayout(bar, true, 18, 18, c.info);
        EXPECT_TRUE(p.thumb == c.thumb) << p.thumb.top << ".." << p.thumb.bottom;
        EXPECT_TRUE(p.trackBefore == c.trackBefore) << p.trackBefore.top << ".." << p.trackBefore.bottom;
        // The arrows keep their place with or without a thumb.
        EXPECT_TRUE(p.arrowBefore == (RECT{0, 0, 18, 18}));
        EXPECT_TRUE(p.arrowAfter == (RECT{0, c.barHeight - 18, 18, c.barHeight}));
    }
}

// Two arrows of 18 need 36 pixels but the bar has 30, so each gets 15 and nothing is left for the
// track.
TEST(CoolSbLayout, ShortBarSharesItsLengthBetweenTheArrows)
{
    const CoolSbParts p = CoolSbLayout(RECT{0, 0, 18, 30}, true, 18, 18, Info(0, 999, 10, 0));
    EXPECT_TRUE(p.arrowBefore == (RECT{0, 0, 18, 15}));
    EXPECT_TRUE(p.arrowAfter == (RECT{0, 15, 18, 30}));
    EXPECT_TRUE(IsRectEmpty(&p.trackBefore) && IsRectEmpty(&p.thumb) && IsRectEmpty(&p.trackAfter));
}

TEST(CoolSbLayout, HorizontalBarLaysOutAlongX)
{
    // The bar starts at x = 10, so at the last position the thumb starts at 10 + 18 + 146 = 174.
    // The y range is the bar's own.
    const CoolSbParts p = CoolSbLayout(RECT{10, 100, 210, 118}, false, 18, 18, Info(0, 999, 100, 900));
    EXPECT_TRUE(p.arrowBefore == (RECT{10, 100, 28, 118}));
    EXPECT_TRUE(p.thumb == (RECT{174, 100, 192, 118}));
}

// Turning a position into pixels loses detail, so the way back is only near: position 1 gives
// offset 0, which reads as 0, while 450 gives 73 and comes back as 450.
TEST(CoolSbLayout, ThumbOffsetGivesBackThePositionItShows)
{
    const RECT bar = {0, 0, 18, 200};
    for (int pos : {0, 1, 450, 899, 900}) {
        SCROLLINFO si = Info(0, 999, 100, pos);
        const CoolSbParts p = CoolSbLayout(bar, true, 18, 18, si);
        // The offset counts from the start of the track, so the arrow's 18 pixels come off.
        const int offset = p.thumb.top - 18;
        const int back = CoolSbPosFromThumbOffset(bar, true, 18, 18, si, offset);
        // One pixel of the 146 free ones stands for about 6 positions.
        EXPECT_NEAR(pos, back, 7) << pos;
    }
    SCROLLINFO si = Info(0, 999, 100, 0);
    // Offsets outside the free way are clamped, as when the mouse is dragged past either end.
    EXPECT_EQ(0, CoolSbPosFromThumbOffset(bar, true, 18, 18, si, -40));
    EXPECT_EQ(900, CoolSbPosFromThumbOffset(bar, true, 18, 18, si, 146));
    EXPECT_EQ(900, CoolSbPosFromThumbOffset(bar, true, 18, 18, si, 1000));
}

// ---- An attached window -------------------------------------------------------------------

struct Notice {
    DWORD stage;
    RECT rect;
    UINT item, state, bar;
};
std::vector<Notice> g_notices;
std::vector<std::pair<int, int>> g_scrolls; // (code, pos) of WM_VSCROLL
// At prepaint COOLSB_SKIP_DEFAULT brings a further notice for each part that isn't empty; 0 leaves
// the drawing to the kit. The window procedures are plain functions, so the answers and records
// are globals.
LRESULT g_prepaintAnswer = COOLSB_SKIP_DEFAULT;
LRESULT g_itemAnswer = COOLSB_SKIP_DEFAULT;

LRESULT CALLBACK ParentProc(HWND wnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == COOLSB_CUSTOMDRAW) {
        const auto* nm = reinterpret_cast<NMCOOLSBCUSTOMDRAW*>(l);
        g_notices.push_back(Notice{nm->drawStage, nm->rect, nm->item, nm->state, nm->bar});
        // The stage picks the answer, so a test can change the one for the whole bar without
        // touching the one for the parts.
        return nm->drawStage == COOLSB_STAGE_PREPAINT ? g_prepaintAnswer : g_itemAnswer;
    }
    return DefWindowProcA(wnd, msg, w, l);
}

// Records the scroll message but does not scroll, so the position changes only when a test sets
// it.
LRESULT CALLBACK ChildProc(HWND wnd, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_VSCROLL) {
        // The position travels in the high 16 bits; the cast keeps its sign.
        g_scrolls.emplace_back(LOWORD(w), (short)HIWORD(w));
        return 0;
    }
    return DefWindowProcA(wnd, msg, w, l);
}

// Handles what is queued now and returns; it doesn't wait for more.
void PumpAll()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A child window with the kit's vertical bar in a shared parent. Painting is seen through the
// parent's notices and scrolling through the child's WM_VSCROLL, both kept in globals that SetUp
// clears.
class AttachedBar : public ::testing::Test {
protected:
    // The height matches the 200-pixel layout cases, so their numbers hold here too.
    static constexpr int kWidth = 120, kHeight = 200;

    void SetUp() override
    {
        // Window classes and the redirection of the scroll calls last for the whole process, so
        // they are set up once, before the first window exists.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc = {};
            wc.lpfnWndProc = ParentProc;
            wc.lpszClassName = "CoolSbTestParent";
            wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
            RegisterClassA(&wc);
            wc.lpfnWndProc = ChildProc;
            wc.lpszClassName = "CoolSbTestChild";
            RegisterClassA(&wc);
            registered = true;
            CoolSbRedirectScrollCalls();
        }
        g_notices.clear();
        g_scrolls.clear();
        g_prepaintAnswer = g_itemAnswer = COOLSB_SKIP_DEFAULT;
        // One parent for the whole program: under Wine destroying a shown top-level window
        // waits for the display.
        static HWND parent = CreateWindowExA(WS_EX_TOPMOST, "CoolSbTestParent", "", WS_POPUP | WS_VISIBLE, 600, 100,
                                             300, 300, nullptr, nullptr, nullptr, nullptr);
        m_parent = parent;
        // WS_VSCROLL is set at creation, so the kit finds a vertical bar to take over.
        m_child = CreateWindowExA(0, "CoolSbTestChild", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 10, kWidth, kHeight,
                                  m_parent, (HMENU)1088, nullptr, nullptr);
        // Attaching comes first; the style, sizes and scroll state below are then set on the
        // attached window.
        ASSERT_TRUE(CoolSbAttach(m_child));
        CoolSbSetStyle(m_child, SB_BOTH, COOLSB_STYLE_FLAT);
        CoolSbSetSize(m_child, SB_BOTH, 18, 18);
        CoolSbSetMinThumbSize(m_child, SB_BOTH, 18);
        m_wnd.Attach(m_child);
        // Range 0 to 999 with a page of 100: the thumb is at the top and the last position is 900.
        SCROLLINFO si = Info(0, 999, 100, 0);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        m_wnd.SetScrollInfo(SB_VERT, &si, TRUE);
        // The first paint is finished and its notices dropped, so a test counts only what it
        // causes.
        UpdateWindow(m_parent);
        PumpAll();
        g_notices.clear();
    }
    void TearDown() override
    {
        // The CWnd lets go of the handle before the window is destroyed, so it can't destroy the
        // window as well.
        m_wnd.Detach();
        DestroyWindow(m_child);
    }
    int ClientWidth() const
    {
        RECT r;
        GetClientRect(m_child, &r);
        return r.right;
    }
    // A point of the child window (window coordinates) on the screen.
    POINT Screen(int x, int y) const
    {
        RECT frame;
        GetWindowRect(m_child, &frame);
        return POINT{frame.left + x, frame.top + y};
    }
    // RDW_UPDATENOW paints before the call returns and RDW_FRAME includes the bar, so g_notices
    // then holds this repaint.
    void RepaintFrame()
    {
        g_notices.clear();
        RedrawWindow(m_child, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    void PressAt(int x, int y)
    {
        POINT s = Screen(x, y);
        // Non-client mouse messages bring screen coordinates, and the hit code says that the press
        // is on the vertical bar.
        SendMessageA(m_child, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(s.x, s.y));
    }
    // Mouse messages while the kit has the capture come in client coordinates.
    void MoveTo(int x, int y) { SendMessageA(m_child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }
    // Sent with the point 0, 0: after a drag the drop counts at the last move, not at this point.
    void Release() { SendMessageA(m_child, WM_LBUTTONUP, 0, 0); }

    HWND m_parent = nullptr, m_child = nullptr;
    CWnd m_wnd;
};

TEST_F(AttachedBar, TakesItsWidthFromTheClientAreaAndGivesItBackWhenHidden)
{
    // With the style bit gone the system neither draws a bar nor takes space for one; the 18
    // pixels missing from the client width are the kit's.
    EXPECT_EQ(0, GetWindowLongA(m_child, GWL_STYLE) & WS_VSCROLL) << "the system draws no bar of its own";
    EXPECT_EQ(kWidth - 18, ClientWidth());
    m_wnd.ShowScrollBar(SB_VERT, FALSE);
    EXPECT_EQ(kWidth, ClientWidth());
    m_wnd.ShowScrollBar(SB_VERT, TRUE);
    EXPECT_EQ(kWidth - 18, ClientWidth());
    // The bar covers x from 102 to 120 in the window, so 115 is on it and 10 is in the client
    // area.
    POINT onBar = Screen(kWidth - 5, 100), inside = Screen(10, 100);
    EXPECT_EQ(HTVSCROLL, SendMessageA(m_child, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)));
    EXPECT_EQ(HTCLIENT, SendMessageA(m_child, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));
}

TEST_F(AttachedBar, ScrollCallsOfAttachedWindowsReachTheKitAndOthersTheSystem)
{
    // SetScrollPos returns the position before the call, here the 0 from SetUp.
    EXPECT_EQ(0, m_wnd.SetScrollPos(SB_VERT, 300));
    EXPECT_EQ(300, m_wnd.GetScrollPos(SB_VERT));
    m_wnd.SetScrollPos(SB_VERT, 5000);
    EXPECT_EQ(900, m_wnd.GetScrollPos(SB_VERT)) << "clamped to the last position";
    SCROLLINFO si = {sizeof(si)};
    ASSERT_TRUE(m_wnd.GetScrollInfo(SB_VERT, &si, SIF_ALL));
    EXPECT_EQ(999, si.nMax);
    EXPECT_EQ(100u, si.nPage);
    SCROLLINFO system = {sizeof(system), SIF_ALL};
    // This call goes straight to the system and not through CWnd, so it shows what the system
    // itself has stored.
    EXPECT_FALSE(GetScrollInfo(m_child, SB_VERT, &system) && system.nMax == 999) << "the system holds nothing";

    // A window the kit is not attached to keeps the system's bars.
    HWND plain = CreateWindowExA(0, "CoolSbTestChild", "", WS_CHILD | WS_VSCROLL, 0, 0, 50, 50, m_parent, nullptr,
                                 nullptr, nullptr);
    CWnd other;
    other.Attach(plain);
    // Set through CWnd and read back from the system: for a window that isn't attached the
    // redirected call passes the range on.
    other.SetScrollRange(SB_VERT, 0, 77, FALSE);
    int lo = -1, hi = -1;
    GetScrollRange(plain, SB_VERT, &lo, &hi);
    EXPECT_EQ(77, hi);
    other.Detach();
    DestroyWindow(plain);
}

TEST_F(AttachedBar, ParentPaintsEveryPartWhenItAsksToAtPrepaint)
{
    // At the middle there is track on both sides of the thumb, so none of the five parts is empty.
    m_wnd.SetScrollPos(SB_VERT, 450);
    RepaintFrame();
    // One notice for the whole bar and five for its parts; the checks below index up to the sixth.
    ASSERT_EQ(6u, g_notices.size());
    EXPECT_EQ((DWORD)COOLSB_STAGE_PREPAINT, g_notices[0].stage);
    EXPECT_EQ((UINT)COOLSB_BAR_VERT, g_notices[0].bar);
    // Notices use window coordinates, so the bar starts at x = 120 - 18 = 102.
    const RECT bar = {kWidth - 18, 0, kWidth, kHeight};
    EXPECT_TRUE(g_notices[0].rect == bar);
    const CoolSbParts p = CoolSbLayout(bar, true, 18, 18, Info(0, 999, 100, 450));
    // The parts come from top to bottom, with the rectangles CoolSbLayout gives for the same
    // state.
    const std::pair<UINT, RECT> expected[] = {{COOLSB_ITEM_ARROW_BEFORE, p.arrowBefore},
                                              {COOLSB_ITEM_TRACK_BEFORE, p.trackBefore},
                                              {COOLSB_ITEM_THUMB, p.thumb},
                                              {COOLSB_ITEM_TRACK_AFTER, p.trackAfter},
                                              {COOLSB_ITEM_ARROW_AFTER, p.arrowAfter}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Notice& n = g_notices[i + 1];
        EXPECT_EQ((DWORD)COOLSB_STAGE_ITEMPREPAINT, n.stage);
        EXPECT_EQ(expected[i].first, n.item);
        EXPECT_TRUE(n.rect == expected[i].second);
        EXPECT_EQ((UINT)COOLSB_STATE_NORMAL, n.state);
    }

    // At 900 the thumb ends at 182, where the lower arrow begins.
    m_wnd.SetScrollPos(SB_VERT, 900);
    RepaintFrame();
    EXPECT_EQ(5u, g_notices.size()) << "no notice for the empty track below the thumb";

    g_prepaintAnswer = 0;
    RepaintFrame();
    EXPECT_EQ(1u, g_notices.size()) << "the kit draws the parts itself";
}

TEST_F(AttachedBar, ArrowsStepAndTheTrackPages)
{
    // y = 195 is on the lower arrow, which covers 182 to 200; the next press at 5 is on the upper
    // one. The third, at 170, lies between the thumb's end at 36 and the lower arrow.
    PressAt(kWidth - 5, kHeight - 5);
    Release();
    PressAt(kWidth - 5, 5);
    Release();
    PressAt(kWidth - 5, kHeight - 30); // the track below the thumb
    Release();
    // Each press sends its code and each release SB_ENDSCROLL. The position is 0 throughout, as
    // these codes bring none.
    const std::vector<std::pair<int, int>> expected = {
        {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_LINEUP, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}};
    EXPECT_EQ(expected, g_scrolls);
    // The mouse capture must be given back once the button is up.
    EXPECT_EQ(nullptr, GetCapture());
}

TEST_F(AttachedBar, DraggingTheThumbTracksAndEndsAtTheDroppedPosition)
{
    PressAt(kWidth - 5, 25); // on the thumb at the top
    // The pressed state shows only in a repaint made while the button is still down.
    RepaintFrame();
    bool thumbPressed = false;
    for (const Notice& n : g_notices)
        thumbPressed |= n.item == COOLSB_ITEM_THUMB && n.state == COOLSB_STATE_PRESSED;
    EXPECT_TRUE(thumbPressed);

    // The child has no border, so client and window coordinates agree here. The thumb moves by as
    // much as the mouse, 73 pixels, wherever it was gripped.
    MoveTo(kWidth - 5, 25 + 73); // half of the 146 free pixels down
    Release();
    SCROLLINFO si = Info(0, 999, 100, 0);
    // 73 of 146 free pixels is half of 900, so the expected position is 450.
    const int pos = CoolSbPosFromThumbOffset(RECT{0, 0, 18, kHeight}, true, 18, 18, si, 73);
    ASSERT_EQ(3u, g_scrolls.size());
    EXPECT_EQ(std::make_pair((int)SB_THUMBTRACK, pos), g_scrolls[0]);
    EXPECT_EQ(std::make_pair((int)SB_THUMBPOSITION, pos), g_scrolls[1]);
    EXPECT_EQ(SB_ENDSCROLL, g_scrolls[2].first);
    // The kit reports the drag but does not store the position; the child ignored the messages, so
    // it is still 0.
    EXPECT_EQ(0, m_wnd.GetScrollPos(SB_VERT)) << "the window sets its position itself";
}

} // namespace

// The bitmap progress bar and the busy indicator: fill per position, clicks and drags, and
// the indicator's steps.
#include <gtest/gtest.h>

#include "BmpProgress.h"
#include "DlgProgress.h"
#include "ProgressRes.h"
#include "TestHost.h"

namespace {

// A 24-bit memory picture the bar is rendered into, white before.
class Canvas {
public:
    // The bitmap is made compatible with the screen because one made from a fresh memory DC would
    // be monochrome, that DC starting out with a one-pixel monochrome bitmap. The screen DC is
    // needed only while both are created, so it is released before anything is drawn.
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        m_dc.CreateCompatibleDC(CDC::FromHandle(screen));
        m_bitmap.Attach(CreateCompatibleBitmap(screen, width, height));
        ReleaseDC(nullptr, screen);
        m_old = m_dc.SelectObject(static_cast<HGDIOBJ>(m_bitmap));
        m_dc.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    }
    // Members are destroyed in reverse order, the bitmap before the DC, and GDI does not delete a
    // bitmap that is still selected. Putting the old one back first lets both go.
    ~Canvas() { m_dc.SelectObject(m_old); }
    CDC* dc() { return &m_dc; }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    HGDIOBJ m_old;
};

// Gives the expected colours: the tests compare the bar's output with pixels read from the
// resource itself, so no colour has to be written down here.
COLORREF BitmapPixel(UINT id, int x, int y)
{
    CBitmap bitmap;
    bitmap.LoadBitmap(id);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(static_cast<HGDIOBJ>(bitmap));
    COLORREF colour = dc.GetPixel(x, y);
    dc.SelectObject(old);
    return colour;
}

class ProgressTest : public ::testing::Test {
protected:
    // 183 - 10 by 28 - 10 makes a bar of 173 by 18, the size of the bitmaps, so an x in the bar is
    // also a column of the pictures.
    void SetUp() override { ASSERT_TRUE(m_bar.Create(CRect(10, 10, 183, 28), &m_host, &m_host)); }
    // Row 9 is the middle of the 18 rows. SendMessage returns only after the bar has handled the
    // message, so its state can be checked on the next line.
    void Press(int x, UINT message = WM_LBUTTONDOWN, UINT flags = MK_LBUTTON)
    {
        m_bar.SendMessage(message, flags, MAKELPARAM(x, 9));
    }
    // The tests compare the host's positions with whole lists, so that list must be empty when a
    // test begins, although the host is shared.
    TestHost& m_host = TestHost::Shared();
    CBmpProgress m_bar;
};

} // namespace

TEST(ProgressResources, BitmapsAre173By18WithGreenCorners)
{
    for (UINT id : {IDB_PROGRESS_TRACK, IDB_PROGRESS_FILL}) {
        // The header is read from the raw resource because a bitmap loaded with LoadBitmap takes
        // the screen's depth and would not show the stored 24 bits.
        HRSRC resource = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2)); // RT_BITMAP
        ASSERT_NE(nullptr, resource) << id;
        auto info = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(nullptr, resource)));
        EXPECT_EQ(173, info->biWidth);
        EXPECT_EQ(18, info->biHeight);
        EXPECT_EQ(24, info->biBitCount);
        EXPECT_EQ(CBmpProgress::TRANSPARENT_KEY, BitmapPixel(id, 0, 0));
        EXPECT_NE(CBmpProgress::TRANSPARENT_KEY, BitmapPixel(id, 86, 9));
    }
}

TEST_F(ProgressTest, FillIsCutToThePosition)
{
    EXPECT_EQ(CSize(173, 18), m_bar.GetTrackSize());
    const COLORREF track = BitmapPixel(IDB_PROGRESS_TRACK, 60, 9);
    const COLORREF fill = BitmapPixel(IDB_PROGRESS_FILL, 60, 9);
    // Were both pictures alike in this column, the cases below could not tell filled from
    // unfilled.
    ASSERT_NE(track, fill);
    struct Case { UINT pos; int x; bool filled; };
    // The fill reaches 173 * pos / 100: 86 columns at 50, so 60 is filled and 110 is not; 58 at
    // 34, so 57 is filled and 60 is not. The 101 stands for a position above the range.
    const Case cases[] = {{0, 10, false}, {50, 60, true}, {50, 110, false}, {34, 57, true}, {34, 60, false},
                          {100, 160, true}, {101, 160, true}};
    for (const Case& c : cases) {
        Canvas canvas(173, 18);
        m_bar.SetPos(c.pos);
        m_bar.Render(canvas.dc());
        COLORREF want = c.filled ? BitmapPixel(IDB_PROGRESS_FILL, c.x, 9) : BitmapPixel(IDB_PROGRESS_TRACK, c.x, 9);
        EXPECT_EQ(want, canvas.At(c.x, 9)) << c.pos << " at " << c.x;
        EXPECT_EQ(RGB(255, 255, 255), canvas.At(0, 0)); // the green key shows what lies below
    }
    // The last case set 101, which the bar has cut to 100.
    EXPECT_EQ(100u, m_bar.GetPos());
}

TEST_F(ProgressTest, ClickSetsThePositionAndTellsTheOwner)
{
    Press(50);
    // 5000 / 173 is 28.9, and the integer division drops the fraction: 28.
    EXPECT_EQ(50u * 100 / 173, m_bar.GetPos());
    EXPECT_EQ(std::vector<WPARAM>{28}, m_host.positions);
    EXPECT_TRUE(m_bar.IsDragging());
    m_bar.SetPos(80); // ignored while the user drags
    EXPECT_EQ(28u, m_bar.GetPos());
    // The release ends the drag, so the same SetPos(80) that was ignored above now takes effect.
    Press(50, WM_LBUTTONUP, 0);
    m_bar.SetPos(80);
    EXPECT_EQ(80u, m_bar.GetPos());
}

TEST_F(ProgressTest, LostCaptureEndsTheHover)
{
    ASSERT_TRUE(m_host.Activate());
    Press(10, WM_MOUSEMOVE, 0);
    ASSERT_TRUE(m_bar.IsHovering());
    ASSERT_EQ(m_bar.m_hWnd, GetCapture());
    ::SetCapture(m_host.m_hWnd); // a message box or another window takes the mouse
    // SetCapture sends WM_CAPTURECHANGED to the window that loses the mouse before it returns, so
    // the bar already knows here.
    EXPECT_FALSE(m_bar.IsHovering());
    // A bar that called ReleaseCapture when told of the loss would take the mouse from its new
    // owner.
    EXPECT_EQ(m_host.m_hWnd, GetCapture()); // and keeps it
    ::ReleaseCapture();
}

TEST_F(ProgressTest, DraggingOverTheBarFollowsThePointer)
{
    ASSERT_TRUE(m_host.Activate()); // hover needs an active window
    Press(10, WM_MOUSEMOVE, 0);     // the pointer arrives: hover, with the capture
    ASSERT_TRUE(m_bar.IsHovering());
    // Column 100 gives 10000 / 173, cut to 57; 150 gives 86. The last column, 172, gives 99, so
    // the pointer alone does not reach 100 on the bar.
    Press(100);
    Press(150, WM_MOUSEMOVE, MK_LBUTTON);
    EXPECT_EQ(150u * 100 / 173, m_bar.GetPos());
    Press(172, WM_MOUSEMOVE, MK_LBUTTON);
    EXPECT_EQ(99u, m_bar.GetPos());
    // One report for the press and one for each of the two moves; the first move, made with no
    // button down, sent none.
    EXPECT_EQ((std::vector<WPARAM>{57, 86, 99}), m_host.positions);

    // Off the bar the hover ends, and the position stays where the pointer left it.
    Press(400, WM_MOUSEMOVE, MK_LBUTTON);
    // Hover and drag end separately: leaving the bar ends the first, while the second is checked
    // only after the button is released.
    EXPECT_FALSE(m_bar.IsHovering());
    EXPECT_EQ(99u, m_bar.GetPos());
    Press(400, WM_LBUTTONUP, 0);
    EXPECT_FALSE(m_bar.IsDragging());
}

TEST_F(ProgressTest, MovesWithoutAPressDoNotChangeThePosition)
{
    Press(10, WM_MOUSEMOVE, 0);
    // Column 120 would mean position 69 if the bar took a move without a button for a drag.
    Press(120, WM_MOUSEMOVE, 0);
    EXPECT_EQ(0u, m_bar.GetPos());
    EXPECT_TRUE(m_host.positions.empty());
}

TEST(DlgProgress, RunsFromZeroToNinetyNineAndStartsAgain)
{
    TestHost& host = TestHost::Shared();
    CDlgProgress busy(&host);
    ASSERT_TRUE(busy.Create());
    EXPECT_TRUE(busy.IsWindowVisible());
    EXPECT_TRUE(busy.GetStyle() & WS_CHILD);
    CRect place, bar;
    busy.GetDlgItem(IDC_PROGRESS_PLACE)->GetWindowRect(&place);
    busy.Bar().GetWindowRect(&bar);
    // Both rectangles are in screen coordinates, so equality means that the bar covers the
    // placeholder control exactly.
    EXPECT_EQ(place, bar);
    // The size is in dialog units, which MapDialogRect turns into pixels by the dialog's font; a
    // fixed pixel width would hold for one font only.
    CRect units(0, 0, 117, 11);
    busy.MapDialogRect(&units);
    EXPECT_EQ(units.Width(), place.Width());

    // The timer messages are sent by hand, so the test waits for no clock, and with no message
    // loop running here no real timer message gets in between.
    busy.Start();
    for (int step = 1; step <= 99; ++step)
        busy.SendMessage(WM_TIMER, CDlgProgress::IDT_STEP, 0);
    EXPECT_EQ(99u, busy.Bar().GetPos());
    // The hundredth step goes from 99 to 0, so 100 is not shown.
    busy.SendMessage(WM_TIMER, CDlgProgress::IDT_STEP, 0);
    EXPECT_EQ(0u, busy.Bar().GetPos()); // after 100 steps
    busy.SendMessage(WM_TIMER, CDlgProgress::IDT_STEP, 0);
    EXPECT_EQ(1u, busy.Bar().GetPos());
    busy.Stop();
    EXPECT_EQ(0u, busy.Bar().GetPos());
    busy.DestroyWindow();
}

// The flat button: no relief at rest, raised under the mouse, sunken while pressed, with its
// text one pixel lower and further right while pressed.
#include <gtest/gtest.h>

#include <algorithm>

#include "FlatButton.h"
#include "TestHost.h"

namespace {

const int kWidth = 80, kHeight = 30;

// The button drawn in one state into an 80 x 30 picture.
struct Drawn {
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[y * kWidth + x]; }
    // The box of the pixels that are neither background nor relief, inside the border.
    CRect Ink() const
    {
        CRect box(kWidth, kHeight, 0, 0);
        for (int y = 2; y < kHeight - 2; ++y)
            for (int x = 2; x < kWidth - 2; ++x)
                if (At(x, y) != CFlatButton::BACK_COLOR) {
                    box.left = std::min<int>(box.left, x);
                    box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1);
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box;
    }
};

class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_button.Create("导入", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_host, 100));
    }

    Drawn Draw(UINT state)
    {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = m_button.m_hWnd;
        item.hDC = dc;
        item.rcItem = CRect(0, 0, kWidth, kHeight);
        item.itemState = state;
        m_button.DrawItem(&item);
        Drawn drawn;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                drawn.pixels.push_back(GetPixel(dc, x, y));
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return drawn;
    }

    TestHost& m_host = TestHost::Shared();
    CFlatButton m_button;
};

} // namespace

TEST_F(FlatButtonTest, BecomesOwnerDrawn)
{
    EXPECT_EQ(static_cast<DWORD>(BS_OWNERDRAW), m_button.GetStyle() & BS_TYPEMASK);
}

TEST_F(FlatButtonTest, ReliefFollowsHoverAndPress)
{
    const COLORREF back = CFlatButton::BACK_COLOR;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);

    Drawn rest = Draw(0);
    EXPECT_EQ(back, rest.At(0, 5));
    EXPECT_EQ(back, rest.At(kWidth - 1, 15));
    EXPECT_EQ(back, rest.At(20, 0));

    Drawn pressed = Draw(ODS_SELECTED);
    EXPECT_EQ(shadow, pressed.At(0, 5));
    EXPECT_EQ(shadow, pressed.At(20, 0));
    EXPECT_EQ(light, pressed.At(kWidth - 1, 15));
    EXPECT_EQ(light, pressed.At(20, kHeight - 1));

    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(m_button.IsHovering());
    Drawn raised = Draw(0);
    EXPECT_EQ(light, raised.At(0, 5));
    EXPECT_EQ(shadow, raised.At(kWidth - 1, 15));

    // Leaving the button ends the hover and gives the capture back.
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 5));
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_NE(m_button.m_hWnd, GetCapture());
}

TEST_F(FlatButtonTest, LostCaptureReturnsToRest)
{
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(m_button.IsHovering());
    ASSERT_EQ(m_button.m_hWnd, GetCapture());
    ::SetCapture(m_host.m_hWnd); // a message box or another window takes the mouse
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_EQ(m_host.m_hWnd, GetCapture()); // and keeps it
    ::ReleaseCapture();
}

TEST_F(FlatButtonTest, PressedTextMovesOnePixelRightAndDown)
{
    CRect rest = Draw(0).Ink();
    ASSERT_FALSE(rest.IsRectEmpty());
    CRect pressed = Draw(ODS_SELECTED).Ink(); // the icon runs past the bottom: compare the top left
    EXPECT_EQ(rest.left + 1, pressed.left);
    EXPECT_EQ(rest.top + 1, pressed.top);
}

TEST_F(FlatButtonTest, IconGoesLeftOfTheTextAndMovesWhenPressed)
{
    const CRect textOnly = Draw(0).Ink();
    // The system's application icon, from the library that holds it.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(GetModuleHandleA("user32.dll"));
    m_button.SetIcon(32512, 0, 20, 25);
    AfxSetResourceHandle(previous);

    const CRect rest = Draw(0).Ink();
    EXPECT_LT(rest.left, textOnly.left);
    EXPECT_GT(rest.right, textOnly.right); // the text moved right of the icon
    CRect pressed = Draw(ODS_SELECTED).Ink(); // the icon runs past the bottom: compare the top left
    EXPECT_EQ(rest.left + 1, pressed.left);
    EXPECT_EQ(rest.top + 1, pressed.top);
}

// The flat button: no relief at rest, raised under the mouse, sunken while pressed.
#include <gtest/gtest.h>

#include "FlatButton.h"
#include "TestHost.h"

namespace {

class FlatButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &m_host, 100));
    }

    // Draws the button in state into an 80 x 30 picture and reads back two relief points.
    void Draw(UINT state, COLORREF* topLeft, COLORREF* rightEdge, COLORREF* middle)
    {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 30);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.hwndItem = m_button.m_hWnd;
        item.hDC = dc;
        item.rcItem = CRect(0, 0, 80, 30);
        item.itemState = state;
        m_button.DrawItem(&item);
        *topLeft = GetPixel(dc, 0, 5);
        *rightEdge = GetPixel(dc, 79, 15);
        *middle = GetPixel(dc, 40, 15);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    TestHost m_host;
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
    COLORREF left, right, middle;

    Draw(0, &left, &right, &middle);
    EXPECT_EQ(back, left);
    EXPECT_EQ(back, right);
    EXPECT_EQ(back, middle);

    Draw(ODS_SELECTED, &left, &right, &middle);
    EXPECT_EQ(shadow, left);
    EXPECT_EQ(light, right);
    EXPECT_EQ(back, middle);

    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(m_button.IsHovering());
    Draw(0, &left, &right, &middle);
    EXPECT_EQ(light, left);
    EXPECT_EQ(shadow, right);

    // Leaving the button ends the hover and gives the capture back.
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 5));
    EXPECT_FALSE(m_button.IsHovering());
    EXPECT_NE(m_button.m_hWnd, GetCapture());
}

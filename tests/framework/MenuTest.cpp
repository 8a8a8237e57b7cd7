// Owner-drawn popup menus: the owner window hands MeasureItem and DrawItem to the CMenu
// object while TrackPopupMenu shows it.
#include <gtest/gtest.h>

#include "framework.h"

namespace {

// Checks which menu object is asked to measure and draw an item. CMenuOwner receives the system's
// messages, while CDrawnMenu counts its calls and supplies a size and a fill. The first test runs
// a real menu and lets the owner choose an item with posted keys, with a timer as the way out. The
// others send the draw, init and measure messages by hand, so they need no menu on screen.
const UINT ID_FIRST = 501;
const UINT ID_SECOND = 502;
const UINT_PTR GUARD_TIMER = 1;

class CDrawnMenu : public CMenu {
public:
    int m_measured = 0;
    int m_drawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++m_measured;
        mis->itemWidth = 120;
        mis->itemHeight = 22;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        ++m_drawn;
        CDC* dc = CDC::FromHandle(dis->hDC);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0xE8, 0xB3, 0x92) : RGB(255, 255, 255));
    }
};

// Chooses the first item with posted keys once the menu waits for input.
class CMenuOwner : public CWnd {
public:
    bool m_keysSent = false;

protected:
    void OnEnterIdle(WPARAM kind, LPARAM)
    {
        // The idle message comes again whenever the menu runs out of input; the flag keeps the
        // keys to one round, and other kinds, such as a dialog's, are ignored.
        if (kind != MSGF_MENU || m_keysSent)
            return;
        m_keysSent = true;
        // Down moves the selection to the first item and Enter picks it. GetFocus gives null when
        // the thread has no focus window, and then the owner takes the keys.
        HWND target = ::GetFocus() ? ::GetFocus() : m_hWnd;
        ::PostMessageA(target, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(target, WM_KEYDOWN, VK_RETURN, 1);
    }
    LRESULT OnEnterIdleMessage(WPARAM wParam, LPARAM lParam)
    {
        OnEnterIdle(wParam, lParam);
        return 0;
    }
    // Closes the menu should the keys never arrive, so that the test cannot hang.
    void OnTimer(UINT_PTR) { ::EndMenu(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdleMessage)
    ON_WM_TIMER()
END_MESSAGE_MAP()

} // namespace

TEST(OwnerDrawMenu, TrackPopupMenuRoutesMeasureAndDrawToTheMenuObject)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "menu owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr, nullptr));
    owner.SetForegroundWindow();
    CDrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // For an owner-drawn item the last argument is item data, not text, so small numbers do.
    menu.AppendMenu(MF_OWNERDRAW, ID_FIRST, (LPCSTR)1);
    menu.AppendMenu(MF_OWNERDRAW, ID_SECOND, (LPCSTR)2);
    owner.SetTimer(GUARD_TIMER, 10000);
    // With TPM_RETURNCMD the result is the chosen id itself, or 0 when nothing was chosen, so a
    // menu closed by the timer fails the check against ID_FIRST.
    UINT chosen = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 120, 120, &owner);
    owner.KillTimer(GUARD_TIMER);
    EXPECT_TRUE(owner.m_keysSent);
    EXPECT_EQ(ID_FIRST, chosen);
    // One measurement for each of the two items; drawing may repeat as the selection moves, hence
    // the looser bound below.
    EXPECT_EQ(2, menu.m_measured);
    EXPECT_GE(menu.m_drawn, 2);
}

TEST(OwnerDrawMenu, ItemsOfAnUnknownMenuAreLeftToTheWindow)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HMENU raw = ::CreatePopupMenu();
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    // For a menu item this field carries the menu's handle, not a window's.
    dis.hwndItem = (HWND)raw;
    dis.itemID = 7;
    EXPECT_EQ(nullptr, CMenu::FindOwnerDrawMenu(raw, 7));
    EXPECT_EQ(0, owner.SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis)); // default: not drawn by anyone
    ::DestroyMenu(raw);
}

TEST(OwnerDrawMenu, MeasureGoesToTheMenuThatHoldsTheItem)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CDrawnMenu root;
    auto* sub = new CDrawnMenu; // its handle goes with root's once appended
    ASSERT_TRUE(root.CreatePopupMenu());
    ASSERT_TRUE(sub->CreatePopupMenu());
    root.AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, 0, (LPCSTR)1); // the side bar: id 0
    root.AppendMenu(MF_OWNERDRAW, ID_FIRST, (LPCSTR)2);
    sub->AppendMenu(MF_SEPARATOR | MF_OWNERDRAW, 0, (LPCSTR)3);
    sub->AppendMenu(MF_OWNERDRAW, ID_SECOND, (LPCSTR)4);
    HMENU subHandle = sub->m_hMenu;
    // A popup item has the submenu's handle in place of an id, which the third case below looks
    // up.
    root.AppendMenu(MF_POPUP | MF_OWNERDRAW, (UINT_PTR)subHandle, (LPCSTR)5);

    // Both menus hold an item with id 0, so there the menu opened last decides: root in the first
    // case, sub in the fourth. ID_SECOND is only in sub and is found even when root was opened
    // last.
    struct Case {
        HMENU opened; // the popup whose WM_INITMENUPOPUP came last
        UINT itemId;
        CDrawnMenu* expected;
    } cases[] = {
        {root.m_hMenu, 0, &root},
        {root.m_hMenu, ID_SECOND, sub},
        {root.m_hMenu, (UINT)(UINT_PTR)subHandle, &root},
        {subHandle, 0, sub},
        {subHandle, ID_SECOND, sub},
    };
    for (const Case& c : cases) {
        root.m_measured = sub->m_measured = 0;
        owner.SendMessage(WM_INITMENUPOPUP, (WPARAM)c.opened, 0);
        MEASUREITEMSTRUCT mis = {};
        mis.CtlType = ODT_MENU;
        mis.itemID = c.itemId;
        EXPECT_EQ(TRUE, owner.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis));
        EXPECT_EQ(1, c.expected->m_measured) << c.itemId;
        // The sum catches the other menu being asked as well.
        EXPECT_EQ(1, root.m_measured + sub->m_measured) << c.itemId;
    }
    // Root's menu destroys its submenus with itself, so sub must give up the handle before it is
    // deleted, or the same menu would have two owners.
    sub->Detach(); // destroyed with root's menu
    delete sub;
}

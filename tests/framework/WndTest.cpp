// Windows and message maps: handle maps, dispatch through base and derived maps, shared free
// handlers, reflection of notifications to the control.
#include <gtest/gtest.h>

#include "framework.h"

#include <string>
#include <vector>

namespace {

const UINT WM_TEST_BASE = WM_APP + 1;    // handled by the base class only
const UINT WM_TEST_DERIVED = WM_APP + 2; // overridden by the derived class
const UINT WM_TEST_SHARED = WM_APP + 3;  // one free handler in both maps

std::vector<std::string> g_calls;

LRESULT SharedHandler(CWnd* wnd, WPARAM wParam, LPARAM)
{
    g_calls.push_back("shared:" + std::to_string(wParam) + ":" + wnd->GetRuntimeClass()->m_lpszClassName);
    return 77;
}

class CBaseTestWnd : public CWnd {
    DECLARE_DYNAMIC(CBaseTestWnd)
public:
    int m_paints = 0;

protected:
    LRESULT OnBase(WPARAM, LPARAM) { return 1; }
    LRESULT OnDerivedInBase(WPARAM, LPARAM) { return 2; }
    void OnPaint()
    {
        CPaintDC dc(this);
        ++m_paints;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CBaseTestWnd, CWnd)

BEGIN_MESSAGE_MAP(CBaseTestWnd, CWnd)
    ON_MESSAGE(WM_TEST_BASE, OnBase)
    ON_MESSAGE(WM_TEST_DERIVED, OnDerivedInBase)
    ON_MESSAGE_FN(WM_TEST_SHARED, SharedHandler)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class CDerivedTestWnd : public CBaseTestWnd {
    DECLARE_DYNAMIC(CDerivedTestWnd)
public:
    CButton m_button;
    std::vector<std::string> m_events;

protected:
    LRESULT OnDerived(WPARAM, LPARAM) { return 20; }
    void OnButton() { m_events.push_back("parent:clicked"); }
    void OnTimer(UINT_PTR id) { m_events.push_back("timer:" + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CDerivedTestWnd, CBaseTestWnd)

BEGIN_MESSAGE_MAP(CDerivedTestWnd, CBaseTestWnd)
    ON_MESSAGE(WM_TEST_DERIVED, OnDerived)
    ON_BN_CLICKED(42, OnButton)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class COtherTestWnd : public CWnd {
    DECLARE_DYNAMIC(COtherTestWnd)
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(COtherTestWnd, CWnd)

BEGIN_MESSAGE_MAP(COtherTestWnd, CWnd)
    ON_MESSAGE_FN(WM_TEST_SHARED, SharedHandler)
END_MESSAGE_MAP()

// A button that handles its own click first; the EX form lets the parent see it too.
class CReflectButton : public CButton {
public:
    bool m_passOn = false;
    std::vector<std::string>* m_events = nullptr;

protected:
    BOOL OnReflectedClick()
    {
        m_events->push_back("button:clicked");
        return !m_passOn;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

BOOL CreatePopup(CWnd& wnd)
{
    return wnd.CreateEx(0, nullptr, "test", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr);
}

} // namespace

TEST(WndMessageMap, DerivedEntriesWinAndBaseEntriesStillAnswer)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(20, wnd.SendMessage(WM_TEST_DERIVED));
    EXPECT_EQ(1, wnd.SendMessage(WM_TEST_BASE));
    wnd.SendMessage(WM_TIMER, 9);
    ASSERT_EQ(1u, wnd.m_events.size());
    EXPECT_EQ("timer:9", wnd.m_events[0]);
}

TEST(WndMessageMap, OneFreeHandlerServesSeveralMaps)
{
    CDerivedTestWnd first;
    COtherTestWnd second;
    ASSERT_TRUE(CreatePopup(first));
    ASSERT_TRUE(CreatePopup(second));
    g_calls.clear();
    EXPECT_EQ(77, first.SendMessage(WM_TEST_SHARED, 1));
    EXPECT_EQ(77, second.SendMessage(WM_TEST_SHARED, 2));
    EXPECT_EQ((std::vector<std::string>{"shared:1:CDerivedTestWnd", "shared:2:COtherTestWnd"}), g_calls);
}

TEST(WndMessageMap, UnmappedMessagesReachTheDefaultProcedure)
{
    CBaseTestWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    wnd.SetWindowText("标题");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("标题", text);
    wnd.ShowWindow(SW_SHOWNA);
    wnd.Invalidate();
    wnd.UpdateWindow();
    EXPECT_GE(wnd.m_paints, 1);
}

TEST(WndReflection, ControlAnswersItsNotificationBeforeTheParent)
{
    struct Case {
        bool passOn;
        std::vector<std::string> expected;
    } cases[] = {
        {false, {"button:clicked"}},
        {true, {"button:clicked", "parent:clicked"}},
    };
    for (const Case& c : cases) {
        CDerivedTestWnd parent;
        ASSERT_TRUE(CreatePopup(parent));
        CReflectButton button;
        button.m_passOn = c.passOn;
        button.m_events = &parent.m_events;
        ASSERT_TRUE(button.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, 42));
        EXPECT_EQ(&button, CWnd::FromHandlePermanent(button.m_hWnd));
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(42, BN_CLICKED), (LPARAM)button.m_hWnd);
        EXPECT_EQ(c.expected, parent.m_events);
    }
}

TEST(WndHandleMap, TemporaryObjectsAreSharedUntilIdleAndNeverOwnTheWindow)
{
    HWND raw = ::CreateWindowExA(0, "STATIC", "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(raw);
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp, CWnd::FromHandle(raw));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsWindow(raw));

    {
        CWnd owner;
        ASSERT_TRUE(owner.Attach(raw));
        EXPECT_EQ(&owner, CWnd::FromHandle(raw));
        CWnd second;
        EXPECT_FALSE(second.Attach(raw)); // one permanent object per window
    }
    EXPECT_FALSE(::IsWindow(raw)); // an attached window goes with its object
}

TEST(WndHandleMap, SubclassedWindowKeepsItsOwnProcedureUnderneath)
{
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(edit);
    CEdit control;
    ASSERT_TRUE(control.SubclassWindow(edit));
    control.SetWindowText("你好abc");
    control.SetSel(0, 2);
    int start = -1, end = -1;
    control.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(2, end);
    EXPECT_EQ(edit, control.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
    CString text;
    CWnd::FromHandle(edit)->GetWindowText(text);
    EXPECT_STREQ("你好abc", text);
    ::DestroyWindow(edit);
}

TEST(WndCreate, DefaultClassTakesDoubleClicksAndTopMostIsAPlacement)
{
    CBaseTestWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    EXPECT_TRUE(::GetClassLongA(wnd.m_hWnd, GCL_STYLE) & CS_DBLCLKS);
    wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(HWND_TOPMOST));
}

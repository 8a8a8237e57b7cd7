// Windows and message maps: handle maps, dispatch through base and derived maps, shared free
// handlers, reflection of notifications to the control.
#include <gtest/gtest.h>

#include "framework.h"

#include <string>
#include <vector>

namespace {

// WM_APP opens the range Windows leaves to applications, so these numbers cannot collide with a
// system message that the default procedure would act on.
const UINT WM_TEST_BASE = WM_APP + 1;    // handled by the base class only
const UINT WM_TEST_DERIVED = WM_APP + 2; // overridden by the derived class
const UINT WM_TEST_SHARED = WM_APP + 3;  // one free handler in both maps

// A free handler has no object of its own to record into, so the log is file-wide. It outlives
// each test, and a test that reads it has to clear it before sending.
std::vector<std::string> g_calls;

// The window comes as the first argument, since a free function has no this. The logged name is
// taken from the run-time class, so an entry in CBaseTestWnd's map called for a CDerivedTestWnd
// with wParam 1 logs "shared:1:CDerivedTestWnd".
LRESULT SharedHandler(CWnd* wnd, WPARAM wParam, LPARAM)
{
    g_calls.push_back("shared:" + std::to_string(wParam) + ":" + wnd->GetRuntimeClass()->m_lpszClassName);
    return 77;
}

// The handlers answer with distinct numbers, so the result of SendMessage tells which map entry
// ran: 1 and 2 come from this class, 20 from the derived override.
class CBaseTestWnd : public CWnd {
    DECLARE_DYNAMIC(CBaseTestWnd)
public:
    int m_paints = 0;

protected:
    LRESULT OnBase(WPARAM, LPARAM) { return 1; }
    LRESULT OnDerivedInBase(WPARAM, LPARAM) { return 2; }
    void OnPaint()
    {
        // CPaintDC pairs BeginPaint with EndPaint, which validates the update region. Without it
        // the region would stay invalid and Windows would keep asking for WM_PAINT.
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
    // Gives the class its own run-time record. Without it GetRuntimeClass would answer
    // CBaseTestWnd's, and SharedHandler would log that name for derived windows.
    DECLARE_DYNAMIC(CDerivedTestWnd)
public:
    CButton m_button;
    // A reflecting child button writes into this vector too, through its pointer, so the order of
    // the entries shows which side handled the click first.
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
    // Read at the moment of the click: false stops the notification at the button, true lets it go
    // on to the parent.
    bool m_passOn = false;
    // Not owned. It must be set before a click can arrive, because OnReflectedClick uses it
    // without a null check.
    std::vector<std::string>* m_events = nullptr;

protected:
    // The return value of an EX handler decides the routing. With m_passOn false it returns TRUE
    // and the click ends here; with true it returns FALSE and the parent's OnButton adds its own
    // entry.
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
    // The null class name leaves the window class to the framework's default. There is no
    // WS_VISIBLE, so the window stays hidden until a test shows it.
    return wnd.CreateEx(0, nullptr, "test", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr);
}

} // namespace

// The answer 20 rather than 2 shows that the derived map is searched first; the answer 1 shows
// that the search goes on to the base map when the derived one has no entry.
TEST(WndMessageMap, DerivedEntriesWinAndBaseEntriesStillAnswer)
{
    CDerivedTestWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    // Creation enters the object itself in the permanent map, so the lookup gives back this very
    // address and not a temporary wrapper.
    EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
    EXPECT_EQ(20, wnd.SendMessage(WM_TEST_DERIVED));
    EXPECT_EQ(1, wnd.SendMessage(WM_TEST_BASE));
    // WM_TIMER carries the timer id in wParam, so sending it by hand runs OnTimer with 9 without
    // any timer being set.
    wnd.SendMessage(WM_TIMER, 9);
    ASSERT_EQ(1u, wnd.m_events.size());
    EXPECT_EQ("timer:9", wnd.m_events[0]);
}

// The first window reaches the handler through its base class's map, the second through its own.
// The class names in the log show that each call was given the right window.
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
    // CBaseTestWnd maps neither the setting nor the reading of the text, so both go through to the
    // default procedure, which keeps the title.
    wnd.SetWindowText("标题");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ("标题", text);
    // A hidden window gets no WM_PAINT, so it has to be shown first; SW_SHOWNA does so without
    // activating it.
    wnd.ShowWindow(SW_SHOWNA);
    wnd.Invalidate();
    // UpdateWindow sends WM_PAINT directly when there is something to repaint, so the count can be
    // read without a message loop. The check asks for at least one, as showing the window may have
    // painted it already.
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
        // Declared after the parent, so it is destroyed first, while the parent's window and the
        // m_events it points to still exist. A new pair for each case also starts with an empty
        // log.
        CReflectButton button;
        button.m_passOn = c.passOn;
        button.m_events = &parent.m_events;
        ASSERT_TRUE(button.Create("OK", WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, 42));
        EXPECT_EQ(&button, CWnd::FromHandlePermanent(button.m_hWnd));
        // This is what a real click sends: id and code in wParam, the control's handle in lParam.
        // The handle is what leads from the parent back to the button, and id 42 is what the
        // parent's own entry matches.
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(42, BN_CLICKED), (LPARAM)button.m_hWnd);
        EXPECT_EQ(c.expected, parent.m_events);
    }
}

TEST(WndHandleMap, TemporaryObjectsAreSharedUntilIdleAndNeverOwnTheWindow)
{
    // Created through the plain API, so no CWnd object knows the window yet and FromHandle has to
    // supply a temporary one.
    HWND raw = ::CreateWindowExA(0, "STATIC", "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(raw);
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_TRUE(temp);
    EXPECT_EQ(temp, CWnd::FromHandle(raw));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(raw));
    // Discards the temporary objects, so temp must not be used from here on. The window survives
    // because a temporary object does not own its handle.
    AfxDeleteTempMaps();
    EXPECT_TRUE(::IsWindow(raw));

    {
        // The inner block fixes the moment at which owner is destroyed, so the check after it can
        // see what that did to the window.
        CWnd owner;
        ASSERT_TRUE(owner.Attach(raw));
        // The permanent object now answers for the handle, so FromHandle makes no temporary one.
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
    // Subclassing puts the framework's procedure in front and keeps the old one. Messages without
    // a map entry go on to it, which is why the text and selection calls below still work as in a
    // plain EDIT.
    ASSERT_TRUE(control.SubclassWindow(edit));
    control.SetWindowText("你好abc");
    control.SetSel(0, 2);
    // Starting at -1 keeps an unanswered GetSel from passing as a start of 0.
    int start = -1, end = -1;
    control.GetSel(start, end);
    EXPECT_EQ(0, start);
    EXPECT_EQ(2, end);
    // The handle comes back and leaves the permanent map. The CEdit no longer owns the window
    // after this, so the test destroys it itself at the end.
    EXPECT_EQ(edit, control.UnsubclassWindow());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(edit));
    CString text;
    // FromHandle supplies a temporary object here. The text is still there because the EDIT window
    // holds it, not the CEdit object.
    CWnd::FromHandle(edit)->GetWindowText(text);
    EXPECT_STREQ("你好abc", text);
    ::DestroyWindow(edit);
}

TEST(WndCreate, DefaultClassTakesDoubleClicksAndTopMostIsAPlacement)
{
    CBaseTestWnd wnd;
    ASSERT_TRUE(CreatePopup(wnd));
    EXPECT_TRUE(::GetClassLongA(wnd.m_hWnd, GCL_STYLE) & CS_DBLCLKS);
    // wndTopMost wraps HWND_TOPMOST, a placement value and not a real window. SWP_NOMOVE and
    // SWP_NOSIZE make Windows ignore the four zeros.
    wnd.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(HWND_TOPMOST));
}

namespace {

// Windows picks the number when the string is registered, so it is known at run time and not at
// compile time. One string gives the same number to each caller in the session.
const UINT WM_TEST_REGISTERED = ::RegisterWindowMessageA("ZyFrameworkTestMessage");
const UINT WM_TEST_OTHER_REGISTERED = ::RegisterWindowMessageA("ZyFrameworkOtherMessage");

// A list that answers its own clicks; with passOn the parent sees them too.
class CReflectList : public CListCtrl {
public:
    bool m_passOn = false;
    // Not owned; it has to point at a live vector before the first notification.
    std::vector<std::string>* m_events = nullptr;

protected:
    // The value left in result becomes the answer to WM_NOTIFY. When the list keeps the click the
    // sender gets 5; when it passes it on, the parent writes 9 over it.
    BOOL OnReflectedClick(NMHDR*, LRESULT* result)
    {
        m_events->push_back("list:click");
        *result = 5;
        return !m_passOn;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectList, CListCtrl)
    ON_NOTIFY_REFLECT_EX(NM_CLICK, OnReflectedClick)
END_MESSAGE_MAP()

class CNotifyParent : public CWnd {
public:
    std::vector<std::string> m_events;

protected:
    // Logging idFrom shows that the sender's header arrived intact: a click from control 1109
    // gives "parent:click:1109".
    void OnListClick(NMHDR* header, LRESULT* result)
    {
        m_events.push_back("parent:click:" + std::to_string(header->idFrom));
        *result = 9;
    }
    // Doubling wParam makes the answer depend on the argument: 21 gives 42, which the default
    // answer of 0 cannot be mistaken for.
    LRESULT OnRegistered(WPARAM wParam, LPARAM) { return (LRESULT)wParam * 2; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNotifyParent, CWnd)
    ON_NOTIFY(NM_CLICK, 1109, OnListClick)
    ON_REGISTERED_MESSAGE(WM_TEST_REGISTERED, OnRegistered)
END_MESSAGE_MAP()

} // namespace

TEST(WndReflection, ControlAnswersItsNotifyBeforeTheParent)
{
    struct Case {
        bool passOn;
        std::vector<std::string> expected;
        // What SendMessage must return, showing whose result was last written.
        LRESULT result;
    } cases[] = {
        {false, {"list:click"}, 5},
        {true, {"list:click", "parent:click:1109"}, 9},
    };
    for (const Case& c : cases) {
        CNotifyParent parent;
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        CReflectList list;
        list.m_passOn = c.passOn;
        list.m_events = &parent.m_events;
        ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 50), &parent, 1109));
        // Built by hand in place of a real click. The window handle leads to the list for
        // reflection, while the id and code are what the parent's ON_NOTIFY entry matches.
        NMHDR header = {list.m_hWnd, 1109, (UINT)NM_CLICK};
        EXPECT_EQ(c.result, parent.SendMessage(WM_NOTIFY, 1109, (LPARAM)&header));
        EXPECT_EQ(c.expected, parent.m_events);
    }
}

TEST(WndMessageMap, RegisteredMessagesAreMatchedByTheirNumber)
{
    CNotifyParent wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(42, wnd.SendMessage(WM_TEST_REGISTERED, 21));
    EXPECT_EQ(0, wnd.SendMessage(WM_TEST_OTHER_REGISTERED, 21)); // not in the map: default
}

namespace {

// Every cracked entry compiles against CWnd's default handlers and passes the message on.
class CDefaultsWnd : public CWnd {
    DECLARE_MESSAGE_MAP()
};

// No handler is declared in the class, so each entry binds to the member inherited from CWnd. A
// handler that is missing there fails the build, not a run.
BEGIN_MESSAGE_MAP(CDefaultsWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_RBUTTONDBLCLK()
    ON_WM_MOUSEHOVER()
    ON_WM_MOUSELEAVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_SIZING()
    ON_WM_SHOWWINDOW()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SYSKEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_WM_SYSCOMMAND()
    ON_WM_GETMINMAXINFO()
    ON_WM_QUERYDRAGICON()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ACTIVATE()
    ON_WM_ACTIVATEAPP()
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_NCCALCSIZE()
    ON_WM_CONTEXTMENU()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_INITMENUPOPUP()
    ON_WM_COPYDATA()
    ON_WM_DROPFILES()
    ON_WM_ENABLE()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

} // namespace

TEST(WndMessageMap, DefaultHandlersBehaveAsTheDefaultProcedure)
{
    CDefaultsWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "默认", WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr));
    CRect r;
    wnd.GetWindowRect(&r);
    // WM_NCHITTEST takes screen coordinates, which GetWindowRect supplies. The window has a
    // caption and a frame, so the test picks the centre, which lies in the client area.
    EXPECT_EQ(HTCLIENT, wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y)));
    CString title;
    wnd.GetWindowText(title);
    EXPECT_STREQ("默认", title);
    wnd.MoveWindow(20, 30, 220, 160);
    wnd.GetWindowRect(&r);
    // MoveWindow takes a width and a height, the rectangle holds right and bottom edges: 20 + 220
    // = 240 and 30 + 160 = 190.
    EXPECT_EQ(CRect(20, 30, 240, 190), r);
    // SendMessage returns after the window is gone, so m_hWnd is already cleared on the next line,
    // while the C++ object lives on until the test ends.
    wnd.SendMessage(WM_CLOSE); // the default closing destroys the window
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

TEST(WndSafeHandles, FreeHelpersAnswerNullForANullPointerAndTheHandleOtherwise)
{
    EXPECT_EQ(nullptr, ZySafeHwnd(nullptr));
    EXPECT_EQ(nullptr, ZySafeHdc(nullptr));
    EXPECT_EQ(nullptr, ZySafeHmenu(nullptr));
    // A bare nullptr would fit both pointer types, so the cast names the one meant.
    EXPECT_EQ(nullptr, ZySafeHandle(static_cast<const CGdiObject*>(nullptr)));
    EXPECT_EQ(nullptr, ZySafeHandle(static_cast<const CImageList*>(nullptr)));

    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, ZySafeHwnd(&wnd));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_EQ(menu.m_hMenu, ZySafeHmenu(&menu));
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    EXPECT_EQ(pen.m_hObject, ZySafeHandle(&pen));
    wnd.DestroyWindow();
}

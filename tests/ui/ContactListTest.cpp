// The grouped contact list: row height, layout and hit rectangles, collapsing and scrolling,
// the drag, hover and delayed leave, blinking, painting, and reloads under the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ContactListWnd.h"
#include "FakeClock.h"
#include "SkinFixtures.h"
#include "SkinPath.h"

namespace {

constexpr COLORREF kIconColour = RGB(220, 30, 30);
constexpr COLORREF kArrowColour = RGB(58, 128, 214); // the generated Arrows.bmp
// The list's client size. The pixel positions expected further down depend on the width: the last
// icon slot ends at 238, two short of 240.
constexpr int kWidth = 240, kHeight = 240;

// The list with every notification written down as one line: "name arg arg ...".
class RecordingList : public CContactListWnd {
public:
    // Kept in the order of the calls until Take empties it.
    std::vector<std::string> events;
    // Run from inside the drop notification, which lets a test change the list while the list is
    // still handling the mouse button.
    std::function<void()> onDrop;

    using CContactListWnd::PaintContent;

    // Swapping hands over the lines and leaves the log empty, so each expectation sees just what
    // happened since the previous Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }

protected:
    // All arguments pass as int, so the BYTE blink value of an icon click is written as a number
    // and not as a character.
    void Record(const char* name, std::initializer_list<int> args)
    {
        std::ostringstream line;
        line << name;
        for (int a : args)
            line << ' ' << a;
        events.push_back(line.str());
    }
    void OnItemDblClk(int g, int i) override { Record("dblclk", {g, i}); }
    void OnIconClick(int g, int i, int slot, BYTE blink) override { Record("iconclick", {g, i, slot, blink}); }
    void OnItemRClick(int x, int y, int g, int i) override { Record("itemrclick", {x, y, g, i}); }
    void OnItemClick(int x, int y, int g, int i) override { Record("click", {x, y, g, i}); }
    void OnGroupRClick(int x, int y, int g, int i) override { Record("grouprclick", {x, y, g, i}); }
    void OnBlankRClick(int x, int y) override { Record("blankrclick", {x, y}); }
    void OnItemHover(int g, int i, int x, int y) override { Record("hover", {g, i, x, y}); }
    void OnItemLeave(int g, int i, int x, int y) override { Record("leave", {g, i, x, y}); }
    void OnListLeave() override { Record("listleave", {}); }
    void OnItemDrop(int g, int i, int target) override
    {
        // Recorded before the hook runs, so the line names the indices that were valid when the
        // drop arrived, whatever the hook does to the list.
        Record("drop", {g, i, target});
        if (onDrop)
            onDrop();
    }
};

// An image list of one solid image.
void FillImageList(CImageList& list, int w, int h, COLORREF colour)
{
    // The mask goes with the key colour passed to Add below, where magenta pixels would become
    // transparent. The solid colour used here has none.
    list.Create(w, h, ILC_COLOR24 | ILC_MASK, 1, 1);
    HDC screen = GetDC(nullptr);
    CBitmap bitmap;
    // Made compatible with the screen, because a bitmap made from a fresh memory device context
    // would be monochrome.
    bitmap.Attach(CreateCompatibleBitmap(screen, w, h));
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r = {0, 0, w, h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    // The bitmap has to be out of the device context before the image list can read it.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    list.Add(&bitmap, kMagenta);
}

// Writes a line in the same form as Record, so that expected and recorded events compare as
// strings: Text("leave", {0, 0, 5, 9}) gives "leave 0 0 5 9".
std::string Text(const char* name, std::initializer_list<int> args)
{
    std::ostringstream line;
    line << name;
    for (int a : args)
        line << ' ' << a;
    return line.str();
}

using Events = std::vector<std::string>;

// The lists' parent for the whole program, never shown: a shown window here could lie over the
// windows that other test programs read the pointer's window from.
CWnd& Host()
{
    // Created on first use and kept until the program ends, so the tests share one parent. As it
    // is hidden, the lists in it are not on screen either, and what they paint is checked on a
    // memory canvas.
    static CWnd* host = [] {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, nullptr, "contact list test host", WS_POPUP, 300, 700, 260, 260, nullptr, nullptr);
        return wnd;
    }();
    return *host;
}

class ContactListTest : public ::testing::Test {
protected:
    // The skin path is set before the list is created and restored in TearDown. The row height is
    // read last and is the unit for most of the positions in the tests.
    void SetUp() override
    {
        m_savedSkin = g_strSkinPath;
        g_strSkinPath = (ProgramFolder() + "skin\\").c_str();
        ASSERT_TRUE(m_list.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_host, 300));
        CImageList icons;
        FillImageList(icons, 12, 12, kIconColour);
        m_list.SetItemImageList(&icons);
        m_rh = m_list.GetRowHeight();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        m_list.DestroyWindow();
        g_strSkinPath = m_savedSkin;
    }

    // Three groups: 0 with Ann and Bob, 1 with Carl, 2 (the ungrouped contacts) with Dan and Eve.
    void FillThreeGroups()
    {
        // The number after the name is the group's own data, which GetItemData returns for item
        // -1. FALSE adds the group expanded. Items carry 101 to 105, so a mixed-up index shows in
        // the data.
        m_list.AddGroup("我的好友", 7, FALSE);
        m_list.AddGroup("同事", 8, FALSE);
        m_list.AddGroup("未分组联系人", 0, FALSE);
        m_list.AddItem(0, "Ann", -1, 101);
        m_list.AddItem(0, "Bob", -1, 102);
        m_list.AddItem(1, "Carl", -1, 103);
        m_list.AddItem(2, "Dan", -1, 104);
        m_list.AddItem(2, "Eve", -1, 105);
    }

    // Painting also matters for its effect on the list: it settles the layout and narrows each row
    // to its text. Tests therefore paint before asking for rectangles, and again after a change
    // that moves rows, even when they ignore the canvas.
    std::unique_ptr<MemoryCanvas> Paint()
    {
        CRect client;
        m_list.GetClientRect(&client);
        auto canvas = std::make_unique<MemoryCanvas>(client.Width(), client.Height(), RGB(1, 2, 3));
        m_list.PaintContent(CDC::FromHandle(canvas->Dc()));
        return canvas;
    }

    // A client point that the hit test maps onto the content point (x, y).
    CPoint Client(int x, int y) const { return CPoint(x, y - m_list.GetScrollOffset() - 4); }
    // Aims near the row's left end, where even a short name has text, and at half the row height.
    // The position is worked out from the current layout and scroll offset, so it goes stale once
    // rows move.
    CPoint OnItem(int g, int i) const
    {
        CRect r = m_list.GetItemRect(g, i);
        return Client(r.left + 2, r.top + m_rh / 2);
    }
    CPoint OnHeader(int g) const
    {
        CRect r = m_list.GetHeaderRect(g);
        return Client(r.left + 40, r.top + 5);
    }
    CPoint OnIcon(int g, int i, int slot) const
    {
        CRect r = m_list.GetIconRect(g, i, slot);
        return Client(r.left + 3, r.top + 3);
    }
    // Three filled groups end at 2 + 3 * 26 + 5 * 22 = 190 with a row height of 22, well above y =
    // 237. A test with more content could not use this point as blank space.
    CPoint Blank() const { return CPoint(100, kHeight - 3); }

    // Sent rather than posted, so the handler has finished and its notifications are recorded when
    // the call returns.
    void Mouse(UINT message, CPoint p, UINT flags = 0) { m_list.SendMessage(message, flags, MAKELPARAM(p.x, p.y)); }
    // Runs the timer's handler at once, so no test has to wait for real time to pass.
    void Timer(UINT_PTR id) { m_list.SendMessage(WM_TIMER, id); }

    CWnd& m_host = Host();
    RecordingList m_list;
    CString m_savedSkin;
    int m_rh = 0;
};

} // namespace

// --- Row height: the font the window reports, else the system font, measured on "Hello".

TEST_F(ContactListTest, ListCreatedFromCodeMeasuresTheSystemFont)
{
    EXPECT_EQ(16, TextExtent(m_list.m_hWnd, nullptr, "Hello").cy); // the device context's own font
    // The text height of 16 plus 6.
    EXPECT_EQ(22, m_rh);
}

TEST_F(ContactListTest, SubclassedControlMeasuresItsDialogFont)
{
    // The font is given to the control before the list takes the window over, so the list can find
    // it there. The control does not copy the font, which is why the window is destroyed while the
    // font object still lives.
    HWND control = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 100, 100, m_host.m_hWnd, nullptr, nullptr, nullptr);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体"); // 9 points at 96 dpi
    ::SendMessageA(control, WM_SETFONT, (WPARAM)(HFONT)font, FALSE);
    const SIZE size = TextExtent(control, font, "Hello");

    CContactListWnd list;
    // The window already exists, so no WM_CREATE reaches the list, and the row height has to be
    // found on this path as well.
    ASSERT_TRUE(list.SubclassWindow(control));
    EXPECT_EQ(size.cy + 6, list.GetRowHeight());
    // Shows that the dialog font was really used, as a fall back to the system font would give the
    // fixture's height.
    EXPECT_NE(m_rh, list.GetRowHeight());
    list.DestroyWindow();
}

// --- Layout: headers of row height + 4, rows indented 16, four 12-pixel icon slots 7 apart.

TEST_F(ContactListTest, LayoutPlacesHeadersRowsAndIconSlots)
{
    FillThreeGroups();
    // Slots 0 and 3 get image 0, while -1 leaves 1 and 2 empty. The four rectangles are expected
    // all the same, so a slot keeps its place without an icon.
    m_list.SetItemIcons(0, 1, 0, -1, -1, 0);
    Paint();
    const int h = m_rh + 4;
    EXPECT_EQ(CRect(2, 2, kWidth, 2 + h), m_list.GetHeaderRect(0));
    // With a row height of 22 a header is 26 high, which puts Bob at 2 + 26 + 22 = 50, below the
    // first header and Ann.
    const int bob = 2 + h + m_rh;
    const CRect bobRect = m_list.GetItemRect(0, 1);
    EXPECT_EQ(16, bobRect.left);
    EXPECT_EQ(bob, bobRect.top);
    EXPECT_EQ(bob + m_rh, bobRect.bottom);
    // The slots are laid out from the right: the last one starts at 240 - 2 - 12 = 226, and each
    // one before it 12 + 7 = 19 further left, down to 169.
    EXPECT_EQ(CRect(226, bob, 238, bob + m_rh), m_list.GetIconRect(0, 1, 3));
    EXPECT_EQ(CRect(207, bob, 219, bob + m_rh), m_list.GetIconRect(0, 1, 2));
    EXPECT_EQ(CRect(188, bob, 200, bob + m_rh), m_list.GetIconRect(0, 1, 1));
    EXPECT_EQ(CRect(169, bob, 181, bob + m_rh), m_list.GetIconRect(0, 1, 0));
    EXPECT_EQ(CRect(2, bob + m_rh, kWidth, bob + m_rh + h), m_list.GetHeaderRect(1));
    // Above Eve lie three headers and four rows, so she starts at 2 + 78 + 88 = 168.
    EXPECT_EQ(2 + 3 * h + 4 * m_rh, m_list.GetItemRect(2, 1).top);

    // Painting narrows the row (laid out to 162) to the end of its text.
    EXPECT_GT(bobRect.right, 18);
    EXPECT_LT(bobRect.right, 60);
}

TEST_F(ContactListTest, HitTestFindsHeadersRowsAndIconsFourPixelsLower)
{
    FillThreeGroups();
    m_list.SetGroupMode(1);
    // Before the first paint the rows reach the icon slots; painting narrows them.
    m_list.AddGroup("空组", 9, TRUE);
    // Zed goes into a collapsed group, so he takes no room and just the group's header can be hit.
    m_list.AddItem(3, "Zed", -1, 0);
    Paint();
    const CRect ann = m_list.GetItemRect(0, 0);
    const CRect bob = m_list.GetItemRect(0, 1);
    // The hit test adds 4 to y. With Bob's top at 50, y = 46 becomes 50 and is Bob, while y = 45
    // becomes 49 and is still Ann. Empty braces expect a miss.
    struct Case {
        const char* what;
        CPoint point;
        ContactListHit expected;
    } cases[] = {
        {"header of group 1", OnHeader(1), {1, -1, -1}},
        {"Ann", OnItem(0, 0), {0, 0, -1}},
        {"four pixels above Bob's top is Bob", CPoint(bob.left + 2, bob.top - 4), {0, 1, -1}},
        {"five pixels above Bob's top is Ann", CPoint(bob.left + 2, bob.top - 5), {0, 0, -1}},
        {"the end of Ann's text", CPoint(ann.right - 1, ann.top), {0, 0, -1}},
        {"past Ann's text", CPoint(ann.right + 2, ann.top), {}},
        {"an empty slot", OnIcon(0, 1, 2), {0, 1, 2}},
        {"slot 3 of Eve", OnIcon(2, 1, 3), {2, 1, 3}},
        {"collapsed group's header", OnHeader(3), {3, -1, -1}},
        {"below everything", Blank(), {}},
    };
    for (const Case& c : cases) {
        ContactListHit hit = m_list.HitTest(c.point);
        EXPECT_EQ(c.expected.group, hit.group) << c.what;
        EXPECT_EQ(c.expected.item, hit.item) << c.what;
        EXPECT_EQ(c.expected.slot, hit.slot) << c.what;
    }

    // In list mode there are no headers: the rows of expanded groups follow each other.
    m_list.SetGroupMode(0);
    Paint();
    EXPECT_TRUE(m_list.GetHeaderRect(1).IsRectEmpty());
    EXPECT_EQ(2, m_list.GetItemRect(0, 0).top);
    // Without headers Carl follows directly on Ann and Bob, at 2 + 2 * 22 = 46.
    EXPECT_EQ(2 + 2 * m_rh, m_list.GetItemRect(1, 0).top);
    EXPECT_EQ(1, m_list.HitTest(Client(20, 2 + 2 * m_rh + 5)).group);
    EXPECT_EQ(-1, m_list.HitTest(Client(20, 2 + 5 * m_rh + 5)).group); // Zed's group is collapsed
}

// --- Collapsing and scrolling by rows.

TEST_F(ContactListTest, HeaderClickCollapsesAndScrollsUpClickingAgainExpandsWithoutScrolling)
{
    m_list.AddGroup("A", 1, FALSE);
    m_list.AddGroup("B", 2, FALSE);
    m_list.AddGroup("C", 3, FALSE);
    for (int i = 0; i < 10; ++i)
        m_list.AddItem(0, "a", -1, 0);
    for (int i = 0; i < 3; ++i)
        m_list.AddItem(1, "b", -1, 0);
    for (int i = 0; i < 20; ++i)
        m_list.AddItem(2, "c", -1, 0);
    Paint();
    // With a row height of 22 this is 3 * 26 + 33 * 22 = 804, far more than the 240 of the client,
    // so there is room to scroll.
    EXPECT_EQ(3 * (m_rh + 4) + 33 * m_rh, m_list.GetContentHeight());
    for (int i = 0; i < 8; ++i)
        m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(8 * m_rh, m_list.GetScrollOffset());
    // Painting on its own must not move an offset that is in range.
    Paint();
    EXPECT_EQ(8 * m_rh, m_list.GetScrollOffset());

    Mouse(WM_LBUTTONUP, OnHeader(1));
    EXPECT_TRUE(m_list.IsGroupCollapsed(1));
    Paint();
    // Group B hides its three rows, and the offset goes back by as many: from 8 rows to 5, or from
    // 176 to 110 pixels.
    EXPECT_EQ(5 * m_rh, m_list.GetScrollOffset());

    // OnHeader is worked out again here, because the offset changed and the header now lies
    // elsewhere in the client area.
    Mouse(WM_LBUTTONUP, OnHeader(1));
    EXPECT_FALSE(m_list.IsGroupCollapsed(1));
    Paint();
    EXPECT_EQ(5 * m_rh, m_list.GetScrollOffset());

    // The wheel scrolls one row; at the top nothing moves further.
    m_list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(4 * m_rh, m_list.GetScrollOffset());
    // Four steps are enough to reach the top. The other six must leave the offset at zero instead
    // of taking it below.
    for (int i = 0; i < 10; ++i)
        m_list.SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(0, m_list.GetScrollOffset());
}

TEST_F(ContactListTest, ContentExactlyAsHighAsTheClientHidesTheScrollBar)
{
    m_list.AddGroup("A", 1, FALSE);
    m_list.AddItem(0, "a", -1, 0);
    m_list.AddItem(0, "b", -1, 0);
    // One header and two rows, 26 + 44 = 70 with a row height of 22, so nothing is left to scroll.
    m_list.MoveWindow(0, 0, kWidth, (m_rh + 4) + 2 * m_rh);
    // Sent before the list has been painted at its new height. Whatever the step does, the offset
    // must be zero after the paint.
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    Paint();
    EXPECT_EQ(0, m_list.GetScrollOffset());
    EXPECT_EQ(0u, m_list.GetStyle() & WS_VSCROLL);
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(0, m_list.GetScrollOffset());

    // A third row makes the content 92 high in a client of 70, which leaves exactly one row to
    // scroll.
    m_list.AddItem(0, "c", -1, 0);
    Paint();
    EXPECT_NE(0u, m_list.GetStyle() & WS_VSCROLL);
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(m_rh, m_list.GetScrollOffset());
    m_list.SendMessage(WM_VSCROLL, SB_LINEDOWN); // the last row is in view
    EXPECT_EQ(m_rh, m_list.GetScrollOffset());
}

// --- Clicks and their notifications.

TEST_F(ContactListTest, ClicksNotifyByWhatLiesUnderThePointer)
{
    FillThreeGroups();
    // Makes slot 1 of Dan blink, which is where the last 1 in the expected icon click comes from.
    m_list.StartBlink(2, 0, 1);
    Paint();
    // The points are taken once for the whole table. That holds because no case releases the left
    // button over the header, which would collapse group 1 and move what lies below.
    const CPoint header = OnHeader(1), carl = OnItem(1, 0), icon = OnIcon(2, 0, 1), blank = Blank();
    struct Case {
        UINT message;
        CPoint at;
        Events expected;
    } cases[] = {
        {WM_LBUTTONDOWN, header, {Text("click", {header.x, header.y, 1, -1})}},
        {WM_LBUTTONDOWN, icon, {Text("click", {icon.x, icon.y, 2, 0})}},
        {WM_LBUTTONDOWN, carl, {}},
        {WM_LBUTTONUP, icon, {Text("iconclick", {2, 0, 1, 1})}},
        {WM_LBUTTONUP, carl, {}},
        {WM_LBUTTONUP, blank, {}},
        {WM_LBUTTONDBLCLK, carl, {Text("dblclk", {1, 0})}},
        {WM_LBUTTONDBLCLK, icon, {}},
        {WM_RBUTTONUP, header, {Text("grouprclick", {header.x, header.y, 1, -1})}},
        {WM_RBUTTONUP, carl, {Text("itemrclick", {carl.x, carl.y, 1, 0})}},
        {WM_RBUTTONUP, icon, {Text("itemrclick", {icon.x, icon.y, 2, 0})}},
        {WM_RBUTTONUP, blank, {Text("blankrclick", {blank.x, blank.y})}},
    };
    // The cases run on the same list. A left press on a row takes the mouse, so the capture is
    // dropped after each case and cannot affect the next.
    for (const Case& c : cases) {
        Mouse(c.message, c.at);
        EXPECT_EQ(c.expected, m_list.Take()) << c.message << " at " << c.at.x << "," << c.at.y;
        ::ReleaseCapture();
    }
    // A right click selects the item under it; one on blank space selects nothing.
    Mouse(WM_RBUTTONUP, carl);
    int g, i;
    m_list.GetSelection(g, i);
    EXPECT_EQ(1, g);
    EXPECT_EQ(0, i);
    Mouse(WM_RBUTTONUP, blank);
    m_list.GetSelection(g, i);
    EXPECT_EQ(-1, g);
}

// --- Dragging an item onto another group's header.

TEST_F(ContactListTest, QuickPressAndReleaseOnlySelects)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_LBUTTONDOWN, OnItem(0, 1), MK_LBUTTON);
    // Pressing on a row already takes the capture, before it is known whether a drag will follow.
    EXPECT_EQ(m_list.m_hWnd, GetCapture());
    Mouse(WM_LBUTTONUP, OnItem(0, 1));
    // The drag timer has not fired, so the release is neither a drop nor a click worth reporting.
    EXPECT_EQ(Events{}, m_list.Take());
    EXPECT_NE(m_list.m_hWnd, GetCapture());
    int g, i;
    m_list.GetSelection(g, i);
    EXPECT_EQ(0, g);
    EXPECT_EQ(1, i);
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(m_list.IsGroupCollapsed(k));
}

TEST_F(ContactListTest, DragCollapsesAllAndDropsOnAnotherGroupsHeader)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_LBUTTONDOWN, OnItem(0, 1), MK_LBUTTON);
    Timer(CContactListWnd::TIMER_DRAG); // 500 ms later, the button still down
    EXPECT_TRUE(m_list.IsDragging());
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(m_list.IsGroupCollapsed(k));
    // Collapsing moves the headers up, group 1's from 72 to 28 with a row height of 22. Without
    // this paint OnHeader would aim at the old places.
    Paint();
    Mouse(WM_MOUSEMOVE, OnHeader(1), MK_LBUTTON);
    EXPECT_TRUE(m_list.IsGroupCollapsed(1)); // dragging only shows the drag cursor
    // Loading the same cursor resource again returns the same shared handle, so it can be compared
    // with the current cursor. The resource has to be linked into the test program.
    HCURSOR drag = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_CONTACT_DRAG));
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(drag, GetCursor());

    Mouse(WM_LBUTTONUP, OnHeader(2));
    // Group 0, item 1, dropped on group 2. The drag itself causes no other notification.
    EXPECT_EQ(Events{"drop 0 1 2"}, m_list.Take());
    EXPECT_FALSE(m_list.IsGroupCollapsed(2)); // the target ends expanded
    EXPECT_TRUE(m_list.IsGroupCollapsed(0));
    EXPECT_FALSE(m_list.IsDragging());
    EXPECT_NE(m_list.m_hWnd, GetCapture());
}

TEST_F(ContactListTest, DropOnItsOwnGroupOnlyExpandsThatGroup)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_LBUTTONDOWN, OnItem(0, 1), MK_LBUTTON);
    Timer(CContactListWnd::TIMER_DRAG);
    Paint();
    // The item came from group 0, so nothing changes hands. Group 1 shows that ending a drag does
    // not open the groups that its start collapsed.
    Mouse(WM_LBUTTONUP, OnHeader(0));
    EXPECT_EQ(Events{}, m_list.Take());
    EXPECT_FALSE(m_list.IsGroupCollapsed(0));
    EXPECT_TRUE(m_list.IsGroupCollapsed(1));
}

TEST_F(ContactListTest, ReloadDuringADragCancelsIt)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_LBUTTONDOWN, OnItem(0, 1), MK_LBUTTON);
    Timer(CContactListWnd::TIMER_DRAG);

    // The address book changed: the tree reloads everything while the button is still down.
    m_list.Clear(TRUE);
    // Clear(TRUE) removed the groups too, so these get the same indices as before. A drag that
    // survived would still find an item 1 in group 0 and go unnoticed as stale.
    FillThreeGroups();
    EXPECT_FALSE(m_list.IsDragging());
    EXPECT_NE(m_list.m_hWnd, GetCapture());
    int g, i;
    m_list.GetSelection(g, i);
    EXPECT_EQ(-1, g);

    Paint();
    Mouse(WM_MOUSEMOVE, OnHeader(2), MK_LBUTTON);
    EXPECT_FALSE(m_list.IsGroupCollapsed(0)); // no longer dragging: nothing collapses
    Mouse(WM_LBUTTONUP, OnHeader(2));
    EXPECT_EQ(Events{}, m_list.Take()); // no contact lands on the reloaded list's group
}

TEST_F(ContactListTest, LostCaptureEndsTheDrag)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_LBUTTONDOWN, OnItem(0, 1), MK_LBUTTON);
    Timer(CContactListWnd::TIMER_DRAG);
    ASSERT_TRUE(m_list.IsDragging());
    ::SetCapture(m_host.m_hWnd); // a message box takes the mouse; the button goes up there
    // Windows tells the old owner about the loss during SetCapture itself, so the drag must be
    // over by the time that call returns.
    EXPECT_FALSE(m_list.IsDragging());
    ::ReleaseCapture();

    Paint();
    Mouse(WM_LBUTTONDOWN, OnHeader(1), MK_LBUTTON); // a later click on a header
    Mouse(WM_LBUTTONUP, OnHeader(2));
    // rfind with position 0 tests the beginning of the line: it returns 0 for an event that starts
    // with "drop" and npos otherwise. Other events are allowed.
    for (const std::string& e : m_list.Take())
        EXPECT_NE(0u, e.rfind("drop", 0)) << e;
}

TEST_F(ContactListTest, ReloadInsideTheDropNotificationIsSafe)
{
    FillThreeGroups();
    Paint();
    // This runs while the list is still handling the button release, so the indices that handler
    // holds refer to groups that no longer exist.
    m_list.onDrop = [this] {
        m_list.Clear(TRUE);
        m_list.AddGroup("我的好友", 7, TRUE);
    };
    Mouse(WM_LBUTTONDOWN, OnItem(0, 0), MK_LBUTTON);
    Timer(CContactListWnd::TIMER_DRAG);
    Paint();
    Mouse(WM_LBUTTONUP, OnHeader(2)); // group 2 is gone by the time the drop returns
    EXPECT_EQ(Events{"drop 0 0 2"}, m_list.Take());
    EXPECT_EQ(1, m_list.GetGroupCount());
    // The new group was added collapsed and must stay so. Expanding it would mean that the
    // finished drop had used an old index on the new content.
    EXPECT_TRUE(m_list.IsGroupCollapsed(0));
    EXPECT_FALSE(m_list.IsDragging());
}

// --- Hover and leave, with the delayed leave on the injected clock.

TEST_F(ContactListTest, LeaveIsImmediateBetweenRowsAndTwoSecondsLateTowardsBlankSpace)
{
    FakeClock clock;
    FillThreeGroups();
    Paint();
    const CPoint ann = OnItem(0, 0), carl = OnItem(1, 0);
    const CRect carlRect = m_list.GetItemRect(1, 0);

    Mouse(WM_MOUSEMOVE, ann); // no row was hovered yet
    EXPECT_EQ(Events{Text("leave", {-1, -1, ann.x, ann.y})}, m_list.Take());
    // Windows would send this message after the pointer had rested for a while. Sending it by hand
    // makes the row the hovered one at once.
    Mouse(WM_MOUSEHOVER, ann);
    const CRect annRect = m_list.GetItemRect(0, 0);
    // A hover reports the corner of the row, while the leave before it reported the pointer's
    // position.
    EXPECT_EQ(Events{Text("hover", {0, 0, annRect.left, annRect.top})}, m_list.Take());
    Mouse(WM_MOUSEMOVE, ann);
    EXPECT_EQ(Events{}, m_list.Take());

    Mouse(WM_MOUSEMOVE, carl);
    EXPECT_EQ(Events{Text("leave", {0, 0, carl.x, carl.y})}, m_list.Take());
    Mouse(WM_MOUSEHOVER, carl);
    // Drops Carl's hover event, so that the next check sees nothing but the leave.
    m_list.Take();

    Mouse(WM_MOUSEMOVE, Blank());
    EXPECT_TRUE(m_list.IsLeavePending());
    // The timer fires at 0, 1000 and 2000 ms on the fake clock. The first two ticks must stay
    // silent, and the third ends the wait.
    Timer(CContactListWnd::TIMER_LEAVE);
    clock.Advance(1000);
    Timer(CContactListWnd::TIMER_LEAVE);
    EXPECT_EQ(Events{}, m_list.Take());
    clock.Advance(1000);
    Timer(CContactListWnd::TIMER_LEAVE);
    // The late leave names the row that was left and gives that row's corner, as the pointer is no
    // longer over it.
    EXPECT_EQ(Events{Text("leave", {1, 0, carlRect.left, carlRect.top})}, m_list.Take());
    EXPECT_FALSE(m_list.IsLeavePending());

    m_list.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(Events{"listleave"}, m_list.Take());
}

TEST_F(ContactListTest, HoverOverAStatusIconSendsNoHover)
{
    FillThreeGroups();
    m_list.SetItemIcons(1, 0, 0, -1, -1, -1);
    Paint();
    Mouse(WM_MOUSEMOVE, OnIcon(1, 0, 0));
    // Throws away the leave that the first move onto a row reports, so that only the hover message
    // is judged.
    m_list.Take();
    Mouse(WM_MOUSEHOVER, OnIcon(1, 0, 0));
    EXPECT_EQ(Events{}, m_list.Take());
    Mouse(WM_MOUSEMOVE, OnItem(1, 0)); // the same row, now hovered: nothing more
    EXPECT_EQ(Events{}, m_list.Take());
}

TEST_F(ContactListTest, RemoveCancelsAPendingLeave)
{
    FakeClock clock;
    FillThreeGroups();
    Paint();
    Mouse(WM_MOUSEMOVE, OnItem(2, 1));
    Mouse(WM_MOUSEHOVER, OnItem(2, 1));
    Mouse(WM_MOUSEMOVE, Blank());
    ASSERT_TRUE(m_list.IsLeavePending());
    m_list.Take();

    // Removes the very row whose leave is waiting. Reported later, it would name an item that is
    // gone.
    m_list.Remove(2, 1);
    EXPECT_FALSE(m_list.IsLeavePending());
    // More than the two seconds of the delay, so a leave that was still waiting would come out on
    // this tick.
    clock.Advance(3000);
    Timer(CContactListWnd::TIMER_LEAVE);
    EXPECT_EQ(Events{}, m_list.Take());
    EXPECT_EQ(1, m_list.GetItemCount(2));
}

// --- Blinking: every 200 ms tick moves the phase 1, 2, 2, 1, 0, 0; phase 0 hides the icon.

TEST_F(ContactListTest, BlinkingIconIsHiddenInTwoOfEverySixTicks)
{
    FillThreeGroups();
    m_list.SetItemIcons(1, 0, 0, -1, -1, -1);
    m_list.StartBlink(1, 0, 0);
    std::vector<int> phases;
    std::vector<bool> shown;
    for (int tick = 0; tick < 12; ++tick) {
        // One tick per turn, followed by reading the phase and painting, so both lists describe
        // the same moment.
        Timer(CContactListWnd::TIMER_BLINK);
        phases.push_back(m_list.GetBlinkPhase(1, 0));
        auto canvas = Paint();
        CRect slot = m_list.GetIconRect(1, 0, 0);
        // Samples inside the icon and not at its rim. With the icon hidden, the pixel shows the
        // background.
        shown.push_back(canvas->At(slot.left + 5, slot.top + 5) == kIconColour);
    }
    EXPECT_EQ((std::vector<int>{1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0}), phases);
    EXPECT_EQ((std::vector<bool>{true, true, true, true, false, false, true, true, true, true, false, false}), shown);

    // Two blinking slots step twice per tick; a stopped slot shows again.
    m_list.StartBlink(1, 0, 3);
    // The twelve ticks ended a full cycle, so the two steps of this tick pass 1 and land on 2.
    Timer(CContactListWnd::TIMER_BLINK);
    EXPECT_EQ(2, m_list.GetBlinkPhase(1, 0));
    m_list.StopBlink(1, 0, 0);
    m_list.StopBlink(1, 0, 3);
    m_list.StartBlink(1, 0, 2); // phase back to 0, but slot 0 no longer blinks
    auto canvas = Paint();
    CRect slot = m_list.GetIconRect(1, 0, 0);
    EXPECT_EQ(kIconColour, canvas->At(slot.left + 5, slot.top + 5));
}

// --- Painting: selection, header arrows and caption colours.

TEST_F(ContactListTest, PaintShowsSelectionArrowsAndTheHotCaption)
{
    FillThreeGroups();
    Paint();
    Mouse(WM_RBUTTONUP, OnItem(0, 1)); // selects Bob
    Mouse(WM_LBUTTONUP, OnHeader(1)); // collapses group 1
    // Collapsing group 1 moves group 2's header up, so the layout has to be settled before the
    // mouse is sent there.
    Paint();
    Mouse(WM_MOUSEMOVE, OnHeader(2)); // the mouse over group 2's header
    auto canvas = Paint();

    const CRect bob = m_list.GetItemRect(0, 1);
    // The stored rectangle was narrowed to Bob's name, but the selection covers the row as first
    // laid out, from the indent at 16 to 162, which is 7 short of icon slot 0 at 169.
    const CRect laidOut(16, bob.top, 162, bob.bottom);
    EXPECT_EQ(CContactListWnd::SELECTION_EDGE_COLOR, canvas->At(laidOut.left - 1, laidOut.top + 5));
    EXPECT_EQ(CContactListWnd::SELECTION_EDGE_COLOR, canvas->At(100, laidOut.top));
    EXPECT_EQ(CContactListWnd::SELECTION_EDGE_COLOR, canvas->At(100, laidOut.bottom - 5));
    EXPECT_EQ(CContactListWnd::SELECTION_FILL_COLOR, canvas->At(laidOut.right - 3, laidOut.top + 2));
    EXPECT_EQ(RGB(255, 255, 255), canvas->At(100, laidOut.bottom - 3)); // the fill stops 4 above the bottom

    auto arrowAt = [&](int g) {
        CRect h = m_list.GetHeaderRect(g);
        return CPoint(h.left + 2, (m_rh - 11) / 2 + h.top - 1);
    };
    // Group 0 is expanded and group 1 collapsed. The offsets (1, 3) and (3, 1) used below mirror
    // each other across the diagonal, so each arrow covers one of them and leaves the other free.
    const CPoint open = arrowAt(0), shut = arrowAt(1);
    EXPECT_EQ(kArrowColour, canvas->At(open.x + 1, open.y + 3)); // pointing down
    EXPECT_NE(kArrowColour, canvas->At(open.x + 3, open.y + 1));
    EXPECT_EQ(kArrowColour, canvas->At(shut.x + 3, shut.y + 1)); // pointing right
    EXPECT_NE(kArrowColour, canvas->At(shut.x + 1, shut.y + 3));

    // Searches the header from 15 pixels in, to the right of the arrow. One pixel of the exact
    // colour is enough, so the check does not depend on the shapes of the letters.
    auto captionHas = [&](int g, COLORREF colour) {
        CRect h = m_list.GetHeaderRect(g);
        for (int y = h.top; y < h.bottom; ++y)
            for (int x = h.left + 15; x < h.right; ++x)
                if (canvas->At(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(captionHas(0, CContactListWnd::GROUP_TEXT_COLOR));
    EXPECT_FALSE(captionHas(0, CContactListWnd::GROUP_HOT_TEXT_COLOR));
    EXPECT_TRUE(captionHas(2, CContactListWnd::GROUP_HOT_TEXT_COLOR));
    EXPECT_EQ(CString("未分组联系人"), m_list.GetGroupText(2));
}

// --- Indices that a reload made stale reach nothing.

TEST_F(ContactListTest, UnknownIndicesReadNothingAndChangeNothing)
{
    // Valid are groups 0 to 2, with two, one and two items. The calls below miss in the group, the
    // item or the slot, both just past the end and further away.
    FillThreeGroups();
    m_list.SetItem(5, 0, "x", -1, 1);
    m_list.SetItem(0, 9, "x", -1, 1);
    m_list.SetItemIcons(-1, 0, 1, 1, 1, 1);
    // The slots run from 0 to 3, so 4 is the first one that does not exist.
    m_list.StartBlink(0, 0, 4);
    m_list.StartBlink(0, 7, 0);
    m_list.Remove(9, -1);
    m_list.Remove(0, 9);
    EXPECT_EQ(-1, m_list.AddItem(3, "x", -1, 0));
    // Item -1 asks for the group's own data, so {1, -1} gives 8. A miss gives 0, the same as the
    // real data of group 2, so the result alone does not tell the two apart.
    struct Case {
        int group, item;
        DWORD data;
    } cases[] = {{0, 1, 102}, {1, -1, 8}, {2, -1, 0}, {3, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {3, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.data, m_list.GetItemData(c.group, c.item)) << c.group << "," << c.item;
    EXPECT_EQ(0, m_list.GetItemCount(-1));
    EXPECT_EQ(0, m_list.GetItemCount(3));
    EXPECT_EQ(CString(), m_list.GetGroupText(3));
    // The counts are as they were after filling, so none of the calls above added or removed
    // anything.
    EXPECT_EQ(2, m_list.GetItemCount(0));
    EXPECT_EQ(3, m_list.GetGroupCount());

    // The groups behind the removed one move up, which is why the ungrouped contacts are found at
    // index 1 afterwards.
    m_list.Remove(1, -1); // a whole group with its items
    EXPECT_EQ(2, m_list.GetGroupCount());
    EXPECT_EQ(CString("未分组联系人"), m_list.GetGroupText(1));
    // FALSE empties the groups but keeps them, whereas TRUE, as used in the reload tests, removes
    // them as well.
    m_list.Clear(FALSE);
    EXPECT_EQ(2, m_list.GetGroupCount());
    EXPECT_EQ(0, m_list.GetItemCount(0));
}

// The settings window's framework: the page list's rows and clicks, pages created when first
// shown, the caption, and the keys of pages and container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageWindow.h"
#include "PrefsDialog.h"
#include "resource.h"

namespace {

// MFC expects one application object to exist before windows are created, and a namespace-scope
// object is built before the tests start.
CWinApp g_testApp("ZY");

// A container that records OK and Cancel instead of ending.
class RecordingPrefs : public CPrefsDialog {
public:
    // The calls in order of arrival. They are not reset between checks, so later checks compare
    // the whole sequence.
    std::vector<std::string> calls;
    void OnOK() override { calls.push_back("ok"); }
    void OnCancel() override { calls.push_back("cancel"); }
};

// Groups "a" (pages 0 and 1), "b" (page 2) and "c" (none).
class PrefsFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned index is what AddPage takes as its last argument, so these checks also
        // guard the assignment of pages to groups below.
        EXPECT_EQ(0, prefs.AddGroup("a"));
        EXPECT_EQ(1, prefs.AddGroup("b"));
        EXPECT_EQ(2, prefs.AddGroup("c"));
        prefs.AddPage(pages[0], "  one", "one.bmp", 0);
        prefs.AddPage(pages[1], "  two", "two.bmp", 0);
        prefs.AddPage(pages[2], "  three", "", 1);
        // Groups and pages are added before the window is created, and the tests then find page 0
        // already shown.
        ASSERT_TRUE(prefs.Create(IDD_PREFS, nullptr));
        prefs.ShowWindow(SW_SHOW);
    }
    void TearDown() override { prefs.DestroyWindow(); }

    CPrefsPageList& List() { return prefs.PageList(); }
    CRect Client()
    {
        CRect client;
        List().GetClientRect(&client);
        return client;
    }
    void Click(CPoint point)
    {
        List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        List().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        // Gives messages that the click may have posted time to run before the test looks at the
        // result.
        PumpMessagesFor(20);
    }
    // The middle of item index's row.
    CPoint ItemPoint(int index) { return List().Item(index).rect.CenterPoint(); }
    CString CaptionText()
    {
        CString text;
        prefs.Caption().GetWindowText(text);
        return text;
    }

    // Declared before prefs, so they are destroyed after it: the container was given these pages
    // and must not outlive them.
    CSAPrefsSubDlg pages[3] = {CSAPrefsSubDlg(IDD_PERSONAL_ACCOUNT), CSAPrefsSubDlg(IDD_PERSONAL_ACCOUNT),
                               CSAPrefsSubDlg(IDD_PERSONAL_ACCOUNT)};
    RecordingPrefs prefs;
};

} // namespace

TEST_F(PrefsFrameworkTest, RowsAreTwentyOnePixelsWithAGapAfterAnOpenGroupWithItems)
{
    const CRect c = Client();
    // Open: header a at 0, its items at 21 and 42, which end at 63. The gap of 10 puts header b at
    // 73, its item at 94 and, after 115 plus 10, header c at 125. Folded: header a ends at 21 and
    // header b follows with no gap, its item is at 42 and header c at 63 plus 10, which is 73.
    struct Row {
        bool collapseFirst;
        int headers[3];   // tops of the three headers
        int items[3];     // tops of the three items (-1: not laid out again)
    } rows[] = {
        {false, {0, 21 + 42 + 10, 73 + 21 + 21 + 10}, {21, 42, 94}},
        // Folded: its items are skipped, the next group moves up.
        {true, {0, 21, 21 + 21 + 21 + 10}, {-1, -1, 42}},
    };
    for (const Row& row : rows) {
        // Uses the header rectangle laid out for the row before, so the unfolded row has to come
        // first.
        if (row.collapseFirst)
            Click(List().Group(0).header.CenterPoint());
        List().Layout(c);
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(CRect(c.left + 1, row.headers[g], c.right - 1, row.headers[g] + 21), List().Group(g).header) << g;
        for (int i = 0; i < 3; ++i) {
            if (row.items[i] >= 0) {
                EXPECT_EQ(CRect(c.left + 2, row.items[i], c.right - 2, row.items[i] + 21), List().Item(i).rect) << i;
            }
        }
    }
    EXPECT_EQ(1, List().Group(0).collapsed);
}

TEST_F(PrefsFrameworkTest, ClicksShowTheItemsPageAndHeadersOnlyFold)
{
    // Places the rows, so that the points taken from their rectangles hit them.
    List().Layout(Client());
    EXPECT_EQ(0, prefs.GetCurrentPage());
    EXPECT_EQ(nullptr, pages[1].m_hWnd); // created at its first show

    Click(ItemPoint(2));
    EXPECT_EQ(2, List().GetSelectedIndex());
    EXPECT_EQ(2, prefs.GetCurrentPage());
    // The page left behind is hidden, not destroyed.
    EXPECT_FALSE(pages[0].IsWindowVisible());
    EXPECT_TRUE(pages[2].IsWindowVisible());
    EXPECT_EQ(nullptr, pages[1].m_hWnd);
    EXPECT_EQ("  three", CaptionText());

    // The selected item again: the page stays as it is.
    pages[2].ShowWindow(SW_HIDE);
    // The page was hidden by hand as a probe: had this click shown the page again, it would be
    // visible now.
    Click(ItemPoint(2));
    EXPECT_FALSE(pages[2].IsWindowVisible());
    pages[2].ShowWindow(SW_SHOW);

    // A header folds its group, keeps the selection and the page; again unfolds.
    const CPoint header = List().Group(1).header.CenterPoint();
    // The same point serves both clicks, because folding a group moves the rows below its header
    // and not the header itself.
    Click(header);
    EXPECT_EQ(1, List().Group(1).collapsed);
    EXPECT_EQ(2, List().GetSelectedIndex());
    EXPECT_EQ(2, prefs.GetCurrentPage());
    Click(header);
    EXPECT_EQ(0, List().Group(1).collapsed);

    Click(ItemPoint(1));
    EXPECT_EQ(1, prefs.GetCurrentPage());
    EXPECT_TRUE(pages[1].IsWindowVisible());
    EXPECT_EQ("  two", CaptionText());
    EXPECT_EQ(CString("two.bmp"), prefs.Caption().GetBitmapPath());
    EXPECT_FALSE(List().Item(2).selected);
}

TEST_F(PrefsFrameworkTest, PagesLieInTheFrameAndABadIndexShowsNothing)
{
    CRect placed;
    pages[0].GetWindowRect(&placed);
    // GetWindowRect gives screen coordinates, while PageRect is in the container's client
    // coordinates.
    prefs.ScreenToClient(&placed);
    EXPECT_EQ(prefs.PageRect(), placed);
    EXPECT_EQ(pages[0].GetParent(), &prefs);

    // The first index on either side of the valid range 0 to 2. The current page must stay, and
    // the checks below see that no further page was created on the way.
    for (int bad : {-1, 3}) {
        EXPECT_FALSE(prefs.ShowPage(bad));
        EXPECT_EQ(0, prefs.GetCurrentPage());
    }
    EXPECT_EQ(nullptr, pages[1].m_hWnd);
    EXPECT_EQ(nullptr, pages[2].m_hWnd);
    // The message carries the page index in wParam and has the same effect as ShowPage.
    prefs.SendMessage(WM_PREFS_SHOW_PAGE, 2);
    EXPECT_EQ(2, prefs.GetCurrentPage());
}

TEST_F(PrefsFrameworkTest, HoverFollowsTheCursorAndClearsOnceItLeaves)
{
    List().Layout(Client());
    const CPoint over = ItemPoint(1);
    List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(1, List().Item(1).hover);
    EXPECT_EQ(0, List().Item(0).hover);
    const CPoint header = List().Group(0).header.CenterPoint();
    // Moving onto a header has to clear the item's mark as well as set its own, so that one row at
    // a time is highlighted.
    List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(header.x, header.y));
    EXPECT_EQ(1, List().Group(0).hover);
    EXPECT_EQ(0, List().Item(1).hover);

    List().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    // The mouse messages carried their own points, but the timer message carries none. So the real
    // cursor is placed 50 pixels beyond the lower right corner before the timer message is sent by
    // hand.
    CRect window;
    List().GetWindowRect(&window);
    ::SetCursorPos(window.right + 50, window.bottom + 50);
    List().SendMessage(WM_TIMER, CPrefsPageList::HOVER_TIMER);
    EXPECT_EQ(0, List().Item(1).hover);
    EXPECT_EQ(0, List().Group(0).hover);
}

TEST_F(PrefsFrameworkTest, EnterAndEscInPagesAndOnTheContainer)
{
    CWnd* single = CWnd::FromHandle(::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, 80, 20,
                                                      pages[0].m_hWnd, nullptr, nullptr, nullptr));
    // The class name is spelled differently from the one above. Windows ignores the case of class
    // names, so both are ordinary edits. ES_WANTRETURN makes this one keep Enter for itself.
    HWND multi = ::CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, 4, 30, 80, 40,
                                   pages[0].m_hWnd, nullptr, nullptr, nullptr);
    // Offers a key-down message to the PreTranslateMessage chain without posting it. A true result
    // means that the key was consumed there.
    auto Key = [](HWND target, WPARAM key) {
        ::SetFocus(target);
        MSG msg = {target, WM_KEYDOWN, key, 1, 0, {0, 0}};
        return ZyWalkPreTranslateTree(&msg);
    };

    // In the multi-line edit Enter becomes a line break and must not reach the container's OK.
    EXPECT_TRUE(Key(multi, VK_RETURN));
    char text[16] = "";
    ::GetWindowTextA(multi, text, sizeof(text));
    EXPECT_STREQ("\r\n", text);
    EXPECT_TRUE(prefs.calls.empty());

    // Esc inside a page is consumed without a Cancel, while Enter in a single-line edit does reach
    // OK. With the focus on the container's own button, Esc cancels.
    EXPECT_TRUE(Key(single->m_hWnd, VK_ESCAPE));
    EXPECT_TRUE(prefs.calls.empty());
    Key(single->m_hWnd, VK_RETURN);
    EXPECT_EQ(std::vector<std::string>{"ok"}, prefs.calls);

    Key(prefs.GetDlgItem(IDOK)->m_hWnd, VK_ESCAPE);
    EXPECT_EQ((std::vector<std::string>{"ok", "cancel"}), prefs.calls);
}

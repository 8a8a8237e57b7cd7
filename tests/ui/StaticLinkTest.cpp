// The link and hover statics: colours through the reflected colour message, hover by the
// 100 ms poll, and what a click opens and tells the parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StaticLink.h"
#include "StaticText.h"
#include "TestHost.h"
#include "TestResources.h"

namespace {

// Checks the link and hover statics as children of the shared host, with shell opens and beeps
// caught by hooks so that no program starts. Colours are read by sending the host the colour
// message it reflects to the child. Hovering begins with a hit test and ends when a timer message
// finds the pointer elsewhere, so the tests send or post these messages themselves instead of
// waiting. Clicks reach the host as posted messages and show up in its records only after a pump.
struct ShellCall {
    std::string verb, file;
    int show;
};

// Records the shell opens and answers with the given result.
class ShellRecorder {
public:
    // The result follows the ShellExecute rule: a value above 32 means success, so 42 stands for
    // an open that worked and SE_ERR_NOASSOC, which is 31, for one that failed.
    explicit ShellRecorder(INT_PTR result)
        : m_scope(ZyShellExecuteHook(), [this, result](HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, int show) {
              // A std::string must not be built from a null pointer, so a missing verb or file is
              // recorded as empty text.
              calls.push_back({verb ? verb : "", file ? file : "", show});
              return reinterpret_cast<HINSTANCE>(result);
          })
    {
    }
    std::vector<ShellCall> calls;

private:
    // Declared after calls, so it is built later and destroyed earlier: the lambda it holds writes
    // to calls through this, and the list exists for as long as the scope does.
    ZySeamScope<ZyShellExecuteSeam> m_scope;
};

class StaticTest : public ::testing::Test {
protected:
    // The text colour and brush the parent's reflected WM_CTLCOLORSTATIC leaves for child.
    COLORREF ReflectedColour(CWnd& child, HBRUSH* brush = nullptr)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        // A marker colour instead of the black of a new device context, so that a text colour
        // nobody set cannot pass for a chosen black.
        SetTextColor(dc, RGB(1, 2, 3));
        LRESULT answer = m_host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                            reinterpret_cast<LPARAM>(child.m_hWnd));
        // The answer to a colour message is the background brush, while the text colour is left
        // behind in the device context.
        if (brush)
            *brush = reinterpret_cast<HBRUSH>(answer);
        COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }

    // The poll timer fires with the pointer at (x, y) of the host's client area.
    void PollWithPointerAt(CWnd& child, int x, int y)
    {
        // WM_TIMER carries no position, so the real pointer has to be in place before the message
        // is handled. Posting the message spares the test the wait for the real timer.
        CPoint p = m_host.Screen(x, y);
        SetCursorPos(p.x, p.y);
        child.PostMessage(WM_TIMER, 1, 0);
        TestHost::Pump();
    }

    LRESULT HitTest(CWnd& child)
    {
        CRect r;
        child.GetWindowRect(&r);
        // The point is 2 pixels inside the window's corner, in screen coordinates as WM_NCHITTEST
        // wants them. The real pointer does not move.
        return child.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.top + 2));
    }

    TestHost& m_host = TestHost::Shared();
};

} // namespace

TEST_F(StaticTest, LinkOpensOnlyWebAndMailAddresses)
{
    struct Case { const char* text; bool opens; };
    // The scheme at the very start of the text decides, in any letter case: "http:" passes with
    // nothing after it, while a leading space or another scheme is refused.
    const Case cases[] = {
        {"http://www.example.com/", true}, {"HTTPS://example.com/a?b", true}, {"mailto:help@example.com", true},
        {"http:", true}, {"清除记录", false}, {"notepad", false}, {"C:\\Windows\\notepad.exe", false},
        {"file:///C:/boot.ini", false}, {"javascript:alert(1)", false}, {"", false}, {" http://x/", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.opens, CStaticLink::IsOpenableLink(c.text)) << c.text;
}

TEST_F(StaticTest, LinkColoursFollowHoverVisitAndLeave)
{
    ShellRecorder shell(42);
    CStaticLink link;
    ASSERT_TRUE(link.Create("http://www.example.com/", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &m_host, 2001));
    HBRUSH brush = nullptr;
    EXPECT_EQ(CStaticLink::COLOR_UNVISITED, ReflectedColour(link, &brush));
    EXPECT_EQ(GetStockObject(NULL_BRUSH), brush);

    // A plain static without SS_NOTIFY answers HTTRANSPARENT and the mouse messages go to its
    // parent; the link has to answer HTCLIENT to get clicks itself.
    EXPECT_EQ(HTCLIENT, HitTest(link));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(CStaticLink::COLOR_HOVER, ReflectedColour(link));

    PollWithPointerAt(link, 50, 20); // still on it
    EXPECT_TRUE(link.IsHovering());

    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ("open", shell.calls[0].verb);
    EXPECT_EQ("http://www.example.com/", shell.calls[0].file);
    EXPECT_EQ(SW_SHOWNORMAL, shell.calls[0].show);
    // No poll has run since the click, so the visited colour takes precedence over the hover
    // colour here.
    EXPECT_EQ(CStaticLink::COLOR_VISITED, ReflectedColour(link));

    PollWithPointerAt(link, 300, 200); // the mouse has left: blue again, even after the visit
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(CStaticLink::COLOR_UNVISITED, ReflectedColour(link));
}

TEST_F(StaticTest, LinkClickWithoutAddressBeepsAndStillTellsTheParent)
{
    ShellRecorder shell(42);
    int beeps = 0;
    ZySeamScope<ZyMessageBeepSeam> beepScope(ZyMessageBeepHook(), [&](UINT) {
        ++beeps;
        return TRUE;
    });
    CStaticLink link;
    ASSERT_TRUE(link.Create("清除记录", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &m_host, 2002));
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The host is told by a posted message, so its record stays empty until the pump.
    TestHost::Pump();
    EXPECT_TRUE(shell.calls.empty()); // no program is ever run by a bare name
    EXPECT_EQ(1, beeps);
    EXPECT_EQ(CStaticLink::COLOR_UNVISITED, ReflectedColour(link));
    // One click with wParam 0, although the link itself was pressed with MK_LBUTTON: the flags are
    // not passed on.
    EXPECT_EQ(std::vector<WPARAM>{0}, m_host.clicks);
}

TEST_F(StaticTest, FailedOpenKeepsTheLinkUnvisited)
{
    ShellRecorder shell(SE_ERR_NOASSOC);
    // The address given to the constructor is what gets opened; the window text set below is only
    // a caption.
    CStaticLink link("mailto:help@example.com");
    ASSERT_TRUE(link.Create("联系我们", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &m_host, 2003));
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    TestHost::Pump();
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ("mailto:help@example.com", shell.calls[0].file);
    EXPECT_EQ(CStaticLink::COLOR_UNVISITED, ReflectedColour(link));
    EXPECT_EQ(std::vector<WPARAM>{0}, m_host.clicks);
}

TEST_F(StaticTest, LinkTextComesFromTheStringOfItsIdBeforeItsWindowText)
{
    ShellRecorder shell(42);
    CStaticLink link;
    // The control's id is also the id of a string resource. The caption is no address, so the URL
    // recorded below can only come from that string.
    ASSERT_TRUE(link.Create("帮助", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &m_host, IDS_TEST_LINK));
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(1u, shell.calls.size());
    EXPECT_EQ(TEST_LINK_URL, shell.calls[0].file);
}

TEST_F(StaticTest, OnlyTextStylesGetTheLinkColours)
{
    CStaticLink link;
    ASSERT_TRUE(link.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, CRect(10, 10, 150, 30), &m_host, 2004));
    HBRUSH brush = nullptr;
    EXPECT_NE(CStaticLink::COLOR_UNVISITED, ReflectedColour(link, &brush)); // the parent's own colours
    EXPECT_NE(GetStockObject(NULL_BRUSH), brush);
}

TEST_F(StaticTest, HoverTextTurnsBlueAndUnderlinedThenGreyAgain)
{
    CStaticText text;
    ASSERT_TRUE(text.Create("手机", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 40, 150, 60), &m_host, 2005));
    EXPECT_EQ(CStaticText::COLOR_NORMAL, ReflectedColour(text));
    EXPECT_FALSE(text.IsUnderlined());

    // A hit test outside the client area (the frame) does not start hovering.
    CRect r;
    text.GetWindowRect(&r);
    // The answer is HTCLIENT here too, so only IsHovering tells this point from one inside.
    EXPECT_EQ(HTCLIENT, text.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left - 5, r.top)));
    EXPECT_FALSE(text.IsHovering());

    HitTest(text);
    EXPECT_TRUE(text.IsHovering());
    EXPECT_TRUE(text.IsUnderlined());
    EXPECT_EQ(CStaticText::COLOR_HOVER, ReflectedColour(text));

    PollWithPointerAt(text, 300, 200);
    EXPECT_FALSE(text.IsHovering());
    EXPECT_FALSE(text.IsUnderlined());
    EXPECT_EQ(CStaticText::COLOR_NORMAL, ReflectedColour(text));
    EXPECT_TRUE(text.IsWindowVisible());
}

// A static made to delete itself goes with its window; one that is not stays usable.
TEST_F(StaticTest, OnlyAStaticMadeToDeleteItselfGoesWithItsWindow)
{
    struct Probe : CStaticText {
        Probe(BOOL deleteOnDestroy, bool* gone) : CStaticText(deleteOnDestroy), m_gone(gone) {}
        // Reports through a flag outside the object, which can still be read once the object is
        // gone.
        ~Probe() override { *m_gone = true; }
        bool* m_gone;
    };
    for (BOOL deleteOnDestroy : {TRUE, FALSE}) {
        bool gone = false;
        Probe* text = new Probe(deleteOnDestroy, &gone);
        ASSERT_TRUE(text->Create("x", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 40, 150, 60), &m_host, 2005));
        // With TRUE the object is deleted within this call and text dangles afterwards, so the
        // pointer is used again only when gone is still false.
        text->DestroyWindow();
        EXPECT_EQ(deleteOnDestroy != FALSE, gone);
        if (!gone) {
            EXPECT_EQ(nullptr, text->m_hWnd);
            delete text;
            EXPECT_TRUE(gone);
        }
    }
}

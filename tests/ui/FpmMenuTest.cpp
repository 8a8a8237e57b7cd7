// The main window's popup menu: its height from the rows, where it opens on a known work area,
// and the results of its own modal loop driven by posted mouse and key messages.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FpmMenu.h"

namespace {

enum { ID_ONE = 501, ID_TWO = 502, ID_GREY = 503, ID_SUB = 601 };

// Runs the steps one per timer tick while a modal menu runs its loop.
class Script {
public:
    explicit Script(std::vector<std::function<void()>> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 60, Tick);
    }
    ~Script()
    {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    size_t Done() const { return m_next; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Script* s = s_current;
        if (s && s->m_next < s->m_steps.size())
            s->m_steps[s->m_next++]();
    }
    static Script* s_current;
    std::vector<std::function<void()>> m_steps;
    size_t m_next = 0;
    UINT_PTR m_timer = 0;
};
Script* Script::s_current = nullptr;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// Puts the real cursor at a client point of a menu's window: the window system's own mouse
// moves then agree with the posted ones.
void MoveCursor(CFpmMenu& menu, int x, int y)
{
    POINT p = {x, y};
    ::ClientToScreen(menu.GetHwnd(), &p);
    ::SetCursorPos(p.x, p.y);
    ::SendMessageA(menu.GetHwnd(), WM_MOUSEMOVE, 0, At(x, y));
}

// A click at a client point of a menu's window.
std::function<void()> Click(CFpmMenu& menu, int x, int y)
{
    return [&menu, x, y] {
        MoveCursor(menu, x, y);
        ::PostMessageA(menu.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
        ::PostMessageA(menu.GetHwnd(), WM_LBUTTONUP, 0, At(x, y));
    };
}

// The middle of row index.
int RowY(const CFpmMenu& menu, int index) { return menu.Items()[index].top + menu.Items()[index].height / 2; }

class FpmMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu.Init(::GetModuleHandleA(nullptr), IDB_FPM_ICONS);
        menu.AppendItem(0, "&One", ID_ONE, 0);
        menu.AppendItem(FPM_SEPARATOR, nullptr, 0, -1);
        menu.AppendItem(FPM_DISABLED | FPM_GREYED, "Grey", ID_GREY, 1);
        sub.Init(::GetModuleHandleA(nullptr), -1);
        sub.AppendItem(0, "Inner", ID_SUB, -1);
        menu.AppendSubmenu(0, "More", &sub, 2);
        menu.AppendItem(FPM_BOLD, "&Two", ID_TWO, 3);
    }
    // A script that fails leaves the menu open: the menu is then cancelled, so the test fails
    // instead of waiting for ever.
    int Track()
    {
        const UINT_PTR guard = ::SetTimer(nullptr, 0, 5000, CancelMenus);
        const int result = menu.TrackPopup(200, 500, nullptr, true, false);
        ::KillTimer(nullptr, guard);
        return result;
    }
    static void CALLBACK CancelMenus(HWND, UINT, UINT_PTR, DWORD)
    {
        while (HWND open = ::FindWindowA(CFpmMenu::CLASS_NAME, nullptr))
            ::DestroyWindow(open);
    }

    CFpmMenu menu, sub;
};

} // namespace

TEST(FpmMenuLayout, ThirteenRowsWithThreeSeparatorsTakeTheirHeightsHeaderAndFooter)
{
    CFpmMenu menu;
    menu.Init(::GetModuleHandleA(nullptr), IDB_FPM_ICONS);
    for (int i = 0; i < 13; ++i)
        menu.AppendItem(i == 3 || i == 6 || i == 8 ? FPM_SEPARATOR : 0, "Row", 100 + i, i);
    EXPECT_EQ(0, menu.TrackPopup(10, 600, nullptr, false, true));
    ASSERT_NE(nullptr, menu.GetHwnd());
    RECT window;
    ::GetWindowRect(menu.GetHwnd(), &window);
    ASSERT_EQ(43, menu.GetHeaderHeight());
    EXPECT_EQ(43 + 3 + 10 * 22 + 3 * 10 + 33 + 2, window.bottom - window.top);
    EXPECT_EQ(43 + 3, menu.Items()[0].top);
    EXPECT_EQ(43 + 3 + 3 * 22 + 10, menu.Items()[4].top);
    EXPECT_EQ(1, menu.GetMode()); // no capture asked
}

TEST(FpmMenuLayout, AppendSubmenuRefusesASeparator)
{
    CFpmMenu menu, sub;
    EXPECT_FALSE(menu.AppendSubmenu(FPM_SEPARATOR, "x", &sub, -1));
    EXPECT_TRUE(menu.Items().empty());
}

TEST(FpmMenuPlacement, OpensInsideTheWorkAreaAndSubmenusFlipLeft)
{
    const RECT work = {0, 0, 800, 600};
    const SIZE size = {100, 200};
    const RECT parent = {620, 100, 720, 400};
    struct {
        bool submenu;
        POINT at;
        RECT parent;
        POINT expected;
    } cases[] = {
        {false, {50, 500}, parent, {50, 300}},   // bottom edge at y: opens upwards
        {false, {750, 500}, parent, {700, 300}}, // past the right edge
        {false, {50, 100}, parent, {50, 0}},     // above the top: at the top
        {true, {695, 120}, {500, 100, 600, 400}, {600, 120}}, // right of the parent
        {true, {715, 120}, parent, {524, 120}},  // past the right edge: left of the parent
        {true, {695, 550}, {500, 100, 600, 400}, {600, 400}}, // past the bottom
        {true, {95, 120}, {0, 0, 750, 300}, {0, 120}},        // flipped, not below 0
    };
    for (const auto& c : cases) {
        const POINT p = CFpmMenu::PlaceMenu(c.submenu, c.at, size, work, c.parent);
        EXPECT_EQ(c.expected.x, p.x) << c.submenu << " " << c.at.x << "," << c.at.y;
        EXPECT_EQ(c.expected.y, p.y) << c.submenu << " " << c.at.x << "," << c.at.y;
    }
}

TEST_F(FpmMenuTest, AClickOnARowReturnsItsId)
{
    Script script({[this] { Click(menu, 60, RowY(menu, 0))(); }});
    EXPECT_EQ(ID_ONE, Track());
    EXPECT_EQ(nullptr, menu.GetHwnd());
    EXPECT_EQ(0, menu.GetMode());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(FpmMenuTest, AGreyedRowDoesNothingAndAClickOutsideReturnsZero)
{
    bool openAfterGrey = false;
    Script script({[this] { Click(menu, 60, RowY(menu, 2))(); },
                   [&] { openAfterGrey = menu.GetHwnd() != nullptr; },
                   [this] { Click(menu, -20, -20)(); }});
    EXPECT_EQ(0, Track());
    EXPECT_TRUE(openAfterGrey);
    EXPECT_EQ(3u, script.Done());
}

TEST_F(FpmMenuTest, ExitButtonPhotoAndMnemonicChoose)
{
    struct {
        std::function<void(CFpmMenu&)> act;
        int expected;
    } cases[] = {
        {[](CFpmMenu& m) {
             RECT client;
             ::GetClientRect(m.GetHwnd(), &client);
             Click(m, client.right - 5 - 25, client.bottom - 3 - 11)(); // the exit button's middle
         },
         CFpmMenu::CHOICE_EXIT},
        {[](CFpmMenu& m) { Click(m, 10, 10)(); }, CFpmMenu::CHOICE_PHOTO},
        {[](CFpmMenu& m) { ::PostMessageA(m.GetHwnd(), WM_CHAR, 'T', 0); }, ID_TWO},
        {[](CFpmMenu& m) { ::PostMessageA(m.GetHwnd(), WM_CHAR, 'x', 0); ::PostMessageA(m.GetHwnd(), WM_CHAR, 'o', 0); },
         ID_ONE},
    };
    for (auto& c : cases) {
        Script script({[&] { c.act(menu); }});
        EXPECT_EQ(c.expected, Track());
    }
}

TEST_F(FpmMenuTest, ASubmenuOpensAfterItsDelayOrAtOnceOnAClickAndItsRowEndsTheWholeMenu)
{
    bool openedEarly = true, openedByClick = false;
    Script script({[this] { MoveCursor(menu, 60, RowY(menu, 3)); },
                   [&] { openedEarly = sub.GetHwnd() != nullptr; }, // 60 ms < 400 ms
                   [this] { ::PostMessageA(menu.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(60, RowY(menu, 3))); },
                   [&] { openedByClick = sub.GetHwnd() != nullptr; },
                   [this] { Click(sub, 40, RowY(sub, 0))(); }});
    EXPECT_EQ(ID_SUB, Track());
    EXPECT_FALSE(openedEarly);
    EXPECT_TRUE(openedByClick);
    EXPECT_EQ(nullptr, sub.GetHwnd());
}

TEST_F(FpmMenuTest, AQuitDuringTheMenuEndsItAndReachesTheProgramsLoop)
{
    Script script({[] { ::PostQuitMessage(7); }});
    EXPECT_EQ(0, Track());
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(7u, msg.wParam);
}

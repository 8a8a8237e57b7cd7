// Owner-drawn menus: measuring, drawing each state on memory device contexts, the column
// break after the side bar, what the menu frees, and one real TrackPopupMenu.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "MenuXP.h"
#include "SkinFixtures.h"

namespace {

const UINT ID_FIRST = 601, ID_SECOND = 602, ID_THIRD = 603;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A menu item that counts its destructions.
class CountedItem : public CMenuXPItem {
public:
    static int s_deleted;
    CountedItem(UINT id, LPCSTR text, HICON icon = nullptr) : CMenuXPItem(id, text, icon) {}
    ~CountedItem() override { ++s_deleted; }
};
int CountedItem::s_deleted = 0;

// A 16 x 16 icon: black in (4, 4)-(12, 12), transparent elsewhere.
HICON SquareIcon()
{
    BYTE andBits[16 * 2], xorBits[16 * 2] = {}; // rows of 16 pixels, 2 bytes each
    for (int y = 0; y < 16; ++y) {
        const WORD row = (y >= 4 && y < 12) ? 0xF00F : 0xFFFF; // 0 bits: opaque
        andBits[y * 2] = (BYTE)(row >> 8);
        andBits[y * 2 + 1] = (BYTE)row;
    }
    return CreateIcon(GetModuleHandleA(nullptr), 16, 16, 1, 1, andBits, xorBits);
}

// Draws one entry of menu into a white canvas the size of rect's right and bottom.
std::unique_ptr<MemoryCanvas> DrawEntry(CMenuXP& menu, CMenuXPItem& item, UINT state, CRect rect,
                                        int canvasHeight = 0)
{
    auto canvas = std::make_unique<MemoryCanvas>(rect.right + 8, canvasHeight ? canvasHeight : rect.bottom + 8);
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_MENU;
    draw.itemID = item.m_id;
    draw.itemState = state;
    draw.hDC = canvas->Dc();
    draw.rcItem = rect;
    draw.itemData = (ULONG_PTR)&item;
    menu.DrawItem(&draw);
    return canvas;
}

bool HasColour(const MemoryCanvas& canvas, const CRect& area, COLORREF colour)
{
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}

// The rightmost column holding a pixel of colour other than background in area; -1 for none.
int RightmostInk(const MemoryCanvas& canvas, const CRect& area, COLORREF background)
{
    for (int x = area.right - 1; x >= area.left; --x)
        for (int y = area.top; y < area.bottom; ++y)
            if (canvas.At(x, y) != background)
                return x;
    return -1;
}

MEASUREITEMSTRUCT Measure(CMenuXP& menu, CMenuXPItem& item)
{
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    measure.itemID = item.m_id;
    measure.itemData = (ULONG_PTR)&item;
    menu.MeasureItem(&measure);
    return measure;
}

UINT TypeOf(CMenu& menu, int position)
{
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    menu.GetMenuItemInfo((UINT)position, &info, TRUE);
    return info.fType;
}

} // namespace

TEST(MenuXP, MeasuresSideBarSeparatorAndCommands)
{
    CMenuXP menu;
    const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);

    CMenuXPItem bar(18, "", nullptr, 0);
    MEASUREITEMSTRUCT m = Measure(menu, bar);
    EXPECT_EQ(1u, m.itemHeight); // never 0: Wine would not draw it
    EXPECT_EQ((UINT)std::max(18 + 1 - checkWidth, 0), m.itemWidth);

    CMenuXPItem separator(0, "", nullptr);
    separator.m_bSeparator = 1;
    m = Measure(menu, separator);
    EXPECT_EQ((UINT)GetSystemMetrics(SM_CYMENUCHECK) / 2, m.itemHeight);
    EXPECT_LT(m.itemWidth, 1000u); // a negative width is not wrapped round

    // A command: at least the icon square plus 4 high; two icon squares, the bold text and 12
    // wide, less the check-mark width the system adds.
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMenuFont.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectA(&metrics.lfMenuFont);
    const SIZE text = TextExtent(nullptr, bold, "发送短信");
    DeleteObject(bold);

    CMenuXPItem command(ID_FIRST, "发送短信", nullptr);
    m = Measure(menu, command);
    EXPECT_EQ((UINT)std::max(20, (int)text.cy), m.itemHeight);
    EXPECT_EQ((UINT)(2 * 16 + text.cx + 12 + 1 - checkWidth), m.itemWidth);
    command.m_bNoText = 1;
    m = Measure(menu, command);
    EXPECT_EQ(m.itemHeight + 1 - checkWidth, m.itemWidth);

    // Item data of someone else's entry is left alone, and never read through: often it is a
    // small number.
    struct Foreign {
        DWORD signature = CMenuXPItem::SIGNATURE;
    } foreign;
    for (ULONG_PTR data : {(ULONG_PTR)&foreign, (ULONG_PTR)1}) {
        MEASUREITEMSTRUCT untouched = {};
        untouched.itemData = data;
        untouched.itemWidth = 33;
        menu.MeasureItem(&untouched);
        EXPECT_EQ(33u, untouched.itemWidth);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemData = data;
        menu.DrawItem(&draw); // no device context: drawing anything would fail
    }
}

TEST(MenuXP, DrawsEachStateOfACommand)
{
    CMenuXP menu;
    CMenuXPItem item(ID_FIRST, "设置", nullptr);
    const CRect r(0, 0, 150, 20);
    const CRect textArea(20, 0, 150 - 16, 20);
    const COLORREF selection = CMenuXP::SELECTION_COLOR;
    struct Case {
        const char* what;
        UINT state;
        COLORREF back;
        COLORREF text;
    } cases[] = {
        {"plain", 0, kWhite, GetSysColor(COLOR_MENUTEXT)},
        {"selected", ODS_SELECTED, selection, GetSysColor(COLOR_HIGHLIGHT)},
        {"grayed", ODS_GRAYED, kWhite, GetSysColor(COLOR_GRAYTEXT)},
        {"grayed under the mouse", ODS_GRAYED | ODS_SELECTED, selection, GetSysColor(COLOR_GRAYTEXT)},
    };
    for (const Case& c : cases) {
        auto canvas = DrawEntry(menu, item, c.state, r);
        EXPECT_EQ(c.back, canvas->At(0, 0)) << c.what;
        EXPECT_EQ(c.back, canvas->At(149, 19)) << c.what;
        EXPECT_EQ(c.back, canvas->At(10, 10)) << c.what; // no icon square without icon or check
        EXPECT_TRUE(HasColour(*canvas, textArea, c.text)) << c.what;
        EXPECT_EQ(kWhite, canvas->At(150, 10)) << c.what; // nothing outside the item
    }
}

TEST(MenuXP, CheckedCommandShowsTheMarkInASunkenSquare)
{
    CMenuXP menu;
    CMenuXPItem item(ID_FIRST, "在线", nullptr);
    const CRect r(0, 0, 150, 20);
    auto canvas = DrawEntry(menu, item, ODS_CHECKED, r);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), canvas->At(0, 5));  // sunken: shadow at the top left
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), canvas->At(19, 5)); // light at the bottom right
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), canvas->At(3, 3));  // the square's fill
    // The mark: three strokes from (x, y+3) down to (x+2, y+5) and up to (x+7, y).
    const int x = 2 + (16 - 8) / 2, y = 2 + (16 - 8) / 2;
    for (int stroke = 0; stroke < 3; ++stroke) {
        EXPECT_EQ(RGB(0, 0, 0), canvas->At(x, y + 3 + stroke)) << stroke;
        EXPECT_EQ(RGB(0, 0, 0), canvas->At(x + 2, y + 5 + stroke)) << stroke;
        EXPECT_EQ(RGB(0, 0, 0), canvas->At(x + 5, y + 2 + stroke)) << stroke;
    }
    EXPECT_NE(RGB(0, 0, 0), canvas->At(x, y));

    auto selected = DrawEntry(menu, item, ODS_CHECKED | ODS_SELECTED, r);
    EXPECT_EQ(CMenuXP::ICON_FRAME_COLOR, selected->At(3, 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), selected->At(0, 5));
}

TEST(MenuXP, IconIsDrawnAndEmbossedWhenGrayed)
{
    CMenuXP menu;
    CMenuXPItem item(ID_FIRST, "发送文件", SquareIcon());
    ASSERT_NE(nullptr, item.m_hIcon);
    const CRect r(0, 0, 150, 20);
    // The icon lies in the square (0, 0, 20, 20) less 2: its black part at 6..13.
    auto plain = DrawEntry(menu, item, 0, r);
    EXPECT_EQ(RGB(0, 0, 0), plain->At(10, 10));
    EXPECT_EQ(CMenuXP::ICON_FRAME_COLOR, plain->At(4, 10));

    auto grayed = DrawEntry(menu, item, ODS_GRAYED, r);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), grayed->At(10, 10));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), grayed->At(6, 6));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), grayed->At(14, 10)); // one pixel right and down
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), grayed->At(10, 14));
    EXPECT_EQ(CMenuXP::ICON_FRAME_COLOR, grayed->At(4, 10));
}

TEST(MenuXP, TextAfterATabIsRightAligned)
{
    CMenuXP menu;
    const CRect r(0, 0, 200, 20);
    const CRect textArea(20, 0, 200 - 16, 20);
    CMenuXPItem plain(ID_FIRST, "打开", nullptr);
    CMenuXPItem tabbed(ID_SECOND, "打开\tCtrl+O", nullptr);
    const int plainEnd = RightmostInk(*DrawEntry(menu, plain, 0, r), textArea, kWhite);
    auto canvas = DrawEntry(menu, tabbed, 0, r);
    const int tabbedEnd = RightmostInk(*canvas, textArea, kWhite);
    ASSERT_GT(plainEnd, 20);
    EXPECT_LT(plainEnd, 80);
    EXPECT_GE(tabbedEnd, 200 - 16 - 4);
    EXPECT_EQ(-1, RightmostInk(*canvas, CRect(plainEnd + 4, 0, 110, 20), kWhite)); // the gap between
}

TEST(MenuXP, SeparatorAndSideBar)
{
    CMenuXP tray;
    tray.SetSelectedBarColor(0xFF9966);
    CMenuXPItem separator(0, "", nullptr);
    separator.m_bSeparator = 1;
    auto line = DrawEntry(tray, separator, 0, CRect(0, 0, 100, 9));
    for (int x : {0, 50, 99})
        EXPECT_EQ(CMenuXP::SEPARATOR_COLOR, line->At(x, 4)) << x;
    EXPECT_EQ(kWhite, line->At(50, 3));
    EXPECT_EQ(kWhite, line->At(50, 5));
    CMenuXPItem command(ID_FIRST, "退出", nullptr);
    EXPECT_EQ(RGB(0x66, 0x99, 0xFF), DrawEntry(tray, command, ODS_SELECTED, CRect(0, 0, 100, 20))->At(50, 1));

    // The side bar's item is 1 high, but its band fills the column: the whole clip box.
    CMenuXPItem bar(18, "", nullptr, 0);
    auto band = DrawEntry(tray, bar, 0, CRect(0, 0, 18, 1), 120);
    EXPECT_EQ(CMenuXP::SIDEBAR_COLOR, band->At(0, 0));
    EXPECT_EQ(CMenuXP::SIDEBAR_COLOR, band->At(20, 119)); // 3 wider than the item
    EXPECT_EQ(kWhite, band->At(21, 60));
}

TEST(MenuXP, GradientRunsFromTheFirstColourToTheSecond)
{
    MemoryCanvas canvas(1, 1);
    CDC* dc = CDC::FromHandle(canvas.Dc());
    HBITMAP bitmap = CreateGradientBitmap(dc, RGB(0, 0, 0), RGB(255, 0, 255), 4, 256, GRADIENT_VERTICAL, 256);
    ASSERT_NE(nullptr, bitmap);
    HDC memory = CreateCompatibleDC(canvas.Dc());
    HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory, 2, 0));
    EXPECT_EQ(RGB(128, 0, 128), GetPixel(memory, 2, 128));
    EXPECT_EQ(RGB(255, 0, 255), GetPixel(memory, 2, 255));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    EXPECT_EQ(nullptr, CreateGradientBitmap(dc, 0, 0, 0, 10, GRADIENT_VERTICAL, 256));
    HBITMAP one = CreateGradientBitmap(dc, RGB(9, 9, 9), RGB(200, 0, 0), 3, 3, GRADIENT_HORIZONTAL, 1);
    EXPECT_NE(nullptr, one); // a single step is the first colour, not a division by zero
    DeleteObject(one);
}

TEST(MenuXP, NextEntryAfterTheSideBarStartsASecondColumn)
{
    CMenuXP menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    auto* sub = new CMenuXP;
    ASSERT_TRUE(sub->CreatePopupMenu());
    sub->AppendODMenu(0, new CMenuXPItem(ID_THIRD, "子项", nullptr));
    ASSERT_TRUE(menu.AppendODSeparator(new CMenuXPItem(18, "", nullptr, 0)));
    ASSERT_TRUE(menu.AppendODMenu(0, new CMenuXPItem(ID_FIRST, "一", nullptr)));
    ASSERT_TRUE(menu.AppendODMenu(MF_GRAYED, new CMenuXPItem(ID_SECOND, "二", nullptr)));
    ASSERT_TRUE(menu.AppendSeparator());
    ASSERT_TRUE(menu.AppendODPopup(0, sub, new CMenuXPItem(0, "更多", nullptr)));

    EXPECT_EQ((UINT)(MFT_SEPARATOR | MFT_OWNERDRAW), TypeOf(menu, 0));
    EXPECT_EQ((UINT)(MFT_MENUBREAK | MFT_OWNERDRAW), TypeOf(menu, 1));
    EXPECT_EQ((UINT)MFT_OWNERDRAW, TypeOf(menu, 2));
    EXPECT_EQ((UINT)(MFT_SEPARATOR | MFT_OWNERDRAW), TypeOf(menu, 3));
    EXPECT_EQ((UINT)MFT_OWNERDRAW, TypeOf(menu, 4));
    EXPECT_NE(0u, menu.GetMenuState(ID_SECOND, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(sub->m_hMenu, ::GetSubMenu(menu, 4));

    // A separator between the side bar and the next entry takes the break away.
    CMenuXP other;
    ASSERT_TRUE(other.CreatePopupMenu());
    other.AppendODSeparator(new CMenuXPItem(18, "", nullptr, 0));
    other.AppendSeparator();
    other.AppendODMenu(0, new CMenuXPItem(ID_FIRST, "一", nullptr));
    EXPECT_EQ((UINT)MFT_OWNERDRAW, TypeOf(other, 2));

    ACCEL accel = {FCONTROL | FSHIFT, 'S', 0};
    EXPECT_EQ(CString("Ctrl+Shift+S"), CMenuXP::FormatAccel(accel));
    ACCEL escape = {FALT, 27, 0};
    EXPECT_EQ(CString("Alt+"), CMenuXP::FormatAccel(escape));
}

TEST(MenuXP, DestructorFreesItemsIconsAndSubmenus)
{
    CountedItem::s_deleted = 0;
    HICON icon = SquareIcon();
    HMENU root = nullptr, subHandle = nullptr;
    {
        CMenuXP menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        auto* sub = new CMenuXP;
        ASSERT_TRUE(sub->CreatePopupMenu());
        sub->AppendODMenu(0, new CountedItem(ID_THIRD, "子项"));
        sub->AppendSeparator();
        menu.AppendODSeparator(new CountedItem(0, ""));
        menu.AppendODMenu(0, new CountedItem(ID_FIRST, "一", icon));
        menu.AppendSeparator();
        menu.AppendODPopup(0, sub, new CountedItem(0, "更多"));
        root = menu.m_hMenu;
        subHandle = sub->m_hMenu;
    }
    EXPECT_EQ(4, CountedItem::s_deleted);
    ICONINFO info;
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_FALSE(IsMenu(root));
    EXPECT_FALSE(IsMenu(subHandle));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(subHandle));
}

namespace {

// Opens the menu, remembers where its entries lie, then chooses the second command by keys.
class CMenuOwner : public CWnd {
public:
    HMENU menu = nullptr;
    CRect barRect, firstRect;
    bool keysSent = false;

protected:
    LRESULT OnEnterIdle(WPARAM kind, LPARAM)
    {
        if (kind != MSGF_MENU || keysSent)
            return 0;
        keysSent = true;
        GetMenuItemRect(nullptr, menu, 0, &barRect);
        GetMenuItemRect(nullptr, menu, 1, &firstRect);
        HWND target = ::GetFocus() ? ::GetFocus() : m_hWnd;
        ::PostMessageA(target, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(target, WM_KEYDOWN, VK_DOWN, 1);
        ::PostMessageA(target, WM_KEYDOWN, VK_RETURN, 1);
        return 0;
    }
    // Closes the menu should the keys never arrive, so that the test cannot hang.
    void OnTimer(UINT_PTR) { ::EndMenu(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuOwner, CWnd)
    ON_MESSAGE(WM_ENTERIDLE, OnEnterIdle)
    ON_WM_TIMER()
END_MESSAGE_MAP()

// Counts what the menu draws while it is shown.
class CCountingMenu : public CMenuXP {
public:
    int barDrawn = 0, commandsDrawn = 0;
    void DrawItem(LPDRAWITEMSTRUCT draw) override
    {
        const CMenuXPItem* item = CMenuXPItem::FromItemData(draw->itemData);
        (item && item->m_bSideBar ? barDrawn : commandsDrawn)++;
        CMenuXP::DrawItem(draw);
    }
};

} // namespace

TEST(MenuXP, TrackPopupMenuReturnsTheChosenCommand)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, nullptr, "menu owner", WS_POPUP | WS_VISIBLE, 500, 100, 200, 150,
                               nullptr, nullptr));
    CCountingMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendODSeparator(new CMenuXPItem(18, "", nullptr, 0));
    menu.AppendODMenu(0, new CMenuXPItem(ID_FIRST, "发送短信", nullptr));
    menu.AppendODMenu(0, new CMenuXPItem(ID_SECOND, "修改资料", nullptr));
    menu.AppendSeparator();
    menu.AppendODMenu(MF_GRAYED, new CMenuXPItem(ID_THIRD, "删除联系人", nullptr));
    owner.menu = menu.m_hMenu;
    owner.SetTimer(1, 10000);
    // Another test program that takes the foreground meanwhile closes the menu before it waits
    // for input (no keys were sent then): open it again.
    UINT chosen = 0;
    for (int attempt = 0; attempt < 5 && !owner.keysSent; ++attempt) {
        owner.SetForegroundWindow();
        chosen = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 520, 120, &owner);
    }
    owner.KillTimer(1);
    ASSERT_TRUE(owner.keysSent);
    EXPECT_EQ(ID_SECOND, chosen);
    EXPECT_GT(menu.barDrawn, 0);
    EXPECT_GE(menu.commandsDrawn, 4);
    EXPECT_GE(owner.firstRect.left, owner.barRect.right); // the commands stand in the second column
    EXPECT_EQ(owner.firstRect.top, owner.barRect.top);
    owner.DestroyWindow();
}

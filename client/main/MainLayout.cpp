/*
 * Computes the main window's control rectangles from the window rectangle and the button sizes,
 * without touching any window. ComputeMainLayout works from the bottom up: the menu row fixes y,
 * the button row stands above it, and the tree fills the space up to that row. Within a row each
 * rectangle starts from the edge of its neighbour, so the order of the assignments matters.
 */
#include "MainLayout.h"

namespace {
enum {
    MENU_LEFT = 8, MENU_BOTTOM = 7, BOTTOM_GAP = 6, NOTICE_DROP = 2, ROW_GAP = 5,
    ROW_LEFT = 12, MANAGER_EXTRA = 12, TREE_SIDE = 5, TREE_TOP = 105, TREE_GAP = 6, TITLE_TOP = 3, TITLE_RIGHT = 6,
};

CRect At(int left, int top, CSize size) { return CRect(left, top, left + size.cx, top + size.cy); }
} // namespace

MainLayout ComputeMainLayout(const CRect& window, const MainButtonSizes& sizes)
{
    MainLayout l;
    const int y = window.bottom - MENU_BOTTOM - sizes.menu.cy;
    l.menu = At(window.left + MENU_LEFT, y, sizes.menu);
    l.notices = At(l.menu.right + BOTTOM_GAP, y + NOTICE_DROP, sizes.notices);
    l.addContact = At(l.notices.right + BOTTOM_GAP, y, sizes.addContact);

    const CSize button = sizes.phone;
    // With bottom 393, a menu 20 high and buttons 40 high, y is 366, rowTop 321 and the tree ends
    // at 315.
    const int rowTop = y - ROW_GAP - button.cy;
    l.phone = At(window.left + ROW_LEFT, rowTop, button);
    l.sms = At(l.phone.right, rowTop, button);
    l.import = At(l.sms.right, rowTop, button);
    l.manager = At(l.import.right, rowTop, CSize(button.cx + MANAGER_EXTRA, button.cy));
    l.service = At(l.manager.right, rowTop, button);

    l.tree = CRect(window.left + TREE_SIDE, window.top + TREE_TOP, window.right - TREE_SIDE, rowTop - TREE_GAP);

    l.close = At(window.right - TITLE_RIGHT - sizes.close.cx, window.top + TITLE_TOP, sizes.close);
    l.minimize = At(l.close.left - sizes.minimize.cx, window.top + TITLE_TOP, sizes.minimize);
    return l;
}

CRect DesignRect(int left, int top, int width, int height)
{
    auto px = [](int units) { return units * 3 / 2; };
    // Scales the edges, not the width, so neighbours still meet after rounding: units 1 to 2
    // become pixels 1 to 3, and a control starting at unit 2 also starts at 3.
    return CRect(px(left), px(top), px(left + width), px(top + height));
}

// CMenu: menu maps and the routing of owner-drawn items to menu objects.
#include "Menu.h"

#include "Resource.h"
#include "TempMap.h"
#include "ThreadState.h"
#include "Wnd.h"


// Ties each attached menu handle to its CMenu through a permanent map, so that owner-draw
// requests, which carry only a handle and an item id, can find their object. TrackPopupMenu
// records the open menu in the thread state, and FindOwnerDrawMenu searches that tree when the
// handle itself is unknown.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// Never destroyed: global objects may still look it up while the process ends.
ZyHandleMap<HMENU, CMenu>& Permanent()
{
    static auto* map = new ZyHandleMap<HMENU, CMenu>;
    return *map;
}

// The permanent object that holds item id in menu or one of its submenus: the menu's own
// items first (a popup item's id is its submenu's handle), then the submenus.
CMenu* FindInTree(HMENU menu, UINT itemId, int depth)
{
    // The top menu is depth 0, so eight levels of submenus are searched before the recursion
    // stops.
    if (!menu || depth > 8)
        return nullptr;
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        UINT id = sub ? (UINT)(UINT_PTR)sub : ::GetMenuItemID(menu, i);
        // Null if this menu has no permanent object; the caller then goes on with the next
        // submenu.
        if (id == itemId)
            return CMenu::FromHandlePermanent(menu);
    }
    for (int i = 0; i < count; ++i) {
        if (CMenu* found = FindInTree(::GetSubMenu(menu, i), itemId, depth + 1))
            return found;
    }
    return nullptr;
}

} // namespace

CMenu::~CMenu() { DestroyMenu(); }

HMENU ZySafeHmenu(const CMenu* menu) { return menu ? menu->m_hMenu : nullptr; }

BOOL CMenu::Attach(HMENU menu)
{
    // Refuses to replace a menu already held: call DestroyMenu or Detach first.
    if (!menu || m_hMenu || !Permanent().Add(menu, this))
        return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    // The entry goes before DestroyMenu frees the handle, so a reused handle value cannot lead to
    // this object.
    Permanent().Remove(menu, this);
    m_hMenu = nullptr;
    return menu;
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) { return Permanent().Find(menu); }

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (CMenu* permanent = FromHandlePermanent(menu))
        return permanent;
    return ZyTempWrapper<CMenu>(
        menu, [](CMenu* o, void* h) { o->m_hMenu = static_cast<HMENU>(h); },
        [](CObject* o) { static_cast<CMenu*>(o)->m_hMenu = nullptr; });
}

// Tries the handle itself, then the tracked menu tree, then the tracked object's current menu, and
// at last settles for the tracked object.
CMenu* CMenu::FindOwnerDrawMenu(HMENU menu, UINT itemId)
{
    if (CMenu* owner = FromHandlePermanent(menu))
        return owner;
    ZyThreadState& ts = AfxThreadState();
    if (CMenu* found = FindInTree(ts.trackingMenu, itemId, 0))
        return found;
    if (ts.trackingMenuObject) {
        if (CMenu* found = FindInTree(ts.trackingMenuObject->m_hMenu, itemId, 0))
            return found;
        return ts.trackingMenuObject;
    }
    return nullptr;
}

BOOL CMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCEA(id)); }

BOOL CMenu::LoadMenu(LPCSTR name) { return Attach(::LoadMenuA(AfxGetResourceHandle(), name)); }

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT id, CString& text, UINT flags) const
{
    // Starts empty, so a failed call yields empty text; longer text is cut to 511 characters.
    char buffer[512] = "";
    int length = ::GetMenuStringA(m_hMenu, id, buffer, sizeof(buffer), flags);
    text = buffer;
    return length;
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect)
{
    ZyThreadState& ts = AfxThreadState();
    CMenu* previousObject = ts.trackingMenuObject;
    HMENU previousMenu = ts.trackingMenu;
    ts.trackingMenuObject = this;
    ts.trackingMenu = m_hMenu;
    BOOL result = ::TrackPopupMenu(m_hMenu, flags, x, y, 0, ZySafeHwnd(owner), rect);
    // Putting back the saved values, not null, keeps an outer popup's tracking intact when popups
    // nest.
    ts.trackingMenuObject = previousObject;
    ts.trackingMenu = previousMenu;
    return result;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

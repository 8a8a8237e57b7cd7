// CWnd: handle maps, creation through a CBT hook, subclassing, message dispatch with
// reflection to controls, and the end of a window's life (PostNcDestroy).
#include "Wnd.h"

#include "Dialog.h"
#include "Menu.h"
#include "Resource.h"
#include "Seams.h"
#include "TempMap.h"
#include "ThreadState.h"
#include "WinApp.h"

#include <shellapi.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

// Binds C++ objects to Win32 windows and carries each window message to a handler in the object's
// message map. CreateEx arms a CBT hook that attaches the object and installs ZyWndProc before the
// window's first message; SubclassWindow does the same for a window that already exists. From
// ZyWndProc a message goes through WindowProc and OnWndMsg to DispatchEntry, and what nobody
// handles reaches the window's former procedure. The handle map is shared by the process, while
// the hook, the message in progress and the alive guards belong to one thread. WM_NCDESTROY undoes
// the binding and ends in PostNcDestroy, where an object may delete itself, so code running after
// a handler must not assume the object still exists.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Permanent map of every thread: a window may be looked up from a thread that does not own it.
// Never destroyed: global objects may still look it up while the process ends.
ZyHandleMap<HWND, CWnd>& Permanent()
{
    static auto* map = new ZyHandleMap<HWND, CWnd>;
    return *map;
}

// The WM_CTLCOLOR messages have consecutive numbers, so a range test covers the whole family.
bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

// Windows that the system makes on our thread while we create ours; the hook leaves them.
bool IsSystemHelperWindow(HWND hWnd)
{
    char name[32] = "";
    ::GetClassNameA(hWnd, name, sizeof(name));
    return lstrcmpiA(name, "IME") == 0 || lstrcmpiA(name, "MSCTFIME UI") == 0;
}

// Puts the old procedure back only while ZyWndProc is still the current one. If someone subclassed
// the window after us, overwriting the procedure would cut them out of the chain.
void RestoreWndProc(HWND hWnd, WNDPROC super)
{
    if (super && (WNDPROC)::GetWindowLongPtrA(hWnd, GWLP_WNDPROC) == ZyWndProc)
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)super);
}

} // namespace

// One state per thread, so hooks, guards and the current message need no locking.
ZyThreadState& AfxThreadState()
{
    thread_local ZyThreadState state;
    return state;
}

// Guards form a linked stack threaded through local objects. They must end in reverse order of
// creation and on the thread that made them, because the destructor simply pops back to next.
ZyAliveGuard::ZyAliveGuard(const CCmdTarget* t) : target(t)
{
    ZyThreadState& ts = AfxThreadState();
    next = ts.guards;
    ts.guards = this;
}

ZyAliveGuard::~ZyAliveGuard() { AfxThreadState().guards = next; }

// Walks the whole list without stopping at the first match: nested messages to one object leave
// several guards on it, and each has to learn of the deletion. Only guards of the calling thread
// are reached.
void ZyMarkDeleted(const CCmdTarget* target)
{
    for (ZyAliveGuard* g = AfxThreadState().guards; g; g = g->next) {
        if (g->target == target)
            g->target = nullptr;
    }
}

// CCmdTarget

const ZyMsgMap* CCmdTarget::GetThisMessageMap()
{
    // The root of every map chain: the entry with message 0 ends the table, and the null base
    // function ends the walk in DispatchEntry.
    static const ZyMsgMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const ZyMsgMap map = {nullptr, entries};
    return &map;
}

const ZyMsgMap* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Runs after the destructors of the derived classes, so a guard still reports the object alive
// while those are running.
CCmdTarget::~CCmdTarget() { ZyMarkDeleted(this); }

// An entry matches when key and code are equal and id lies within nID to nLastID. A handler that
// answers FALSE does not end the search: later entries and then the base maps are still tried,
// which lets several entries share one key.
BOOL CCmdTarget::DispatchEntry(UINT key, UINT code, UINT id, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result)
{
    LRESULT ignored = 0;
    if (!result)
        result = &ignored;
    // A handler may delete this object. The guard is a local, so it can still be asked afterwards,
    // and a deleted object counts as handled so that neither this loop nor the default handling
    // touches it again.
    ZyAliveGuard guard(this);
    for (const ZyMsgMap* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const ZyMsgMapEntry* e = map->lpEntries; e->nMessage; ++e) {
            if (e->nMessage != key || e->nCode != code || id < e->nID || id > e->nLastID)
                continue;
            if (e->pfn(this, message, wParam, lParam, result) || !guard.alive())
                return TRUE;
        }
    }
    return FALSE;
}

// The key is WM_COMMAND whatever message says; message itself is only passed on to the handler.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return DispatchEntry(WM_COMMAND, (UINT)code, id, message, wParam, lParam, result);
}

// Creation hook: binds the object to its window before the window's first message.

LRESULT CALLBACK ZyCbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    ZyThreadState& ts = AfxThreadState();
    HWND hWnd = (HWND)wParam;
    // The system may create its input-method windows first. Skipping them keeps wndInit for the
    // window the caller asked for.
    if (code == HCBT_CREATEWND && ts.wndInit && !IsSystemHelperWindow(hWnd)) {
        CWnd* wnd = ts.wndInit;
        // Cleared before anything else runs, so that a window created from within this one's
        // creation is not bound to the same object. The null also tells AfxUnhookWindowCreate that
        // the binding took place.
        ts.wndInit = nullptr;
        if (!wnd->Attach(hWnd))
            return ::CallNextHookEx(ts.cbtHook, code, wParam, lParam);
        // The handle is already usable here, but messages do not reach the object until ZyWndProc
        // is installed below.
        wnd->PreSubclassWindow();
        WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)ZyWndProc);
        // Storing ZyWndProc as its own predecessor would make DefWindowProc call back into it
        // without end.
        if (old != ZyWndProc)
            wnd->m_pfnSuper = old;
    }
    return ::CallNextHookEx(ts.cbtHook, code, wParam, lParam);
}

void AfxHookWindowCreate(CWnd* wnd)
{
    ZyThreadState& ts = AfxThreadState();
    // A hook left by an outer creation still in progress is reused. The inner creation then
    // removes it, which is harmless because the outer window has been bound by that time.
    if (!ts.cbtHook)
        ts.cbtHook = ::SetWindowsHookExA(WH_CBT, ZyCbtHook, nullptr, ::GetCurrentThreadId());
    ts.wndInit = wnd;
}

BOOL AfxUnhookWindowCreate()
{
    ZyThreadState& ts = AfxThreadState();
    if (ts.cbtHook) {
        ::UnhookWindowsHookEx(ts.cbtHook);
        ts.cbtHook = nullptr;
    }
    // The hook procedure clears wndInit when it takes the object, so a pointer still here means no
    // window was bound.
    bool bound = ts.wndInit == nullptr;
    ts.wndInit = nullptr;
    return bound;
}

// The window procedure of every window with an object.
LRESULT CALLBACK ZyWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    ZyThreadState& ts = AfxThreadState();
    // A parent of the child being destroyed gets default handling only. The qualified call
    // bypasses virtual overrides, which might use members that are already gone.
    if (ts.dyingChild && ::IsChild(hWnd, ts.dyingChild))
        return wnd->CWnd::DefWindowProc(message, wParam, lParam);
    // Handlers cause nested messages through SendMessage. Saving and restoring the outer message
    // keeps Default() correct when control returns to the outer handler.
    MSG saved = ts.currentMsg;
    ts.currentMsg.hwnd = hWnd;
    ts.currentMsg.message = message;
    ts.currentMsg.wParam = wParam;
    ts.currentMsg.lParam = lParam;
    LRESULT result;
    {
        ZyAliveGuard guard(wnd);
        result = wnd->WindowProc(message, wParam, lParam);
        // The object may be gone: a handler can destroy the window and delete itself.
        if (message == WM_NCDESTROY && guard.alive())
            wnd->FinishNcDestroy();
    }
    ts.currentMsg = saved;
    return result;
}

// CWnd

const CWnd CWnd::wndTop(HWND_TOP);
// These objects hold special values, not windows, and are never in the permanent map; the
// destructor therefore only clears them.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    HWND hWnd = m_hWnd;
    // Only the object registered for the handle owns the window. A temporary wrapper or an
    // insert-after constant must not destroy anything.
    if (FromHandlePermanent(hWnd) != this) {
        m_hWnd = nullptr;
        return;
    }
    // Procedure and map entry go first, so the messages sent during destruction no longer reach
    // this half-destroyed object. PostNcDestroy is therefore not called on this path.
    RestoreWndProc(hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    Detach();
    AfxMainWindowGone(this);
    // A control is often a member of its dialog, destroyed while the dialog's object is
    // being destroyed: the notifications its end sends up must not reach the dialog's handlers.
    ZyThreadState& ts = AfxThreadState();
    // Destroying one child can lead to the destruction of another; the outer value is put back
    // afterwards.
    HWND outer = ts.dyingChild;
    if (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD)
        ts.dyingChild = hWnd;
    ::DestroyWindow(hWnd);
    ts.dyingChild = outer;
}

HWND ZySafeHwnd(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return Permanent().Find(hWnd); }

// Falls back to a temporary wrapper, so callers must not keep the pointer beyond the current
// message. The second callback nulls m_hWnd, which makes the wrapper's destructor leave the window
// alone.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (CWnd* wnd = FromHandlePermanent(hWnd))
        return wnd;
    return ZyTempWrapper<CWnd>(
        hWnd, [](CWnd* o, void* h) { o->m_hWnd = static_cast<HWND>(h); },
        [](CObject* o) { static_cast<CWnd*>(o)->m_hWnd = nullptr; });
}

// Fails for a null handle, for an object that already has a window, and when the map refuses the
// entry. m_hWnd is set only after the map accepted it, so a failure leaves the object unchanged.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd || m_hWnd || !Permanent().Add(hWnd, this))
        return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

// Leaves the window procedure alone; a subclassed window is released with UnsubclassWindow
// instead.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    Permanent().Remove(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // The object is in the map before the procedure changes, so ZyWndProc finds it from the first
    // message on.
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)ZyWndProc);
    if (old != ZyWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = ::GetDlgItem(ZySafeHwnd(parent), (int)id);
    return control && SubclassWindow(control);
}

// The procedure is restored first because Detach clears the handle needed for it.
HWND CWnd::UnsubclassWindow()
{
    RestoreWndProc(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID param)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

// Turns the corners into position and size: left 10, top 20, right 110, bottom 70 become x 10, y
// 20, width 100, height 50. The id travels in the menu parameter, which Windows reads as the
// control id of a child window.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, ZySafeHwnd(parent), (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    if (m_hWnd)
        return FALSE; // one window per object
    CREATESTRUCTA cs = {};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // A refusal also ends in PostNcDestroy, so a class that deletes itself there is freed. After a
    // FALSE answer the caller must not assume that a heap object still exists.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate())
        PostNcDestroy(); // the window was never bound: end the object's life as a window would
    // Uses only the local handle: by now the object may have deleted itself. If creation failed
    // after the binding, WM_NCDESTROY has already led to PostNcDestroy, which is why it is not
    // called twice.
    return hWnd != nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    // An override can choose its own class before calling this; only a null name is replaced.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
    return TRUE;
}

// The object is not unbound here but in FinishNcDestroy, while WM_NCDESTROY is handled.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

void CWnd::PostNcDestroy() {}

// The order matters: restoring the procedure needs m_hWnd, Detach clears it, and PostNcDestroy
// comes last because it may delete this object.
void CWnd::FinishNcDestroy()
{
    RestoreWndProc(m_hWnd, m_pfnSuper);
    m_pfnSuper = nullptr;
    Detach();
    AfxMainWindowGone(this);
    PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// A subclassed control's own behaviour lives in m_pfnSuper; without one, the system default
// answers.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Takes the parameters from the thread's current message, so it is meaningful only inside a
// handler. A handler that changes its own arguments does not affect what is passed on here.
LRESULT CWnd::Default()
{
    const MSG& m = AfxThreadState().currentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &AfxThreadState().currentMsg; }

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* control = FromHandlePermanent(child);
    // A message can name the receiving window itself, as WM_CTLCOLORDLG does for a dialog. Such a
    // message is not reflected but goes on to the window's normal map.
    if (!control || control == this)
        return FALSE;
    return control->OnChildNotify(message, wParam, lParam, result);
}

// Translates a parent's message into the key of the reflected map entries. The id is passed as 0,
// so those entries match by key and code alone, and all WM_CTLCOLOR variants share one key.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT key = ZY_REFLECT(message);
    UINT code = 0;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = ((NMHDR*)lParam)->code;
    else if (IsCtlColor(message))
        key = ZY_REFLECT(WM_CTLCOLOR);
    return DispatchEntry(key, code, 0, message, wParam, lParam, result);
}

// The control gets the first chance and the parent's map follows. An accelerator for ID_APP_EXIT
// arrives with wParam 0x0001E141: id 0xE141, and its code 1 is set to 0 so that it finds the same
// entry as the menu item.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    HWND control = (HWND)lParam;
    if (control) {
        LRESULT ignored = 0;
        if (ReflectToChild(control, WM_COMMAND, wParam, lParam, &ignored))
            return TRUE;
    } else {
        code = 0; // menus and accelerators alike
    }
    return OnCmdMsg(id, (int)code, WM_COMMAND, wParam, lParam, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    NMHDR* header = (NMHDR*)lParam;
    if (!header)
        return FALSE;
    if (header->hwndFrom && ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    return DispatchEntry(WM_NOTIFY, header->code, (UINT)header->idFrom, WM_NOTIFY, wParam, lParam, result);
}

// WM_DRAWITEM carries the menu handle in hwndItem, but WM_MEASUREITEM has no menu handle, so there
// the menu is found by item id alone.
BOOL CWnd::RouteMenuItem(UINT message, LPARAM lParam)
{
    CMenu* menu = nullptr;
    if (message == WM_DRAWITEM) {
        auto* dis = (LPDRAWITEMSTRUCT)lParam;
        menu = CMenu::FindOwnerDrawMenu((HMENU)dis->hwndItem, dis->itemID);
        if (menu)
            menu->DrawItem(dis);
    } else {
        auto* mis = (LPMEASUREITEMSTRUCT)lParam;
        menu = CMenu::FindOwnerDrawMenu(nullptr, mis->itemID);
        if (menu)
            menu->MeasureItem(mis);
    }
    return menu != nullptr;
}

// Reflects control messages first and then searches this window's own map. FALSE sends the message
// to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT key = message;
    switch (message) {
    case WM_COMMAND:
        *result = 0;
        return OnCommand(wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, result);
    case WM_INITMENUPOPUP:
        // Remembered until the menu loop ends; the message itself still goes on to the map.
        AfxThreadState().trackingMenu = (HMENU)wParam;
        break;
    case WM_EXITMENULOOP:
        AfxThreadState().trackingMenu = nullptr;
        break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
        bool isMenu = message == WM_DRAWITEM ? ((LPDRAWITEMSTRUCT)lParam)->CtlType == ODT_MENU
                                             : ((LPMEASUREITEMSTRUCT)lParam)->CtlType == ODT_MENU;
        if (isMenu) {
            if (RouteMenuItem(message, lParam)) {
                *result = TRUE;
                return TRUE;
            }
            // An item that no CMenu claims can still be handled by the window's own map.
            break;
        }
        // WM_MEASUREITEM names the control only by id, so its window has to be looked up.
        HWND control = message == WM_DRAWITEM ? ((LPDRAWITEMSTRUCT)lParam)->hwndItem
                                              : ::GetDlgItem(m_hWnd, (int)((LPMEASUREITEMSTRUCT)lParam)->CtlID);
        if (ReflectToChild(control, message, wParam, lParam, result))
            return TRUE;
        break;
    }
    case WM_COMPAREITEM:
        if (ReflectToChild(((LPCOMPAREITEMSTRUCT)lParam)->hwndItem, message, wParam, lParam, result))
            return TRUE;
        break;
    case WM_DELETEITEM:
        if (ReflectToChild(((LPDELETEITEMSTRUCT)lParam)->hwndItem, message, wParam, lParam, result))
            return TRUE;
        break;
    default:
        if (IsCtlColor(message)) {
            if (ReflectToChild((HWND)lParam, message, wParam, lParam, result))
                return TRUE;
            // Once the control has declined, the parent's single WM_CTLCOLOR entry serves every
            // variant. The handler still receives the real message number.
            key = WM_CTLCOLOR;
        } else if (message >= 0xC000 && message <= 0xFFFF) {
            key = 0xC000; // registered messages: each entry compares its own number
        }
        break;
    }
    // Ordinary messages have neither code nor id, so both are matched as 0.
    return DispatchEntry(key, 0, 0, message, wParam, lParam, result);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*) {}

// Bits are removed before others are added, so a bit in both masks ends up set: 0x50000000 without
// 0x10000000 and with 0x00800000 gives 0x40800000. FALSE means that nothing had to change. Pass
// SWP_FRAMECHANGED in swpFlags when the frame must be recalculated.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)changed);
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetExStyle();
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, (LONG)changed);
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// Stops at the first window without WS_CHILD, because GetParent of a popup would go on to its
// owner.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    for (HWND h = top; h; h = ::GetParent(h)) {
        top = h;
        if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD))
            break;
    }
    return FromHandle(top);
}

void CWnd::GetWindowText(CString& text) const
{
    // Some controls (rich edit) report their length in characters, not bytes, and copy
    // nothing into a buffer too small: room for two bytes a character, grown while full.
    int size = ::GetWindowTextLengthA(m_hWnd) * 2 + 2;
    for (;;) {
        int copied = ::GetWindowTextA(m_hWnd, text.GetBuffer(size), size);
        text.ReleaseBuffer(copied < 0 ? 0 : copied);
        // A result of size - 1 may mean the text was cut off. A reported length of 10 gives 22
        // bytes; if 21 are copied, the next try uses 44. Growth ends at 0x100000 bytes, so longer
        // text may be truncated.
        if (copied < size - 1 || size >= 0x100000)
            return;
        size *= 2;
    }
}

// A missing control yields an empty text and 0, the same as an empty control.
int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND control = ::GetDlgItem(m_hWnd, id);
    text.Empty();
    if (control)
        FromHandle(control)->GetWindowText(text);
    return text.GetLength();
}

// A RECT is laid out as two POINTs, so each corner is converted on its own.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)r);
    ::ClientToScreen(m_hWnd, ((LPPOINT)r) + 1);
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)r);
    ::ScreenToClient(m_hWnd, ((LPPOINT)r) + 1);
}

// A null after equals HWND_TOP, so pass SWP_NOZORDER to keep the stacking order.
BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags)
{
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    CRect area;
    HWND center = alternateOwner ? alternateOwner->m_hWnd
                                 : (GetStyle() & WS_CHILD ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    // A child is positioned in its parent's client coordinates, other windows in screen
    // coordinates. A hidden or minimized owner gives no useful place, so the work area is used
    // instead.
    if (center && (GetStyle() & WS_CHILD)) {
        ::GetClientRect(center, &area);
    } else if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect r;
    GetWindowRect(&r);
    // With an area from 100 to 900 and a window 300 wide, x is 100 + (800 - 300) / 2 = 350.
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }

// A child receives the message before its own children do.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetNextWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (deep && ::GetTopWindow(child))
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    // Size and mask are filled in here, overwriting whatever the caller put there.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ZyScrollBarCallsInUse().getScrollInfo(m_hWnd, bar, info);
}

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    return ZyMessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::mutex lock;
    // Set elements never move and none is erased, so the returned pointers stay valid as more
    // classes are added. The lock is needed because all threads share the set.
    static std::set<std::string> names;
    char name[64];
    // The name is built from all the attributes, so equal requests give the same class and
    // different ones cannot collide.
    std::snprintf(name, sizeof(name), "Zy:%x:%p:%p:%p", classStyle, (void*)cursor, (void*)background, (void*)icon);
    std::lock_guard<std::mutex> hold(lock);
    auto it = names.find(name);
    if (it != names.end())
        return it->c_str();
    WNDCLASSA wc = {};
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!::GetClassInfoA(instance, name, &wc)) {
        wc.style = classStyle;
        // The hook replaces this with ZyWndProc for windows that have an object, which leaves
        // DefWindowProcA as their m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        ::RegisterClassA(&wc);
    }
    return names.insert(name).first->c_str();
}

// Windows without a permanent object are passed over, but the walk goes on to their parents. A
// thread message has no window and gives FALSE at once.
BOOL ZyWalkPreTranslateTree(MSG* msg)
{
    for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
    }
    return FALSE;
}

BOOL AfxPumpMessage(MSG* quit)
{
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        if (quit)
            *quit = msg;
        return FALSE;
    }
    // GetMessage answers -1 on an error, when msg holds nothing that could be dispatched.
    if (got > 0 && !AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

// The flag is tested only between messages and GetMessage blocks, so whoever sets done outside a
// message handler must also post a message to wake the loop.
BOOL AfxRunNestedLoop(const volatile bool& done)
{
    while (!done) {
        MSG quit;
        // The inner loop has consumed the WM_QUIT; posting it again lets the outer loop end too.
        // After FALSE, done may still be false.
        if (!AfxPumpMessage(&quit)) {
            ::PostQuitMessage((int)quit.wParam);
            return FALSE;
        }
    }
    return TRUE;
}

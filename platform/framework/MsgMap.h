// Message maps: a class lists the messages it handles in a table between BEGIN_MESSAGE_MAP
// and END_MESSAGE_MAP; the dispatcher searches the class's table, then its base's.
// Each entry cracks the message into typed arguments. The ..._FN forms take a free function
// whose first argument is the window (CWnd*), so several maps can share one handler body.
#pragma once
#include <windows.h>

#include <type_traits>

// Builds per-class tables whose rows pair a message with a small function that unpacks wParam and
// lParam and calls the handler. BEGIN_MESSAGE_MAP opens a static array inside GetThisMessageMap,
// the ON_ macros add rows to it, and END_MESSAGE_MAP closes it and links the base class's map. A
// matched row's function gets the target object, runs the handler through zyInvoke, stores the
// answer in *zyResult and returns whether the message was handled. The rows name ThisClass, so
// they compile only between the two map macros.
class CCmdTarget;

// Runs a handler; false means "not handled, go on searching" (only the ..._EX forms).
using ZyMsgThunk = BOOL (*)(CCmdTarget* target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a table. A row for a single id stores it as both first and last, so ON_COMMAND(5, fn)
// covers the range 5 to 5. Codes are cast to UINT, so a negative WM_NOTIFY code such as -2 is
// stored as 0xFFFFFFFE, the form NMHDR::code has.
struct ZyMsgMapEntry {
    UINT nMessage; // message, ZY_REFLECT(message) for reflected ones, 0 ends the table
    UINT nCode;    // notification code (WM_COMMAND, WM_NOTIFY), else 0
    UINT nID;      // first control or command id, else 0
    UINT nLastID;  // last id of the range
    // Null only in the row that ends the table.
    ZyMsgThunk pfn;
};

// The base is reached through a function, not a pointer to its map, so a map can name a base from
// another source file without depending on the order of static initialization.
struct ZyMsgMap {
    const ZyMsgMap* (*pfnGetBaseMap)();
    const ZyMsgMapEntry* lpEntries;
};

// Reflected messages: a parent hands control notifications, WM_DRAWITEM, WM_MEASUREITEM and
// WM_CTLCOLOR* to the control's own object first, as ZY_REFLECT(message).
#define ZY_REFLECT_BASE 0xBC00
// WM_NOTIFY (0x4E) becomes 0xBC4E. System messages below WM_USER (0x400) land in 0xBC00 to 0xBFFF,
// under the registered messages that start at 0xC000; a private message with a number in that
// range would be mistaken for a reflected one.
#define ZY_REFLECT(message) (ZY_REFLECT_BASE + (message))
// All WM_CTLCOLOR* messages are looked up under this one; the handler gets the kind.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// Calls a member handler on self, or a free handler with self first.
template <class F, class T, class... A>
decltype(auto) zyInvoke(F f, T* self, A&&... args)
{
    // The test must be made at compile time: the branch not taken would not compile for the other
    // kind of handler. The decltype(auto) return lets void handlers pass through as well.
    if constexpr (std::is_member_function_pointer_v<F>)
        return (self->*f)(static_cast<A&&>(args)...);
    else
        return f(self, static_cast<A&&>(args)...);
}

// Leaves the access at protected, so members declared after it need their own access label. The
// static function names the map of exactly this class, while the virtual one finds the map of the
// object's real class.
#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
    static const ZyMsgMap* GetThisMessageMap();      \
    const ZyMsgMap* GetMessageMap() const override;

// The table sits inside a member function, so its lambdas may call protected and private handlers
// of the class. Use it at namespace scope and close it with END_MESSAGE_MAP, since it leaves the
// array and the function open.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const ZyMsgMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }    \
    const ZyMsgMap* theClass::GetThisMessageMap()                                      \
    {                                                                                  \
        using ThisClass = theClass;                                                    \
        using TheBaseClass = baseClass;                                                \
        static_assert(sizeof(ThisClass) > 0, "complete class");                       \
        static const ZyMsgMapEntry entries[] = {

// The base class needs a GetThisMessageMap of its own that this class can reach, because its
// address is stored here as the next map to search.
#define END_MESSAGE_MAP()                                                \
    {0, 0, 0, 0, nullptr}};                                              \
    static const ZyMsgMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                         \
    }

// One entry; the body sees zySelf (ThisClass*), message, wParam, lParam and zyResult.
#define ZY_ENTRY(msg, code, id, lastId, ...)                                                          \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId),                                           \
     [](CCmdTarget* zyTarget, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* zyResult) -> BOOL { \
         ThisClass* zySelf = static_cast<ThisClass*>(zyTarget);                                       \
         (void)zySelf; (void)message; (void)wParam; (void)lParam; (void)zyResult;                     \
         __VA_ARGS__                                                                                  \
     }},

// Own messages: LRESULT handler(WPARAM, LPARAM).
#define ZY_MESSAGE(msg, h) ZY_ENTRY(msg, 0, 0, 0, *zyResult = zyInvoke(h, zySelf, wParam, lParam); return TRUE;)
// Takes the bare name of a member, which may be inherited. The handler gets both parameters raw,
// and its return value becomes the message's result.
#define ON_MESSAGE(msg, fn) ZY_MESSAGE(msg, &ThisClass::fn)
#define ON_MESSAGE_FN(msg, fn) ZY_MESSAGE(msg, fn)
// A message number held in a variable (RegisterWindowMessage); looked up at dispatch.
#define ON_REGISTERED_MESSAGE(var, fn)                                                              \
    ZY_ENTRY(0xC000, 0, 0, 0, if (message != (var)) return FALSE;                                   \
             *zyResult = zyInvoke(&ThisClass::fn, zySelf, wParam, lParam); return TRUE;)

// Commands and control notifications (WM_COMMAND): void handler().
#define ZY_CONTROL(code, id, h) ZY_ENTRY(WM_COMMAND, code, id, id, zyInvoke(h, zySelf); return TRUE;)
// The handler gets no arguments and its return value is dropped; the row reports the command as
// handled whatever the handler did.
#define ON_CONTROL(code, id, fn) ZY_CONTROL(code, id, &ThisClass::fn)
#define ON_CONTROL_FN(code, id, fn) ZY_CONTROL(code, id, fn)
// Code 0 is what a menu choice carries in the high word of wParam.
#define ON_COMMAND(id, fn) ON_CONTROL(0, id, fn)
#define ON_COMMAND_FN(id, fn) ON_CONTROL_FN(0, id, fn)
// void handler(UINT id) for a range of ids.
#define ON_COMMAND_RANGE(id, lastId, fn) \
    ZY_ENTRY(WM_COMMAND, 0, id, lastId, zyInvoke(&ThisClass::fn, zySelf, (UINT)LOWORD(wParam)); return TRUE;)
// Both ends of the range belong to it: 100 to 103 serves four controls, and the handler learns
// which one from the low word of wParam.
#define ON_CONTROL_RANGE(code, id, lastId, fn) \
    ZY_ENTRY(WM_COMMAND, code, id, lastId, zyInvoke(&ThisClass::fn, zySelf, (UINT)LOWORD(wParam)); return TRUE;)
// BN_CLICKED is 0, so this makes the same row as ON_COMMAND; listing both for one id would be a
// duplicate.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_CLICKED_FN(id, fn) ON_CONTROL_FN(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
// A single-line edit also sends this when the program sets its text, so a handler that writes to
// its own control is entered again.
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
// Sent for the user's choice, not when the program selects an item with CB_SETCURSEL.
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
// A static control sends this only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_STN_DBLCLK(id, fn) ON_CONTROL(STN_DBLCLK, id, fn)

// WM_NOTIFY: void handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn) \
    ZY_ENTRY(WM_NOTIFY, code, id, id, zyInvoke(&ThisClass::fn, zySelf, (NMHDR*)lParam, zyResult); return TRUE;)
// The id comes from the NMHDR. The row does not write *zyResult itself, so the answer is the
// handler's to set.
#define ON_NOTIFY_RANGE(code, id, lastId, fn)                                                            \
    ZY_ENTRY(WM_NOTIFY, code, id, lastId,                                                              \
             zyInvoke(&ThisClass::fn, zySelf, (UINT)((NMHDR*)lParam)->idFrom, (NMHDR*)lParam, zyResult); \
             return TRUE;)
// BOOL handler(UINT id, NMHDR*, LRESULT*): FALSE lets the search go on.
#define ON_NOTIFY_EX(code, id, fn)                                                                 \
    ZY_ENTRY(WM_NOTIFY, code, id, id,                                                              \
             return zyInvoke(&ThisClass::fn, zySelf, (UINT)((NMHDR*)lParam)->idFrom, (NMHDR*)lParam, \
                             zyResult);)

// Reflected to the control that sent them.
#define ON_CONTROL_REFLECT(code, fn) \
    ZY_ENTRY(ZY_REFLECT(WM_COMMAND), code, 0, 0, zyInvoke(&ThisClass::fn, zySelf); return TRUE;)
// BOOL handler(): FALSE lets the parent handle the notification too.
#define ON_CONTROL_REFLECT_EX(code, fn) \
    ZY_ENTRY(ZY_REFLECT(WM_COMMAND), code, 0, 0, return zyInvoke(&ThisClass::fn, zySelf);)
// The id stays 0 because the target is the sending control itself. The row ends the search, so the
// parent's own handler is not reached.
#define ON_NOTIFY_REFLECT(code, fn)                                                                 \
    ZY_ENTRY(ZY_REFLECT(WM_NOTIFY), code, 0, 0, zyInvoke(&ThisClass::fn, zySelf, (NMHDR*)lParam, zyResult); \
             return TRUE;)
// The handler's own return value decides whether the search goes on; unlike ON_NOTIFY_EX it gets
// no id.
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    ZY_ENTRY(ZY_REFLECT(WM_NOTIFY), code, 0, 0, return zyInvoke(&ThisClass::fn, zySelf, (NMHDR*)lParam, zyResult);)
// HBRUSH CtlColor(CDC*, UINT kind): a null brush lets the parent answer.
#define ON_WM_CTLCOLOR_REFLECT()                                                                     \
    ZY_ENTRY(ZY_REFLECT(WM_CTLCOLOR), 0, 0, 0,                                                       \
             HBRUSH zyBrush = zySelf->CtlColor(CDC::FromHandle((HDC)wParam), message - WM_CTLCOLORMSGBOX); \
             *zyResult = (LRESULT)zyBrush; return zyBrush != nullptr;)
#define ON_CBN_CLOSEUP_REFLECT(fn) ON_CONTROL_REFLECT(CBN_CLOSEUP, fn)
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)

// Window messages with cracked arguments. The handler names are those of CWnd.
#define ZY_WM_VOID(msg, h, ...) ZY_ENTRY(msg, 0, 0, 0, zyInvoke(h, zySelf, ##__VA_ARGS__); *zyResult = 0; return TRUE;)
// For handlers whose return value is the answer to the message. The C-style cast accepts numbers
// as well as handles such as HCURSOR, and ## drops the comma when there are no further arguments.
#define ZY_WM_VALUE(msg, h, ...) \
    ZY_ENTRY(msg, 0, 0, 0, *zyResult = (LRESULT)zyInvoke(h, zySelf, ##__VA_ARGS__); return TRUE;)
// Reads the entry's own lParam, so it works only inside one. The coordinates stay as the message
// has them: client ones for mouse moves and clicks, screen ones for the wheel, hit tests and
// nonclient messages.
#define ZY_POINT CPoint(lParam)

#define ZY_WM_PAINT(h) ZY_WM_VOID(WM_PAINT, h)
// The row counts the message as handled, so OnPaint must validate the window, as BeginPaint does,
// or Windows keeps sending WM_PAINT.
#define ON_WM_PAINT() ZY_WM_PAINT(&ThisClass::OnPaint)
#define ZY_WM_NCPAINT(h) ZY_WM_VOID(WM_NCPAINT, h)
#define ON_WM_NCPAINT() ZY_WM_NCPAINT(&ThisClass::OnNcPaint)
#define ZY_WM_ERASEBKGND(h) ZY_WM_VALUE(WM_ERASEBKGND, h, CDC::FromHandle((HDC)wParam))
#define ON_WM_ERASEBKGND() ZY_WM_ERASEBKGND(&ThisClass::OnEraseBkgnd)
#define ON_WM_ERASEBKGND_FN(fn) ZY_WM_ERASEBKGND(fn)
#define ZY_WM_TIMER(h) ZY_WM_VOID(WM_TIMER, h, (UINT_PTR)wParam)
#define ON_WM_TIMER() ZY_WM_TIMER(&ThisClass::OnTimer)
// The row is filed under WM_CTLCOLOR, but the thunk needs the original message number to work out
// the kind: WM_CTLCOLORSTATIC (0x138) minus WM_CTLCOLORMSGBOX (0x132) gives 6. A null brush still
// counts as handled here, unlike in the reflected form.
#define ZY_WM_CTLCOLOR(h)                                                                              \
    ZY_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                                     \
             *zyResult = (LRESULT)zyInvoke(h, zySelf, CDC::FromHandle((HDC)wParam), CWnd::FromHandle((HWND)lParam), \
                                           (UINT)(message - WM_CTLCOLORMSGBOX));                       \
             return TRUE;)
#define ON_WM_CTLCOLOR() ZY_WM_CTLCOLOR(&ThisClass::OnCtlColor)
#define ON_WM_CTLCOLOR_FN(fn) ZY_WM_CTLCOLOR(fn)
#define ZY_WM_DRAWITEM(h) ZY_WM_VOID(WM_DRAWITEM, h, (int)wParam, (LPDRAWITEMSTRUCT)lParam)
#define ON_WM_DRAWITEM() ZY_WM_DRAWITEM(&ThisClass::OnDrawItem)
#define ZY_WM_MEASUREITEM(h) ZY_WM_VOID(WM_MEASUREITEM, h, (int)wParam, (LPMEASUREITEMSTRUCT)lParam)
#define ON_WM_MEASUREITEM() ZY_WM_MEASUREITEM(&ThisClass::OnMeasureItem)
#define ZY_WM_MOUSE(msg, h) ZY_WM_VOID(msg, h, (UINT)wParam, ZY_POINT)
#define ON_WM_MOUSEMOVE() ZY_WM_MOUSE(WM_MOUSEMOVE, &ThisClass::OnMouseMove)
#define ON_WM_LBUTTONDOWN() ZY_WM_MOUSE(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() ZY_WM_MOUSE(WM_LBUTTONUP, &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() ZY_WM_MOUSE(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() ZY_WM_MOUSE(WM_RBUTTONDOWN, &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() ZY_WM_MOUSE(WM_RBUTTONUP, &ThisClass::OnRButtonUp)
#define ON_WM_MOUSEHOVER() ZY_WM_MOUSE(WM_MOUSEHOVER, &ThisClass::OnMouseHover)
// Windows sends this once for each TrackMouseEvent request, so tracking must be asked for again
// after it.
#define ON_WM_MOUSELEAVE() ZY_WM_VOID(WM_MOUSELEAVE, &ThisClass::OnMouseLeave)
// The cast to short keeps the direction: a high word of 0xFF88 is -120, one notch back, and would
// otherwise read as 65416.
#define ON_WM_MOUSEWHEEL()                                                                                  \
    ZY_WM_VALUE(WM_MOUSEWHEEL, &ThisClass::OnMouseWheel, (UINT)LOWORD(wParam), (short)HIWORD(wParam), ZY_POINT)
// Here wParam holds the hit-test code, not the key flags of the client-area messages.
#define ZY_WM_NCMOUSE(msg, h) ZY_WM_VOID(msg, h, (UINT)wParam, ZY_POINT)
#define ON_WM_NCMOUSEMOVE() ZY_WM_NCMOUSE(WM_NCMOUSEMOVE, &ThisClass::OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() ZY_WM_NCMOUSE(WM_NCLBUTTONDOWN, &ThisClass::OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() ZY_WM_NCMOUSE(WM_NCLBUTTONUP, &ThisClass::OnNcLButtonUp)
#define ON_WM_NCHITTEST() ZY_WM_VALUE(WM_NCHITTEST, &ThisClass::OnNcHitTest, ZY_POINT)
#define ON_WM_SETCURSOR()                                                                              \
    ZY_WM_VALUE(WM_SETCURSOR, &ThisClass::OnSetCursor, CWnd::FromHandle((HWND)wParam), (UINT)LOWORD(lParam), \
                (UINT)HIWORD(lParam))
// A result of -1 from OnCreate makes the window's creation fail; 0 lets it go on.
#define ON_WM_CREATE() ZY_WM_VALUE(WM_CREATE, &ThisClass::OnCreate, (LPCREATESTRUCT)lParam)
#define ON_WM_DESTROY() ZY_WM_VOID(WM_DESTROY, &ThisClass::OnDestroy)
#define ON_WM_CLOSE() ZY_WM_VOID(WM_CLOSE, &ThisClass::OnClose)
#define ON_WM_SIZE() ZY_WM_VOID(WM_SIZE, &ThisClass::OnSize, (UINT)wParam, (int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam))
// The halves are signed because a window can lie left of or above the origin: 0xFF9C is -100, not
// 65436.
#define ON_WM_MOVE() ZY_WM_VOID(WM_MOVE, &ThisClass::OnMove, (int)(short)LOWORD(lParam), (int)(short)HIWORD(lParam))
// Answers TRUE whatever OnSizing does, since the handler changes the drag rectangle in place
// through the pointer.
#define ON_WM_SIZING() ZY_ENTRY(WM_SIZING, 0, 0, 0, zySelf->OnSizing((UINT)wParam, (LPRECT)lParam); *zyResult = TRUE; return TRUE;)
#define ON_WM_SHOWWINDOW() ZY_WM_VOID(WM_SHOWWINDOW, &ThisClass::OnShowWindow, (BOOL)wParam, (UINT)lParam)
// The arguments are the key, the repeat count and the high word with scan code and flags. Bit 30
// of lParam, set when the key was already down, is therefore 0x4000 in the last one.
#define ZY_WM_KEY(msg, h) \
    ZY_WM_VOID(msg, h, (UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam))
#define ON_WM_KEYDOWN() ZY_WM_KEY(WM_KEYDOWN, &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() ZY_WM_KEY(WM_KEYUP, &ThisClass::OnKeyUp)
#define ON_WM_CHAR() ZY_WM_KEY(WM_CHAR, &ThisClass::OnChar)
#define ON_WM_SETFOCUS() ZY_WM_VOID(WM_SETFOCUS, &ThisClass::OnSetFocus, CWnd::FromHandle((HWND)wParam))
#define ON_WM_KILLFOCUS() ZY_WM_VOID(WM_KILLFOCUS, &ThisClass::OnKillFocus, CWnd::FromHandle((HWND)wParam))
// The window gaining the capture comes in lParam, whereas the focus messages carry the other
// window in wParam.
#define ON_WM_CAPTURECHANGED() ZY_WM_VOID(WM_CAPTURECHANGED, &ThisClass::OnCaptureChanged, CWnd::FromHandle((HWND)lParam))
// A window's own bars send a null lParam. The position has only 16 bits, so 70000 arrives as 4464;
// longer ranges need GetScrollInfo.
#define ZY_WM_SCROLL(msg, h) \
    ZY_WM_VOID(msg, h, (UINT)LOWORD(wParam), (UINT)HIWORD(wParam), (CScrollBar*)CWnd::FromHandle((HWND)lParam))
#define ON_WM_VSCROLL() ZY_WM_SCROLL(WM_VSCROLL, &ThisClass::OnVScroll)
#define ON_WM_HSCROLL() ZY_WM_SCROLL(WM_HSCROLL, &ThisClass::OnHScroll)
// Passes wParam whole. Windows uses its low four bits internally, so mask with 0xFFF0 before
// comparing: 0xF012 becomes SC_MOVE, 0xF010.
#define ON_WM_SYSCOMMAND() ZY_WM_VOID(WM_SYSCOMMAND, &ThisClass::OnSysCommand, (UINT)wParam, lParam)
#define ON_WM_GETMINMAXINFO() ZY_WM_VOID(WM_GETMINMAXINFO, &ThisClass::OnGetMinMaxInfo, (MINMAXINFO*)lParam)
#define ON_WM_QUERYDRAGICON() ZY_WM_VALUE(WM_QUERYDRAGICON, &ThisClass::OnQueryDragIcon)
#define ON_WM_SYSCOLORCHANGE() ZY_WM_VOID(WM_SYSCOLORCHANGE, &ThisClass::OnSysColorChange)
#define ON_WM_ACTIVATE() \
    ZY_WM_VOID(WM_ACTIVATE, &ThisClass::OnActivate, (UINT)LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam))
// From the keyboard lParam is -1, which is no real mouse position.
#define ON_WM_CONTEXTMENU() ZY_WM_VOID(WM_CONTEXTMENU, &ThisClass::OnContextMenu, CWnd::FromHandle((HWND)wParam), ZY_POINT)
// WM_SIZE and WM_MOVE come from the default handling of this message, so a handler that does not
// pass it on stops them.
#define ON_WM_WINDOWPOSCHANGED() ZY_WM_VOID(WM_WINDOWPOSCHANGED, &ThisClass::OnWindowPosChanged, (WINDOWPOS*)lParam)
#define ON_WM_WINDOWPOSCHANGING() ZY_WM_VOID(WM_WINDOWPOSCHANGING, &ThisClass::OnWindowPosChanging, (WINDOWPOS*)lParam)
#define ON_WM_INITMENUPOPUP() \
    ZY_WM_VOID(WM_INITMENUPOPUP, &ThisClass::OnInitMenuPopup, CMenu::FromHandle((HMENU)wParam), (UINT)LOWORD(lParam), (BOOL)HIWORD(lParam))
#define ON_WM_COPYDATA() \
    ZY_WM_VALUE(WM_COPYDATA, &ThisClass::OnCopyData, CWnd::FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam)
#define ON_WM_DROPFILES() ZY_WM_VOID(WM_DROPFILES, &ThisClass::OnDropFiles, (HDROP)wParam)
#define ON_WM_ENABLE() ZY_WM_VOID(WM_ENABLE, &ThisClass::OnEnable, (BOOL)wParam)
#define ON_WM_NCDESTROY() ZY_WM_VOID(WM_NCDESTROY, &ThisClass::OnNcDestroy)
#define ON_WM_RBUTTONDBLCLK() ZY_WM_MOUSE(WM_RBUTTONDBLCLK, &ThisClass::OnRButtonDblClk)
#define ON_WM_NCLBUTTONDBLCLK() ZY_WM_NCMOUSE(WM_NCLBUTTONDBLCLK, &ThisClass::OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() ZY_WM_NCMOUSE(WM_NCRBUTTONDOWN, &ThisClass::OnNcRButtonDown)
#define ON_WM_SYSKEYDOWN() ZY_WM_KEY(WM_SYSKEYDOWN, &ThisClass::OnSysKeyDown)
#define ON_WM_NCACTIVATE() ZY_WM_VALUE(WM_NCACTIVATE, &ThisClass::OnNcActivate, (BOOL)wParam)
// With a FALSE wParam, lParam points to a single RECT; only rgrc[0], which lies at the same
// address, may then be used.
#define ON_WM_NCCALCSIZE() \
    ZY_WM_VOID(WM_NCCALCSIZE, &ThisClass::OnNcCalcSize, (BOOL)wParam, (NCCALCSIZE_PARAMS*)lParam)
#define ON_WM_ACTIVATEAPP() ZY_WM_VOID(WM_ACTIVATEAPP, &ThisClass::OnActivateApp, (BOOL)wParam, (DWORD)lParam)
#define ON_WM_MOUSEACTIVATE()                                                                            \
    ZY_WM_VALUE(WM_MOUSEACTIVATE, &ThisClass::OnMouseActivate, CWnd::FromHandle((HWND)wParam),          \
                (UINT)LOWORD(lParam), (UINT)HIWORD(lParam))

// What the framework keeps per thread: the message being handled, the window being created,
// the menu being tracked, the thread object and the guards of objects in use. Internal.
#pragma once
#include <windows.h>

class CCmdTarget;
class CWnd;
class CWinThread;

struct ZyThreadState {
    MSG currentMsg = {};
    CWnd* wndInit = nullptr; // the window CreateEx or a dialog is creating
    HHOOK cbtHook = nullptr;
    HMENU trackingMenu = nullptr; // the popup menu being shown (WM_INITMENUPOPUP, TrackPopupMenu)
    class CMenu* trackingMenuObject = nullptr;
    CWinThread* thread = nullptr;
    struct ZyAliveGuard* guards = nullptr; // innermost first
    // A child window whose object is being destroyed: its ancestors get only their default
    // handling meanwhile, as their own objects may be part way through their destructors.
    HWND dyingChild = nullptr;
};
// Plain data, so that it is still there for objects destroyed at process exit.

ZyThreadState& AfxThreadState();

// Tells whether an object survived a call that may have deleted it (a handler that
// destroyed its own window and deleted itself in PostNcDestroy). Guards live on the stack
// and nest.
struct ZyAliveGuard {
    explicit ZyAliveGuard(const CCmdTarget* target);
    ~ZyAliveGuard();
    ZyAliveGuard(const ZyAliveGuard&) = delete;
    ZyAliveGuard& operator=(const ZyAliveGuard&) = delete;
    bool alive() const { return target != nullptr; }
    const CCmdTarget* target;
    ZyAliveGuard* next;
};

// Called when an object goes: marks its guards.
void ZyMarkDeleted(const CCmdTarget* target);

// The thread's main window ended: the thread (or application) is told, and its loop ends.
void AfxMainWindowGone(CWnd* wnd);

// What the framework keeps per thread: the message being handled, the window being created,
// the menu being tracked, the thread object and the guards of objects in use. Internal.
#pragma once
#include <windows.h>

#include <vector>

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
    std::vector<struct ZyAliveGuard*> guards;
};

ZyThreadState& AfxThreadState();

// Tells whether an object survived a call that may have deleted it (a handler that
// destroyed its own window and deleted itself in PostNcDestroy).
struct ZyAliveGuard {
    explicit ZyAliveGuard(const CCmdTarget* target);
    ~ZyAliveGuard();
    bool alive() const { return target != nullptr; }
    const CCmdTarget* target;
};

// Called when an object goes: marks its guards.
void ZyMarkDeleted(const CCmdTarget* target);

// The thread's main window ended: the thread (or application) is told, and its loop ends.
void AfxMainWindowGone(CWnd* wnd);

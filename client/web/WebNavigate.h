// The windows that hear of the web view's navigations.
#pragma once
#include <windows.h>

#include <vector>

class CWnd;

// Sent (never posted) by the web view: wParam the address (const char*, valid only during the
// send), lParam the view.
#define WM_WEB_NAVIGATE 1324

// In the order they registered; main thread only. A window is in it exactly while it exists.
extern std::vector<HWND> g_webNavigateWindows;

void AddWebNavigateWindow(HWND window);
void RemoveWebNavigateWindow(HWND window);
// Sends WM_WEB_NAVIGATE to every registered window, over a copy of the list (a receiver may
// leave it during its send); a window that left meanwhile is skipped.
void NotifyWebNavigate(const char* address, CWnd* view);

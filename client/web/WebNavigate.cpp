// The list of windows that hear of the web view's navigations.
#include "WebNavigate.h"

#include <algorithm>

// Keeps the windows that want to hear of navigations and sends each of them the address; a window
// joins after its creation and leaves in its WM_DESTROY.
std::vector<HWND> g_webNavigateWindows;

void AddWebNavigateWindow(HWND window) { g_webNavigateWindows.push_back(window); }

// Removes every entry equal to window; an unregistered one changes nothing.
void RemoveWebNavigateWindow(HWND window)
{
    g_webNavigateWindows.erase(std::remove(g_webNavigateWindows.begin(), g_webNavigateWindows.end(), window),
                               g_webNavigateWindows.end());
}

void NotifyWebNavigate(const char* address, CWnd* view)
{
    // A window added during the sends is not in the copy and first hears of the next navigation.
    const std::vector<HWND> receivers = g_webNavigateWindows;
    for (HWND window : receivers) {
        bool stillThere = std::find(g_webNavigateWindows.begin(), g_webNavigateWindows.end(), window) !=
                          g_webNavigateWindows.end();
        if (stillThere && ::IsWindow(window))
            ::SendMessageA(window, WM_WEB_NAVIGATE, reinterpret_cast<WPARAM>(address), reinterpret_cast<LPARAM>(view));
    }
}

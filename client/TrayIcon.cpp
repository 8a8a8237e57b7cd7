// The tray window: created hidden by the frame at start-up, destroyed with it at exit.
#include "TrayIcon.h"

namespace {
const char TRAY_WINDOW_TITLE[] = "ZY";
}

CTrayIcon::~CTrayIcon() = default;

// In the framework's default window class (a null class name); a child of the frame, so it
// goes when the frame's window goes.
BOOL CTrayIcon::Create(CWnd* frame)
{
    return CreateEx(WS_EX_TOOLWINDOW, nullptr, TRAY_WINDOW_TITLE, WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU,
                    CRect(), frame, 0);
}

// The tray window: created hidden by the frame at start-up, destroyed with it at exit.
#include "TrayIcon.h"

#include <shellapi.h>

#include "resource.h"

namespace {
const char TRAY_WINDOW_TITLE[] = "ZY";
const char TRAY_TIP[] = "ZY2005";
}

BEGIN_MESSAGE_MAP(CTrayIcon, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTrayIcon::~CTrayIcon() { RemoveIcon(); }

void CTrayIcon::OnDestroy()
{
    RemoveIcon();
    CWnd::OnDestroy();
}

void CTrayIcon::RemoveIcon()
{
    if (!m_bIconAdded || !m_hWnd)
        return;
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_hWnd;
    data.uID = TRAY_ICON_ID;
    Shell_NotifyIconA(NIM_DELETE, &data);
    m_bIconAdded = false;
}

void CTrayIcon::AddIcon()
{
    if (m_bIconAdded || !m_hWnd)
        return;
    NOTIFYICONDATAA data = {};
    data.cbSize = sizeof(data);
    data.hWnd = m_hWnd;
    data.uID = TRAY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    data.hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_TRAY_OFFLINE));
    lstrcpynA(data.szTip, TRAY_TIP, sizeof(data.szTip));
    m_bIconAdded = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

// In the framework's default window class (a null class name); a child of the frame, so it
// goes when the frame's window goes.
BOOL CTrayIcon::Create(CWnd* frame)
{
    return CreateEx(WS_EX_TOOLWINDOW, nullptr, TRAY_WINDOW_TITLE, WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU,
                    CRect(), frame, 0);
}

// CTrayIcon: the hidden window that owns the client's icon in the notification area.
#pragma once
#include "framework.h"

// The icon's id in the notification area, and the message the shell sends about it
// (wParam: the icon id, lParam: the mouse message).
enum { TRAY_ICON_ID = 101 };
#define WM_TRAY_NOTIFY (WM_USER + 300)

class CTrayIcon : public CWnd {
public:
    CTrayIcon() = default;
    ~CTrayIcon() override;

    // Creates the hidden tool window under the frame; no icon is added yet.
    BOOL Create(CWnd* frame);

    // Adds the client's icon to the notification area (once).
    void AddIcon();
    // Shows that a login is under way; the blinking arrives with the tray's issue.
    void StartLoginBlink() {}

    void OnDestroy();

private:
    // Takes the icon out of the notification area while the window still exists: the shell
    // knows the icon by its window.
    void RemoveIcon();

    bool m_bIconAdded = false;

    DECLARE_MESSAGE_MAP()
};

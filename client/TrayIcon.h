// CTrayIcon: the hidden window that owns the client's icon in the notification area.
#pragma once
#include "framework.h"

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

private:
    bool m_bIconAdded = false;
};

// CTrayIcon: the hidden window that owns the client's icon in the notification area.
#pragma once
#include "framework.h"

class CTrayIcon : public CWnd {
public:
    CTrayIcon() = default;
    ~CTrayIcon() override;

    // Creates the hidden tool window under the frame; no icon is added yet.
    BOOL Create(CWnd* frame);
};

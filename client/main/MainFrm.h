// CMainFrame: the hidden frame that owns the three long-lived windows (main window, login
// window, tray window).
#pragma once
#include "ClientSession.h"
#include "framework.h"

class CDlgLogin;
class CDlgUser;
class CTrayIcon;

class CMainFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    CMainFrame();
    // Deletes the main window, then the tray window, then the login window.
    ~CMainFrame() override;

    // Hides the main window and shows the login window, creating it on first use.
    void ShowLoginDlg();

    CDlgUser* m_pDlgUser = nullptr;
    CDlgLogin* m_pDlgLogin = nullptr;
    // The session's login state (LOGIN_STATE_*).
    int& LoginState;
    CTrayIcon* m_pTrayIcon = nullptr;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnSetFocus(CWnd*) {}
};

// The application's frame, or null before it exists and after it is gone.
CMainFrame* GetMainFrame();
// The frame's main window, or null when there is none.
CDlgUser* GetMainWindow();

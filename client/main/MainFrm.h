// CMainFrame: the hidden frame that owns the three long-lived windows (main window, login
// window, tray window) and holds the client's session state.
#pragma once
#include "framework.h"

class CDlgLogin;
class CDlgUser;
class CTrayIcon;

// Values of CMainFrame::LoginState.
enum {
    LOGIN_STATE_OFFLINE = 0, // not logged in, or offline after a logout, a lost link or a forced logout
    LOGIN_STATE_ONLINE = 1,
    LOGIN_STATE_LOCAL = 7,   // offline use of a remembered account's local address book
};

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
    int LoginState = LOGIN_STATE_OFFLINE;
    CTrayIcon* m_pTrayIcon = nullptr;

protected:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnSetFocus(CWnd*) {}
};

// The application's frame, or null before it exists and after it is gone.
CMainFrame* GetMainFrame();

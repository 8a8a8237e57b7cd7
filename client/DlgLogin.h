// CDlgLogin: the login window (template 130), the first window the user sees. It lives until
// exit and owns the machine-wide store from then on.
#pragma once
#include "framework.h"

// The login window's title, by which a second start finds the running client.
extern const char LOGIN_WINDOW_TITLE[];

class CDlgLogin : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    CDlgLogin();
    // Deletes the machine-wide store and clears g_pGlobalDb.
    ~CDlgLogin() override;

    // Creates the window modeless, with the desktop as parent; it is shown by its creator.
    BOOL Create();

protected:
    BOOL OnInitDialog() override;
    void OnBtnExit();
    void OnBtnMinimize();
    // A modeless window that lives until exit does not end on Enter or Escape.
    void OnOK() override {}
    void OnCancel() override {}
};

// The frame, main window and login window of the window tests.
#include "MainWindowHost.h"

#include "ClientSession.h"
#include "DlgLogin.h"
#include "DlgUser.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "MessageWindow.h"
#include "SignedInSession.h"
#include "resource.h"

// Builds the frame and windows a test needs and takes them down in reverse. Open comes first,
// because ClickLogin hangs the login window on the frame; SignInByWindow then pumps until the
// session is online.
bool MainWindowHost::Open()
{
    frame = new CMainFrame;
    AfxGetApp()->m_pMainWnd = frame;
    frame->m_pDlgUser = user = new CDlgUser;
    if (!user->Create())
        return false;
    user->ShowWindow(SW_HIDE);
    return true;
}

bool MainWindowHost::ClickLogin()
{
    auto* login = frame->m_pDlgLogin = new CDlgLogin;
    if (!login->Create())
        return false;
    login->SetDlgItemText(IDC_LOGIN_ACCOUNT, UserNumberText(SignedInSession::kUid));
    login->SetDlgItemText(IDC_LOGIN_PASSWORD, SignedInSession::kPassword);
    // SendMessage returns after the dialog has handled the click, but the login itself still needs
    // the caller to pump.
    login->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOGIN_BUTTON, BN_CLICKED),
                       (LPARAM)login->GetDlgItem(IDC_LOGIN_BUTTON)->m_hWnd);
    return true;
}

bool MainWindowHost::SignInByWindow()
{
    return ClickLogin() &&
           PumpMessagesUntil([] { return GetSession().m_nLoginState == LOGIN_STATE_ONLINE; }, 10000);
}

void MainWindowHost::Close()
{
    // Makes a repeated Close harmless, as when the destructor follows an explicit one.
    if (!frame)
        return;
    if (frame->m_pDlgLogin)
        frame->m_pDlgLogin->DestroyWindow();
    user->DestroyWindow();
    // Cleared first, so the application does not keep a pointer to the deleted frame.
    AfxGetApp()->m_pMainWnd = nullptr;
    delete frame;
    frame = nullptr;
    user = nullptr;
    PumpMessagesFor(50);
}

// The login window: created and shown by the frame at start-up, destroyed with it at exit.
#include "DlgLogin.h"

#include "ZYGlobals.h"
#include "resource.h"

const char LOGIN_WINDOW_TITLE[] = "用户登陆";

BEGIN_MESSAGE_MAP(CDlgLogin, CDialog)
    ON_BN_CLICKED(IDC_LOGIN_CLOSE, OnBtnExit)
    ON_BN_CLICKED(IDC_LOGIN_MINIMIZE, OnBtnMinimize)
END_MESSAGE_MAP()

CDlgLogin::CDlgLogin() = default;

CDlgLogin::~CDlgLogin()
{
    // Nothing may use the store after this: the throttle and every window read the pointer.
    DeleteGlobalDb();
}

BOOL CDlgLogin::Create() { return CDialog::Create(IDD_LOGIN, CWnd::GetDesktopWindow()); }

BOOL CDlgLogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LOGIN_WINDOW_TITLE);
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    return TRUE;
}

void CDlgLogin::OnBtnExit() { ::PostQuitMessage(0); }

void CDlgLogin::OnBtnMinimize() { ShowWindow(SW_MINIMIZE); }

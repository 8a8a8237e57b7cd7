// The main window: created hidden by the frame at start-up.
#include "DlgUser.h"

#include "resource.h"

// Keeps the main window in existence once created: its close button and Escape only hide it and
// Enter does nothing, so it can be shown again without being rebuilt.
const char USER_WINDOW_TITLE[] = "ZY2005";

BEGIN_MESSAGE_MAP(CDlgUser, CDialog)
    ON_BN_CLICKED(IDC_USER_CLOSE, OnBtnClose)
END_MESSAGE_MAP()

CDlgUser::CDlgUser() = default;

CDlgUser::~CDlgUser() = default;

BOOL CDlgUser::Create() { return CDialog::Create(IDD_USER, CWnd::GetDesktopWindow()); }

BOOL CDlgUser::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(USER_WINDOW_TITLE);
    return TRUE;
}

void CDlgUser::OnBtnClose() { ShowWindow(SW_HIDE); }

void CDlgUser::OnCancel() { OnBtnClose(); }

void CDlgUser::OnOK() {}

// The main window: created hidden by the frame at start-up.
#include "DlgUser.h"

#include "DlgMsgDispatch.h"
#include "resource.h"

const char USER_WINDOW_TITLE[] = "ZY2005";

BEGIN_MESSAGE_MAP(CDlgUser, CDialog)
    ON_BN_CLICKED(IDC_USER_CLOSE, OnBtnClose)
END_MESSAGE_MAP()

CDlgUser::CDlgUser() = default;

CDlgUser::~CDlgUser() { delete m_pMsgDispatch; }

BOOL CDlgUser::Create() { return CDialog::Create(IDD_USER, CWnd::GetDesktopWindow()); }

BOOL CDlgUser::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(USER_WINDOW_TITLE);
    m_pMsgDispatch = new CDlgMsgDispatch(*this);
    m_pMsgDispatch->Create();
    return TRUE;
}

void CDlgUser::OnBtnClose() { ShowWindow(SW_HIDE); }

void CDlgUser::OnCancel() { OnBtnClose(); }

void CDlgUser::OnOK() {}

void CDlgUser::SetMailState(int state)
{
    static const char* const texts[] = {"您未捆绑邮箱", "您有0封新邮件", "连接邮箱服务器失败"};
    m_strMailText = state >= MAIL_STATE_NONE && state <= MAIL_STATE_FAILED ? texts[state] : "";
    SetDlgItemText(IDC_USER_MAIL_TEXT, m_strMailText);
    Invalidate();
}

// The mailbox checker arrives with its issue; until then no mailbox is checked.
bool CDlgUser::StartMailCheck(const CKeyValueRecord&, const char*, const char*, int) { return false; }

// The contact tree arrives with its issue; until then there is nothing to reload.
void CDlgUser::RefreshContacts() {}

// The contact tree arrives with its issue; until then no icon blinks.
void CDlgUser::StartBlink(int, int) {}
void CDlgUser::StopBlink(int, int) {}

// The phone window arrives with its issue; until then call signals go unanswered.
void CDlgUser::OnPhoneSignal(unsigned __int64, int, const CString&) {}

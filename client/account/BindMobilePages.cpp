// The pages of the mobile binding window.
#include "BindMobilePages.h"

#include "resource.h"

// Holds the behaviour of two child pages that leave decisions to their parent window. Each page
// asks PageKey first: 0 or 1 is the final result of its PreTranslateMessage, and only -1 goes on
// to the base class. Without a parent, Enter yields FALSE and still skips the base class.
int PageKey(CWnd* page, MSG* msg)
{
    if (msg->message != WM_KEYDOWN)
        return -1;
    if (msg->wParam == VK_RETURN) {
        CWnd* parent = page->GetParent();
        return parent ? parent->PreTranslateMessage(msg) : FALSE;
    }
    return msg->wParam == VK_ESCAPE ? TRUE : -1;
}

BEGIN_MESSAGE_MAP(CDlgBindMobileNum, CCorlorDlg)
END_MESSAGE_MAP()

CDlgBindMobileNum::CDlgBindMobileNum() : CCorlorDlg(IDD_BIND_MOBILE_NUM) { m_nFillKind = CORLORDLG_FILL_BINDMOBILE; }

void CDlgBindMobileNum::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IDC_BIND_MOBILE_NUMBER, m_number); }

BOOL CDlgBindMobileNum::PreTranslateMessage(MSG* msg)
{
    const int key = PageKey(this, msg);
    return key >= 0 ? key : CCorlorDlg::PreTranslateMessage(msg);
}

BEGIN_MESSAGE_MAP(CDlgRegMobile, CCorlorDlg)
    ON_WM_SHOWWINDOW()
    ON_BN_CLICKED(IDC_REG_MOBILE_AGAIN, OnBtnGetAgain)
END_MESSAGE_MAP()

CDlgRegMobile::CDlgRegMobile() : CCorlorDlg(IDD_REG_MOBILE) { m_nFillKind = CORLORDLG_FILL_BINDMOBILE; }

void CDlgRegMobile::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_REG_MOBILE_CODE, m_code);
    DDX_Control(dx, IDC_REG_MOBILE_AGAIN, m_btnAgain);
}

BOOL CDlgRegMobile::OnInitDialog()
{
    CCorlorDlg::OnInitDialog();
    // Comes after the base call, whose data exchange attaches m_btnAgain to its control.
    SetLoginButtonSkin(m_btnAgain, LOGIN_SKIN_BUTTON);
    return TRUE;
}

BOOL CDlgRegMobile::PreTranslateMessage(MSG* msg)
{
    const int key = PageKey(this, msg);
    return key >= 0 ? key : CCorlorDlg::PreTranslateMessage(msg);
}

void CDlgRegMobile::OnShowWindow(BOOL show, UINT)
{
    // The default handling runs first; then the code field takes the focus each time the page
    // appears.
    Default();
    if (show)
        m_code.SetFocus();
}

void CDlgRegMobile::OnBtnGetAgain()
{
    // SendMessage returns only after the parent has handled the request.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_RESEND_VERIFYCODE, 0, 0);
}

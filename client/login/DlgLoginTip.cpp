// The login tip: shown by the login window while its request is on the way.
#include "DlgLoginTip.h"

#include "DlgLogin.h"
#include "ZYGlobals.h"
#include "resource.h"

void SetLoginWindowFrame(CWnd* window, const char* title)
{
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_ZY));
    window->SetIcon(icon, TRUE);
    window->SetIcon(icon, FALSE);
    window->SetWindowText(title);
    window->ModifyStyleEx(0, WS_EX_APPWINDOW);
}

BEGIN_MESSAGE_MAP(CDlgLoginTip, CBitmapDlg)
    ON_BN_CLICKED(IDC_TIP_BUTTON, OnBtnReturn)
    ON_BN_CLICKED_FN(IDC_TIP_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_TIP_CLOSE, OnBtnClose)
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
END_MESSAGE_MAP()

CDlgLoginTip::CDlgLoginTip(CDlgLogin* login) : CBitmapDlg(IDD_LOGIN_TIP), m_pLogin(login) {}

BOOL CDlgLoginTip::Create() { return CBitmapDlg::Create(IDD_LOGIN_TIP, nullptr); }

void CDlgLoginTip::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_TIP_BUTTON, m_btnReturn);
    DDX_Control(dx, IDC_TIP_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_TIP_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_TIP_ANIMATION, m_animation);
}

BOOL CDlgLoginTip::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetLoginWindowFrame(this, "请稍候...");
    SetDlgItemText(IDC_TIP_TEXT, "正在登录");
    SetBackgroundBitmap(g_strSkinPath + "login\\logintip.bmp");
    SetLoginButtonSkin(m_btnReturn, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    return TRUE;
}

void CDlgLoginTip::ShowPlaying()
{
    ShowWindow(SW_SHOW);
    // Loaded on the first show, not with the window: the system's picture decoder takes its
    // time to start, and the tip is made hidden while the login window opens.
    if (!m_animation.IsLoaded())
        m_animation.Load(g_strAppPath + "gif\\process.gif");
    if (m_animation.IsLoaded() && !m_animation.IsPlaying() && m_animation.IsWindowVisible())
        m_animation.Draw();
}

void CDlgLoginTip::ShowFailure(const char* text)
{
    SetDlgItemText(IDC_TIP_TEXT, text);
    SetDlgItemText(IDC_TIP_BUTTON, "重新登录");
    m_animation.Stop();
    m_animation.ShowWindow(SW_HIDE);
    Invalidate();
    UpdateWindow();
}

// Returns to the login window, which then deletes this tip (not while its handler runs).
void CDlgLoginTip::OnBtnReturn()
{
    ShowWindow(SW_HIDE);
    m_pLogin->PostMessage(WM_LOGIN_SHOW_AGAIN);
}

void CDlgLoginTip::OnBtnClose() { ::PostQuitMessage(0); }

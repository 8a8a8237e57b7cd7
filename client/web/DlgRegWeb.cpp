// The registration wizard.
#include "DlgRegWeb.h"

#include "AccountFormat.h"
#include "DlgLogin.h"
#include "DlgLoginTip.h"
#include "LoginInput.h"
#include "LoginSettings.h"
#include "RegistrationHandOver.h"
#include "SkinPath.h"
#include "WebNavigate.h"
#include "WebPages.h"
#include "ZYWebView.h"
#include "resource.h"

// Hosts the registration page in a web view and waits for the site to navigate to an address that
// carries the new account. OnInitDialog creates the view and registers the dialog for
// WM_WEB_NAVIGATE. Each reported address then reaches OnWebNavigate, which parses and checks it,
// fills the login window and ends with IDOK. Closing by the user runs through OnClose and ends
// with IDCANCEL. OnDestroy takes the window off the list again.
const char REGISTRATION_TITLE[] = "注册向导";

BEGIN_MESSAGE_MAP(CDlgRegWeb, CBitmapDlg)
    ON_BN_CLICKED_FN(IDC_REG_WEB_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_REG_WEB_CLOSE, OnClose)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_MESSAGE(WM_WEB_NAVIGATE, OnWebNavigate)
END_MESSAGE_MAP()

CDlgRegWeb::CDlgRegWeb(CDlgLogin* login) : CBitmapDlg(IDD_REG_WEB, login), m_pLogin(login) {}

// Defined here because the header only declares CZYWebView, and the unique_ptr needs the whole
// type to delete it.
CDlgRegWeb::~CDlgRegWeb() = default;

void CDlgRegWeb::DoDataExchange(CDataExchange* dx)
{
    CBitmapDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_REG_WEB_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_REG_WEB_CLOSE, m_btnClose);
}

BOOL CDlgRegWeb::OnInitDialog()
{
    // The base call runs the data exchange that attaches the two buttons, so it comes before they
    // get their skins.
    CBitmapDlg::OnInitDialog();
    SetLoginWindowFrame(this, REGISTRATION_TITLE);
    // Removes every extended style the window has and leaves WS_EX_APPWINDOW, which gives it a
    // taskbar button of its own.
    ModifyStyleEx(GetExStyle(), WS_EX_APPWINDOW);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    CreateWebView();
    AddWebNavigateWindow(m_hWnd);
    SetBackgroundBitmap(g_strSkinPath + "REGISTER\\register1.bmp");
    // Needs the view to exist and the background to be set, since it measures both the view and
    // the client area.
    FitToBackground();
    CenterWindow();
    return TRUE;
}

// Over the hidden static that marks its place.
void CDlgRegWeb::CreateWebView()
{
    CRect area;
    if (CWnd* marker = GetDlgItem(IDC_REG_WEB_AREA)) {
        marker->GetWindowRect(&area);
        ScreenToClient(&area);
    }
    m_pWebView.reset(static_cast<CZYWebView*>(RUNTIME_CLASS(CZYWebView)->CreateObject()));
    // After a failure m_pWebView is null, which FitToBackground tests; the dialog still opens,
    // without a page.
    if (!m_pWebView->Create(area, this, IDC_REG_WEB_VIEW)) {
        m_pWebView.reset();
        return;
    }
    m_pWebView->Navigate2(CString(WEB_SITE_ROOT) + REGISTRATION_PAGE);
}

// The template's places in dialog units may reach past the background's pixels: the buttons go
// to its top right corner and the view stays inside it.
void CDlgRegWeb::FitToBackground()
{
    enum { MARGIN = 2 };
    PlaceTopRightButtons(this, {&m_btnClose, &m_btnMinimize});
    if (!m_pWebView)
        return;
    CRect client, view;
    GetClientRect(&client);
    client.DeflateRect(MARGIN, MARGIN);
    m_pWebView->GetWindowRect(&view);
    ScreenToClient(&view);
    // With a client area of 500 x 400 the limit is (2, 2, 498, 398), so a view at (10, 60, 520,
    // 420) is cut to (10, 60, 498, 398).
    view.IntersectRect(&view, &client);
    m_pWebView->MoveWindow(&view);
}

bool CDlgRegWeb::IsAcceptableHandOver(const CString& address, const RegistrationHandOver& handOver)
{
    CString root(WEB_SITE_ROOT);
    if (address.Left(root.GetLength()) != root)
        return false;
    // CheckLoginInput's reason and field are dropped: a refused address is ignored and the user
    // goes on browsing.
    CString refusal;
    LoginField field;
    return CheckLoginInput(ACCOUNT_ZY, handOver.account, handOver.password, &refusal, &field);
}

// Runs inside the view's OnBeforeNavigate2, through NotifyWebNavigate's send. EndDialog only marks
// the dialog to end, so the view is not destroyed under its own call.
LRESULT CDlgRegWeb::OnWebNavigate(WPARAM wParam, LPARAM)
{
    const CString address(reinterpret_cast<const char*>(wParam));
    RegistrationHandOver handOver;
    if (!ParseRegistrationHandOver(address, handOver) || !IsAcceptableHandOver(address, handOver))
        return 0;
    // An address without a kind leaves the login window's earlier kind as it was.
    if (handOver.hasKind)
        m_pLogin->m_nRegisterKind = handOver.kind;
    m_pLogin->m_nUserType = ACCOUNT_ZY;
    m_pLogin->m_strAccount = handOver.account;
    m_pLogin->m_strPassword = handOver.password;
    // Members and controls are both set, so neither keeps older input.
    m_pLogin->SetDlgItemText(IDC_LOGIN_ACCOUNT, handOver.account);
    m_pLogin->SetDlgItemText(IDC_LOGIN_PASSWORD, handOver.password);
    EndDialog(IDOK);
    return 0;
}

// The close button, WM_CLOSE and OnCancel all end here. The login window must outlive this dialog,
// as m_pLogin is used unchecked.
void CDlgRegWeb::OnClose()
{
    ShowWindow(SW_HIDE);
    m_pLogin->ShowWindow(SW_SHOW);
    m_pLogin->BringWindowToTop();
    m_pLogin->SetActiveWindow();
    EndDialog(IDCANCEL);
}

void CDlgRegWeb::OnDestroy()
{
    // The handle is still valid during WM_DESTROY; left in the list, it would outlive its window.
    RemoveWebNavigateWindow(m_hWnd);
    Default();
}

// The login window: the input, its checks, the login request, the tabs, the remembered
// accounts, registration and offline use after a login-server time-out.
#include "DlgLogin.h"

#include "AccountFormat.h"
#include "ClientSession.h"
#include "DlgLoginTip.h"
#include "DlgRegWeb.h"
#include "DlgUser.h"
#include "GraphButtonEx.h"
#include "LoginInput.h"
#include "LoginLimiter.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Respond.h"
#include "Seams.h"
#include "SoundTable.h"
#include "TrayIcon.h"
#include "UiResource.h"
#include "WebPages.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyErrors.h"
#include "resource.h"

// Carries a login from the typed input to a usable main window. The button and Enter both reach
// OnBtnLogin, which copies the fields into m_strAccount and m_strPassword, runs the input checks
// and the throttle, and hands over to Relogin. That sends the request, hides this window and shows
// the tip. Answers arrive later as protocol events, so the stored members, not the controls, carry
// the attempt between these steps. A connect time-out takes the offline path instead, which works
// from the same members and the remembered logins. m_nUserType must be set before LoadAccounts,
// because it selects the label and the list.
const char LOGIN_WINDOW_TITLE[] = "用户登陆";

namespace {
const char NOTE_CAPTION[] = "ZY2005提醒您";
// Where the tip and the main window are placed, from the right edge of the screen.
const int TIP_RIGHT_OFFSET = 190, TIP_TOP = 100;
// On a screen 1024 pixels wide the main window starts at 1024 - 217 = 807 and ends at 807 + 207 =
// 1014, which leaves 10 pixels free at the right edge.
const int USER_RIGHT_OFFSET = 217, USER_TOP = 100, USER_WIDTH = 207, USER_HEIGHT = 619;

int Note(CWnd* owner, const char* text, UINT type = MB_OK)
{
    return ZyMessageBox(ZySafeHwnd(owner), text, NOTE_CAPTION, type);
}

// Kinds 5, 4, 7 and 0 have a tab; 3 and 8 exist as account kinds but give false.
bool IsTabKind(int kind)
{
    for (const LoginTab& tab : g_loginTabs)
        if (tab.kind == kind)
            return true;
    return false;
}
} // namespace

BEGIN_MESSAGE_MAP(CCommandLink, CStaticLink)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CCommandLink::OnLButtonDown(UINT, CPoint)
{
    // The low word carries the control id and the high word the notification code, which is the
    // form ON_STN_CLICKED matches in the parent. Posting lets this mouse handler finish before the
    // parent acts.
    GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), STN_CLICKED), (LPARAM)m_hWnd);
}

BEGIN_MESSAGE_MAP(CDlgLogin, CBitmapDlg)
    ON_BN_CLICKED(IDC_LOGIN_BUTTON, OnBtnLogin)
    ON_CBN_SELCHANGE(IDC_LOGIN_ACCOUNT, OnSelChangeAccount)
    ON_CBN_EDITCHANGE(IDC_LOGIN_ACCOUNT, OnEditChangeAccount)
    ON_BN_CLICKED(IDC_LOGIN_REGISTER, OnBtnRegister)
    ON_BN_CLICKED_FN(IDC_LOGIN_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_LOGIN_CLOSE, OnBtnExit)
    ON_STN_CLICKED(IDC_LOGIN_CLEAR, OnClearHistory)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    ON_WM_LBUTTONDOWN()
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_LOGIN, OnLoginAnswer)
        ON_PROTOCOL_EVENT(CMD_REGISTER, OnRegisterAnswer)
        ON_PROTOCOL_EVENT(CMD_QUERY_USER, OnCardInfoAnswer)
        ON_TRANSPORT_EVENT(EVT_TRANSPORT_ERROR, OnTransportError)
    END_PROTOCOL_EVENTS()
    ON_MESSAGE(WM_REFRESH_PHOTO, OnRefreshPhoto)
    ON_MESSAGE(WM_LOGIN_SHOW_AGAIN, OnShowAgain)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgLogin::CDlgLogin() : CBitmapDlg(IDD_LOGIN) {}

CDlgLogin::~CDlgLogin()
{
    // The tip holds a pointer back to this window, so it has to go while the window object still
    // exists.
    DeleteTip();
    // Nothing may use the store after this: the throttle and every window read the pointer.
    GetSession().DeleteGlobalDb();
}

BOOL CDlgLogin::Create() { return CBitmapDlg::Create(IDD_LOGIN, CWnd::GetDesktopWindow()); }

void CDlgLogin::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_LOGIN_ACCOUNT, m_cbAccount);
    DDX_Control(dx, IDC_LOGIN_PASSWORD, m_edPassword);
    DDX_Control(dx, IDC_LOGIN_REMEMBER, m_chkRemember);
    DDX_Control(dx, IDC_LOGIN_BUTTON, m_btnLogin);
    DDX_Control(dx, IDC_LOGIN_REGISTER, m_btnRegister);
    DDX_Control(dx, IDC_LOGIN_ADVANCED, m_btnAdvanced);
    DDX_Control(dx, IDC_LOGIN_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_LOGIN_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_LOGIN_FORGOT, m_lnkForgot);
    DDX_Control(dx, IDC_LOGIN_CLEAR, m_lnkClear);
}

BOOL CDlgLogin::OnInitDialog()
{
    // Has to come first: the base initialisation runs the data exchange that attaches the control
    // members to their windows, and the calls below use those members.
    CBitmapDlg::OnInitDialog();
    m_nUserType = ACCOUNT_ZY;
    SetLoginWindowFrame(this, LOGIN_WINDOW_TITLE);
    SetComboArrowBitmaps(IDB_COMBO_ARROW_NORMAL, IDB_COMBO_ARROW_DROPPED, IDB_COMBO_ARROW_HOVER,
                         IDB_COMBO_ARROW_DISABLED);

    // The only place a login server is named.
    if (g_pZyClient)
        g_pZyClient->AddLoginServer(LoginServerHost(), LoginServerPort());

    SetDlgItemText(IDC_LOGIN_ID_LABEL, LoginIdLabel(ACCOUNT_ZY));
    SetBackgroundBitmap(g_strSkinPath + "login\\login.bmp");
    for (CSkinButton* b : {&m_btnAdvanced, &m_btnLogin, &m_btnRegister})
        SetLoginButtonSkin(*b, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);

    int lastKind = ACCOUNT_ZY;
    CString lastId;
    // A remembered kind without a tab counts as no last login: with 3 stored, for instance, the
    // window opens on kind 0 and no account is preselected.
    const bool haveLast = ReadLastLogin(g_pGlobalDb, &lastKind, &lastId) && IsTabKind(lastKind);
    if (haveLast)
        m_nUserType = static_cast<unsigned short>(lastKind);
    // Fills m_savedLogins for the kind just chosen; SelectAccount searches that list, so it can
    // only follow.
    LoadAccounts();
    if (haveLast)
        SelectAccount(lastId);

    // The progress tip is made by the first login attempt, which is the first to show it
    // (ShowTip), so that its window costs nothing before the login window shows.

    if (g_pZyClient)
        for (int command : {CMD_LOGIN, CMD_REGISTER, EVT_TRANSPORT_ERROR, CMD_QUERY_USER})
            g_pZyClient->Subscribe(command, m_hWnd);

    InstallDefaultSounds(g_pGlobalDb);
    WebPageAddress(WEB_PAGE_PASSWORD_RECOVERY, "", "", m_lnkForgot.m_link);

    if (m_savedLogins.empty())
        return TRUE;
    // With remembered accounts the password is the likely next input, so it gets the focus with
    // its text selected. FALSE tells the dialog manager that the focus is already set; after TRUE
    // it would move it to its own default control.
    m_edPassword.SetFocus();
    m_edPassword.SetSel(0, -1);
    return FALSE;
}

BOOL CDlgLogin::PreTranslateMessage(MSG* msg)
{
    // Enter is caught before the dialog's own key handling, whichever control has the focus,
    // because OnOK is empty in this class. TRUE marks the key as consumed.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        OnBtnLogin();
        return TRUE;
    }
    return CBitmapDlg::PreTranslateMessage(msg);
}

void CDlgLogin::LoadAccounts()
{
    // The fields are wiped together with the list, so an account or password typed for one kind is
    // not carried over to another. A click on the tab that is already active clears them as well.
    m_savedLogins.clear();
    m_cbAccount.ResetContent();
    m_cbAccount.SetWindowText("");
    m_edPassword.SetWindowText("");
    m_chkRemember.SetCheck(BST_UNCHECKED);
    SetDlgItemText(IDC_LOGIN_ID_LABEL, LoginIdLabel(m_nUserType));
    // The tab picture depends on m_nUserType and is drawn in OnPaint, so a change of kind needs a
    // repaint.
    Invalidate();
    LoadSavedLogins(g_pGlobalDb, m_nUserType, m_savedLogins);
    for (const SavedLogin& login : m_savedLogins)
        m_cbAccount.AddString(login.loginId);
}

void CDlgLogin::SelectAccount(const char* loginId)
{
    // An id that is not in the list leaves the fields as LoadAccounts left them, empty. A login
    // saved without its password fills in the account alone.
    const SavedLogin* login = FindSavedLogin(m_savedLogins, loginId);
    if (!login)
        return;
    m_cbAccount.SetWindowText(login->loginId);
    if (login->remember) {
        m_edPassword.SetWindowText(login->password);
        m_chkRemember.SetCheck(BST_CHECKED);
    }
}

void CDlgLogin::OnSelChangeAccount()
{
    // No selection gives a negative index, with which no list text could be read.
    int index = m_cbAccount.GetCurSel();
    if (index < 0)
        return;
    CString id;
    // Read from the list by index, because the edit part does not yet show the new choice when
    // CBN_SELCHANGE arrives.
    m_cbAccount.GetLBText(index, id);
    const SavedLogin* login = FindSavedLogin(m_savedLogins, id);
    if (login && login->remember) {
        m_edPassword.SetWindowText(login->password);
        m_chkRemember.SetCheck(BST_CHECKED);
    }
}

void CDlgLogin::OnEditChangeAccount()
{
    CString text;
    m_cbAccount.GetWindowText(text);
    if (!RemoveFirstNonDigit(m_nUserType, text))
        return;
    m_cbAccount.SetWindowText(text);
    // Setting the text puts the caret at the start, so it is moved behind the last character to
    // let typing go on: "12a" becomes "12" with the caret at 2.
    m_cbAccount.SetEditSel(text.GetLength(), text.GetLength());
}

void CDlgLogin::OnClearHistory()
{
    if (!g_pGlobalDb)
        return;
    ClearSavedLogins(g_pGlobalDb);
    // The copy in memory has to go along with the store, since account selection and the offline
    // check read m_savedLogins.
    m_savedLogins.clear();
    m_cbAccount.ResetContent();
    m_cbAccount.SetWindowText("");
    m_edPassword.SetWindowText("");
}

void CDlgLogin::OnPaint()
{
    CBitmapDlg::OnPaint();
    // Drawn after the base class has painted, so that the tab strip lies on top of it.
    DrawBitmapFile(LOGIN_TAB_X, LOGIN_TAB_Y, g_strSkinPath + LoginTabBitmap(m_nUserType));
}

void CDlgLogin::OnLButtonDown(UINT flags, CPoint point)
{
    // Flags 0: the click notice of the password-recovery link, which has opened its page.
    if (flags != 0) {
        // A real press has MK_LBUTTON in flags, so it is never 0. A point outside the tab
        // rectangles gives nullptr and keeps the current kind and input.
        if (const LoginTab* tab = LoginTabAt(point)) {
            m_nUserType = static_cast<unsigned short>(tab->kind);
            LoadAccounts();
        }
    }
    Default();
}

void CDlgLogin::OnBtnLogin()
{
    // The members are overwritten before the checks, so refused input also replaces that of the
    // previous attempt.
    m_cbAccount.GetWindowText(m_strAccount);
    m_edPassword.GetWindowText(m_strPassword);
    CString refusal;
    LoginField focus = LOGIN_FIELD_NONE;
    if (!CheckLoginInput(m_nUserType, m_strAccount, m_strPassword, &refusal, &focus)) {
        Note(this, refusal);
        if (focus == LOGIN_FIELD_ACCOUNT)
            m_cbAccount.SetFocus();
        else if (focus == LOGIN_FIELD_PASSWORD)
            m_edPassword.SetFocus();
        return;
    }
    // The limit on failed logins is asked first; if it refuses, the second is not asked and the
    // first one's text is shown. Asking here does not record the attempt, Relogin does that.
    if (CLoginLimiter::Check(g_loginLimiter, LIMIT_LOGIN_FAIL, refusal) != LIMIT_ALLOWED ||
        CLoginLimiter::Check(g_loginLimiter, LIMIT_LOGIN, refusal) != LIMIT_ALLOWED) {
        Note(this, refusal);
        return;
    }
    Relogin();
}

void CDlgLogin::Relogin()
{
    // The icon is added before SendLoginRequest, which starts its blinking.
    if (CMainFrame* frame = GetMainFrame())
        if (frame->m_pTrayIcon)
            frame->m_pTrayIcon->AddIcon();
    SendLoginRequest();
    // Counted here and not in OnBtnLogin, so that logins after a registration, which skip the
    // throttle check, still add to the count.
    CLoginLimiter::RecordAttempt(g_loginLimiter, LIMIT_LOGIN);
    ShowWindow(SW_HIDE);
    ShowTip();
}

void CDlgLogin::SendLoginRequest()
{
    CRequest request;
    if (BuildLoginRequest(request, m_nUserType, m_strAccount, m_strPassword) && g_pZyClient)
        g_pZyClient->Send(request, 0);
    if (CMainFrame* frame = GetMainFrame())
        if (frame->m_pTrayIcon)
            frame->m_pTrayIcon->StartLoginBlink();
}

bool CDlgLogin::CreateTip()
{
    if (m_pTip)
        return true;
    m_pTip = new CDlgLoginTip(this);
    if (m_pTip->Create())
        return true;
    // m_pTip goes back to null, so the next attempt tries to create the tip again. The login
    // itself goes on without one.
    delete m_pTip;
    m_pTip = nullptr;
    return false;
}

void CDlgLogin::ShowTip()
{
    if (!CreateTip())
        return;
    m_pTip->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - TIP_RIGHT_OFFSET, TIP_TOP, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
    m_pTip->ShowPlaying();
}

void CDlgLogin::DeleteTip()
{
    if (!m_pTip)
        return;
    // The member is cleared before the window is destroyed, so code that runs during the
    // destruction finds no tip instead of a half-destroyed one.
    CDlgLoginTip* tip = m_pTip;
    m_pTip = nullptr;
    tip->DestroyWindow();
    delete tip;
}

void CDlgLogin::ShowTipFailure(const char* text)
{
    // Without a tip the text is not shown anywhere. With one, its button brings the user back here
    // through WM_LOGIN_SHOW_AGAIN.
    if (m_pTip)
        m_pTip->ShowFailure(text);
}

void CDlgLogin::PlaceMainWindow(CWnd* user)
{
    user->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - USER_RIGHT_OFFSET, USER_TOP, USER_WIDTH, USER_HEIGHT,
                       SWP_NOZORDER);
    // RDW_UPDATENOW paints the window and its children before the call returns, instead of waiting
    // for the message loop.
    user->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CDlgLogin::ShowAgain()
{
    DeleteTip();
    CenterWindow();
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

LRESULT CDlgLogin::OnShowAgain(WPARAM, LPARAM)
{
    ShowAgain();
    return 0;
}

void CDlgLogin::OnBtnRegister()
{
    ShowWindow(SW_HIDE);
    // Looked up by title so that an open registration window is raised instead of a second wizard
    // being started.
    if (CWnd* open = CWnd::FindWindow(nullptr, REGISTRATION_TITLE)) {
        open->ShowWindow(SW_SHOW);
        open->BringWindowToTop();
        return;
    }
    if (RunRegistration())
        Relogin();
    else
        ShowWindow(SW_SHOW);
}

// True when the wizard handed back a new account (account, password, usertype 0 and maybe
// the registration kind are set).
bool CDlgLogin::RunRegistration()
{
    // DoModal returns only once the wizard has closed. The wizard object ends with this method, so
    // its results have to be in this window's members by then.
    CDlgRegWeb wizard(this);
    return wizard.DoModal() == IDOK;
}

void CDlgLogin::OnBtnExit() { ::PostQuitMessage(0); }

LRESULT CDlgLogin::OnRegisterAnswer(zylib::CRespond& answer)
{
    // Compared as text, so an empty return code counts as a failure too.
    if (answer.GetField(FIELD_RETCODE) != "0") {
        Note(this, "用户注册失败！");
        return 0;
    }
    // The kind is set first because OnBtnLogin checks the new number under it. The password is
    // taken from its field, and unlike after the wizard the full checks and the throttle apply.
    m_nUserType = ACCOUNT_ZY;
    m_cbAccount.SetWindowText(answer.GetField(FIELD_UID));
    OnBtnLogin();
    return 0;
}

LRESULT CDlgLogin::OnTransportError(int errorCode, const char*)
{
    if (errorCode != ERR_CONNECT_TIMEOUT)
        return 0;
    // Offline use needs both texts to compare with a remembered login.
    if (m_strAccount.IsEmpty() || m_strPassword.IsEmpty()) {
        ShowTipFailure("用户登录失败！");
        return 0;
    }
    CClientSession& session = GetSession();
    if (session.IsUpgradePending())
        return 0;
    CString zyuid;
    // zyuid is used only after OFFLINE_ALLOWED; the other results return before the session is
    // touched.
    switch (CheckOfflineLogin(g_pGlobalDb, m_nUserType, m_savedLogins, m_strAccount, m_strPassword, &zyuid)) {
    case OFFLINE_WRONG_PASSWORD:
        Note(this, "您输入的密码与上次成功登陆的密码不一致，无法管理通信录。");
        return 0;
    case OFFLINE_REFUSED:
        ShowTipFailure("用户登录失败！");
        return 0;
    case OFFLINE_ALLOWED:
        break;
    }
    if (!session.WasOnline())
        Note(this, "服务器连接超时,请检查您的网络");
    session.StartOfflineUse(zyuid, m_strPassword);
    DeleteTip();
    if (CDlgUser* user = GetMainWindow()) {
        user->ShowWindow(SW_SHOW);
        PlaceMainWindow(user);
        // No mail check is started on this path, so the state is set directly.
        user->SetMailState(MAIL_STATE_FAILED);
        user->RefreshContacts();
    }
    return 0;
}

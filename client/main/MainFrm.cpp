// The hidden frame: creates the tray and main windows with its own window and deletes the
// long-lived windows with itself.
#include "MainFrm.h"

#include "DlgLogin.h"
#include "DlgUser.h"
#include "TrayIcon.h"

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : LoginState(GetSession().m_nLoginState) {}

CMainFrame::~CMainFrame()
{
    delete m_pDlgUser;
    // Each pointer is cleared right after its delete, so code that runs while the remaining
    // windows are destroyed and asks GetMainWindow() finds null instead of a freed window.
    m_pDlgUser = nullptr;
    delete m_pTrayIcon;
    m_pTrayIcon = nullptr;
    delete m_pDlgLogin;
    m_pDlgLogin = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // CFrameWnd::PreCreateWindow adds this edge style and chooses a window class, so both changes
    // have to follow the base call.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    cs.lpszClass = AfxRegisterWndClass(0);
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 from OnCreate makes Windows abandon the creation of the frame.
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    m_pTrayIcon = new CTrayIcon;
    m_pTrayIcon->Create(this);
    m_pDlgUser = new CDlgUser;
    // The object is kept even if Create fails, so users of m_pDlgUser also have to check m_hWnd,
    // as ShowLoginDlg does.
    if (m_pDlgUser->Create())
        ::SetWindowPos(m_pDlgUser->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return 0;
}

void CMainFrame::OnClose()
{
    ::PostQuitMessage(0);
    // PostQuitMessage only queues the quit, so the base class still gets to destroy the frame.
    CFrameWnd::OnClose();
}

void CMainFrame::ShowLoginDlg()
{
    if (m_pDlgUser && m_pDlgUser->m_hWnd)
        m_pDlgUser->ShowWindow(SW_HIDE);
    if (!m_pDlgLogin) {
        m_pDlgLogin = new CDlgLogin;
        m_pDlgLogin->Create();
    }
    // An earlier call may have left a login object without a window; it is not created again.
    if (!m_pDlgLogin->m_hWnd)
        return;
    m_pDlgLogin->ShowWindow(SW_SHOWNORMAL);
    m_pDlgLogin->BringWindowToTop();
    m_pDlgLogin->SetForegroundWindow();
}

CMainFrame* GetMainFrame()
{
    CWinApp* app = AfxGetApp();
    // The cast also gives null when the application's main window is of another class.
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

CDlgUser* GetMainWindow()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->m_pDlgUser : nullptr;
}

// The application object's start-up and exit.
#include "ZYApp.h"

#include <commctrl.h>
#include <new>

#include "AssistantLink.h"
#include "DlgImportQQ.h"
#include "DlgLogin.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "ClientSession.h"
#include "SessionHooks.h"
#include "resource.h"

const char INSTANCE_MUTEX_NAME[] = "MAROX_INSTANCE";
const char ALREADY_RUNNING_TEXT[] = "您的ZY已启动，如需更改用户，请先退出ZY后重新登陆!";
const char CLIENT_VERSION[] = "1.0.9";

namespace {
const char APP_TITLE[] = "ZY";
// Named as the framework's wizard names it; nothing is ever written under it.
const char REGISTRY_KEY[] = "应用程序向导生成的本地应用程序";
}

CZYApp::CZYApp() : CWinApp(APP_TITLE) {}

BOOL CZYApp::InitInstance()
{
    m_hInstanceMutex = ::CreateMutexA(nullptr, FALSE, INSTANCE_MUTEX_NAME);
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        RaiseRunningClient();
        return FALSE;
    }
    m_bPastGuard = true;
    ::CoInitialize(nullptr);

    CClientSession& session = GetSession();
    session.CreateProtocolClient(CLIENT_VERSION);
    InstallAssistant();
    InstallFriendListImport();

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    AfxInitRichEdit2();
    CWinApp::InitInstance();

    char appDir[MAX_PATH];
    if (!GetAppDir(appDir, sizeof appDir))
        return FALSE;
    session.SetProgramFolder(appDir);

    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();
    SetRegistryKey(REGISTRY_KEY);

    CMainFrame* frame = new (std::nothrow) CMainFrame;
    if (!frame)
        return FALSE;
    m_pMainWnd = frame;
    session.CreateContactDb();
    // Never shown. A frame whose window cannot be made has deleted itself: without it there
    // is no main, login or tray window, so the start fails.
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, nullptr)) {
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->ShowLoginDlg();
    return TRUE;
}

void CZYApp::RaiseRunningClient()
{
    HWND window = ::FindWindowA(nullptr, USER_WINDOW_TITLE);
    if (!window)
        window = ::FindWindowA(nullptr, LOGIN_WINDOW_TITLE);
    if (window) {
        ::SetForegroundWindow(window);
        ::ShowWindow(window, SW_SHOWNORMAL);
    } else {
        AfxMessageBox(ALREADY_RUNNING_TEXT, MB_OK);
    }
}

int CZYApp::ExitInstance()
{
    if (!m_bPastGuard)
        return 0;
    ::CoUninitialize();

    // The assistant's thread uses the main window and the address book.
    StopAssistantThread();
    // A frame closed by the user has deleted itself, and the framework has cleared the pointer.
    delete m_pMainWnd;
    m_pMainWnd = nullptr;
    GetSession().Close();
    // The mutex handle stays open: the name exists until this process has ended.
    return CWinApp::ExitInstance();
}

// CWinThread, CWinApp and CFrameWnd: message loops, thread start and the frame window.
#include "WinApp.h"

#include "Resource.h"
#include "Seams.h"
#include "TempMap.h"
#include "ThreadState.h"

#include <ole2.h>
#include <process.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// The application object constructed last; not owned here.
CWinApp* g_app = nullptr;
// Null means that resources come from the instance's own module.
HINSTANCE g_resourceModule = nullptr;

} // namespace

HINSTANCE AfxGetInstanceHandle()
{
    if (g_app && g_app->m_hInstance)
        return g_app->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HINSTANCE AfxGetResourceHandle() { return g_resourceModule ? g_resourceModule : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE module)
{
    g_resourceModule = module;
    // String loading keeps its own module setting, so both have to change together.
    SetStringResourceModule(module);
}

CWinThread* AfxGetThread() { return AfxThreadState().thread; }

BOOL AfxPreTranslateMessage(MSG* msg)
{
    // A thread that was not started through CWinThread has no object here; the window tree is then
    // walked directly.
    if (CWinThread* thread = AfxGetThread())
        return thread->PreTranslateMessage(msg);
    return ZyWalkPreTranslateTree(msg);
}

void AfxMainWindowGone(CWnd* wnd)
{
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd == wnd) {
        thread->m_pMainWnd = nullptr;
        // Once the loop has ended, a quit message would find no loop to end and could stop a later
        // one, such as that of a dialog shown from ExitInstance.
        if (!thread->m_bLoopEnded)
            ::PostQuitMessage(0);
    }
}

// CWinThread

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread()
{
    // Closing the handle does not stop the thread.
    if (m_hThread)
        ::CloseHandle(m_hThread);
    ZyThreadState& ts = AfxThreadState();
    // The object may be deleted on another thread, as when StartThread fails; the test keeps that
    // thread's own entry.
    if (ts.thread == this)
        ts.thread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    unsigned id = 0;
    // Started suspended so that the handle and id are in place before the thread runs.
    auto handle = (HANDLE)_beginthreadex(security, stackSize, &CWinThread::ThreadEntry, this, CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = handle;
    m_nThreadID = id;
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(handle);
    return TRUE;
}

// Runs on the new thread. With a thread function it only calls that. Otherwise InitInstance
// decides: TRUE leads to Run, which calls ExitInstance itself, and FALSE goes straight to
// ExitInstance.
unsigned __stdcall CWinThread::ThreadEntry(void* self)
{
    auto* thread = static_cast<CWinThread*>(self);
    AfxThreadState().thread = thread;
    unsigned code;
    if (thread->m_pfnThreadProc) {
        code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    } else if (thread->InitInstance()) {
        code = (unsigned)thread->Run();
    } else {
        // Set before ExitInstance, so that a main window destroyed there posts no quit message.
        thread->m_bLoopEnded = true;
        code = (unsigned)thread->ExitInstance();
    }
    // The wrappers go while the thread's state still names its object.
    AfxDeleteTempMaps();
    AfxThreadState().thread = nullptr;
    // May free the object, so nothing after this may use thread; the exit code is already in a
    // local.
    thread->Delete();
    return code;
}

// A plain CWinThread runs no message loop; a derived class returns TRUE to get one.
BOOL CWinThread::InitInstance() { return FALSE; }

// After WM_QUIT this is the value given to PostQuitMessage.
int CWinThread::ExitInstance() { return (int)m_msgCur.wParam; }

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return ZyWalkPreTranslateTree(msg); }

BOOL CWinThread::OnIdle(LONG count)
{
    // The count is 0 once in each idle spell, so the wrappers are deleted once and not on every
    // further call.
    if (count == 0)
        AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    // 0 means WM_QUIT, which ends Run.
    if (got == 0)
        return FALSE;
    // A message that PreTranslateMessage has taken must not be dispatched as well.
    if (got > 0 && !PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run()
{
    LONG idleCount = 0;
    for (;;) {
        MSG peek;
        // PM_NOREMOVE leaves the message for PumpMessage. While the queue is empty OnIdle gets 0,
        // 1, 2 and so on until it returns FALSE; PumpMessage then waits.
        while (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idleCount++)) {
        }
        if (!PumpMessage()) {
            m_bLoopEnded = true;
            return ExitInstance();
        }
        // The next idle spell starts again at 0, which OnIdle needs to delete the temporary
        // wrappers.
        idleCount = 0;
    }
}

namespace {

// Starts a thread object; it is deleted when it cannot start.
CWinThread* StartThread(CWinThread* thread, int priority, UINT stackSize, DWORD flags, LPSECURITY_ATTRIBUTES security)
{
    // Created suspended whatever the caller asked, so that the priority is set before the thread
    // runs and the object cannot delete itself meanwhile. The caller's own flag decides below
    // whether it is resumed.
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    // When it was resumed and has m_bAutoDelete set, the thread may already have ended and deleted
    // this object, so callers need care in using the pointer.
    return thread;
}

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security)
{
    return StartThread(new CWinThread(proc, param), priority, stackSize, flags, security);
}

CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security)
{
    CObject* object = threadClass ? threadClass->CreateObject() : nullptr;
    auto* thread = dynamic_cast<CWinThread*>(object);
    // Null when there is no class, when it cannot be created or when it is no thread class; in the
    // last case the object made has to be deleted.
    if (!thread) {
        delete object;
        return nullptr;
    }
    return StartThread(thread, priority, stackSize, flags, security);
}

// CWinApp

CWinApp::CWinApp(LPCSTR appName) : m_strAppName(appName ? appName : "")
{
    g_app = this;
    m_bAutoDelete = FALSE;
    m_hInstance = ::GetModuleHandleA(nullptr);
    m_nThreadID = ::GetCurrentThreadId();
    // The thread that constructs the application object becomes its thread.
    AfxThreadState().thread = this;
    if (m_strAppName.IsEmpty()) {
        char path[MAX_PATH] = "";
        ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        CString name(path);
        // C:\Tools\Edit.exe gives Edit.exe and then Edit. Without a backslash ReverseFind returns
        // -1, so Mid(0) keeps the whole path.
        name = name.Mid(name.ReverseFind('\\') + 1);
        int dot = name.ReverseFind('.');
        // A dot in first place is no extension, so a name like .exe stays whole.
        m_strAppName = dot > 0 ? name.Left(dot) : name;
    }
}

CWinApp::~CWinApp()
{
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return (int)m_msgCur.wParam; }

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    // Starts at 1 to leave out the program name. "/p" is passed as "p" with flag TRUE; the last
    // argument of ParseParam is TRUE only for the final parameter.
    for (int i = 1; i < __argc; ++i) {
        const char* param = __argv[i];
        BOOL flag = param[0] == '-' || param[0] == '/';
        info.ParseParam(flag ? param + 1 : param, flag, i + 1 == __argc);
    }
}

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    // The first parameter that is no flag becomes the file name; later ones and flags are ignored
    // here.
    if (!flag && m_strFileName.IsEmpty())
        m_strFileName = param;
}

HICON CWinApp::LoadIcon(UINT id) const { return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id)); }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    // The thread's own main window comes first; a thread without one gets the application's.
    if (thread && thread->m_pMainWnd)
        return thread->m_pMainWnd;
    return g_app ? g_app->m_pMainWnd : nullptr;
}

LPCSTR AfxGetAppName() { return g_app ? g_app->m_strAppName.GetString() : ""; }

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWnd* main = AfxGetMainWnd();
    // The thread's active window is preferred, so that a box raised from a dialog is owned by that
    // dialog and not by the main window behind it.
    HWND owner = ::GetActiveWindow();
    if (!owner && main)
        owner = main->m_hWnd;
    return ZyMessageBox(owner, text, AfxGetAppName(), type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}

BOOL AfxOleInit() { return SUCCEEDED(::OleInitialize(nullptr)); }

void AfxEnableControlContainer() {}

BOOL AfxInitRichEdit2()
{
    // Loaded once and never freed, as rich edit controls need the window class and code that the
    // library provides.
    static HMODULE richEdit = ::LoadLibraryA("riched20.dll");
    return richEdit != nullptr;
}

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow)
{
    CWinApp* app = AfxGetApp();
    // The application object must have been constructed before this runs, usually as a global.
    if (!app)
        return -1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = cmdLine;
    app->m_nCmdShow = cmdShow;
    AfxThreadState().thread = app;
    app->m_bLoopEnded = false;
    int code;
    if (app->InitInstance()) {
        code = app->Run();
    } else {
        app->m_bLoopEnded = true;
        code = app->ExitInstance();
    }
    AfxDeleteTempMaps();
    return code;
}

// CFrameWnd

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, void*)
{
    CString title;
    if (title.LoadString(resourceId)) {
        // Only the part before the first newline is the title: "Editor\nText" gives "Editor".
        int newline = title.Find('\n');
        m_strTitle = newline >= 0 ? title.Left(newline) : title;
    }
    HINSTANCE module = AfxGetResourceHandle();
    // The menu is optional, so it is looked up before it is loaded.
    if (::FindResourceA(module, MAKEINTRESOURCEA(resourceId), (LPCSTR)RT_MENU))
        m_menu.LoadMenu(resourceId);
    HICON icon = ::LoadIconA(module, MAKEINTRESOURCEA(resourceId));
    LPCSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                             (HBRUSH)(COLOR_WINDOW + 1), icon);
    HMENU menu = m_menu.m_hMenu;
    // FWS_ADDTOTITLE is a framework flag and no window style, so it is masked out. If creation
    // fails, m_menu still owns the menu.
    if (!CreateEx(0, windowClass, m_strTitle, style & ~FWS_ADDTOTITLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, ZySafeHwnd(parent), menu, nullptr))
        return FALSE;
    m_menu.Detach(); // the window owns its menu now
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle)
{
    m_strTitle = title ? title : "";
    HMENU menu = menuName ? ::LoadMenuA(AfxGetResourceHandle(), menuName) : nullptr;
    CRect r(rect);
    // Four zeros ask for the system's default position and size.
    bool useDefault = r.IsRectNull();
    if (!CreateEx(exStyle, className, m_strTitle, style, useDefault ? CW_USEDEFAULT : r.left,
                  useDefault ? CW_USEDEFAULT : r.top, useDefault ? CW_USEDEFAULT : r.Width(),
                  useDefault ? CW_USEDEFAULT : r.Height(), ZySafeHwnd(parent), menu, nullptr)) {
        // No window took the menu over, so it has to be freed here.
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

// A frame must therefore be made with new, and its pointer is dead once the window has been
// destroyed.
void CFrameWnd::PostNcDestroy() { delete this; }

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The window's own handlers come first; only a command they leave goes on to the thread
    // object.
    if (CWnd::OnCmdMsg(id, code, message, wParam, lParam, result))
        return TRUE;
    return AfxRouteCommandToThread(id, code, message, wParam, lParam, result);
}

BOOL AfxRouteCommandToThread(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only command ids (menus, accelerators); control ids stay with their window.
    CWinThread* thread = AfxGetThread();
    // 0x8000 and 0xEFFF are routed, 0x7FFF and 0xF000 are not; a code other than 0 is a
    // notification from a control.
    if (code != 0 || id < 0x8000 || id >= 0xF000 || !thread)
        return FALSE;
    return thread->OnCmdMsg(id, code, message, wParam, lParam, result);
}

void CFrameWnd::OnClose() { DestroyWindow(); }

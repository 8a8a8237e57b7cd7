// Threads with message loops (CWinThread), the application (CWinApp) and the frame window
// (CFrameWnd).
#pragma once
#include "Menu.h"
#include "Wnd.h"

typedef UINT (*AFX_THREADPROC)(LPVOID);

// Command ids the framework gives a meaning.
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP 0xE146
// The text shown when AfxOleInit fails.
#define AFX_OLE_INIT_FAILED_TEXT "OLE 初始化失败，请确认 OLE 库的版本正确。"


class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    // A worker thread: runs proc(param) instead of InitInstance and Run.
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    ~CWinThread() override;

    // Starts the thread; with CREATE_SUSPENDED it waits for ResumeThread.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
    }

    virtual BOOL InitInstance();
    // The loop: runs until WM_QUIT, then answers ExitInstance().
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called when the queue is empty; count 0 deletes the thread's temporary wrappers.
    virtual BOOL OnIdle(LONG count);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    BOOL PumpMessage();
    // Deletes the object when m_bAutoDelete is set; called when the thread ends.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr; // its destruction ends the thread's loop (and clears this)
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    BOOL m_bAutoDelete = TRUE;
    MSG m_msgCur = {};

protected:
    // Set once the loop is over (or never ran): a main window that goes afterwards (deleted
    // in ExitInstance) leaves no quit message behind.
    bool m_bLoopEnded = false;

private:
    friend void AfxMainWindowGone(CWnd* wnd);
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    static unsigned __stdcall ThreadEntry(void* self);
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
};

// Starts a worker thread running proc(param).
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// Starts a user-interface thread of a creatable CWinThread class: InitInstance, Run, ExitInstance.
CWinThread* AfxBeginThread(const CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// The CWinThread of the calling thread (the application on the main thread), or null.
CWinThread* AfxGetThread();

class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // Called for every parameter; flags start with '-' or '/' (given without it).
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
    CString m_strFileName; // the first plain parameter
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The one application object of the program.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // The program has no help file: help commands do nothing.
    void OnHelp() {}
    void SetRegistryKey(LPCSTR key) { m_strRegistryKey = key; }
    void ParseCommandLine(CCommandLineInfo& info);
    HICON LoadIcon(UINT id) const;
    HCURSOR LoadCursor(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR id) const { return ::LoadCursor(nullptr, id); }

    HINSTANCE m_hInstance = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strAppName;
    CString m_strRegistryKey;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
// Through the message-box seam; the caption is the application's name.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = 0);
BOOL AfxOleInit();
void AfxEnableControlContainer();
BOOL AfxInitRichEdit2();
// The program's entry: InitInstance, then Run (or ExitInstance when InitInstance failed).
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow);

// Offers a menu or accelerator command (ids 0x8000 to 0xEFFF) that no window handled to the
// thread object's map.
BOOL AfxRouteCommandToThread(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Frame styles of LoadFrame.
#define FWS_ADDTOTITLE 0x00008000L

// A top-level window made from resources of one id (menu, title string, icon). Its object
// deletes itself when its window is destroyed, as frames do; as the main window it then also
// clears the thread's m_pMainWnd, so code that deletes the frame at exit asks AfxGetMainWnd()
// first. Commands it does not handle go to the thread (the application).
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, void* context = nullptr);
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = CRect(),
                CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0);
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT id, int code, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnClose();

    CString m_strTitle;

protected:
    CMenu m_menu;
};

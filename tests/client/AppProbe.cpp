// zy_app_probe: runs the client's application object in a process of its own and writes into
// a report file what start-up and exit did, for AppStartTest.
//   zy_app_probe.exe quit | frame-closed | no-book | frame-refused REPORT
// quit: start, then the quit message; frame-closed: start, then the hidden frame is closed;
// no-book: start, then the address book is gone before exit; frame-refused: the system
// refuses to create the frame's window. Message boxes are recorded, not
// shown. Lines: "message <caption>|<text>", "init <0|1>", "destroy <window> book=<0|1>
// client=<0|1> global=<0|1>" for each of the four long-lived windows, "after client=<0|1>
// book=<0|1> global=<0|1> frame=<0|1>".
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "DlgLogin.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "TrayIcon.h"
#include "ZYApp.h"
#include "ZYGlobals.h"

CZYApp theApp;

namespace {

FILE* g_report;
std::map<HWND, const char*> g_watched;
HHOOK g_hook;
bool g_refuseFrame;

// The frame is the one top-level window titled "ZY" (the tray window is its child).
bool IsFrameWindow(const CREATESTRUCTA* cs)
{
    return !(cs->style & WS_CHILD) && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && !strcmp(cs->lpszName, "ZY");
}

LRESULT CALLBACK WatchDestroy(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_refuseFrame && IsFrameWindow(reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs))
        return 1;
    if (code == HCBT_DESTROYWND) {
        auto it = g_watched.find(reinterpret_cast<HWND>(wParam));
        if (it != g_watched.end())
            fprintf(g_report, "destroy %s book=%d client=%d global=%d\n", it->second, g_pContactDb != nullptr,
                   g_pZyClient != nullptr, g_pGlobalDb != nullptr);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

void Watch(CWnd* wnd, const char* name)
{
    if (wnd && wnd->m_hWnd)
        g_watched[wnd->m_hWnd] = name;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const char* scenario = argv[1];
    g_report = fopen(argv[2], "w");
    if (!g_report)
        return 2;
    setvbuf(g_report, nullptr, _IONBF, 0);
    ZySeamScope<ZyMessageBoxSeam> messages(ZyMessageBoxHook(), [](HWND, LPCSTR text, LPCSTR caption, UINT) {
        fprintf(g_report, "message %s|%s\n", caption, text);
        return IDOK;
    });
    g_refuseFrame = !strcmp(scenario, "frame-refused");
    g_hook = SetWindowsHookExA(WH_CBT, WatchDestroy, nullptr, GetCurrentThreadId());

    BOOL started = theApp.InitInstance();
    fprintf(g_report, "init %d\n", started ? 1 : 0);
    int code;
    if (started) {
        CMainFrame* frame = GetMainFrame();
        Watch(frame, "frame");
        Watch(frame->m_pDlgUser, "user");
        Watch(frame->m_pTrayIcon, "tray");
        Watch(frame->m_pDlgLogin, "login");
        if (!strcmp(scenario, "frame-closed")) {
            frame->SendMessage(WM_CLOSE);
        } else {
            if (!strcmp(scenario, "no-book"))
                GetSession().CloseContactDb();
            PostQuitMessage(0);
        }
        code = theApp.Run();
    } else {
        code = theApp.ExitInstance();
    }
    fprintf(g_report, "after client=%d book=%d global=%d frame=%d\n", g_pZyClient != nullptr, g_pContactDb != nullptr,
           g_pGlobalDb != nullptr, GetMainFrame() != nullptr);
    UnhookWindowsHookEx(g_hook);
    fclose(g_report);
    return code;
}

// Shows a merge suggestion of the address-book assistant and the merge window it opens, for a
// look (screenshots), against the local test service on 127.0.0.1: "assistant_demo [seconds]".
// Two contacts of one group with one QQ number and two names are added once the assistant runs;
// its notice opens in the notice window, which agrees 6 s later. Closes itself after the
// seconds (30 by default).
#include <cstdlib>

#include "AIFrame.h"
#include "AssistantLink.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "DemoRun.h"
#include "DlgSysMsg.h"
#include "DlgUser.h"
#include "MainWindowHost.h"
#include "SessionHooks.h"
#include "SignedInSession.h"
#include "resource.h"

namespace {

CWinApp g_demoApp("ZY");

CDlgUser* g_user = nullptr;
int g_step = 0;
DWORD g_shownAt = 0;
HWND g_notice = nullptr;

void AddContact(int group, const char* name, const char* mail)
{
    CContactDb& book = *GetSession().m_pContactDb;
    CString groupText;
    groupText.Format("%d", group);
    book.ClearNew();
    book.SetNewField(GROUPNO, groupText);
    book.SetNewField(NIKENAME, name);
    book.SetNewField(QQ1, "12345678");
    book.SetNewField(EMAIL1, mail);
    book.InsertNew(1);
}

void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD)
{
    NoticeRecord notice;
    if (g_step == 0 && g_pAIFrame && g_pAIFrame->GetWindow()) {
        const int group = GetSession().m_pContactDb->AddGroup("同学");
        AddContact(group, "张小明", "xiaoming@example.com");
        AddContact(group, "张晓明", "zxm@example.net");
        g_user->RefreshContacts();
        g_step = 1;
    } else if (g_step == 1 && g_user->GetNotices().TakeFirst(&notice)) {
        CDlgSysMsg* window = CDlgSysMsg::OpenNotice(notice);
        g_notice = window ? window->m_hWnd : nullptr;
        g_shownAt = ::GetTickCount();
        g_step = 2;
    } else if (g_step == 2 && ::GetTickCount() - g_shownAt > 6000) {
        if (::IsWindow(g_notice))
            ::SendMessageA(g_notice, WM_COMMAND, MAKEWPARAM(IDC_SYS_MSG_AGREE, BN_CLICKED), 0);
        g_step = 3;
    }
}

} // namespace

int main(int argc, char** argv)
{
    const UINT seconds = argc > 1 ? (UINT)std::atoi(argv[1]) : 30;
    SignedInSession session;
    InstallAssistant();
    if (!session.Start() || !session.SignIn())
        return 1;
    // The windows that take their skins from the program folder find them in the build's.
    char folder[MAX_PATH];
    if (!GetAppDir(folder, sizeof folder))
        return 1;
    GetSession().SetProgramFolder(folder, CString(folder) + "skin\\");
    MainWindowHost windows;
    if (!windows.Open())
        return 1;
    g_user = windows.user;
    g_user->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - 217, 60, 207, 560, SWP_NOZORDER);
    g_user->RefreshContacts();
    g_user->ShowWindow(SW_SHOW);
    ::SetTimer(nullptr, 0, 200, Step);
    RunDemoFor(seconds);
    StopAssistantThread();
    return 0;
}

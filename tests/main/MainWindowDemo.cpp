// Shows the signed-in main window for a look (screenshots), against the local test service on
// 127.0.0.1: "main_window_demo [seconds] [--seeded] [--notices]"; --seeded fills the address
// book with contacts in three groups first; --notices has the service push a friend request and
// a service message, and opens the first from the notice button after 3 s (the button goes on
// blinking for the second). Closes itself after the seconds (20 by default).
#include <cstdlib>
#include <cstring>
#include <string>

#include "ClientSession.h"
#include "DemoContacts.h"
#include "DemoRun.h"
#include "DlgUser.h"
#include "MainWindowHost.h"
#include "SignedInSession.h"
#include "ZYGlobals.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {

CWinApp g_demoApp("ZY");

CDlgUser* g_user = nullptr;

void CALLBACK OpenFirstNotice(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    g_user->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_USER_NOTICES, BN_CLICKED),
                        (LPARAM)g_user->GetDlgItem(IDC_USER_NOTICES)->m_hWnd);
}

void PushNotices(CTestService& service)
{
    service.PushTo(SignedInSession::kUid, CMD_FRIEND_REQUEST,
                   {{"frdzyuid", "10008"}, {"token", "77"}, {"message", "我是你的大学同学，加我吧"}, {"type", "1"},
                    {"friendbasicinfo", "nikename=李明\r\ngender=0\r\n"}});
    service.PushTo(SignedInSession::kUid, CMD_SERVICE_MESSAGE, {{"msgtitle", "系统维护"}, {"msg", "今晚十点升级服务"}});
}

} // namespace

int main(int argc, char** argv)
{
    UINT seconds = 20;
    bool seeded = false, notices = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seeded") == 0)
            seeded = true;
        else if (std::strcmp(argv[i], "--notices") == 0)
            notices = true;
        else
            seconds = (UINT)std::atoi(argv[i]);
    }
    SignedInSession session;
    if (!session.Start() || !session.SignIn())
        return 1;
    MainWindowHost windows;
    if (!windows.Open())
        return 1;
    CDlgUser* user = windows.user;
    if (seeded)
        FillDemoBook(*g_pContactDb);
    user->SetWindowPos(nullptr, ::GetSystemMetrics(SM_CXSCREEN) - 217, 60, 207, 560, SWP_NOZORDER);
    user->SetMailState(MAIL_STATE_NONE);
    user->RefreshContacts();
    user->ShowWindow(SW_SHOW);
    if (notices) {
        g_user = user;
        PushNotices(session.Service());
        ::SetTimer(nullptr, 0, 3000, OpenFirstNotice);
    }
    RunDemoFor(seconds);
    return 0;
}

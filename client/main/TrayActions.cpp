// The tray's actions on the signed-in client.
#include "TrayActions.h"

#include "ClientSession.h"
#include "DlgLogin.h"
#include "DlgSendSMS.h"
#include "DlgSysMsg.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "NoticeList.h"

int CTrayActions::LoginState() { return GetSession().m_nLoginState; }

// The pointer leads into the main window and is good only while that window lives, so callers
// fetch it anew for each use instead of keeping it.
CNoticeList* CTrayActions::Notices()
{
    CDlgUser* user = GetMainWindow();
    return user ? &user->GetNotices() : nullptr;
}

void CTrayActions::ShowPhone()
{
    if (CDlgUser* user = GetMainWindow())
        user->ShowPhone();
}

// A new SMS window, without parent, with the SMS in its history.
void CTrayActions::OpenSms(const NoticeRecord& notice)
{
    // On the heap because the window is modeless and stays open after this call returns; nothing
    // here keeps the pointer.
    auto* window = new CDlgSendSMS;
    window->AppendHistoryLine(notice.text2, notice.text);
    if (!window->Create())
        return; // a window that was never made deletes itself
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    window->SetForegroundWindow();
}

void CTrayActions::OpenNotice(const NoticeRecord& notice) { CDlgSysMsg::OpenNotice(notice); }

void CTrayActions::OpenQueuedChat()
{
    if (CDlgUser* user = GetMainWindow())
        user->OpenChatWithQueued(0);
}

void CTrayActions::RestoreMainWindow()
{
    CDlgUser* user = GetMainWindow();
    // A window already on screen is left as it is. Windows still reports a minimised window as
    // visible, hence the separate IsIconic test.
    if (!user || !user->m_hWnd || (user->IsWindowVisible() && !user->IsIconic()))
        return;
    user->Invalidate();
    user->BringWindowToTop();
    user->ShowWindow(SW_SHOWNORMAL);
}

void CTrayActions::GoOffline()
{
    if (CDlgUser* user = GetMainWindow())
        user->GoOffline();
}

void CTrayActions::LogIn()
{
    // The request goes through the login window held by the frame; without a frame or that window
    // the command does nothing.
    CMainFrame* frame = GetMainFrame();
    if (frame && frame->m_pDlgLogin)
        frame->m_pDlgLogin->SendLoginRequest();
}

void CTrayActions::OpenPersonalSettings()
{
    if (CDlgUser* user = GetMainWindow())
        user->Openers().OpenPersonalSettings();
}

void CTrayActions::OpenAbout()
{
    if (CDlgUser* user = GetMainWindow())
        user->Openers().OpenAbout();
}

void CTrayActions::Exit()
{
    // The status goes out first, while the session and the message loop still run. PostQuitMessage
    // only queues the end of the loop, so this method still returns normally to the tray's
    // handler.
    if (CDlgUser* user = GetMainWindow())
        user->SendStatus(0);
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowWindow(SW_HIDE);
    ::PostQuitMessage(0);
}

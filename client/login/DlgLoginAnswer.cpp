// The login window's answers that turn the client into a logged-in client: the login answer
// with its session set-up, the own card, and the photo download with its timer.
#include "DlgLogin.h"

#include <stdlib.h>

#include "AccountFormat.h"
#include "DlgLoginTip.h"
#include "DlgUser.h"
#include "KeyValueRecord.h"
#include "LoginLimiter.h"
#include "LoginSession.h"
#include "LoginSettings.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Respond.h"
#include "Seams.h"
#include "SessionHooks.h"
#include "UserBook.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

namespace {
const char SETTINGS_WINDOW_TITLE[] = "ZY2005个人设置";
const int MAIL_CHECK_INTERVAL = 60; // seconds
enum { MAIL_PASSWORD_MAX = 1023 };

void Send(CRequest& request, bool built)
{
    if (built && g_pZyClient)
        g_pZyClient->Send(request, 0);
}

void RepaintWindow(CWnd* wnd)
{
    wnd->UpdateWindow();
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
} // namespace

LRESULT CDlgLogin::OnLoginAnswer(zylib::CRespond* answer)
{
    CString retcode = answer->GetField("retcode");
    int r = retcode.IsEmpty() ? -1 : atoi(retcode);
    if (r != 0) {
        OnLoginFailed(r);
        return 0;
    }
    unsigned __int64 uid = 0;
    if (!ParseLoginUid(answer->GetField("uid"), &uid)) {
        ShowTipFailure("用户登录失败！");
        return 0;
    }
    SetUpSession(answer, uid);
    return 0;
}

void CDlgLogin::OnLoginFailed(int retcode)
{
    CString label;
    GetDlgItemText(IDC_LOGIN_ID_LABEL, label);
    LoginFailure failure = DescribeLoginFailure(retcode, label);
    if (failure.countsFailedLogin)
        CLoginLimiter::RecordAttempt(g_loginLimiter, LIMIT_LOGIN_FAIL);
    ShowTipFailure(failure.text);
    if (!failure.offersRegistration)
        return;
    if (ZyMessageBox(m_hWnd, RegistrationQuestion(failure), "ZY2005提醒您", MB_YESNO) != IDYES)
        return;
    DeleteTip();
    if (RunRegistration())
        Relogin();
    else
        ShowAgain();
}

void CDlgLogin::SetUpSession(zylib::CRespond* answer, unsigned __int64 uid)
{
    CMainFrame* frame = GetMainFrame();
    if (frame)
        frame->LoginState = LOGIN_STATE_ONLINE;
    g_ownProfile.uid = uid;
    if (const CKeyValueRecord* info = answer->GetGroup("userinfo"))
        ApplyUserInfo(g_ownProfile, *info);
    const CKeyValueRecord* comm = answer->GetGroup("usercomm");
    if (comm)
        ApplyUserComm(g_ownProfile, *comm, &g_strPhotoKey);

    const CString number = UserNumberText(uid);
    RememberLogin(g_pGlobalDb, m_nUserType, number, m_strAccount, m_strPassword,
                  m_chkRemember.GetCheck() == BST_CHECKED);
    WriteLastLogin(g_pGlobalDb, m_nUserType, m_strAccount);
    SaveOwnProfile(g_pGlobalDb, g_ownProfile, number);
    // The list of the current kind now holds this login too (offline use looks it up there).
    LoadSavedLogins(g_pGlobalDb, m_nUserType, m_savedLogins);

    DeleteTip();
    ShowWindow(SW_HIDE);
    CreateUserFolders(g_strAppPath, uid);

    OpenUserBook(number, m_strPassword);
    ConnectUserBook(ParseBookVersion(answer->GetField("adresslistver")));
    CDlgUser* user = frame ? frame->m_pDlgUser : nullptr;
    if (user)
        user->ShowWindow(SW_SHOW);

    // The import follows only the login right after a registration; later logins of this run
    // (automatic re-logins too) must not start it again.
    const int registerKind = m_nRegisterKind;
    m_nRegisterKind = -1;
    StartFriendListImport(registerKind, g_ownProfile, m_strPassword);

    if (user) {
        PlaceMainWindow(user);
        int mailState = MAIL_STATE_NONE;
        const CKeyValueRecord* mail = answer->GetGroup("emailinfo");
        if (comm && g_ownProfile.email1[0] && mail) {
            CString password = mail->Get("emailpsw").Left(MAIL_PASSWORD_MAX);
            if (!password.IsEmpty() && user->StartMailCheck(*mail, g_ownProfile.email1, password, MAIL_CHECK_INTERVAL))
                mailState = MAIL_STATE_CHECKING;
            SecureZeroMemory(password.GetBuffer(), password.GetLength());
        }
        user->SetMailState(mailState);
        if (registerKind != ACCOUNT_MSN)
            user->RefreshContacts();
        RepaintWindow(user);
    }

    CRequest card, states;
    Send(card, BuildOwnCardRequest(card, uid));
    Send(states, BuildFriendStatesRequest(states, uid));
    SetUserBookOwner(number);

    if (g_ownProfile.picture[0])
        StartPhotoDownload();
    else
        DeleteFileA(UserPhotoPath(g_strAppPath, uid));
    CreateAIFrame();
    StartAssistantThread();
    SetUserBookPlaceholderMail(PLACEHOLDER_MAIL);
}

LRESULT CDlgLogin::OnCardInfoAnswer(zylib::CRespond* answer)
{
    if (answer->GetField("type") != "8" || answer->GetField("retcode") != "0")
        return 0;
    if (const CKeyValueRecord* card = answer->GetGroup("cardcomminfo"))
        ApplyCardComm(g_ownProfile, *card);
    return 0;
}

void CDlgLogin::StartPhotoDownload()
{
    m_nPhotoUid = g_ownProfile.uid;
    StartPhotoDownloadThread(g_ownProfile.picture, DownloadedPhotoPath(g_strAppPath, m_nPhotoUid));
    SetTimer(PHOTO_TIMER, PHOTO_POLL_MS);
}

LRESULT CDlgLogin::OnRefreshPhoto(WPARAM, LPARAM)
{
    StartPhotoDownload();
    return 0;
}

void CDlgLogin::OnTimer(UINT_PTR id)
{
    if (id == PHOTO_TIMER && PlaceDownloadedPhoto(g_strAppPath, m_nPhotoUid)) {
        KillTimer(PHOTO_TIMER);
        CMainFrame* frame = GetMainFrame();
        if (frame && frame->m_pDlgUser)
            RepaintWindow(frame->m_pDlgUser);
        if (CWnd* settings = CWnd::FindWindow(nullptr, SETTINGS_WINDOW_TITLE))
            settings->PostMessage(WM_REFRESH_PHOTO);
    }
    Default();
}

// The login window's answers that turn the client into a logged-in client: the login answer
// with the window side of the session set-up, the own card, and the photo timer.
#include "DlgLogin.h"

#include <stdlib.h>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "DlgLoginTip.h"
#include "DlgUser.h"
#include "LoginLimiter.h"
#include "LoginSession.h"
#include "MainFrm.h"
#include "Respond.h"
#include "PersonalSettingDlg.h"
#include "Seams.h"
#include "ZYGlobals.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {
const int MAIL_CHECK_INTERVAL = 60; // seconds

void RepaintWindow(CWnd* wnd)
{
    wnd->UpdateWindow();
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
} // namespace

LRESULT CDlgLogin::OnLoginAnswer(zylib::CRespond& answer)
{
    CString retcode = answer.GetField(FIELD_RETCODE);
    int r = retcode.IsEmpty() ? -1 : atoi(retcode);
    if (r != 0) {
        OnLoginFailed(r);
        return 0;
    }
    unsigned __int64 uid = 0;
    if (!ParseLoginUid(answer.GetField(FIELD_UID), &uid)) {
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

void CDlgLogin::SetUpSession(zylib::CRespond& answer, unsigned __int64 uid)
{
    CClientSession& session = GetSession();
    session.BeginSignIn(answer, uid,
                        LoginInput{m_nUserType, m_strAccount, m_strPassword, m_chkRemember.GetCheck() == BST_CHECKED});
    // The list of the current kind now holds this login too (offline use looks it up there).
    LoadSavedLogins(g_pGlobalDb, m_nUserType, m_savedLogins);
    DeleteTip();
    ShowWindow(SW_HIDE);

    // The import follows only the login right after a registration; later logins of this run
    // (automatic re-logins too) must not start it again.
    const int registerKind = m_nRegisterKind;
    m_nRegisterKind = -1;

    if (CDlgUser* user = GetMainWindow()) {
        user->ShowWindow(SW_SHOW);
        PlaceMainWindow(user);
        int mailState = MAIL_STATE_NONE;
        CString password;
        if (const CKeyValueRecord* mail = session.MailboxToCheck(answer, &password)) {
            if (user->StartMailCheck(*mail, g_ownProfile.email1, password, MAIL_CHECK_INTERVAL))
                mailState = MAIL_STATE_CHECKING;
            SecureZeroMemory(password.GetBuffer(), password.GetLength());
        }
        user->SetMailState(mailState);
        if (registerKind != ACCOUNT_MSN)
            user->RefreshContacts();
        RepaintWindow(user);
    }

    if (session.StartSignedInWork(registerKind, m_strPassword))
        SetTimer(PHOTO_TIMER, PHOTO_POLL_MS);
}

LRESULT CDlgLogin::OnCardInfoAnswer(zylib::CRespond& answer)
{
    GetSession().ApplyOwnCardAnswer(answer);
    return 0;
}

void CDlgLogin::StartPhotoDownload()
{
    GetSession().StartPhotoDownload();
    SetTimer(PHOTO_TIMER, PHOTO_POLL_MS);
}

LRESULT CDlgLogin::OnRefreshPhoto(WPARAM, LPARAM)
{
    StartPhotoDownload();
    return 0;
}

void CDlgLogin::OnTimer(UINT_PTR id)
{
    if (id == PHOTO_TIMER && GetSession().PlaceDownloadedPhoto()) {
        KillTimer(PHOTO_TIMER);
        if (CDlgUser* user = GetMainWindow())
            RepaintWindow(user);
        if (CWnd* settings = CWnd::FindWindow(nullptr, CPersonalSettingDlg::TITLE))
            settings->PostMessage(WM_REFRESH_PHOTO);
    }
    Default();
}

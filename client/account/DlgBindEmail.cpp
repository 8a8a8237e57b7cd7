// Binding a mailbox.
#include "DlgBindEmail.h"

#include <cstring>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "DlgUser.h"
#include "KeyValueRecord.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Seams.h"
#include "SkinPath.h"
#include "ZyClient.h"
#include "resource.h"

// Sends the typed address and mailbox password as one bind request and holds OnOK in a wait until
// the answer is handled. SendBind keeps the request's sequence number and copies of both texts;
// OnBindAnswer matches the sequence, uses the copies to update the profile and start the mail
// check, then sets m_nDone, which ends the wait. OnOK closes the window after a refusal as well as
// a success. If the window was closed during the wait, OnOK deletes the object; otherwise
// PostNcDestroy does.
const char CDlgBindEmail::WINDOW_TITLE[] = "捆绑邮箱";
const char CDlgBindEmail::FAILED_TEXT[] = "绑定失败，请重新绑定！";

namespace {
const char CAPTION[] = "ZY2005提醒您";
const char EMPTY_TEXT[] = "邮箱为空！";
enum { FORMAT_TEXT_SIZE = 200 };

// SecureZeroMemory is used because a compiler may drop an ordinary clearing of memory that is
// about to be released. GetBuffer first gives this CString a buffer of its own if it shares one,
// so wiping the local password in OnOK leaves the copy in m_strPassword intact.
void Wipe(CString& text)
{
    if (!text.IsEmpty())
        SecureZeroMemory(text.GetBuffer(), text.GetLength());
    text.Empty();
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgBindEmail, CBitmapDlg)
    ON_BN_CLICKED(IDC_BIND_EMAIL_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_BIND_EMAIL_MINIMIZE, OnMinimizeButton)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_BIND_ACCOUNT, OnBindAnswer)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CDlgBindEmail::CDlgBindEmail() : CBitmapDlg(IDD_BIND_EMAIL) {}

CDlgBindEmail* CDlgBindEmail::Open() { return OpenBindWindow<CDlgBindEmail>(IDD_BIND_EMAIL); }

void CDlgBindEmail::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_BIND_EMAIL_ADDRESS, m_address);
    DDX_Control(dx, IDC_BIND_EMAIL_PASSWORD, m_password);
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_BIND_EMAIL_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_BIND_EMAIL_CLOSE, m_btnClose);
}

BOOL CDlgBindEmail::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    SetWindowText(WINDOW_TITLE);
    ModifyStyleEx(0, WS_EX_APPWINDOW);
    SetLoginButtonSkin(m_btnOk, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "bindemail\\bindemail.bmp");
    CenterWindow();
    if (CZyClient* client = GetSession().m_pZyClient)
        client->Subscribe(CMD_BIND_ACCOUNT, m_hWnd);
    return TRUE;
}

void CDlgBindEmail::PostNcDestroy()
{
    // False means OnOK is still inside Wait and will touch members afterwards, so the deletion is
    // left to it.
    if (m_wait.WindowGone())
        PostNcDestroyDelete(this);
}

void CDlgBindEmail::OnOK()
{
    // A second OK during the wait would overwrite m_sequence, and the first answer would no longer
    // match.
    if (m_wait.IsWaiting())
        return;
    CString address;
    m_address.GetWindowText(address);
    if (address.IsEmpty()) {
        ZyMessageBox(m_hWnd, EMPTY_TEXT, CAPTION, MB_OK);
        return;
    }
    int code = 0;
    char refusal[FORMAT_TEXT_SIZE];
    if (!CheckAccountFormat(ACCOUNT_EMAIL, address, "", &code, refusal, sizeof refusal, false)) {
        ZyMessageBox(m_hWnd, refusal, CAPTION, MB_OK);
        return;
    }
    CString password;
    m_password.GetWindowText(password);
    const bool sent = SendBind(address, password);
    Wipe(password);
    if (!sent)
        return;
    // Cleared after a successful send, so that a failed attempt leaves answers ignored.
    m_nDone = 0;
    if (m_wait.Wait(m_nDone)) {
        delete this; // closed while waiting: the window is gone already
        return;
    }
    Wipe(m_strPassword);
    DestroyWindow();
}

bool CDlgBindEmail::SendBind(const CString& address, const CString& password)
{
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    const bool built = request.SetCommand(CMD_BIND_ACCOUNT) && request.SetUint16(FIELD_TYPE, BIND_TYPE_EMAIL) &&
                       request.SetUint8(FIELD_SUBTYPE, 1) && request.SetUint64(FIELD_ZYUID, g_ownProfile.uid) &&
                       request.SetString(FIELD_USERNAME, address) && request.SetString(FIELD_PASSWORD, password);
    if (!built || !client || !client->Send(request, 0, &m_sequence)) {
        ZyMessageBox(m_hWnd, FAILED_TEXT, CAPTION, MB_OK);
        return false;
    }
    m_strAddress = address;
    Wipe(m_strPassword);
    // The request carried the whole password; this copy for the mail check is cut to PASSWORD_MAX
    // characters.
    m_strPassword = password.Left(CMailChecker::PASSWORD_MAX);
    return true;
}

const char* CDlgBindEmail::RetcodeText(int retcode)
{
    // A retcode of 0x00013003 is reduced to 0x3003 and gives the wrong-password text.
    switch (retcode & 0xFFFF) {
    case 0x2007: return "暂时不支持该邮件提供商提供的邮箱类型,如有疑问请联系ZY客服中心!";
    case 0x3003: return "您输入的密码错误，请重新输入正确的密码，注意区分密码的大小写。";
    case 0x9003: return "该邮箱已被绑定，请重新检查您的邮箱帐户，如有疑问请联系ZY客服中心!";
    default: return FAILED_TEXT;
    }
}

LRESULT CDlgBindEmail::OnBindAnswer(zylib::CRespond& answer)
{
    // The accounts page and the friend import send the same command: only our answer counts.
    if (m_nDone || answer.GetSequence() != m_sequence)
        return 0;
    // If no value is stored, -1 masks to 0xFFFF and the answer counts as a refusal.
    int retcode = -1;
    answer.GetFieldInt(FIELD_RETCODE, &retcode);
    if ((retcode & 0xFFFF) != 0) {
        ZyMessageBox(m_hWnd, RetcodeText(retcode), CAPTION, MB_OK);
    } else {
        lstrcpynA(g_ownProfile.email1, m_strAddress, sizeof g_ownProfile.email1);
        const CKeyValueRecord* mail = answer.GetGroup(FIELD_EMAILINFO);
        CDlgUser* user = GetMainWindow();
        if (mail && user) {
            // An empty mailbox password is accepted by OnOK; the address is then bound without a
            // mail check.
            const bool check = !m_strPassword.IsEmpty();
            if (check)
                user->StartMailCheck(*mail, m_strAddress, m_strPassword, MAIL_CHECK_INTERVAL);
            user->SetMailState(check ? MAIL_STATE_CHECKING : MAIL_STATE_NONE);
        }
    }
    m_nDone = 1;
    return 0;
}

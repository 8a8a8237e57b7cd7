// The settings window's password page.
#include "ChangePWDlg.h"

#include "DlgLogin.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "SavedLogin.h"
#include "Seams.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

// Changes two passwords from one page, driven by a table row for each that holds its control ids,
// request type and refusal texts. A check box toggles a flag and enables that row's three edits;
// Submit tests the flagged rows before it sends them, and OnResponse handles each answer. The
// flags and the count of answers due make the page pending. A new account password is kept from
// its send to its answer, so that on success it can replace the one used by the login window and
// the remembered login.
struct CChangePWDlg::Group {
    int type, check, oldEdit, newEdit, confirmEdit;
    // The five refusals stand in the order in which CheckGroup tests for them. Both tables are
    // filled by position, so two swapped texts still compile.
    const char* empty;
    const char* oldLength;
    const char* mismatch;
    const char* newLength;
    const char* format;
};

namespace {

const CChangePWDlg::Group kAccount = {
    CChangePWDlg::TYPE_ACCOUNT, IDC_PW_ZY_CHECK, IDC_PW_ZY_OLD, IDC_PW_ZY_NEW, IDC_PW_ZY_CONFIRM,
    "密码不能为空，请正确设置密码，建议您设置6位以上的密码！", "您输入的ZY旧密码位数有误，请正确输入您的密码！",
    "您设置的密码两次输入不一致，请重新输入密码并保持一致！", "您输入的ZY新密码位数有误，请正确输入您的密码！",
    "您输入的ZY新密码格式有误，请正确输入您的密码！"};
const CChangePWDlg::Group kBook = {
    CChangePWDlg::TYPE_BOOK, IDC_PW_BOOK_CHECK, IDC_PW_BOOK_OLD, IDC_PW_BOOK_NEW, IDC_PW_BOOK_CONFIRM,
    "通信录密码不能为空!", "您输入的通信录旧密码位数有误，请正确输入您的密码！", "通信录密码不一致!",
    "您输入的通信录新密码位数有误，请正确输入您的密码！", "您输入的通信录新密码格式有误，请正确输入您的密码！"};

// Both ends are included: 4 and 24 characters pass, 3 and 25 do not.
bool LengthFits(const CString& text)
{
    return text.GetLength() >= CChangePWDlg::MIN_LENGTH && text.GetLength() <= CChangePWDlg::MAX_LENGTH;
}

} // namespace

// GetBuffer gives this string a buffer of its own first, so another CString assigned from it keeps
// its text. SendChange relies on that when it wipes newText after storing it in the member.
void WipeText(CString& text)
{
    const int length = text.GetLength();
    if (length > 0)
        ::SecureZeroMemory(text.GetBuffer(length), length);
    text.ReleaseBuffer(0);
    text.Empty();
}

const char CChangePWDlg::CAPTION[] = "ZY2005提示您";
const char CChangePWDlg::WARNING[] = "ZY2005提醒您";

BEGIN_MESSAGE_MAP(CChangePWDlg, CSAPrefsSubDlg)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_PW_BOOK_CHECK, OnCheckBookPassword)
    ON_BN_CLICKED(IDC_PW_ZY_CHECK, OnCheckZyPassword)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_CHANGE_PASSWORD, OnResponse)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CChangePWDlg::CChangePWDlg() : CSAPrefsSubDlg(IDD_CHANGE_PW) {}

// Covers a page that goes away before the account answer has come.
CChangePWDlg::~CChangePWDlg() { WipeText(m_strNewAccountPassword); }

bool CChangePWDlg::IsValidPassword(const char* text)
{
    if (!text || !*text)
        return false;
    // The bytes are compared unsigned, so those of Chinese characters lie above '~' and are
    // refused, as are spaces: "ab 12" fails at its third character.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        if (*c < '!' || *c > '~' || *c == '\'')
            return false;
    return true;
}

BOOL CChangePWDlg::OnInitDialog()
{
    CSAPrefsSubDlg::OnInitDialog();
    for (const Group* group : {&kBook, &kAccount})
        for (int id : {group->oldEdit, group->newEdit, group->confirmEdit})
            SendDlgItemMessage(id, EM_LIMITTEXT, EDIT_LIMIT);
    // Both flags start at 0, so the edits are disabled until a box is checked.
    EnableEdits();
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_CHANGE_PASSWORD, m_hWnd);
    return TRUE;
}

void CChangePWDlg::OnDestroy()
{
    // A later window may get this handle: it must not receive the password answers.
    if (g_pZyClient)
        g_pZyClient->Unsubscribe(CMD_CHANGE_PASSWORD, m_hWnd);
    Default();
}

void CChangePWDlg::OnCheckBookPassword()
{
    // The flag is toggled, not read from the box, so code that changes the box must set the flag
    // too, as ShowResult does.
    m_bBookFlag = !m_bBookFlag;
    EnableEdits();
}

void CChangePWDlg::OnCheckZyPassword()
{
    m_bZyFlag = !m_bZyFlag;
    EnableEdits();
}

void CChangePWDlg::EnableEdits()
{
    for (const Group* group : {&kBook, &kAccount}) {
        const BOOL enable = (group == &kBook ? m_bBookFlag : m_bZyFlag) != 0;
        for (int id : {group->oldEdit, group->newEdit, group->confirmEdit})
            ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
    }
}

bool CChangePWDlg::CheckGroup(const Group& group)
{
    CString oldText, newText, confirmText;
    GetDlgItemText(group.oldEdit, oldText);
    GetDlgItemText(group.newEdit, newText);
    GetDlgItemText(group.confirmEdit, confirmText);
    const char* refusal = nullptr;
    const char* caption = WARNING;
    UINT icon = 0;
    // The first failing test decides the text. With old "abcd" and "abc" typed twice as the new
    // one, the old length and the match pass, and the new length of 3 is refused.
    if (oldText.IsEmpty() || newText.IsEmpty() || confirmText.IsEmpty()) {
        refusal = group.empty;
        caption = CAPTION;
        icon = MB_ICONEXCLAMATION;
    } else if (!LengthFits(oldText)) {
        refusal = group.oldLength;
    } else if (newText != confirmText) {
        refusal = group.mismatch;
        caption = CAPTION;
        icon = MB_ICONEXCLAMATION;
    } else if (!LengthFits(newText)) {
        refusal = group.newLength;
    } else if (!IsValidPassword(newText)) {
        refusal = group.format;
    }
    // Wiped before the message box, which would otherwise keep the passwords in memory for as long
    // as it is open. The refusal points to a literal and is not affected.
    for (CString* text : {&oldText, &newText, &confirmText})
        WipeText(*text);
    if (refusal)
        ZyMessageBox(m_hWnd, refusal, caption, MB_OK | icon);
    return refusal == nullptr;
}

void CChangePWDlg::Submit()
{
    // Every checked group must pass before anything is sent, so a mistake in the book group also
    // holds back the account change.
    if ((m_bZyFlag && !CheckGroup(kAccount)) || (m_bBookFlag && !CheckGroup(kBook)))
        return;
    // A failed account send ends the whole submit: the book change is not tried, and ShowResult
    // clears both boxes.
    if (m_bZyFlag && !SendChange(kAccount)) {
        ShowResult(TYPE_ACCOUNT, false);
        return;
    }
    if (m_bBookFlag && !SendChange(kBook))
        ShowResult(TYPE_BOOK, false);
}

bool CChangePWDlg::SendChange(const Group& group)
{
    CString oldText, newText;
    GetDlgItemText(group.oldEdit, oldText);
    GetDlgItemText(group.newEdit, newText);
    CRequest request;
    const bool sent = g_pZyClient && request.SetCommand(CMD_CHANGE_PASSWORD) &&
                      request.SetUint16(FIELD_TYPE, static_cast<unsigned short>(group.type)) &&
                      request.SetUint64(FIELD_UID, g_ownProfile.uid) && request.SetString(FIELD_OLDPWD, oldText) &&
                      request.SetString(FIELD_NEWPWD, newText) && g_pZyClient->Send(request);
    // Counted only after a successful send, since a request that never left gets no answer to
    // count down.
    if (sent) {
        ++m_nAnswersDue;
        if (group.type == TYPE_ACCOUNT)
            m_strNewAccountPassword = newText;
    }
    WipeText(oldText);
    WipeText(newText);
    return sent;
}

LRESULT CChangePWDlg::OnResponse(zylib::CRespond& answer)
{
    // The guard keeps an unexpected answer from driving the count below zero.
    if (m_nAnswersDue > 0)
        --m_nAnswersDue;
    const int type = static_cast<unsigned short>(atoi(answer.GetField(FIELD_TYPE)));
    const bool success = static_cast<unsigned short>(atoi(answer.GetField(FIELD_RETCODE))) == 0;
    // The kept password must be taken over before the wipe below, which also runs when the change
    // failed.
    if (type == TYPE_ACCOUNT && success)
        TakeNewAccountPassword();
    if (type == TYPE_ACCOUNT)
        WipeText(m_strNewAccountPassword);
    ShowResult(type, success);
    return 0;
}

void CChangePWDlg::ShowResult(int type, bool success)
{
    // CheckDlgButton sends no click notification, so the flags are cleared by hand. If both groups
    // were sent, the first answer clears both boxes and m_nAnswersDue alone keeps the page
    // pending.
    m_bBookFlag = m_bZyFlag = 0;
    CheckDlgButton(IDC_PW_BOOK_CHECK, BST_UNCHECKED);
    CheckDlgButton(IDC_PW_ZY_CHECK, BST_UNCHECKED);
    EnableEdits();
    const CString text = CString(type == TYPE_ACCOUNT ? "ZY密码" : "通信录密码") + (success ? "修改成功!" : "修改失败!");
    ZyMessageBox(m_hWnd, text, CAPTION, MB_OK | MB_ICONEXCLAMATION);
}

void CChangePWDlg::TakeNewAccountPassword()
{
    CMainFrame* frame = GetMainFrame();
    CDlgLogin* login = frame ? frame->m_pDlgLogin : nullptr;
    if (!login || m_strNewAccountPassword.IsEmpty())
        return;
    WipeText(login->m_strPassword);
    login->m_strPassword = m_strNewAccountPassword;
    SavedLogins saved;
    LoadSavedLogins(g_pGlobalDb, login->m_nUserType, saved);
    // Updates an existing entry with its own ids and remember flag; an account that was not
    // remembered does not become so here.
    if (const SavedLogin* remembered = FindSavedLogin(saved, login->m_strAccount))
        RememberLogin(g_pGlobalDb, login->m_nUserType, remembered->zyuid, remembered->loginId,
                      m_strNewAccountPassword, remembered->remember != 0);
    // The list was loaded with the passwords of all its entries, not just the one changed.
    for (SavedLogin& entry : saved)
        WipeText(entry.password);
}

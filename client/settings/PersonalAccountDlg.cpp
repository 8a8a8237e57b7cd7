// The settings window's accounts page.
#include "PersonalAccountDlg.h"

#include <cstddef>

#include "AccountFormat.h"
#include "ChangePWDlg.h"
#include "ClientSession.h"
#include "ContactDb.h"
#include "DlgUser.h"
#include "FetchedFriends.h"
#include "KeyValueRecord.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Seams.h"
#include "SkinPath.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"
#include "zycommon.h"

// Binds and unbinds eight outside accounts, each a slot described by one row of a table. A slot
// button checks the account, picks bind or unbind from the profile and opens the shared password
// row; the confirm button sends the request and marks the page busy. Requests wait in m_pending
// until an answer with the same command and sequence number takes them out. Success is written to
// g_ownProfile first, and the slot's controls are then redrawn from it. A bound QQ or MSN account
// also starts a friend list fetch, whose result comes back as a window message.
struct CPersonalAccountDlg::Slot {
    int edit, button, limit;
    int kind;                 // of CheckAccountFormat
    int requestType;          // "type" of its bind and unbind
    size_t field;             // its bound value in OwnProfile
    int fieldSize;            // of that text; 0 for a QQ number
    const char* emptyText;
    const char* needsFirstText; // second slots: the first of the pair or this one must be bound
    const char* passwordLabel;
};

namespace {

// Fills two members of a row, field and fieldSize. The QQ rows write them out, because their size
// must be 0 to mark a number.
#define PROFILE_TEXT(name) offsetof(OwnProfile, name), static_cast<int>(sizeof(OwnProfile::name))

const char QQ_EMPTY[] = "QQ号码不能为空！";
const char MSN_EMPTY[] = "MSN号码不能为空！";
const char MOBILE_EMPTY[] = "手机号码不能为空，请正确输入您的手机号码！";
const char MAIL_EMPTY[] = "Email地址不能为空，请正确输入您的Email地址！";

// The order is relied on: the two slots of a pair are neighbours with the first at an even index,
// and the slot tests, the MOBILE_SLOT_1 and MAIL_SLOT_1 constants and the fetch's account kind all
// count on these positions.
const CPersonalAccountDlg::Slot kSlots[CPersonalAccountDlg::SLOT_COUNT] = {
    {IDC_ACCOUNT_QQ1, IDC_ACCOUNT_BTN_QQ1, 12, ACCOUNT_QQ, 4, offsetof(OwnProfile, qq1), 0, QQ_EMPTY, nullptr, "QQ密码:"},
    {IDC_ACCOUNT_QQ2, IDC_ACCOUNT_BTN_QQ2, 12, ACCOUNT_QQ, 9, offsetof(OwnProfile, qq2), 0, QQ_EMPTY, "请先绑定QQ1 !",
     "QQ密码:"},
    {IDC_ACCOUNT_MSN1, IDC_ACCOUNT_BTN_MSN1, 128, ACCOUNT_MSN, 5, PROFILE_TEXT(msn1), MSN_EMPTY, nullptr, "MSN密码:"},
    {IDC_ACCOUNT_MSN2, IDC_ACCOUNT_BTN_MSN2, 128, ACCOUNT_MSN, 11, PROFILE_TEXT(msn2), MSN_EMPTY, "请先绑定MSN帐号1 !",
     "MSN密码:"},
    {IDC_ACCOUNT_MOBILE1, IDC_ACCOUNT_BTN_MOBILE1, 11, ACCOUNT_MOBILE, 7, PROFILE_TEXT(mobile1), MOBILE_EMPTY, nullptr,
     "手机验证码"},
    {IDC_ACCOUNT_MOBILE2, IDC_ACCOUNT_BTN_MOBILE2, 11, ACCOUNT_MOBILE, 12, PROFILE_TEXT(mobile2), MOBILE_EMPTY,
     "请先绑定手机号码1 !", "手机验证码"},
    {IDC_ACCOUNT_MAIL1, IDC_ACCOUNT_BTN_MAIL1, 128, ACCOUNT_EMAIL, 3, PROFILE_TEXT(email1), MAIL_EMPTY, nullptr,
     "邮箱密码:"},
    {IDC_ACCOUNT_MAIL2, IDC_ACCOUNT_BTN_MAIL2, 128, ACCOUNT_EMAIL, 10, PROFILE_TEXT(email2), MAIL_EMPTY,
     "请先绑定邮件地址1 !", "邮箱密码:"},
};

#undef PROFILE_TEXT

// "type" of the check-code request of the two mobile slots.
const int kCodeRequestTypes[] = {7, 18};
// The slot values are indexes into kSlots; CHECK_MOBILE_BIND is the type sent with
// CMD_CHECK_MOBILE.
enum { MOBILE_SLOT_1 = 4, MAIL_SLOT_1 = 6, CHECK_MOBILE_BIND = 2 };

bool IsQqSlot(int slot) { return slot == 0 || slot == 1; }
bool IsMsnSlot(int slot) { return slot == 2 || slot == 3; }
bool IsMobileSlot(int slot) { return slot == 4 || slot == 5; }
// Flips the lowest bit: slot 2 gives 3 and slot 3 gives 2.
int OtherOfPair(int slot) { return slot ^ 1; }

// A reference into the own profile, so assigning to it changes the profile. Valid just for slots
// whose fieldSize is 0; the others hold text at that offset.
uint32_t& ProfileNumber(int slot)
{
    return *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(&g_ownProfile) + kSlots[slot].field);
}

char* ProfileText(int slot) { return reinterpret_cast<char*>(&g_ownProfile) + kSlots[slot].field; }

void SetProfileValue(int slot, const char* value)
{
    if (kSlots[slot].fieldSize == 0)
        ProfileNumber(slot) = QQNumberValue(value);
    else
        CopyProfileText(ProfileText(slot), kSlots[slot].fieldSize, value);
}

// Cuts the copies kept for the answer; the request itself carries the full text.
CString KeptText(const CString& text) { return text.Left(CPersonalAccountDlg::KEPT_TEXT_MAX); }

// Returns null for a code without a text of its own, and the caller then falls back to a general
// message or stays silent.
const char* RetcodeText(int retcode)
{
    switch (retcode & 0xFFFF) {
    case 0x2007: return "暂时不支持该邮件提供商提供的邮箱类型,如有疑问请联系ZY客服中心!";
    case 0x3002: return "网络繁忙，请稍候再试。";
    case 0x3003: return "您输入的帐号密码错误，请检查帐户和密码，稍后重新绑定。";
    case 0x9003:
        return "该帐号已被绑定在其他ZY号码上，您先解除其他绑定后才能成功绑定在这个ZY上，如有疑问，请联系ZY客服中心！";
    default: return nullptr;
    }
}

} // namespace

const char CPersonalAccountDlg::CAPTION[] = "ZY2005提示您";

BEGIN_MESSAGE_MAP(CPersonalAccountDlg, CSAPrefsSubDlg)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_QQ1, OnBtnQq1)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_QQ2, OnBtnQq2)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MSN1, OnBtnMsn1)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MSN2, OnBtnMsn2)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MOBILE1, OnBtnMobile1)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MOBILE2, OnBtnMobile2)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MAIL1, OnBtnMail1)
    ON_BN_CLICKED(IDC_ACCOUNT_BTN_MAIL2, OnBtnMail2)
    ON_BN_CLICKED(IDC_ACCOUNT_CONFIRM, OnBtnConfirm)
    ON_MESSAGE(WM_USERLIST_RESULT, OnUserListResult)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_BIND_ACCOUNT, OnBindResponse)
        ON_PROTOCOL_EVENT(CMD_CHECK_MOBILE, OnCheckAnswer)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CPersonalAccountDlg::CPersonalAccountDlg() : CSAPrefsSubDlg(IDD_PERSONAL_ACCOUNT) {}

// After OnDestroy the fetch is already gone and DeleteFetch returns at once; the kept account and
// password are still to be wiped.
CPersonalAccountDlg::~CPersonalAccountDlg()
{
    DeleteFetch();
    WipeKept();
}

// An empty result means unbound, which is what SetSlotState goes by. The text length is bounded by
// the field size, so a field filled to its last byte without a terminator is not read past its
// end. A QQ number of 0 counts as unbound.
CString CPersonalAccountDlg::BoundValue(int slot)
{
    CString value;
    if (kSlots[slot].fieldSize != 0)
        value = CString(ProfileText(slot), static_cast<int>(strnlen(ProfileText(slot), kSlots[slot].fieldSize)));
    else if (ProfileNumber(slot) != 0)
        value.Format("%u", ProfileNumber(slot));
    return value;
}

void CPersonalAccountDlg::DoDataExchange(CDataExchange* dx)
{
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        DDX_Control(dx, kSlots[slot].edit, m_edits[slot]);
        DDX_Control(dx, kSlots[slot].button, m_buttons[slot]);
    }
    DDX_Control(dx, IDC_ACCOUNT_PASSWORD, m_edPassword);
    DDX_Control(dx, IDC_ACCOUNT_LEVEL, m_edLevel);
    DDX_Control(dx, IDC_ACCOUNT_CONFIRM, m_btnConfirm);
    DDX_Control(dx, IDC_ACCOUNT_VIP, m_btnVip);
}

BOOL CPersonalAccountDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members; they can't be used
    // before it.
    CSAPrefsSubDlg::OnInitDialog();
    m_btnVip.SetTextColor(FREE_COLOR);
    for (CSkinButton* button : {&m_btnConfirm, &m_btnVip})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        SetLoginButtonSkin(m_buttons[slot], LOGIN_SKIN_BUTTON);
        m_edits[slot].SetLimitText(kSlots[slot].limit);
    }
    m_edLevel.SetLimitText(8);
    CString level;
    level.Format("%d", g_ownProfile.level);
    m_edLevel.SetWindowText(level);
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        SetSlotState(slot);
    // Hides the password row until a slot button is pressed.
    SetPasswordLabel(FALSE, NO_SLOT);
    if (CZyClient* client = GetSession().m_pZyClient) {
        client->Subscribe(CMD_BIND_ACCOUNT, m_hWnd);
        client->Subscribe(CMD_CHECK_MOBILE, m_hWnd);
    }
    return TRUE;
}

void CPersonalAccountDlg::OnDestroy()
{
    // A later window may get this handle: it must not receive the bindings' answers.
    if (CZyClient* client = GetSession().m_pZyClient) {
        client->Unsubscribe(CMD_BIND_ACCOUNT, m_hWnd);
        client->Unsubscribe(CMD_CHECK_MOBILE, m_hWnd);
    }
    // Done while the window still exists, so that results already posted to it can be taken from
    // its queue and freed.
    DeleteFetch();
    m_pending.clear();
    Default();
}

void CPersonalAccountDlg::SetSlotState(int slot)
{
    const CString value = BoundValue(slot);
    const bool bound = !value.IsEmpty();
    m_edits[slot].SetWindowText(value);
    // A bound account can't be edited, so pressing its button again reads back the bound value for
    // the unbind request.
    m_edits[slot].EnableWindow(!bound);
    m_buttons[slot].SetWindowText(bound ? "取消捆绑" : "现在捆绑");
    m_buttons[slot].SetTextColor(bound ? BOUND_COLOR : FREE_COLOR);
    m_buttons[slot].Invalidate();
}

// Has three outcomes. While busy it just disables the row, whatever was asked. Shown with NO_SLOT
// it enables the row again and keeps the label and typed text, as after a failed answer. Otherwise
// it shows the row with a new label and an empty edit, or hides it.
void CPersonalAccountDlg::SetPasswordLabel(BOOL show, int slot)
{
    if (m_nBusy) {
        m_edPassword.EnableWindow(FALSE);
        m_btnConfirm.EnableWindow(FALSE);
        return;
    }
    if (show) {
        m_edPassword.EnableWindow(TRUE);
        m_btnConfirm.EnableWindow(TRUE);
        if (slot == NO_SLOT)
            return;
        // Reads m_nOperation, so the caller must have set that first. Unbinding asks for the ZY
        // password whatever the kind of slot.
        const CString label =
            CString("请输入您的") + (m_nOperation == OPERATION_UNBIND ? "ZY密码:" : kSlots[slot].passwordLabel);
        SetDlgItemText(IDC_ACCOUNT_PASSWORD_LABEL, label);
        m_edPassword.SetWindowText("");
    }
    const int visibility = show ? SW_SHOW : SW_HIDE;
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_ACCOUNT_PASSWORD_LABEL), visibility);
    m_edPassword.ShowWindow(visibility);
    m_btnConfirm.ShowWindow(visibility);
}

bool CPersonalAccountDlg::CheckSlotInput(int slot, const CString& account)
{
    const Slot& info = kSlots[slot];
    // Clearing the lowest bit gives the first slot of the pair: 5 becomes 4. A second slot that is
    // itself bound passes even when the first is not, so it can still be unbound.
    if (info.needsFirstText && !IsBound(slot & ~1) && !IsBound(slot)) {
        ShowMessage(info.needsFirstText);
        return false;
    }
    if (account.IsEmpty()) {
        ShowMessage(info.emptyText);
        return false;
    }
    int code = 0;
    char refusal[FORMAT_TEXT_SIZE];
    // No password has been asked for yet, so an empty one is passed and the last argument is
    // false; OnBtnConfirm repeats the check with both.
    if (!CheckAccountFormat(info.kind, account, "", &code, refusal, sizeof refusal, false)) {
        ShowMessage(refusal);
        return false;
    }
    return true;
}

void CPersonalAccountDlg::OnSlotButton(int slot)
{
    SetPasswordLabel(FALSE, slot); // while busy it stays, disabled
    CString account;
    m_edits[slot].GetWindowText(account);
    if (!CheckSlotInput(slot, account))
        return;
    // Set after the checks, so refused input leaves the current slot and operation as they were.
    // Both may change while an earlier request is still due, which is why Pending carries its own
    // copies.
    m_nCurrentSlot = slot;
    m_nOperation = IsBound(slot) ? OPERATION_UNBIND : OPERATION_BIND;
    // Binding a mobile takes two requests: this one asks for the code, and confirming sends the
    // code typed into the password row. Unbinding needs no code.
    if (IsMobileSlot(slot) && m_nOperation == OPERATION_BIND)
        SendCodeRequest(slot, account);
    SetPasswordLabel(TRUE, slot);
}

void CPersonalAccountDlg::SendCodeRequest(int slot, const CString& number)
{
    // The last member marks a code request, whose answer must not end the busy state or change the
    // profile. For slot 5 the type is entry 5 - 4 = 1 of the table, 18. A failed send leaves
    // nothing pending and shows no message.
    Pending request = {slot, OPERATION_BIND, CMD_BIND_ACCOUNT, 0, true};
    if (SendBindRequest(kCodeRequestTypes[slot - MOBILE_SLOT_1], OPERATION_BIND, number, "", &request.sequence))
        m_pending.push_back(request);
}

// The chain stops at the first step that fails, so a request with a missing field is never sent.
// The sequence number comes from Send and is later matched against the answer.
bool CPersonalAccountDlg::SendBindRequest(int type, int operation, const CString& account, const CString& password,
                                          unsigned short* sequence)
{
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    return client && request.SetCommand(CMD_BIND_ACCOUNT) &&
           request.SetUint16(FIELD_TYPE, static_cast<unsigned short>(type)) &&
           request.SetUint8(FIELD_SUBTYPE, static_cast<unsigned char>(operation)) &&
           request.SetUint64(FIELD_ZYUID, g_ownProfile.uid) && request.SetString(FIELD_USERNAME, account) &&
           request.SetString(FIELD_PASSWORD, password) && client->Send(request, 0, sequence);
}

bool CPersonalAccountDlg::SendCheckMobile(const CString& number, const CString& code, unsigned short* sequence)
{
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    return client && request.SetCommand(CMD_CHECK_MOBILE) && request.SetUint16(FIELD_TYPE, CHECK_MOBILE_BIND) &&
           request.SetString(FIELD_MOBILENO, number) && request.SetString(FIELD_MOBILECHECKPWD, code) &&
           request.SetUint64(FIELD_UID, g_ownProfile.uid) && client->Send(request, 0, sequence);
}

void CPersonalAccountDlg::OnBtnConfirm()
{
    if (m_nCurrentSlot == NO_SLOT || m_nBusy)
        return;
    const int slot = m_nCurrentSlot;
    CString account, password;
    m_edits[slot].GetWindowText(account);
    m_edPassword.GetWindowText(password);
    int code = 0;
    char refusal[FORMAT_TEXT_SIZE];
    if (!CheckAccountFormat(kSlots[slot].kind, account, password, &code, refusal, sizeof refusal, true)) {
        WipeText(password);
        ShowMessage(refusal);
        return;
    }
    // An empty password that passes the format check ends here without a message, before the page
    // turns busy.
    if (password.IsEmpty())
        return;
    // Blocks a second confirm until EndBusy. The slot buttons still work meanwhile.
    m_nBusy = 1;
    m_edPassword.EnableWindow(FALSE);
    m_btnConfirm.EnableWindow(FALSE);
    const bool checkMobile = IsMobileSlot(slot) && m_nOperation == OPERATION_BIND;
    Pending request = {slot, m_nOperation, static_cast<unsigned short>(checkMobile ? CMD_CHECK_MOBILE : CMD_BIND_ACCOUNT),
                       0, false};
    const bool sent = checkMobile ? SendCheckMobile(account, password, &request.sequence)
                                  : SendBindRequest(kSlots[slot].requestType, m_nOperation, account, password,
                                                    &request.sequence);
    // The copies outlast this call because ApplyBound stores the account and hands both to the
    // friend fetch or mail check when the answer comes. The previous pair is overwritten first.
    WipeKept();
    m_strAccount = KeptText(account);
    m_strPassword = KeptText(password);
    WipeText(password);
    if (!sent) {
        // Nothing was sent, so no answer would end the busy state; the row opens again with the
        // typed text for another try.
        EndBusy(request, false);
        ShowMessage(m_nOperation == OPERATION_UNBIND ? "取消绑定失败!" : "绑定失败!");
        return;
    }
    m_pending.push_back(request);
}

// Matching the sequence as well as the command keeps two outstanding requests with the same
// command apart, such as a code request and an unbind. The entry is copied out before the erase,
// so each request is answered at most once.
bool CPersonalAccountDlg::TakePending(const zylib::CRespond& answer, Pending& request, int& retcode)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->command == answer.GetCommand() && it->sequence == answer.GetSequence()) {
            request = *it;
            m_pending.erase(it);
            // Starts as a failure, because 0 means success.
            retcode = -1;
            answer.GetFieldInt(FIELD_RETCODE, &retcode);
            return true;
        }
    }
    return false;
}

LRESULT CPersonalAccountDlg::OnBindResponse(zylib::CRespond& answer)
{
    // The binding windows and the friend import send the same command: only our answers count.
    Pending request;
    int retcode;
    if (!TakePending(answer, request, retcode))
        return 0;
    const int result = retcode & 0xFFFF;
    const char* text = RetcodeText(result);
    // This branch leaves m_nBusy alone: a code request never set it, and another request may be
    // the one that did.
    if (request.codeRequest) {
        if (result != 0 && text)
            ShowMessage(text); // the row stays for a code that did not come
        return 0;
    }
    CString message;
    if (result == 0 && request.operation == OPERATION_BIND) {
        // The message stays empty for QQ and MSN, where the end of the fetch is reported instead.
        ApplyBound(request, answer, message);
    } else if (result == 0) {
        ApplyUnbound(request.slot);
        message = "取消绑定成功!";
    } else {
        message = text ? text : request.operation == OPERATION_UNBIND ? "取消绑定失败!" : "绑定失败!";
    }
    // Must follow ApplyBound, which still needs m_strPassword, and the profile change, from which
    // the slot is redrawn.
    EndBusy(request, result == 0);
    if (!message.IsEmpty())
        ShowMessage(message);
    return 0;
}

void CPersonalAccountDlg::ApplyBound(const Pending& request, const zylib::CRespond& answer, CString& message)
{
    const int slot = request.slot;
    CString value = m_strAccount;
    // Formatted like BoundValue, so that the comparison below is by number and not by the way it
    // was typed.
    if (IsQqSlot(slot))
        value.Format("%u", QQNumberValue(m_strAccount));
    // An account bound in both slots of a pair is kept in the other one only.
    if (!((IsQqSlot(slot) || IsMsnSlot(slot)) && BoundValue(OtherOfPair(slot)) == value))
        SetProfileValue(slot, value);
    if (IsQqSlot(slot) || IsMsnSlot(slot)) {
        StartFetch(slot);
        return;
    }
    // Just the mail slots get this far, as a mobile is bound through CMD_CHECK_MOBILE and
    // OnCheckAnswer.
    message = "已成功绑定邮箱!";
    const CKeyValueRecord* mail = answer.GetGroup(FIELD_EMAILINFO);
    CDlgUser* user = GetMainWindow();
    // The mail check serves the first mailbox alone, and starts only if the answer brought mail
    // settings and the main window exists.
    if (slot == MAIL_SLOT_1 && mail && mail->GetLength() > 0 && user) {
        user->SetMailState(MAIL_STATE_CHECKING);
        user->StartMailCheck(*mail, m_strAccount, m_strPassword, MAIL_CHECK_INTERVAL);
    }
}

void CPersonalAccountDlg::ApplyUnbound(int slot)
{
    SetProfileValue(slot, "");
    if (slot != MAIL_SLOT_1)
        return;
    // The checker would go on logging in with the unbound mailbox's password.
    if (CDlgUser* user = GetMainWindow()) {
        user->StopMailCheck();
        user->SetMailState(MAIL_STATE_NONE);
    }
}

LRESULT CPersonalAccountDlg::OnCheckAnswer(zylib::CRespond& answer)
{
    Pending request;
    int retcode;
    if (!TakePending(answer, request, retcode))
        return 0;
    const bool success = retcode == 0;
    // The profile is set before EndBusy, since SetSlotState reads it to decide whether the slot
    // shows as bound.
    if (success && request.operation == OPERATION_BIND)
        SetProfileValue(request.slot, m_strAccount);
    EndBusy(request, success);
    ShowMessage(success ? "绑定成功!" : "绑定失败!");
    return 0;
}

// The busy flag must be cleared first, or SetPasswordLabel would leave the row disabled. If slot 0
// was sent and the user has since pressed slot 6, the row opens for slot 6. With the slot
// unchanged, success hides the row and failure enables it for another try.
void CPersonalAccountDlg::EndBusy(const Pending& request, bool success)
{
    m_nBusy = 0;
    WipeText(m_strPassword);
    if (success)
        SetSlotState(request.slot);
    if (m_nCurrentSlot != request.slot)
        SetPasswordLabel(TRUE, m_nCurrentSlot); // the user moved on while the answer was due
    else
        SetPasswordLabel(!success, NO_SLOT);
}

// Ends an earlier fetch first, so the page holds one at a time. Nothing here deletes the object:
// Stop is the last call made on it, also when it could not start.
void CPersonalAccountDlg::StartFetch(int slot)
{
    DeleteFetch();
    CGetUserListThread* fetch = nullptr;
    if (IsQqSlot(slot))
        fetch = new CQQGetUserList(m_strAccount, m_strPassword);
    else
        fetch = new CMSNGetUserList(m_strAccount, m_strPassword);
    fetch->SetNotifyWnd(m_hWnd);
    if (!fetch->Start()) {
        fetch->Stop();
        ShowMessage(IsQqSlot(slot) ? "已成功绑定QQ，您可以稍后导入好友列表！" : "已成功绑定MSN、邮箱，您可以稍后导入好友列表！");
        return;
    }
    m_pFetch = fetch;
    m_nFetchSlot = slot;
    // Kept apart from m_strAccount, which the next confirm overwrites while the fetch may still be
    // running.
    m_strFetchAccount = m_strAccount;
}

// The fetch is stopped before the queue is emptied of its results, each of which carries an object
// that must be freed. The m_hWnd test matters because a null window would make PeekMessage search
// the whole thread's messages.
void CPersonalAccountDlg::DeleteFetch()
{
    if (!m_pFetch)
        return;
    m_pFetch->Stop();
    m_pFetch = nullptr;
    m_nFetchSlot = NO_SLOT;
    m_strFetchAccount.Empty();
    MSG msg;
    while (m_hWnd && ::PeekMessageA(&msg, m_hWnd, WM_USERLIST_RESULT, WM_USERLIST_RESULT, PM_REMOVE))
        FreeUserListResult(msg.wParam, msg.lParam);
}

LRESULT CPersonalAccountDlg::OnUserListResult(WPARAM kind, LPARAM object)
{
    // Progress information, and a result that arrives when no fetch is held, are freed without
    // ending anything.
    if (kind == USERLIST_INFO || !m_pFetch) {
        FreeUserListResult(kind, object);
        return 0;
    }
    // Read now, because DeleteFetch resets the slot before the messages are chosen.
    const int slot = m_nFetchSlot;
    const bool qq = IsQqSlot(slot);
    // The binding stands either way; friends count only once they are in the book.
    bool stored = false;
    if (kind == USERLIST_LIST) {
        // The object is taken as a contact list for USERLIST_LIST alone. The account kind is
        // counted from FETCHED_QQ1, so slot 2, the first MSN account, gives FETCHED_QQ1 + 2.
        // Without an open book nothing counts as stored.
        CContactDb* book = GetSession().m_pContactDb;
        stored = book && StoreFetchedFriends(*book, *reinterpret_cast<GateContactList*>(object),
                                             static_cast<FetchedAccount>(FETCHED_QQ1 + slot), m_strFetchAccount);
    }
    // The list has been used by now, and from here on no path touches it.
    FreeUserListResult(kind, object);
    ZyWait(0, nullptr, FETCH_END_WAIT_MS);
    DeleteFetch();
    if (!stored) {
        ShowMessage(qq ? "已成功绑定QQ，您可以稍后导入好友列表！" : "已成功绑定MSN、邮箱，您可以稍后导入好友列表！");
        return 0;
    }
    ShowMessage(qq ? "已成功绑定QQ！" : "已成功绑定MSN！");
    if (CDlgUser* user = GetMainWindow())
        user->RefreshContacts();
    return 0;
}

void CPersonalAccountDlg::ShowMessage(const char* text) { ZyMessageBox(m_hWnd, text, CAPTION, MB_OK | MB_ICONEXCLAMATION); }

void CPersonalAccountDlg::WipeKept()
{
    WipeText(m_strAccount);
    WipeText(m_strPassword);
}

// The SMS window, the map of the open ones and the recipient's name lookup.
#include "DlgSendSMS.h"

#include <richedit.h>

#include "AccountFormat.h"
#include "BookColumns.h"
#include "ContactDb.h"
#include "ContactRules.h"
#include "ContactsResource.h"
#include "DlgChoiceFriend.h"
#include "DlgLoginTip.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "PushRules.h"
#include "Request.h"
#include "RichEditText.h"
#include "Seams.h"
#include "SmsRecipient.h"
#include "WordFilter.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"

namespace {

// Runs the SMS window from opening to deletion. ShowSmsWindow reuses the window registered for a
// contact or builds one, and OnInitDialog registers it and subscribes it to three server commands.
// Sending reads the edits, checks them, builds a request and remembers its sequence and number, by
// which later quota answers and delivery reports are matched to this window. An incoming SMS
// replaces the recipient. Number, name and contact id must be set before Create, because
// initialisation shows the first two and uses the id as the map key.
const COLORREF kHistoryColour = RGB(242, 246, 255);
const COLORREF kStatusTextColour = RGB(179, 178, 177);

// The contact-action areas of the window's top, left to right, and the action of each.
const int kActionAreaTop = 25, kActionAreaLeft = 14, kActionAreaStep = 29;
const int kActionAreaWidth = 15, kActionAreaHeight = 10;
// The index is the area's position from the left, so reordering these entries changes which
// picture triggers which action.
const int kAreaActions[] = {ACTION_CALL, ACTION_SMS, ACTION_MSN_CHAT, ACTION_QQ_CHAT, ACTION_MAIL};

// One list serves both Subscribe and Unsubscribe, so the two stay paired. A command added here
// also needs an entry in the message map.
const int kSubscribed[] = {CMD_SEND_SMS, CMD_SMS_REPORT, CMD_SMS_RECEIVED};

} // namespace

std::map<int, CDlgSendSMS*> g_smsWindowMap;

void UnregisterSmsWindow(const CWnd* window)
{
    // Searches by window and not by contact id: the entry of an id may by now belong to a newer
    // window, which must keep it.
    for (auto it = g_smsWindowMap.begin(); it != g_smsWindowMap.end(); ++it)
        if (it->second == window) {
            g_smsWindowMap.erase(it);
            // Returns at once because erase has invalidated the iterator.
            return;
        }
}

// When the contact already has a window, recipient is ignored and that window keeps what its user
// has typed.
CDlgSendSMS* ShowSmsWindow(const char* recipient, int contactId)
{
    auto open = g_smsWindowMap.find(contactId);
    CDlgSendSMS* window = open == g_smsWindowMap.end() ? nullptr : open->second;
    if (!window) {
        window = new CDlgSendSMS;
        // Must precede Create, which runs OnInitDialog, where the contact id becomes the map key.
        window->SetRecipient(recipient, contactId);
        if (!window->Create())
            return nullptr; // a window that was never made deletes itself
    }
    window->ShowWindow(SW_SHOWNORMAL);
    window->BringWindowToTop();
    window->SetForegroundWindow();
    return window;
}

CSmsDlgBase::CSmsDlgBase(UINT templateId, CWnd* parent) : CBitmapDlg(templateId, parent) {}

CSmsDlgBase::~CSmsDlgBase() { UnregisterSmsWindow(this); }

const char CDlgSendSMS::CAPTION[] = "ZY2005提醒您";
const char CDlgSendSMS::STATUS_READY[] = "您现在可以免费向任何手机发送短信";

IMPLEMENT_DYNAMIC(CDlgSendSMS, CSmsDlgBase)

BEGIN_MESSAGE_MAP(CDlgSendSMS, CSmsDlgBase)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_SEND_SMS, OnQuotaResult)
        ON_PROTOCOL_EVENT(CMD_SMS_RECEIVED, OnIncomingSms)
        ON_PROTOCOL_EVENT(CMD_SMS_REPORT, OnDeliveryReport)
    END_PROTOCOL_EVENTS()
    ON_MESSAGE(WM_FRIEND_PICKED, OnFriendPicked)
    ON_BN_CLICKED(IDC_SMS_SEND, OnBtnSend)
    ON_BN_CLICKED(IDC_SMS_RECIPIENT_BUTTON, OnTogglePanel)
    ON_BN_CLICKED(IDC_SMS_PICKER, OnTogglePanel)
    ON_BN_CLICKED_FN(IDC_SMS_MINIMIZE, OnMinimizeButton)
    ON_BN_CLICKED(IDC_SMS_CLOSE, OnCloseButton)
    ON_EN_KILLFOCUS(IDC_SMS_RECIPIENT, OnRecipientKillFocus)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOVE()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgSendSMS::CDlgSendSMS(CWnd* parent) : CSmsDlgBase(IDD_SEND_SMS, parent)
{
    m_brushHistory.CreateSolidBrush(kHistoryColour);
    g_wordFilter.Load(g_strAppPath + "Invalid.txt");
}

// The panel's window was already destroyed in OnDestroy; here only the object goes.
CDlgSendSMS::~CDlgSendSMS() { delete m_pPicker; }

void CDlgSendSMS::SetRecipient(const char* recipient, int contactId)
{
    const SmsRecipient parsed = ParseRecipientText(recipient);
    m_strNumber = parsed.number;
    m_strName = parsed.name;
    m_nContactId = contactId;
}

void CDlgSendSMS::AppendHistoryLine(const char* number, const char* text)
{
    // Replaces number and name but leaves the contact id alone. The line is only stored, since the
    // history control does not exist before Create; a second call replaces the first line.
    m_strNumber = number;
    m_strName = LookupNameByPhone(number);
    m_strPendingHistory.Format("%s: %s", (m_strName.IsEmpty() ? m_strNumber : m_strName).GetString(), text);
}

BOOL CDlgSendSMS::Create() { return CSmsDlgBase::Create(IDD_SEND_SMS, m_pParentWnd); }

void CDlgSendSMS::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_SMS_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_SMS_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_SMS_SEND, m_btnSend);
    DDX_Control(dx, IDC_SMS_HISTORY_BUTTON, m_btnHistory);
    DDX_Control(dx, IDC_SMS_PICKER, m_btnPicker);
    DDX_Control(dx, IDC_SMS_RECIPIENT_BUTTON, m_btnRecipient);
    DDX_Control(dx, IDC_SMS_SIGNATURE, m_cbSignature);
    DDX_Control(dx, IDC_SMS_ANIMATION, m_animation);
}

BOOL CDlgSendSMS::OnInitDialog()
{
    // Comes first, since the buttons bound in DoDataExchange must be attached to their controls
    // before they get skins.
    CSmsDlgBase::OnInitDialog();
    SetLoginWindowFrame(this, "手机通信");
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    for (CSkinButton* button : {&m_btnSend, &m_btnHistory, &m_btnRecipient})
        SetLoginButtonSkin(*button, LOGIN_SKIN_BUTTON);
    const CString open = g_strSkinPath + "login\\OpenNormal.bmp";
    m_btnPicker.SetBitmaps(open, open, g_strSkinPath + "login\\OpenDown.bmp", nullptr);

    // AddString returns the position of the new entry, so the user's nickname is selected wherever
    // the list puts it.
    m_cbSignature.SetCurSel(m_cbSignature.AddString(g_ownProfile.nikename));
    UpdateRecipientLabel();
    CRichEditCtrl* history = static_cast<CRichEditCtrl*>(GetDlgItem(IDC_SMS_HISTORY));
    history->SetBackgroundColor(FALSE, kHistoryColour);
    // The control exists now, so the line kept by AppendHistoryLine can be shown.
    if (!m_strPendingHistory.IsEmpty())
        AddHistoryLine(m_strPendingHistory);

    SetBackgroundBitmap(g_strSkinPath + "sendsms.bmp");
    CenterWindow();
    SendDlgItemMessage(IDC_SMS_TEXT, EM_EXLIMITTEXT, 0, MAX_TEXT);
    if (m_animation.Load(g_strAppPath + "gif\\sendsms.gif"))
        m_animation.Draw();
    if (g_pZyClient)
        for (int command : kSubscribed)
            g_pZyClient->Subscribe(command, m_hWnd);
    // Any entry this window has is dropped before it is entered under its contact id, so it never
    // stands under two. Another window with the same id stays open but can no longer be found
    // through the map.
    UnregisterSmsWindow(this);
    g_smsWindowMap[m_nContactId] = this;
    SetStatusText(STATUS_READY);
    return TRUE;
}

void CDlgSendSMS::OnDestroy()
{
    if (m_pPicker)
        m_pPicker->DestroyWindow();
    // A later window may get this handle: it must not receive this window's events.
    if (g_pZyClient)
        for (int command : kSubscribed)
            g_pZyClient->Unsubscribe(command, m_hWnd);
    CSmsDlgBase::OnDestroy();
}

void CDlgSendSMS::PostNcDestroy() { PostNcDestroyDelete(this); }

BOOL CDlgSendSMS::PreTranslateMessage(MSG* msg)
{
    if (IsCtrlEnter(msg)) {
        OnBtnSend();
        // TRUE marks the key as handled, so that the edit does not also get the line break.
        return TRUE;
    }
    return CSmsDlgBase::PreTranslateMessage(msg);
}

void CDlgSendSMS::OnBtnSend()
{
    CString text;
    GetDlgItemText(IDC_SMS_TEXT, text);
    // Ctrl+Enter can be pressed while the recipient edit still has the focus, when its kill-focus
    // handler has not run, so the number is read again here.
    ReadRecipientEdit();
    if (!CheckBeforeSending(text))
        return;
    CString signature;
    m_cbSignature.GetWindowText(signature);
    // The peer gets signature, colon, text and a fixed suffix: signature "AB" and text "hi" give
    // "AB: hi" plus the suffix. The checks above and the 120-character limit see only the text.
    if (!SendSms(signature + ": " + text + "（ZY短信,可直接回复）"))
        return;
    // Reached once the request could be built, even if the link refused it; see SendSms.
    if (CDlgUser* user = GetMainWindow())
        user->AddToBookIfUnknown(m_strNumber, BOOK_NUMBER_PHONE);
    AddHistoryLine(signature + ": " + text + "（已发送）");
    SetDlgItemText(IDC_SMS_TEXT, "");
    SetStatusText(STATUS_READY);
}

// The checks run from cheapest to dearest and stop at the first refusal, so one attempt shows one
// message box at most.
bool CDlgSendSMS::CheckBeforeSending(const CString& text)
{
    if (text.IsEmpty()) {
        ZyMessageBox(m_hWnd, "信息不能为空!", CAPTION, MB_OK);
        return false;
    }
    if (m_strNumber.IsEmpty()) {
        ZyMessageBox(m_hWnd, "手机号码不能为空，请正确输入您的手机号码！", CAPTION, MB_OK);
        return false;
    }
    char refusal[200];
    int code = 0;
    // Either format is enough. The PHS check runs only when the mobile check has refused, and both
    // are given the same buffer, which the box below shows.
    if (!CheckAccountFormat(ACCOUNT_MOBILE, m_strNumber, nullptr, &code, refusal, sizeof(refusal), false) &&
        !CheckAccountFormat(ACCOUNT_PHS, m_strNumber, nullptr, &code, refusal, sizeof(refusal), false)) {
        ZyMessageBox(m_hWnd, refusal, CAPTION, MB_OK);
        return false;
    }
    CString word;
    if (g_wordFilter.FindIn(text, word)) {
        ZyMessageBox(m_hWnd, "发送失败，请确认您要发送的信息是否含有敏感内容", CAPTION, MB_OK);
        return false;
    }
    return true;
}

bool CDlgSendSMS::SendSms(const CString& message)
{
    CRequest request;
    unsigned short sequence = 0;
    // The setters run in order and the first failure ends the chain: nothing is sent, and the
    // caller leaves the input as it is. FIELD_MSGLEN counts the whole message with signature and
    // suffix.
    if (!g_pZyClient || !request.SetCommand(CMD_SEND_SMS) || !request.SetUint16(FIELD_TYPE, 2) ||
        !request.SetUint64(FIELD_SENDERUID, g_ownProfile.uid) || !request.SetUint8(FIELD_NEEDREPORT, 1) ||
        !request.SetString(FIELD_PHONENUM, m_strNumber) ||
        !request.SetUint16(FIELD_MSGLEN, static_cast<unsigned short>(message.GetLength())) ||
        !request.SetString(FIELD_MSG, message))
        return false;
    // A failed send is not shown here: the link's state is the main window's to show.
    if (g_pZyClient->Send(request, 0, &sequence))
        m_pendingSends.insert(sequence);
    // Entered even when Send failed, and never removed, so several reports for one number are all
    // taken. A number sent to twice is held once.
    m_sentNumbers.insert(m_strNumber);
    return true;
}

LRESULT CDlgSendSMS::OnQuotaResult(zylib::CRespond& answer)
{
    // Open windows subscribe to the same command, so the sequence tells whose answer this is.
    // Erasing it also means that a repeated answer is ignored.
    if (!m_pendingSends.erase(answer.GetSequence()))
        return 0; // another window's send
    const char* text = nullptr;
    // The field is decimal text of which only the low 16 bits count: "24577" is 0x6001, and so is
    // "90113" (0x16001). Codes not listed, success among them, show nothing.
    switch (static_cast<unsigned short>(atoi(answer.GetField(FIELD_RESULT)))) {
    case 0x6001: text = "您没有发短信的权限！"; break;
    case 0x6002: text = "您本月免费的短信已经用完!"; break;
    case 0x6003: text = "您今天免费的短信已经用完!"; break;
    default: return 0;
    }
    ZyMessageBox(m_hWnd, text, CAPTION, MB_OK);
    return 0;
}

LRESULT CDlgSendSMS::OnDeliveryReport(zylib::CRespond& push)
{
    if (!m_sentNumbers.count(push.GetField(FIELD_PHONENUM)))
        return 0; // a report of another window's SMS
    // Only the low byte decides: 256 counts as delivered, 257 as failed. Text that does not start
    // with a number reads as 0 and so as delivered.
    const bool delivered = (atoi(push.GetField(FIELD_RESULT)) & 0xFF) == 0;
    SetStatusText(delivered ? "发送成功，用ZY发送短信免费!" : "短信发送失败,请与客服中心联系！");
    return 0;
}

LRESULT CDlgSendSMS::OnIncomingSms(zylib::CRespond& push)
{
    const CString received = push.GetField(FIELD_PHONENUM);
    // The sender becomes the recipient, so the next send is a reply. The contact id, and with it
    // the map entry, stays the same.
    m_strNumber = SmsSenderNumber(received);
    m_strName = LookupNameByPhone(m_strNumber);
    if (m_strName.IsEmpty())
        m_strName = LookupNameByPhone(received);
    UpdateRecipientLabel();
    AddHistoryLine(m_strNumber + ": " + DropLastCharacter(push.GetField(FIELD_MSG)));
    return 0;
}

LRESULT CDlgSendSMS::OnFriendPicked(WPARAM text, LPARAM)
{
    // Keeps the contact id: picking another number changes who gets the SMS, not the contact under
    // which the window is registered.
    SetRecipient(reinterpret_cast<const char*>(text), m_nContactId);
    UpdateRecipientLabel();
    return 0;
}

void CDlgSendSMS::ReadRecipientEdit()
{
    CString text;
    GetDlgItemText(IDC_SMS_RECIPIENT, text);
    SetRecipient(text, m_nContactId);
}

void CDlgSendSMS::OnRecipientKillFocus()
{
    ReadRecipientEdit();
    // Rewrites the edit only when a number was typed without a name; a text that already has both
    // stays as the user wrote it.
    if (!m_strNumber.IsEmpty() && m_strName.IsEmpty())
        UpdateRecipientLabel();
}

void CDlgSendSMS::UpdateRecipientLabel()
{
    // A name already known is kept, so the address book is searched only when there is none.
    if (m_strName.IsEmpty())
        m_strName = LookupNameByPhone(m_strNumber);
    SetDlgItemText(IDC_SMS_RECIPIENT, RecipientText(m_strNumber, m_strName));
}

// Walks the contacts in recordset order, trying four columns of each. A match whose nickname is
// empty looks the same to callers as no match.
CString CDlgSendSMS::LookupNameByPhone(const char* number)
{
    CDbRecordset contacts;
    if (!number || !*number || !g_pContactDb || !g_pContactDb->SelectContacts(contacts))
        return CString();
    for (; !contacts.IsEOF(); contacts.MoveNext())
        for (int column : {MOBILE1, MOBILE2, HOMEPHONE1, HOMEPHONE2}) {
            const CString value = contacts.GetField(column);
            // Whole values are compared, with no clean-up of the format: a stored "138-0000" does
            // not match "1380000".
            if (!value.IsEmpty() && value.CompareNoCase(number) == 0)
                return contacts.GetField(NIKENAME);
        }
    return CString();
}

// m_strHistory is the full text and the control is rewritten from it each time. The separator goes
// between lines only: "a" and then "b" give "a\r\nb".
void CDlgSendSMS::AddHistoryLine(const CString& line)
{
    if (!m_strHistory.IsEmpty())
        m_strHistory += "\r\n";
    m_strHistory += line;
    CWnd* history = GetDlgItem(IDC_SMS_HISTORY);
    SetPlainText(history->m_hWnd, m_strHistory);
    history->SendMessage(WM_VSCROLL, SB_BOTTOM);
}

void CDlgSendSMS::SetStatusText(const char* text)
{
    CWnd* status = GetDlgItem(IDC_SMS_STATUS);
    // Hidden around the change, so that the skin behind the transparent text is drawn again.
    status->ShowWindow(SW_HIDE);
    status->SetWindowText(text);
    status->ShowWindow(SW_SHOW);
    Invalidate();
}

void CDlgSendSMS::OnTogglePanel() { CDlgChoiceFriend::CreateOrToggle(m_pPicker, PICK_MOBILES, this); }

void CDlgSendSMS::OnMove(int, int)
{
    Default();
    // A hidden picker is left where it is.
    if (m_pPicker && m_pPicker->IsWindowVisible())
        m_pPicker->FollowOwner();
}

void CDlgSendSMS::OnLButtonDown(UINT, CPoint point)
{
    for (int i = 0; i < static_cast<int>(sizeof(kAreaActions) / sizeof(kAreaActions[0])); ++i) {
        const int left = kActionAreaLeft + i * kActionAreaStep;
        // PtInRect leaves out the right and bottom edges. For i = 2 the left is 14 + 2 * 29 = 72,
        // so x from 72 to 86 and y from 25 to 34 hit ACTION_MSN_CHAT.
        if (CRect(left, kActionAreaTop, left + kActionAreaWidth, kActionAreaTop + kActionAreaHeight).PtInRect(point)) {
            if (CDlgUser* user = GetMainWindow())
                user->DoContactAction(m_nContactId, kAreaActions[i], 1);
            break;
        }
    }
    Default();
}

HBRUSH CDlgSendSMS::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // The base chooses the brush; only the text colour of the status line is changed afterwards,
    // so that the base cannot overwrite it.
    HBRUSH brush = CSmsDlgBase::OnCtlColor(dc, control, kind);
    if (control && control->GetDlgCtrlID() == IDC_SMS_STATUS)
        dc->SetTextColor(kStatusTextColour);
    return brush;
}

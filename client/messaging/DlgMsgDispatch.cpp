// The message router: routing of CMD_USER_MESSAGE by type, the chat texts' stamp, store and
// notice, the file windows' offers and answers, and the opening of queued messages.
#include "DlgMsgDispatch.h"

#include <algorithm>
#include <memory>
#include <new>

#include "BookColumns.h"
#include "ContactDb.h"
#include "DlgFileRec.h"
#include "DlgFileSend.h"
#include "DlgMSNChat.h"
#include "DlgQQChat.h"
#include "DlgZYChat.h"
#include "GateRecords.h"
#include "OwnProfile.h"
#include "Request.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"
#include "zycommon.h"

namespace {

// The local date and time now, from the program's clock.
SYSTEMTIME LocalNow()
{
    // 100 ns units since 1601 = ms since 1970 * 10000 + the offset between the two epochs.
    const unsigned __int64 ticks = static_cast<unsigned __int64>(ZyNowMs()) * 10000ULL + 116444736000000000ULL;
    // A FILETIME holds the 64-bit count in two halves: the cast keeps the low 32 bits, the shift
    // yields the high 32. A clock value of 0 ms gives exactly the epoch offset, which is
    // 1970-01-01 00:00 UTC.
    FILETIME utc = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local;
    SYSTEMTIME time = {};
    // This call applies the daylight-saving setting in force at present, which is right here
    // because the time converted is the present one.
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    return time;
}

CString UidText(unsigned __int64 uid)
{
    CString text;
    text.Format("%I64u", uid);
    return text;
}

// Removes the window, by identity, from the list (of the window's class or a derived one).
template <class W, class Base>
void RemoveWindow(std::vector<W*>& list, Base* window)
{
    // Each entry is cast to Base before comparing, so a CTransferDlg pointer can be looked up in a
    // list of a derived window class. A window that is not in the list leaves it unchanged.
    list.erase(std::remove_if(list.begin(), list.end(), [window](W* w) { return static_cast<Base*>(w) == window; }),
               list.end());
}

template <class W>
void DetachAll(const std::vector<W*>& list)
{
    for (W* window : list)
        window->DetachDispatch();
}

bool SameGuid(const unsigned char* a, const unsigned char* b)
{
    return std::equal(a, a + TRANSFER_GUID_SIZE, b);
}

// The first window of the list whose GUID or peer matches what is given.
template <class W>
W* FindIn(const std::vector<W*>& list, const unsigned char* guid, const unsigned __int64* uid)
{
    // Either pointer may be null and is then left out of the test; when both are given, one match
    // is enough. List order decides between several matches.
    for (W* window : list)
        if ((guid && SameGuid(guid, window->GetGuid())) || (uid && *uid == window->GetPeerUid()))
            return window;
    return nullptr;
}

bool SameQqNumber(const GateContact& a, const GateContact& b) { return a.qqNumber == b.qqNumber; }

// Letter case counts.
bool SameMsnAccount(const GateContact& a, const GateContact& b)
{
    return GateContactMsnAccount(a) == GateContactMsnAccount(b);
}

// The first chat window of the list whose contact is the same as peer, else a new one for peer
// at the end of the list; null when it cannot be made.
template <class W, class Same>
W* FindOrMakeGateChat(std::vector<W*>& list, const GateContact& peer, Same same)
{
    for (W* window : list)
        if (same(window->GetContact(), peer))
            return window;
    std::unique_ptr<W> made(new W);
    if (!made->Create())
        return nullptr;
    made->SetContact(peer);
    // The raw pointer is listed while made still owns the window, so a push_back that throws does
    // not leak it. After release nothing in this function deletes it.
    list.push_back(made.get());
    return made.release();
}

} // namespace

// Numbers are not padded with zeros: 5 March 2024, 09:07:02 becomes "( 2024-3-5 9:7:2 )", and the
// text follows on a new line after three blanks.
CString FormatChatStamp(const SYSTEMTIME& local, const char* text)
{
    CString stamped;
    stamped.Format("留言内容 ( %d-%d-%d %d:%d:%d )\r\n   %s", local.wYear, local.wMonth, local.wDay, local.wHour,
                   local.wMinute, local.wSecond, text);
    return stamped;
}

bool SendContactNotice(unsigned __int64 uid)
{
    CRequest request;
    // One field that cannot be set ends the chain before Send, so a partly filled request never
    // goes out; the result is then false.
    return request.SetCommand(CMD_USER_MESSAGE) && request.SetUint16(FIELD_TYPE, MSG_TYPE_FILE) &&
           request.SetUint16(FIELD_SUBTYPE, FILE_CONTACT_NOTICE) && request.SetUint64(FIELD_TOUID, uid) &&
           request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) && request.SetString(FIELD_MESSAGE, "") &&
           g_pZyClient->Send(request);
}

BEGIN_MESSAGE_MAP(CDlgMsgDispatch, CDialog)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_USER_MESSAGE, OnUserMessage)
    END_PROTOCOL_EVENTS()
    ON_MESSAGE(WM_GATEWAY_CHAT, OnGatewayChatPosted)
END_MESSAGE_MAP()

CDlgMsgDispatch::CDlgMsgDispatch(IMsgDispatchHost& host) : m_host(host) {}

// Only the windows that were given a pointer to this router are detached, so that none calls
// Forget on a dead object. The QQ and MSN chat windows are made without such a pointer.
CDlgMsgDispatch::~CDlgMsgDispatch()
{
    DetachAll(m_chatWindows);
    DetachAll(m_sendWindows);
    DetachAll(m_receiveWindows);
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDlgMsgDispatch::Create() { return CDialog::Create(IDD_MSG_DISPATCH, nullptr); }

BOOL CDlgMsgDispatch::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The subscription needs a window handle to deliver to, which exists from here on. A client
    // object created later is not subscribed by this call.
    if (g_pZyClient)
        g_pZyClient->Subscribe(CMD_USER_MESSAGE, m_hWnd);
    return TRUE;
}

// atoi turns text that is not a number into 0, which is the chat type and the offer subtype. The
// ids are parsed separately because they are 64 bits wide.
LRESULT CDlgMsgDispatch::OnUserMessage(zylib::CRespond& push)
{
    UserMessage message;
    message.type = atoi(push.GetField(FIELD_TYPE));
    message.subtype = atoi(push.GetField(FIELD_SUBTYPE));
    ParseUnsignedDecimal(push.GetField(FIELD_TOUID), &message.touid);
    ParseUnsignedDecimal(push.GetField(FIELD_FROMUID), &message.fromuid);
    message.text = push.GetField(FIELD_MESSAGE);
    Route(message);
    return 0;
}

// The recipient test comes first, so a message for another user is neither stored nor shown.
void CDlgMsgDispatch::Route(const UserMessage& message)
{
    if (message.touid != g_ownProfile.uid)
        return;
    switch (message.type) {
    case MSG_TYPE_CHAT: OnChatText(message.text, message.fromuid); break;
    case MSG_TYPE_FILE: OnTransferMessage(message.subtype, message.text, message.fromuid); break;
    case MSG_TYPE_CALL: m_host.OnPhoneSignal(message.fromuid, message.subtype, message.text); break;
    default: break;
    }
}

// Each text is stored, then takes one of two ways: an open window of the sender gets it directly,
// otherwise it waits as a notice while the contact's icon blinks. OpenChatWithQueued later
// collects such notices and stops the blinking.
void CDlgMsgDispatch::OnChatText(const CString& text, unsigned __int64 uid)
{
    auto found = std::find_if(m_chatWindows.begin(), m_chatWindows.end(),
                              [uid](CDlgZYChat* window) { return window->GetPeerUid() == uid; });
    const CString stamped = FormatChatStamp(LocalNow(), text);
    const CString nickname = GetNickname(uid);
    // The store gets the text as received; only the window or the notice gets the stamped form.
    if (g_pContactDb)
        g_pContactDb->Messages().AddMessage(0, CMsgStore::FLAG_RECEIVED, UidText(uid), nickname, text, 0, 0);
    if (found != m_chatWindows.end()) {
        (*found)->QueueMessage(stamped);
        Raise(*found);
        return;
    }
    NoticeRecord notice;
    notice.category = NOTICE_CHAT;
    notice.uid = uid;
    notice.text = stamped;
    notice.text2 = nickname;
    m_host.GetNotices().Add(notice);
    // A sender who is not in the address book has contact id 0, and the blinking is then started
    // for that id.
    m_host.StartBlink(GetContactId(uid), MESSAGE_ICON_SLOT);
}

// Subtypes 8, 9 and 10 are dropped on purpose here. Acceptance, refusal and any unlisted number go
// to OnFileAnswer, which looks for the window by GUID.
void CDlgMsgDispatch::OnTransferMessage(int subtype, const CString& text, unsigned __int64 uid)
{
    switch (subtype) {
    case FILE_CONTACT_NOTICE:
    case 9:
    case 10: break;
    case FILE_OFFER: OnFileOffer(text, uid); break;
    case FILE_SEND_ASKED: OnFileSendAsked(uid); break;
    default: OnFileAnswer(subtype, text, uid); break;
    }
}

void CDlgMsgDispatch::OnFileOffer(const CString& text, unsigned __int64 uid)
{
    // The search is by peer and covers both directions, so a peer has one file window at a time
    // here. If there is one, even for sending, it is only raised and the text of the new offer is
    // not read.
    CWnd* window = FindTransferWindow(nullptr, &uid).window;
    if (!window) {
        auto* receive = new CDlgFileRec(this);
        if (!receive->Create()) {
            delete receive;
            return;
        }
        // Listed only after Create succeeded, so a failed window can be deleted without leaving a
        // dangling pointer in the list.
        m_receiveWindows.push_back(receive);
        receive->SetPeerUid(uid);
        receive->ShowOffer(FILE_OFFER, text);
        window = receive;
    }
    Raise(window);
}

void CDlgMsgDispatch::OnFileSendAsked(unsigned __int64 uid)
{
    // Any open file window with this peer, sending or receiving, makes the request end without a
    // file chooser.
    if (FindTransferWindow(nullptr, &uid).window)
        return;
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr);
    if (chooser.DoModal() != IDOK)
        return;
    auto* send = new CDlgFileSend(this);
    if (!send->Create()) {
        delete send;
        return;
    }
    // From here on FindTransferWindow can find the window, which the peer's answer depends on. The
    // peer id set next is what OnFileAnswer compares with the sender.
    m_sendWindows.push_back(send);
    send->SetPeerUid(uid);
    send->SetFile(chooser.GetPathName());
    Raise(send);
}

// An answer reaches the window of its GUID only when it comes from that window's peer.
void CDlgMsgDispatch::OnFileAnswer(int subtype, const CString& text, unsigned __int64 uid)
{
    unsigned char guid[TRANSFER_GUID_SIZE] = {};
    ParseTransferHeader(text, guid, nullptr, nullptr, nullptr, nullptr, nullptr);
    const TransferWindow found = FindTransferWindow(guid, nullptr);
    if (found.kind == TRANSFER_SEND) {
        auto* send = static_cast<CDlgFileSend*>(found.window);
        if (send->GetPeerUid() == uid)
            send->OnPeerAnswer(subtype, text);
    } else if (found.kind == TRANSFER_RECEIVE) {
        auto* receive = static_cast<CDlgFileRec*>(found.window);
        // Offers were sorted out by OnTransferMessage, so the subtype is not 0 here and ShowOffer
        // returns without changing the window.
        if (receive->GetPeerUid() == uid)
            receive->ShowOffer(subtype, text);
    }
}

// Send windows are searched first, so they win when both lists hold a match. The kind tells the
// caller which class the CWnd pointer may be cast to; with no match the pointer is null and the
// kind TRANSFER_NONE.
TransferWindow CDlgMsgDispatch::FindTransferWindow(const unsigned char* guid, const unsigned __int64* uid) const
{
    TransferWindow found;
    if (CDlgFileSend* send = FindIn(m_sendWindows, guid, uid)) {
        found.window = send;
        found.kind = TRANSFER_SEND;
    } else if (CDlgFileRec* receive = FindIn(m_receiveWindows, guid, uid)) {
        found.window = receive;
        found.kind = TRANSFER_RECEIVE;
    }
    return found;
}

// The first notice sets the window's peer and visible text, and later ones are queued behind it;
// peerSet records which case applies. For example, with uid 0 and chats pending from A, B and A,
// the first A is shown, the other A is queued and B stays pending.
CDlgZYChat* CDlgMsgDispatch::OpenChatWithQueued(unsigned __int64 uid)
{
    CDlgZYChat* window = CreateChatWindow();
    if (!window)
        return nullptr;
    CNoticeList& notices = m_host.GetNotices();
    unsigned __int64 peer = uid;
    bool peerSet = false;
    NoticeRecord first;
    if (uid == 0 && notices.PeekFirst(&first)) {
        peer = first.uid;
        // Only the main thread takes notices: the first one is still the first.
        if (first.category == NOTICE_CHAT && notices.TakeFirst(&first)) {
            ShowFirstNotice(*window, first);
            peerSet = true;
            // uid is 0 on this path, so the contact whose icon stops blinking must come from the
            // notice itself.
            m_host.StopBlink(GetContactId(peer), MESSAGE_ICON_SLOT);
        }
    }
    if (peer != 0) {
        for (const NoticeRecord& notice : notices.TakeAllOf(peer)) {
            if (peerSet) {
                window->QueueMessage(notice.text);
            } else {
                ShowFirstNotice(*window, notice);
                peerSet = true;
            }
        }
    }
    m_host.StopBlink(GetContactId(uid), MESSAGE_ICON_SLOT);
    return window;
}

// text2 carries the nickname that OnChatText looked up when the message arrived, so no new
// database query is needed.
void CDlgMsgDispatch::ShowFirstNotice(CDlgZYChat& window, const NoticeRecord& notice)
{
    window.SetPeer(notice.uid, notice.text2);
    window.SetMessageText(notice.text);
}

// The caller gets a window that is already listed and shown, or null. After success the router
// only keeps a pointer; the window removes itself through Forget when it closes.
CDlgZYChat* CDlgMsgDispatch::CreateChatWindow()
{
    auto* window = new CDlgZYChat(this);
    if (!window->Create()) {
        delete window;
        return nullptr;
    }
    m_chatWindows.push_back(window);
    window->ShowWindow(SW_SHOW);
    window->BringWindowToTop();
    window->SetForegroundWindow();
    return window;
}

void CDlgMsgDispatch::Raise(CWnd* window)
{
    window->ShowWindow(SW_SHOW);
    window->SetForegroundWindow();
}

// Windows are made on the main thread only: the record goes there as a copy. Without a window
// nothing is posted (a null window would make it a message of the gateway's thread).
bool CDlgMsgDispatch::OnGatewayChat(const GateChatRecord* record)
{
    if (!record || !m_hWnd)
        return true;
    auto* copy = new (std::nothrow) GateChatRecord(*record);
    // A successful post passes ownership of the copy to OnGatewayChatPosted. If the post fails, no
    // handler will ever see it, so it is freed here.
    if (copy && !::PostMessageA(m_hWnd, WM_GATEWAY_CHAT, 0, reinterpret_cast<LPARAM>(copy)))
        delete copy;
    return true;
}

LRESULT CDlgMsgDispatch::OnGatewayChatPosted(WPARAM, LPARAM record)
{
    // Takes over the posted copy at once, so it is freed on each way out, including for a kind
    // that opens nothing.
    std::unique_ptr<GateChatRecord> chat(reinterpret_cast<GateChatRecord*>(record));
    switch (chat->kind) {
    case GATE_CHAT_QQ: OpenQQChat(*chat); break;
    case GATE_CHAT_MSN: OpenMSNChat(*chat); break;
    default: break;
    }
    return 0;
}

// A window closed earlier is still in the list, only hidden, so the same contact gets that window
// back instead of a second one.
CDlgQQChat* CDlgMsgDispatch::OpenQQChat(const GateChatRecord& record)
{
    CDlgQQChat* window = FindOrMakeGateChat(m_qqChatWindows, record.peer, SameQqNumber);
    if (window)
        Raise(window);
    return window;
}

CDlgMSNChat* CDlgMsgDispatch::OpenMSNChat(const GateChatRecord& record)
{
    CDlgMSNChat* window = FindOrMakeGateChat(m_msnChatWindows, record.peer, SameMsnAccount);
    if (window)
        Raise(window);
    return window;
}

// A missing database and an unknown contact give the same empty result, so callers need no check
// of their own.
CString CDlgMsgDispatch::GetNickname(unsigned __int64 uid) const
{
    CDbRecordset rs;
    if (!g_pContactDb || !g_pContactDb->SelectContactByUid(rs, UidText(uid)))
        return "";
    return rs.GetField(NIKENAME);
}

int CDlgMsgDispatch::GetContactId(unsigned __int64 uid) const
{
    CDbRecordset rs;
    if (!g_pContactDb || !g_pContactDb->SelectContactByUid(rs, UidText(uid)))
        return 0;
    return rs.GetFieldInt(IDKEY, 0);
}

void CDlgMsgDispatch::Forget(CDlgZYChat* window) { RemoveWindow(m_chatWindows, window); }

// The caller is known only by its base class, so both lists are tried; the one without it stays as
// it is. This must happen before the window is deleted, because FindIn calls methods on each
// listed pointer.
void CDlgMsgDispatch::Forget(CTransferDlg* window)
{
    RemoveWindow(m_sendWindows, window);
    RemoveWindow(m_receiveWindows, window);
}

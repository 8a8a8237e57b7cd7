// The phone window: dial pad, signals, the relay and the media, stepped by its 400 ms tick.
#include "DlgPhone.h"

#include <objbase.h>
#include <stdlib.h>
#include <string.h>

#include "BookColumns.h"
#include "ContactDb.h"
#include "ContactsResource.h"
#include "DlgChoiceFriend.h"
#include "NoticeList.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Respond.h"
#include "SkinPath.h"
#include "SoundTable.h"
#include "TransManager.h"
#include "TransPhoneSession.h"
#include "TransferHeader.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"
#include "zycommon.h"

namespace {

// Also a status text: kStatusWords lists it, so the first digit or backspace clears it, and
// OnBtnHangUp shows it again with "..." added.
const char kPrompt[] = "请输入呼叫号码";
const char kGifIdle[] = "gif\\PhoneNormal.gif";
const char kGifCalling[] = "gif\\PhoneHoldOn.gif";
const char kGifRinging[] = "gif\\PhoneRing.gif";
const char kGifLogo[] = "gif\\netphone.gif";
const char kCodec[] = "G.729";
enum { MICROPHONE_VOLUME = 50, PLAYBACK_VOLUME = 90, ANIMATION_X = 67, ANIMATION_Y = 74, ANIMATION_SIZE = 40 };

// The words of which each status text has one.
const char* const kStatusWords[] = {kPrompt, "正", "呼入", "通话", "对方", "..."};

// The digit buttons: id, character, skin key.
struct PhoneKey {
    UINT id;
    char character;
    const char* skin;
};
// The first ten entries must stay the digits in order: DoDataExchange and OnInitDialog pair
// kKeys[i] with m_digits[i] for i from 0 to 9.
const PhoneKey kKeys[] = {
    {IDC_PHONE_DIGIT_0, '0', "0"}, {IDC_PHONE_DIGIT_1, '1', "1"}, {IDC_PHONE_DIGIT_2, '2', "2"},
    {IDC_PHONE_DIGIT_3, '3', "3"}, {IDC_PHONE_DIGIT_4, '4', "4"}, {IDC_PHONE_DIGIT_5, '5', "5"},
    {IDC_PHONE_DIGIT_6, '6', "6"}, {IDC_PHONE_DIGIT_7, '7', "7"}, {IDC_PHONE_DIGIT_8, '8', "8"},
    {IDC_PHONE_DIGIT_9, '9', "9"}, {IDC_PHONE_STAR, '*', "xing"},  {IDC_PHONE_WELL, '#', "jing"},
};

// A decimal number of at most max, the whole text; false for anything else.
bool ParseDecimal(const CString& text, unsigned __int64 max, unsigned __int64* value)
{
    const char* s = text.GetString();
    // The largest 64-bit value has 20 digits. A longer text is refused even if it only has leading
    // zeros.
    if (!*s || strlen(s) > 20)
        return false;
    unsigned __int64 v = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9')
            return false;
        const unsigned digit = static_cast<unsigned>(*s - '0');
        // Tests v * 10 + digit against max without computing it, so nothing can overflow. With max
        // 255 and v 25, digit 5 gives (255 - 5) / 10 = 25 and passes, while digit 6 gives 249 / 10
        // = 24 and is refused. max must be at least 9, or max - digit would wrap.
        if (v > (max - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    *value = v;
    // *value is written on success only, so the callers' earlier value survives a refused text.
    return true;
}

void SkinPhoneButton(CSkinButton& button, const char* key)
{
    const CString base = g_strSkinPath + "phone\\" + key;
    button.SetBitmaps(base + "-n.bmp", base + "-h.bmp", base + "-d.bmp", nullptr);
}

} // namespace

// A field that does not parse keeps its default. A type of -1 makes OnStatusAnswer ignore the
// answer, and a frdzyuid of 0 matches no peer, because calls are only placed to a uid other than
// 0.
PhoneStatusAnswer ReadStatusAnswer(const zylib::CRespond& answer)
{
    PhoneStatusAnswer a;
    unsigned __int64 v = 0;
    if (ParseDecimal(answer.GetField(FIELD_TYPE), 0xFFFF, &v))
        a.type = static_cast<int>(v);
    if (ParseDecimal(answer.GetField(FIELD_RETCODE), 0xFFFFFFFFu, &v))
        a.retcode = static_cast<unsigned>(v);
    if (ParseDecimal(answer.GetField(FIELD_FRDZYUID), ~0ULL, &v))
        a.frdzyuid = v;
    if (ParseDecimal(answer.GetField(FIELD_FRDSTATUS), 0xFF, &v))
        a.frdstatus = static_cast<int>(v);
    return a;
}

PhoneRelayAnswer ReadRelayAnswer(const zylib::CRespond& answer)
{
    return ReadRelayAnswer(answer.GetField(FIELD_TYPE), answer.GetField(FIELD_GUID), answer.GetField(FIELD_IP),
                           answer.GetField(FIELD_PORT), answer.GetField(FIELD_SESSIONKEY));
}

PhoneRelayAnswer ReadRelayAnswer(const CString& type, const CString& guid, const CString& ipText,
                                 const CString& portText, const CString& sessionKey)
{
    PhoneRelayAnswer a;
    unsigned __int64 v = 0;
    if (ParseDecimal(type, 0xFFFF, &v))
        a.type = static_cast<int>(v);
    // Two hex digits stand for each byte. With another length the guid stays zeroed and hasGuid
    // false, and OnRelayAnswer drops the answer.
    a.hasGuid = guid.GetLength() == 2 * TRANSFER_GUID_SIZE;
    if (a.hasGuid)
        ParseGuidHex(guid, a.guid);
    unsigned __int64 ip = 0, port = 0, key = 0;
    // The three numbers count together: one bad text leaves all three at 0. An ip or port of 0 is
    // refused, a session key of 0 is not. The type and guid are read regardless, so OnRelayAnswer
    // can still tell that a failed answer belongs to its call and end that call.
    a.numbers = ParseDecimal(ipText, 0xFFFFFFFFu, &ip) && ip != 0 && ParseDecimal(portText, 0xFFFF, &port) &&
                port != 0 && ParseDecimal(sessionKey, 0xFFFFFFFFu, &key);
    if (a.numbers) {
        a.ip = static_cast<DWORD>(ip);
        a.port = static_cast<WORD>(port);
        a.sessionKey = static_cast<DWORD>(key);
    }
    return a;
}

IMPLEMENT_DYNAMIC(CDlgPhone, CBitmapDlg)

BEGIN_MESSAGE_MAP(CDlgPhone, CBitmapDlg)
    ON_BN_CLICKED(IDC_PHONE_CALL, OnBtnCall)
    ON_BN_CLICKED(IDC_PHONE_HANG_UP, OnBtnHangUp)
    ON_BN_CLICKED(IDC_PHONE_REDIAL, OnBtnRedial)
    ON_BN_CLICKED(IDC_PHONE_BACKSPACE, OnBtnBackspace)
    ON_BN_CLICKED(IDC_PHONE_CLOSE, OnBtnClose)
    ON_BN_CLICKED(IDC_PHONE_CONTACTS, OnBtnContacts)
    ON_BN_CLICKED_FN(IDC_PHONE_MINIMIZE, OnMinimizeButton)
    ON_CONTROL_RANGE(BN_CLICKED, IDC_PHONE_DIGIT_0, IDC_PHONE_WELL, OnDigitButton)
    ON_WM_TIMER()
    ON_WM_MOVE()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_FRIEND_PICKED, OnFriendPicked)
    ON_WM_ERASEBKGND_FN(OnEraseBkgndNoErase)
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_QUERY_USER, OnStatusEvent)
        ON_PROTOCOL_EVENT(CMD_RELAY_SESSION, OnRelayEvent)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CDlgPhone::CDlgPhone(CNoticeList* notices) : CBitmapDlg(IDD_PHONE), m_pNotices(notices), m_pSoftPhone(new CSoftPhone)
{
}

// The soft phone and the picker belong to this window, the notice list does not. The picker's
// window has to be destroyed while its object still exists.
CDlgPhone::~CDlgPhone()
{
    m_pSoftPhone->StopCall();
    delete m_pSoftPhone;
    if (m_pPicker && m_pPicker->GetSafeHwnd())
        m_pPicker->DestroyWindow();
    delete m_pPicker;
}

void CDlgPhone::DoDataExchange(CDataExchange* dx)
{
    for (int i = 0; i < 10; ++i)
        DDX_Control(dx, kKeys[i].id, m_digits[i]);
    DDX_Control(dx, IDC_PHONE_STAR, m_btnStar);
    DDX_Control(dx, IDC_PHONE_WELL, m_btnWell);
    DDX_Control(dx, IDC_PHONE_BACKSPACE, m_btnBackspace);
    DDX_Control(dx, IDC_PHONE_CALL, m_btnCall);
    DDX_Control(dx, IDC_PHONE_HANG_UP, m_btnHangUp);
    DDX_Control(dx, IDC_PHONE_REDIAL, m_btnRedial);
    DDX_Control(dx, IDC_PHONE_CONTACTS, m_btnContacts);
    DDX_Control(dx, IDC_PHONE_MINIMIZE, m_btnMinimize);
    DDX_Control(dx, IDC_PHONE_CLOSE, m_btnClose);
    DDX_Control(dx, IDC_PHONE_LOGO, m_logo);
    DDX_Control(dx, IDC_PHONE_ANIMATION, m_animation);
}

BOOL CDlgPhone::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    const HICON icon = ::LoadIcon(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDI_ZY));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    SetWindowText("网络电话");
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, WS_EX_APPWINDOW);
    if (g_pZyClient) {
        g_pZyClient->Subscribe(CMD_RELAY_SESSION, m_hWnd);
        g_pZyClient->Subscribe(CMD_QUERY_USER, m_hWnd);
    }
    // Made once per window, so each call placed from it carries the same GUID. The GUID of an
    // incoming call goes to m_peerGuid instead.
    CoCreateGuid(&m_ownGuid);
    m_peerGuid = GUID();
    for (int i = 0; i < 10; ++i)
        SkinPhoneButton(m_digits[i], kKeys[i].skin);
    SkinPhoneButton(m_btnStar, "xing");
    SkinPhoneButton(m_btnWell, "jing");
    SkinPhoneButton(m_btnBackspace, "c");
    SkinPhoneButton(m_btnCall, "accept");
    SkinPhoneButton(m_btnHangUp, "reject");
    SkinPhoneButton(m_btnRedial, "more");
    SkinPhoneButton(m_btnContacts, "contact");
    SetLoginButtonSkin(m_btnMinimize, LOGIN_SKIN_MINIMIZE);
    SetLoginButtonSkin(m_btnClose, LOGIN_SKIN_CLOSE);
    SetBackgroundBitmap(g_strSkinPath + "phone\\phone.bmp");
    CenterWindow();
    SetAnimation(kGifIdle);
    SetTimer(IDT_PHONE_TICK, PHONE_TICK_MS);
    m_animation.MoveWindow(ANIMATION_X, ANIMATION_Y, ANIMATION_SIZE, ANIMATION_SIZE);
    ShowStatus(kPrompt);
    return TRUE;
}

CString CDlgPhone::GetCallGuidText() const
{
    return FormatGuidHex(reinterpret_cast<const unsigned char*>(&GetCallGuid()));
}

// The header line that carries the call GUID in an invitation and its acceptance; OnSignal reads
// it on the called side with ParseTransferHeader.
CString CDlgPhone::GuidLine() const { return "guid:" + GetCallGuidText() + "\r\n"; }

CString CDlgPhone::GetNumberText() const
{
    CString text;
    if (m_hWnd)
        GetDlgItemText(IDC_PHONE_NUMBER, text);
    return text;
}

void CDlgPhone::ShowStatus(const CString& text)
{
    m_strNumber = text;
    // Without a window only the member changes, so the call logic can run before the dialog
    // exists.
    if (!m_hWnd)
        return;
    SetDlgItemText(IDC_PHONE_NUMBER, text);
    CRect area;
    GetDlgItem(IDC_PHONE_NUMBER)->GetWindowRect(&area);
    ScreenToClient(&area);
    // The line is drawn on the skin, which must show again behind it first.
    ::RedrawWindow(m_hWnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDlgPhone::SetAnimation(const char* gif)
{
    m_pszAnimation = gif;
    if (m_hWnd && IsWindowVisible())
        PlayAnimation();
}

void CDlgPhone::PlayAnimation()
{
    // Only the last GIF set while the window was hidden is kept, so a series of state changes
    // leads to one load. The name is dropped afterwards even if the load fails, and showing the
    // window again does not restart the animation.
    if (!m_pszAnimation)
        return;
    m_animation.UnLoad();
    if (m_animation.Load(g_strAppPath + m_pszAnimation))
        m_animation.Draw();
    m_pszAnimation = nullptr;
}

// The window is made hidden at start-up and may never be shown: its animations are loaded
// and started when it shows.
void CDlgPhone::OnShowWindow(BOOL show, UINT status)
{
    CBitmapDlg::OnShowWindow(show, status);
    if (!show)
        return;
    PlayAnimation();
    // Loaded at the first show and then kept; a failed load is tried again at the next show.
    if (!m_logo.IsLoaded() && m_logo.Load(g_strAppPath + kGifLogo))
        m_logo.Draw();
}

void CDlgPhone::EnableCall(bool enable)
{
    if (m_hWnd)
        m_btnCall.EnableWindow(enable);
}

CString CDlgPhone::ContactName(unsigned __int64 uid) const
{
    CDbRecordset rs;
    CString text;
    text.Format("%I64u", uid);
    // Without a database or a matching contact the name is empty, and the status texts then show
    // the bare number.
    if (!g_pContactDb || !g_pContactDb->SelectContactByUid(rs, text))
        return "";
    return rs.GetField(NIKENAME);
}

void CDlgPhone::SetState(int state)
{
    // The old state has to be looked at before it is overwritten. Change the state only through
    // this method, or a call notice could outlive its ringing.
    if (m_nState == PHONE_RINGING && state != PHONE_RINGING)
        EraseCallNotice(); // however the ringing ends
    m_nState = state;
}

void CDlgPhone::EraseCallNotice()
{
    NoticeRecord notice;
    // The notice is not matched by uid. OnSignal adds one only when idle and SetState removes it
    // when the ringing ends, so this window has at most one in the list.
    if (m_pNotices)
        m_pNotices->TakeFirstOf(NOTICE_CALL, &notice);
}

bool CDlgPhone::SendSignal(int subtype, const CString& text) { return SendSignalTo(m_nPeerUid, subtype, text); }

bool CDlgPhone::SendSignalTo(unsigned __int64 uid, int subtype, const CString& text)
{
    CRequest request;
    // The chain stops at the first field that cannot be set, and nothing is sent then. The callers
    // ignore the result: an invitation that got lost ends in CheckNoAnswer like one that nobody
    // answers.
    return g_pZyClient && request.SetCommand(CMD_USER_MESSAGE) && request.SetUint16(FIELD_TYPE, 2) &&
           request.SetUint16(FIELD_SUBTYPE, static_cast<unsigned short>(subtype)) &&
           request.SetUint64(FIELD_TOUID, uid) && request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) &&
           request.SetString(FIELD_MESSAGE, text) && g_pZyClient->Send(request);
}

// Does only what the user notices at once. The session, the soft phone, the peer and the role are
// left to ResetCall, which the tick runs for PHONE_ENDED.
void CDlgPhone::EndCall(const char* status)
{
    ShowStatus(status);
    PlayNamedSound(nullptr, false, true);
    EnableCall(true);
    SetState(PHONE_ENDED);
}

void CDlgPhone::CallUser(unsigned __int64 uid)
{
    if (m_nState != PHONE_IDLE || uid == 0)
        return;
    m_nLastDialled = uid;
    StartCall(uid);
}

// The callers must have checked that the state is PHONE_IDLE and uid is not 0. State and time are
// set before the request and do not depend on its sending, so CheckTimeouts also ends a call whose
// query never went out.
void CDlgPhone::StartCall(unsigned __int64 uid)
{
    SetState(PHONE_QUERYING);
    m_nQueryTime = ZyTickCount();
    m_nPeerUid = uid;
    CRequest request;
    CString userId;
    userId.Format("%I64u", uid);
    if (g_pZyClient && request.SetCommand(CMD_QUERY_USER) && request.SetUint16(FIELD_TYPE, 1) &&
        request.SetUint64(FIELD_ZYUID, g_ownProfile.uid) && request.SetUint8(FIELD_USERTYPE, 0) &&
        request.SetString(FIELD_USERID, userId))
        g_pZyClient->Send(request);
    SetAnimation(kGifCalling);
    const CString name = ContactName(uid);
    CString status;
    if (!name.IsEmpty())
        status.Format("呼叫 %s[%I64u]...", name.GetString(), uid);
    else
        status.Format("呼叫 %I64u...", uid);
    ShowStatus(status);
    EnableCall(false);
    PlayNamedSound(SOUND_PHONE_WAIT, true, false);
}

LRESULT CDlgPhone::OnStatusEvent(zylib::CRespond& answer)
{
    OnStatusAnswer(ReadStatusAnswer(answer));
    return 0;
}

void CDlgPhone::OnStatusAnswer(const PhoneStatusAnswer& answer)
{
    // Another window's query of another kind is none of this call's business.
    if (m_nState != PHONE_QUERYING || answer.type != 1)
        return;
    if (answer.retcode != PHONE_NO_SUCH_USER && answer.frdzyuid == m_nPeerUid) {
        if (answer.frdstatus != 0) {
            SendInvite();
            return;
        }
        // ResetCall leaves the status text alone, so the text set after it stays on show although
        // the window is idle and ready to dial again.
        ResetCall();
        ShowStatus("对方不在线...");
        PlayNamedSound(SOUND_USER_OFFLINE, false, false);
        return;
    }
    ShowStatus("呼叫号码未找到...");
    PlayNamedSound(SOUND_USER_NOTEXIST, false, false);
    EnableCall(true);
    SetState(PHONE_ENDED);
}

void CDlgPhone::SendInvite()
{
    SetState(PHONE_INVITING);
    m_nInviteTime = ZyTickCount();
    SendSignal(PHONE_SIGNAL_INVITE, GuidLine());
}

void CDlgPhone::OnSignal(unsigned __int64 sender, int subtype, const CString& text)
{
    if (subtype == PHONE_SIGNAL_INVITE) {
        if (m_nState != PHONE_IDLE) {
            // Sent to the sender by uid, because m_nPeerUid is the peer of the call in progress,
            // which must go on undisturbed.
            SendSignalTo(sender, PHONE_SIGNAL_BUSY, "");
            return;
        }
        NoticeRecord notice;
        notice.category = NOTICE_CALL;
        notice.uid = sender;
        if (m_pNotices)
            m_pNotices->Add(notice);
        // Cleared first, so that nothing of an earlier call's GUID remains when the text brings
        // none.
        m_peerGuid = GUID();
        ParseTransferHeader(text, reinterpret_cast<unsigned char*>(&m_peerGuid), nullptr, nullptr, nullptr, nullptr,
                            nullptr);
        m_nPeerUid = sender;
        SetAnimation(kGifRinging);
        const CString name = ContactName(sender);
        CString status;
        if (!name.IsEmpty())
            status.Format("%s[%I64u]正在呼入", name.GetString(), sender);
        else
            status.Format("%I64u正在呼入", sender);
        ShowStatus(status);
        PlayNamedSound(SOUND_PHONE_COME, true, false);
        SetState(PHONE_RINGING);
        m_nRingTime = ZyTickCount();
        // From here GetCallGuid returns the caller's GUID, and the call button accepts instead of
        // dialling. ResetCall sets the role back.
        m_bCaller = false;
        return;
    }
    // Everything except an invitation must come from the peer of the current call; late signals of
    // an earlier one end here.
    if (sender != m_nPeerUid || m_nState == PHONE_IDLE)
        return;
    switch (subtype) {
    case PHONE_SIGNAL_ACCEPT:
        // A repeated accept finds another state and asks for no second relay. Only the caller
        // sends this request; the called side waits in PHONE_ACCEPTED for the relay answer with
        // the same GUID.
        if (m_nState == PHONE_INVITING) {
            SetState(PHONE_ACCEPTED);
            m_nAcceptTime = ZyTickCount();
            CRequest request;
            if (g_pZyClient && request.SetCommand(CMD_RELAY_SESSION) && request.SetUint16(FIELD_TYPE, 2) &&
                request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) && request.SetUint64(FIELD_TOUID, m_nPeerUid) &&
                request.SetString(FIELD_GUID, GetCallGuidText()))
                g_pZyClient->Send(request);
        }
        break;
    case PHONE_SIGNAL_REFUSE: EndCall("对方拒绝接听..."); break;
    case PHONE_SIGNAL_STOP: EndCall("对方停止通话..."); break;
    case PHONE_SIGNAL_BUSY:
        // EndCall is not used here, since it would stop sounds where the busy tone has to be
        // heard. ResetCall enables the call button at the next tick.
        if (m_nState == PHONE_INVITING) {
            ShowStatus("对方正忙...");
            PlayNamedSound(SOUND_PHONE_BUSY, false, false);
            SetState(PHONE_ENDED);
        }
        break;
    default: break;
    }
}

LRESULT CDlgPhone::OnRelayEvent(zylib::CRespond& answer)
{
    OnRelayAnswer(ReadRelayAnswer(answer));
    return 0;
}

void CDlgPhone::OnRelayAnswer(const PhoneRelayAnswer& answer)
{
    // Only this call's answer counts, its address too: another transfer's says nothing of it.
    if (answer.type != 2 || !answer.hasGuid || memcmp(answer.guid, &GetCallGuid(), sizeof(GUID)) != 0)
        return;
    if (!answer.numbers) {
        if (m_nState == PHONE_ACCEPTED)
            EndCall("网络故障...");
        return;
    }
    m_nRelayAddress = answer.ip;
    if (m_nState != PHONE_ACCEPTED)
        return;
    SetState(PHONE_CONNECTING);
    auto* session = new CTransPhoneSession(GetCallGuid(), answer.sessionKey, g_ownProfile.uid, m_nPeerUid);
    // The answer's ip is in host order and is turned into network order here, while the port is
    // passed on as it was read.
    session->SetPeerAddrs(htonl(answer.ip), answer.port);
    // A session that was not added still belongs to this method. The state stays PHONE_CONNECTING,
    // so CheckMedia, or CheckTimeouts at the latest, ends the call.
    if (g_transManager.Add(session, 3) != 0)
        delete session;
}

void CDlgPhone::OnTimer(UINT_PTR id)
{
    if (id != IDT_PHONE_TICK)
        return;
    // The order matters: a call ended by one of the first three checks is reset within the same
    // tick, and CheckMedia then sees PHONE_IDLE. A call that CheckMedia ends keeps PHONE_ENDED
    // until the next tick.
    CheckTimeouts();
    CheckNoAnswer();
    CheckRingLimit();
    ResetIfEnded();
    CheckMedia();
}

void CDlgPhone::CheckTimeouts()
{
    DWORD since;
    if (m_nState == PHONE_QUERYING)
        since = m_nQueryTime;
    else if (m_nState == PHONE_ACCEPTED || m_nState == PHONE_CONNECTING)
        since = m_nAcceptTime;
    else
        return;
    // The limit takes effect at the first tick past it. With ticks exactly 400 ms apart from the
    // start, the one at 14800 ms lets the call go on and the one at 15200 ms ends it.
    if (ZyTicksBetween(since, ZyTickCount()) > PHONE_STEP_TIMEOUT_MS)
        EndCall("网络故障...");
}

void CDlgPhone::CheckNoAnswer()
{
    if (m_nState != PHONE_INVITING || ZyTicksBetween(m_nInviteTime, ZyTickCount()) <= PHONE_STEP_TIMEOUT_MS)
        return;
    ShowStatus("无人接听...");
    PlayNamedSound(SOUND_PHONE_NORESPONSE, false, false);
    EnableCall(true);
    SetState(PHONE_ENDED);
    // The stop ends the ringing on the other side. It has to go out before ResetIfEnded, later in
    // this tick, sets m_nPeerUid to 0.
    SendSignal(PHONE_SIGNAL_STOP, "");
}

// A caller that vanished sends no stop: the ringing ends on its own, as a missed call.
void CDlgPhone::CheckRingLimit()
{
    // No signal is sent. A caller running this same code gave up 15000 ms after its invitation.
    if (m_nState == PHONE_RINGING && ZyTicksBetween(m_nRingTime, ZyTickCount()) > PHONE_RING_LIMIT_MS)
        EndCall("未接来电...");
}

void CDlgPhone::ResetIfEnded()
{
    if (m_nState == PHONE_ENDED)
        ResetCall();
}

void CDlgPhone::CheckMedia()
{
    // Relies on the numeric order of PhoneCallState: the range covers PHONE_CONNECTING,
    // PHONE_OPENING_MEDIA and PHONE_TALKING.
    if (m_nState < PHONE_CONNECTING || m_nState > PHONE_TALKING)
        return;
    TransStats stats = {};
    const bool alive = g_transManager.GetStats(GetCallGuid(), &stats) >= 0 && !TransStateEnded(stats.state);
    if (alive) {
        // The state is masked before the comparison, as it can carry other bits. StartMedia leaves
        // PHONE_CONNECTING, so the media is opened once per call.
        if (m_nState == PHONE_CONNECTING && (stats.state & TRANS_STATE_MASK) == TRANS_DATA)
            StartMedia();
        return;
    }
    if (m_nState == PHONE_CONNECTING || m_nState == PHONE_TALKING) {
        ShowStatus("网络故障...");
        SetState(PHONE_ENDED);
        PlayNamedSound(nullptr, false, true);
    }
}

void CDlgPhone::StartMedia()
{
    SetState(PHONE_OPENING_MEDIA);
    PlayNamedSound(nullptr, false, true);
    WORD p = 0, q = 0;
    g_transManager.GetPhonePorts(GetCallGuid(), &p, &q);
    // Up to four port pairs are derived from p, and the first that opens is used. For p = 5000
    // they are 10000/10000, 10001/10002, 10003/10004 and 10005/10006. Twice a WORD can exceed 16
    // bits, hence the unsigned type and the mask below: p = 40000 gives 80000, which becomes
    // 14464.
    const unsigned c = 2u * p;
    const unsigned pairs[4][2] = {{c, c}, {c + 1, c + 2}, {c + 3, c + 4}, {c + 5, c + 6}};
    bool opened = false;
    for (const auto& pair : pairs)
        if (m_pSoftPhone->OpenPorts(pair[0] & 0xFFFF, pair[1] & 0xFFFF) == 0) {
            opened = true;
            break;
        }
    if (!opened) {
        ShowStatus("资源申请失败...");
        // The relay session is still there; ResetCall cancels it at the next tick.
        SetState(PHONE_ENDED);
        return;
    }
    in_addr relay;
    // inet_ntoa expects network order and returns a buffer of its own that a later call
    // overwrites, so the text is handed on at once.
    relay.s_addr = htonl(m_nRelayAddress);
    m_pSoftPhone->StartCall(inet_ntoa(relay), p, q, MICROPHONE_VOLUME, PLAYBACK_VOLUME, kCodec, 0);
    SetState(PHONE_TALKING);
    SetAnimation(kGifCalling);
    CString status;
    if (m_pSoftPhone->GetFailure(nullptr) != VOICE_OK)
        status = "音频设备不可用..."; // the call goes on without sound
    else
        status.Format("与[%I64u]通话中...", m_nPeerUid);
    ShowStatus(status);
}

void CDlgPhone::OnBtnCall()
{
    // One button, two jobs: it dials in the caller's role, which is also the role when idle, and
    // accepts a ringing call in the other.
    if (m_bCaller) {
        if (m_nState != PHONE_IDLE)
            return;
        unsigned __int64 uid = 0;
        if (!ParseDecimal(GetNumberText(), ~0ULL, &uid) || uid == 0)
            return; // a status text, or nothing typed
        m_nLastDialled = uid;
        StartCall(uid);
        return;
    }
    if (m_nState != PHONE_RINGING)
        return;
    // The GUID sent back is the caller's own, because m_bCaller is false here.
    SendSignal(PHONE_SIGNAL_ACCEPT, GuidLine());
    SetState(PHONE_ACCEPTED);
    m_nAcceptTime = ZyTickCount();
    EnableCall(false);
}

void CDlgPhone::OnBtnHangUp()
{
    // The called side refuses as long as it is not talking, even after accepting; otherwise the
    // signal is a stop. The other side ends the call on either. When idle nothing is sent, but the
    // lines below still run and the next tick returns the window to idle.
    if (m_nState == PHONE_TALKING || (m_bCaller && m_nState != PHONE_IDLE))
        SendSignal(PHONE_SIGNAL_STOP, "");
    else if (m_nState != PHONE_IDLE)
        SendSignal(PHONE_SIGNAL_REFUSE, "");
    SetState(PHONE_ENDED);
    PlayNamedSound(nullptr, false, true);
    ShowStatus(CString(kPrompt) + "...");
    EnableCall(true);
}

void CDlgPhone::ResetCall()
{
    // Must come before m_bCaller is set: GetCallGuid depends on the role, and for an incoming call
    // it would otherwise name m_ownGuid and leave the session running.
    g_transManager.Cancel(GetCallGuid(), TRANS_KIND_SESSION);
    EnableCall(true);
    m_pSoftPhone->StopCall();
    SetState(PHONE_IDLE);
    SetAnimation(kGifIdle);
    m_nPeerUid = 0;
    m_bCaller = true;
}

void CDlgPhone::OnBtnRedial()
{
    // m_nLastDialled is set by CallUser and OnBtnCall only, so redial does not call back somebody
    // who rang.
    if (m_bCaller && m_nState == PHONE_IDLE && m_nLastDialled != 0)
        StartCall(m_nLastDialled);
}

void CDlgPhone::ClearStatusText()
{
    const CString text = GetNumberText();
    // A substring is enough: "对方不在线..." is found by "对方", "呼叫号码未找到..." by "...". A new status text
    // must contain one of the words, or digits would be appended to it.
    for (const char* word : kStatusWords)
        if (text.Find(word) >= 0) {
            ShowStatus("");
            return;
        }
}

void CDlgPhone::OnDigit(char digit)
{
    if (m_nState != PHONE_IDLE)
        return;
    ClearStatusText();
    const CString number = GetNumberText();
    // Measured after the status text is gone, so the prompt does not count. A number of 18 digits
    // fits in 64 bits, so a typed number cannot exceed ParseDecimal's range.
    if (number.GetLength() >= PHONE_MAX_NUMBER)
        return;
    // Star and well only sound; they never enter the number, which ParseDecimal would then refuse.
    if (digit == '*' || digit == '#') {
        PlayNamedSound(digit == '*' ? SOUND_NUMBER_STAR : SOUND_NUMBER_WELL, false, false);
        return;
    }
    char key[32];
    snprintf(key, sizeof key, SOUND_NUMBER_FORMAT, digit);
    PlayNamedSound(key, false, false);
    // The length is given because a single char has no terminating zero.
    ShowStatus(number + CString(&digit, 1));
}

void CDlgPhone::OnDigitButton(UINT id)
{
    for (const PhoneKey& key : kKeys)
        if (key.id == id)
            OnDigit(key.character);
}

void CDlgPhone::OnBtnBackspace()
{
    if (m_nState != PHONE_IDLE)
        return;
    // A status text goes as a whole, so the cut below only ever removes one digit, which is one
    // byte.
    ClearStatusText();
    const CString number = GetNumberText();
    if (!number.IsEmpty())
        ShowStatus(number.Left(number.GetLength() - 1));
}

void CDlgPhone::OnKeyDown(UINT key, bool shift)
{
    // Shift with 3 or 8 has to be tested before the plain digits, or it would dial 3 or 8. Shift
    // with another digit dials that digit. The digit keys' codes equal their characters; the
    // keypad's are shifted, so VK_NUMPAD7 gives '0' + 7 = '7'.
    if (key == VK_BACK || key == VK_DELETE)
        OnBtnBackspace();
    else if (key == VK_RETURN)
        OnBtnCall();
    else if (key == VK_ESCAPE)
        OnBtnHangUp();
    else if (shift && key == '3')
        PlayNamedSound(SOUND_NUMBER_WELL, false, false);
    else if (shift && key == '8')
        PlayNamedSound(SOUND_NUMBER_STAR, false, false);
    else if (key >= '0' && key <= '9')
        OnDigit(static_cast<char>(key));
    else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        OnDigit(static_cast<char>('0' + key - VK_NUMPAD0));
}

BOOL CDlgPhone::PreTranslateMessage(MSG* msg)
{
    // Each key press is consumed here, whichever control has the focus, so Enter or the space bar
    // cannot press a focused button and Tab does not move the focus. Combinations with Alt arrive
    // as WM_SYSKEYDOWN and pass on.
    if (msg->message == WM_KEYDOWN) {
        OnKeyDown(static_cast<UINT>(msg->wParam), (::GetKeyState(VK_SHIFT) & 0x8000) != 0);
        return TRUE;
    }
    return CBitmapDlg::PreTranslateMessage(msg);
}

void CDlgPhone::OnChooseContact(const char* text, bool doubleClick)
{
    if (m_nState != PHONE_IDLE || !text)
        return;
    // A row such as "10001(name)" puts 10001 in the field; a row without a bracket is taken whole.
    const char* bracket = strchr(text, '(');
    ShowStatus(bracket ? CString(text, static_cast<int>(bracket - text)) : CString(text));
    if (doubleClick)
        OnBtnCall();
}

LRESULT CDlgPhone::OnFriendPicked(WPARAM wParam, LPARAM lParam)
{
    // wParam is a pointer, so the sender must keep the text alive until this returns.
    OnChooseContact(reinterpret_cast<const char*>(wParam), lParam == 1);
    return 0;
}

void CDlgPhone::OnBtnContacts() { CDlgChoiceFriend::CreateOrToggle(m_pPicker, PICK_ONLINE_USERS, this); }

void CDlgPhone::OnMove(int, int)
{
    if (m_pPicker && m_pPicker->GetSafeHwnd() && m_pPicker->IsWindowVisible())
        m_pPicker->FollowOwner();
}

void CDlgPhone::OnBtnClose()
{
    // The window is hidden, not destroyed: its timer goes on, resets the call that is hung up here
    // and lets later calls ring.
    ShowWindow(SW_HIDE);
    OnBtnHangUp();
    if (m_pPicker && m_pPicker->GetSafeHwnd() && m_pPicker->IsWindowVisible())
        m_pPicker->ShowWindow(SW_HIDE);
}

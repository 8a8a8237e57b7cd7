// The QQ and MSN friend-list import window.
#include "DlgImportQQ.h"

#include <stdlib.h>
#include <string.h>

#include "AccountFormat.h"
#include "ClientSession.h"
#include "DlgUser.h"
#include "MainFrm.h"
#include "OwnProfile.h"
#include "ProtocolEvents.h"
#include "Request.h"
#include "Respond.h"
#include "Seams.h"
#include "SessionHooks.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "resource.h"
#include "zycommon.h"

// Set at start: a caption in the template would give the window a title bar over its skin.
const char CDlgImportQQ::WINDOW_TITLE[] = "导入MSN/QQ好友列表信息";
const char CDlgImportQQ::IMPORT_FAILED_TEXT[] = "导入失败，请稍候重新导入。";

namespace {

const char NOTE_CAPTION[] = "ZY2005提醒您";
const char DONE_CAPTION[] = "ZY2005";
const char EMPTY_TEXT[] = "帐号或密码不能为空";
const char QQ_STATUS[] = "正在导入QQ好友信息，请稍候！";
const char MSN_STATUS[] = "正在导入MSN好友信息，请稍候！";
const char WRONG_PASSWORD_TEXT[] = "您输入的帐号密码错误，请检查帐户和密码，稍后重新导入。";
const char QQ_TAKEN_TEXT[] = "该QQ已被绑定在其他ZY号码上，您先解除其他绑定后才能成功将好友导入到这个ZY上，如有疑问，请联系ZY客服中心！";
const char MSN_TAKEN_TEXT[] = "该MSN已被绑定在其他ZY号码上，您先解除其他绑定后才能成功将好友导入到这个ZY上，如有疑问，请联系ZY客服中心！";
const int RETCODE_WRONG_PASSWORD = 0x3003, RETCODE_TAKEN = 0x9003;

// Null tells the caller to show no box. 0x9003 gives a text for type 4 or 5 and null for another
// type; a code other than the two named ones gives null as well.
const char* BindRefusalText(int type, int retcode)
{
    if (retcode == RETCODE_WRONG_PASSWORD)
        return WRONG_PASSWORD_TEXT;
    if (retcode == RETCODE_TAKEN)
        return type == 4 ? QQ_TAKEN_TEXT : type == 5 ? MSN_TAKEN_TEXT : nullptr;
    return nullptr;
}

// The decimal value of a QQ number as its 32 bits (a "%d" text of one above 2147483647 too).
uint32_t QqNumberValue(const char* text) { return static_cast<uint32_t>(strtoul(text, nullptr, 10)); }

// Keeps account in first or else second of the profile's two slots of size bytes, unless a
// slot holds it already or both are taken.
void RecordInSlots(char* first, char* second, size_t size, const char* account)
{
    // With first empty and second "b", account "a" goes to first, while "b" changes nothing: the
    // first test finds it in second, and the second test finds that slot taken. With both slots
    // empty the account goes to first.
    if (!first[0] && strcmp(account, second) != 0)
        lstrcpynA(first, account, static_cast<int>(size));
    else if (!second[0] && strcmp(account, first) != 0)
        lstrcpynA(second, account, static_cast<int>(size));
}

} // namespace

// Has to run before the session first needs the starter. The lambda drops the result, so an
// account kind that cannot be imported or a window that cannot be made goes unreported.
void InstallFriendListImport()
{
    SetFriendListImportStarter([](int registerKind, const OwnProfile& profile, const CString& password) {
        CDlgImportQQ::StartSilentImport(registerKind, profile, password);
    });
}

BEGIN_MESSAGE_MAP(CDlgImportQQ, CImportSourceDlg)
    ON_BN_CLICKED(IDC_IMPORT_QQ_CHECK, OnCheckQQ)
    ON_BN_CLICKED(IDC_IMPORT_MSN_CHECK, OnCheckMSN)
    ON_BN_CLICKED(IDC_IMPORT_QQ_NEXT, OnBtnNext)
    ON_BN_CLICKED_FN(IDC_IMPORT_QQ_MINIMIZE, OnMinimizeButton)
    ON_MESSAGE(WM_USERLIST_RESULT, OnListFetched)
    ON_WM_DESTROY()
    BEGIN_PROTOCOL_EVENTS()
        ON_PROTOCOL_EVENT(CMD_BIND_ACCOUNT, OnBindAnswer)
    END_PROTOCOL_EVENTS()
END_MESSAGE_MAP()

CDlgImportQQ::CDlgImportQQ() : CImportSourceDlg(IDD_IMPORT_QQ, WINDOW_TITLE, IDC_IMPORT_QQ_MINIMIZE), m_progress(this) {}

CDlgImportQQ::~CDlgImportQQ()
{
    // Stop is how this class gives up a fetcher; it does not delete one itself. After OnDestroy
    // the pointer is already null.
    if (m_fetcher)
        m_fetcher->Stop();
}

bool CDlgImportQQ::Open() { return (new CDlgImportQQ)->CreateAndShow(); }

// Imports without a bind request, going straight to the fetch. Bind would otherwise set m_bindKind
// and m_ownAccount, which OnFriendsArrived needs to file the friends, so they are set here.
bool CDlgImportQQ::StartSilentImport(int registerKind, const OwnProfile& profile, const CString& password)
{
    if (registerKind != ACCOUNT_QQ && registerKind != ACCOUNT_MSN)
        return false;
    CDlgImportQQ* dialog = new CDlgImportQQ;
    if (!dialog->Create(dialog->m_lpszTemplateName, nullptr)) {
        delete dialog;
        return false;
    }
    // Set before the fetch, because a Start that fails runs OnFetchFailed before the call returns.
    dialog->m_silent = true;
    if (registerKind == ACCOUNT_QQ) {
        dialog->m_qqNumber.Format("%d", static_cast<int>(profile.qq1));
        dialog->m_qqPassword = password;
        dialog->m_bindKind = GATE_LIST_QQ;
        dialog->m_ownAccount = dialog->m_qqNumber;
        dialog->StartFetchQQ();
    } else {
        dialog->m_msnAccount = profile.msn1;
        dialog->m_msnPassword = password;
        dialog->m_bindKind = GATE_LIST_MSN;
        dialog->m_ownAccount = dialog->m_msnAccount;
        dialog->StartFetchMSN();
    }
    return true;
}

void CDlgImportQQ::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDOK, m_btnOk);
    DDX_Control(dx, IDCANCEL, m_btnCancel);
    DDX_Control(dx, IDC_IMPORT_QQ_NEXT, m_btnNext);
}

BOOL CDlgImportQQ::OnInitDialog()
{
    CImportSourceDlg::OnInitDialog();
    // The loop relies on the IDs in this range being consecutive and present, since the result of
    // GetDlgItem is used untested. The edits stay disabled until their box is ticked.
    for (int id = IDC_IMPORT_QQ_NUMBER; id <= IDC_IMPORT_MSN_PASSWORD; ++id)
        GetDlgItem(id)->EnableWindow(FALSE);
    SetLoginButtonSkin(m_btnNext, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnOk, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnCancel, LOGIN_SKIN_BUTTON2);
    PlaceProgress(m_progress, IDC_IMPORT_QQ_PROGRESS);
    if (CZyClient* client = GetSession().m_pZyClient)
        client->Subscribe(CMD_BIND_ACCOUNT, m_hWnd);
    return TRUE;
}

void CDlgImportQQ::OnDestroy()
{
    if (CZyClient* client = GetSession().m_pZyClient)
        client->Unsubscribe(CMD_BIND_ACCOUNT, m_hWnd);
    m_bindPending = false;
    if (m_fetcher) {
        // Stopped before the queue is emptied; in the opposite order a result could still be
        // posted after the loop.
        m_fetcher->Stop();
        m_fetcher = nullptr;
    }
    // A result posted before the stop would be lost with the window: free it here.
    MSG msg;
    while (::PeekMessageA(&msg, m_hWnd, WM_USERLIST_RESULT, WM_USERLIST_RESULT, PM_REMOVE))
        FreeUserListResult(msg.wParam, msg.lParam);
    CImportSourceDlg::OnDestroy();
}

void CDlgImportQQ::OnOK() { OnBtnOK(); }

void CDlgImportQQ::OnCheckQQ() { EnableEdits(IDC_IMPORT_QQ_CHECK, IDC_IMPORT_QQ_NUMBER, IDC_IMPORT_QQ_PASSWORD); }

void CDlgImportQQ::OnCheckMSN() { EnableEdits(IDC_IMPORT_MSN_CHECK, IDC_IMPORT_MSN_ACCOUNT, IDC_IMPORT_MSN_PASSWORD); }

void CDlgImportQQ::EnableEdits(int checkBox, int first, int second)
{
    const BOOL ticked = IsTicked(checkBox);
    GetDlgItem(first)->EnableWindow(ticked);
    GetDlgItem(second)->EnableWindow(ticked);
}

void CDlgImportQQ::OnBtnOK()
{
    // Locks the input for the run; BackToStart unlocks it when an import is refused or fails.
    // Disabled controls can still be read, so OnImport gets their texts and ticks.
    for (int id : {IDOK, IDC_IMPORT_QQ_CHECK, IDC_IMPORT_QQ_NUMBER, IDC_IMPORT_QQ_PASSWORD, IDC_IMPORT_MSN_CHECK,
                   IDC_IMPORT_MSN_ACCOUNT, IDC_IMPORT_MSN_PASSWORD})
        GetDlgItem(id)->EnableWindow(FALSE);
    ShowProgress();
    OnImport();
}

void CDlgImportQQ::OnBtnNext() { OnImport(); }

void CDlgImportQQ::ReadEdits()
{
    GetDlgItemText(IDC_IMPORT_QQ_NUMBER, m_qqNumber);
    GetDlgItemText(IDC_IMPORT_QQ_PASSWORD, m_qqPassword);
    GetDlgItemText(IDC_IMPORT_MSN_ACCOUNT, m_msnAccount);
    GetDlgItemText(IDC_IMPORT_MSN_PASSWORD, m_msnPassword);
}

// Runs one source at a time: bind request, accepted answer in OnBindAnswer, fetch, result in
// OnListFetched, store in OnFriendsArrived. With both boxes ticked QQ goes first and m_msnFollows
// makes OnFriendsArrived start MSN afterwards; with one box ticked it is false and the window
// closes after a successful import. With none, the window returns to its start without a message.
void CDlgImportQQ::OnImport()
{
    ReadEdits();
    const bool qq = IsTicked(IDC_IMPORT_QQ_CHECK), msn = IsTicked(IDC_IMPORT_MSN_CHECK);
    // MSN input is checked first even when QQ will run before it, so that bad input stops the
    // whole import before a request is sent.
    if (msn && !CheckInput(ACCOUNT_MSN, m_msnAccount, m_msnPassword))
        return;
    if (!qq) {
        if (!msn) {
            BackToStart();
            return;
        }
        m_msnFollows = false;
        SetStatus(MSN_STATUS);
        BindMSN();
        return;
    }
    if (!CheckInput(ACCOUNT_QQ, m_qqNumber, m_qqPassword))
        return;
    m_msnFollows = msn;
    SetStatus(QQ_STATUS);
    BindQQ();
}

bool CDlgImportQQ::CheckInput(int kind, const CString& account, const CString& password)
{
    if (account.IsEmpty() || password.IsEmpty()) {
        BackToStart();
        ZyMessageBox(m_hWnd, EMPTY_TEXT, NOTE_CAPTION, MB_OK);
        return false;
    }
    int code = 0;
    char text[256] = "";
    if (CheckAccountFormat(kind, account, password, &code, text, sizeof text, true))
        return true;
    BackToStart();
    ZyMessageBox(m_hWnd, text, NOTE_CAPTION, MB_OK);
    return false;
}

void CDlgImportQQ::BindQQ() { Bind(GATE_LIST_QQ, BIND_TYPE_QQ, m_qqNumber, m_qqPassword); }

void CDlgImportQQ::BindMSN() { Bind(GATE_LIST_MSN, BIND_TYPE_MSN, m_msnAccount, m_msnPassword); }

void CDlgImportQQ::Bind(GateListKind kind, int type, const CString& account, const CString& password)
{
    m_bindKind = kind;
    m_ownAccount = account;
    CZyClient* client = GetSession().m_pZyClient;
    CRequest request;
    const bool built = request.SetCommand(CMD_BIND_ACCOUNT) && request.SetUint16(FIELD_TYPE, static_cast<unsigned short>(type)) &&
                       request.SetUint8(FIELD_SUBTYPE, 1) && request.SetUint64(FIELD_ZYUID, g_ownProfile.uid) &&
                       request.SetString(FIELD_USERNAME, account) && request.SetString(FIELD_PASSWORD, password);
    // The chain ends at the first failure, so the flag is true only when the request was sent and
    // m_bindSequence belongs to it.
    m_bindPending = built && client && client->Send(request, 0, &m_bindSequence);
    if (!m_bindPending) {
        BackToStart();
        ZyMessageBox(m_hWnd, IMPORT_FAILED_TEXT, DONE_CAPTION, MB_OK);
    }
}

LRESULT CDlgImportQQ::OnBindAnswer(zylib::CRespond& answer)
{
    // The binding windows and the accounts page send the same command: only our answer counts.
    if (!m_bindPending || answer.GetSequence() != m_bindSequence)
        return 0;
    // Cleared before any box is shown, so the same answer delivered again is ignored.
    m_bindPending = false;
    const int type = static_cast<int>(strtoul(answer.GetField(FIELD_TYPE), nullptr, 10));
    // A field of "77827" is 0x13003; the mask leaves 0x3003, the wrong-password code.
    const int retcode = static_cast<int>(strtoul(answer.GetField(FIELD_RETCODE), nullptr, 10) & 0xFFFF);
    if (retcode == 0) {
        if (type == BIND_TYPE_QQ)
            StartFetchQQ();
        else if (type == BIND_TYPE_MSN)
            StartFetchMSN();
        return 0;
    }
    BackToStart();
    if (const char* text = BindRefusalText(type, retcode))
        ZyMessageBox(m_hWnd, text, NOTE_CAPTION, MB_OK);
    return 0;
}

void CDlgImportQQ::StartFetchQQ()
{
    StartFetch(new CQQGetUserList(m_qqNumber, m_qqPassword));
    RecordQqInProfile();
}

void CDlgImportQQ::StartFetchMSN()
{
    StartFetch(new CMSNGetUserList(m_msnAccount, m_msnPassword));
    RecordMsnInProfile();
}

void CDlgImportQQ::StartFetch(CGetUserListThread* fetcher)
{
    if (m_fetcher)
        m_fetcher->Stop();
    fetcher->SetNotifyWnd(m_hWnd);
    // Stored before Start: OnListFetched drops results while the pointer is null, and on a failed
    // Start DeleteFetcher stops the object through it.
    m_fetcher = fetcher;
    if (!fetcher->Start())
        OnFetchFailed(nullptr);
}

void CDlgImportQQ::RecordQqInProfile()
{
    // A "%d" text of 3000000000 is "-1294967296"; strtoul negates it in 32 bits and returns
    // 3000000000 again.
    const uint32_t number = QqNumberValue(m_qqNumber);
    OwnProfile& profile = g_ownProfile;
    // 0 marks a free slot. With qq1 0 and qq2 555, the number 555 changes nothing: it equals qq2,
    // and qq2 is not free. Two taken slots are left alone.
    if (profile.qq1 == 0 && number != profile.qq2)
        profile.qq1 = number;
    else if (profile.qq2 == 0 && number != profile.qq1)
        profile.qq2 = number;
}

void CDlgImportQQ::RecordMsnInProfile()
{
    RecordInSlots(g_ownProfile.msn1, g_ownProfile.msn2, sizeof g_ownProfile.msn1, m_msnAccount);
}

// Owns the posted result and frees it once, on either path; the handlers must not keep pointers
// into it.
LRESULT CDlgImportQQ::OnListFetched(WPARAM kind, LPARAM result)
{
    // A result of a fetch already given up is dropped.
    if (!m_fetcher) {
        FreeUserListResult(kind, result);
        return 0;
    }
    if (kind == USERLIST_LIST)
        OnFriendsArrived(reinterpret_cast<GateContactList*>(result));
    else if (kind == USERLIST_FAILED)
        OnFetchFailed(reinterpret_cast<const char*>(result));
    // OnFriendsArrived may have destroyed the window by now, so only the two parameters are used.
    FreeUserListResult(kind, result);
    return 0;
}

void CDlgImportQQ::OnFriendsArrived(GateContactList* friends)
{
    CContactDb* book = ImportTargetBook();
    const FetchedAccount account = m_bindKind == GATE_LIST_QQ ? FETCHED_QQ1 : FETCHED_MSN1;
    const bool stored = book && friends && StoreFetchedFriends(*book, *friends, account, m_ownAccount);
    DeleteFetcher();
    HideProgress();
    if (!stored) {
        // Nothing was stored: no success is claimed.
        SetStatus("");
        BackToStart();
        if (!m_silent)
            ZyMessageBox(m_hWnd, IMPORT_FAILED_TEXT, DONE_CAPTION, MB_OK);
        return;
    }
    if (!m_silent)
        ZyMessageBox(m_hWnd, m_bindKind == GATE_LIST_QQ ? "已经成功将QQ好友导入！" : "已经成功将MSN好友导入！", DONE_CAPTION, MB_OK);
    if (CDlgUser* user = GetMainWindow())
        user->RefreshContacts();
    SetStatus("");
    // After a start with Next the boxes stay enabled, so the tick and the texts are read again
    // instead of reusing those from OnImport.
    if (m_msnFollows && IsTicked(IDC_IMPORT_MSN_CHECK)) {
        // Cleared so that the MSN list, which comes back through this method, ends in
        // DestroyWindow.
        m_msnFollows = false;
        GetDlgItemText(IDC_IMPORT_MSN_ACCOUNT, m_msnAccount);
        GetDlgItemText(IDC_IMPORT_MSN_PASSWORD, m_msnPassword);
        if (m_msnAccount.IsEmpty() || m_msnPassword.IsEmpty())
            return;
        BindMSN();
        SetStatus(MSN_STATUS);
        return;
    }
    DestroyWindow();
}

// The text is null when Start failed; otherwise it comes from the posted result. In a silent
// import a non-null text is still shown, as m_silent holds back just the general message.
void CDlgImportQQ::OnFetchFailed(const char* text)
{
    HideProgress();
    SetStatus("");
    if (text)
        ZyMessageBox(m_hWnd, text, AfxGetAppName(), MB_OK);
    BackToStart();
    DeleteFetcher();
    if (!m_silent)
        ZyMessageBox(m_hWnd, IMPORT_FAILED_TEXT, DONE_CAPTION, MB_OK);
}

void CDlgImportQQ::DeleteFetcher()
{
    // The pointer is tested after the wait, so a change made during it is seen. Once null, it
    // makes OnListFetched discard later results.
    ZyWait(0, nullptr, DELETE_DELAY_MS);
    if (m_fetcher)
        m_fetcher->Stop();
    m_fetcher = nullptr;
}

void CDlgImportQQ::BackToStart()
{
    HideProgress();
    for (int id : {IDOK, IDC_IMPORT_QQ_CHECK, IDC_IMPORT_MSN_CHECK})
        GetDlgItem(id)->EnableWindow(TRUE);
    // The edits follow their boxes, so those of an unticked source remain disabled.
    OnCheckQQ();
    OnCheckMSN();
}

void CDlgImportQQ::ShowProgress()
{
    if (!m_progress.m_hWnd)
        return;
    m_progress.ShowWindow(SW_SHOW);
    m_progress.Start();
}

void CDlgImportQQ::HideProgress()
{
    if (!m_progress.m_hWnd)
        return;
    m_progress.Stop();
    m_progress.ShowWindow(SW_HIDE);
}

void CDlgImportQQ::SetStatus(const char* text) { SetStatusText(IDC_IMPORT_QQ_STATUS, text); }

// The friend-list fetch: a gateway login, a wait for the list, one posted result.
#include "GetUserListThread.h"

#include <new>
#include <string.h>

#include "GateRecords.h"
#include "MSNGateClient.h"
#include "QQGateClient.h"
#include "zycommon.h"

namespace {

// Fetches a friend list on a worker thread and posts the outcome to a window. Run logs in through
// a gateway client, then polls two atomic flags that the sink sets from the client's callbacks.
// The error text or list is written before its flag's release store and read after the acquire
// load, so Run sees it complete. A posted object belongs to the receiver, while one that could not
// be posted is freed here.
char* NewText(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy = new (std::nothrow) char[size];
    if (copy)
        memcpy(copy, text, size);
    return copy;
}

} // namespace

void FreeUserListResult(WPARAM kind, LPARAM object)
{
    // The kind must be the one posted with the object: a list was made with new, a text with
    // new[], and each needs its matching delete.
    if (kind == USERLIST_LIST)
        delete reinterpret_cast<GateContactList*>(object);
    else
        delete[] reinterpret_cast<char*>(object);
}

CGetUserListThread::CGetUserListThread(const char* account, const char* password)
    : m_accountText(account), m_passwordText(password)
{
}

// Frees a list that arrived but was not taken, as after a stop or a time-out; Run nulls the
// pointer when it hands the list over.
CGetUserListThread::~CGetUserListThread() { delete m_contacts; }

void CGetUserListThread::SetNotifyWnd(HWND wnd)
{
    if (wnd)
        m_notifyWnd = wnd;
}

bool CGetUserListThread::Start() { return m_worker.Start(this); }

void CGetUserListThread::Stop()
{
    m_worker.Stop(STOP_WAIT_MS);
    // Gives up the owner's reference. A thread still running after the wait holds its own, so the
    // object stays alive until it ends.
    Release();
}

void CGetUserListThread::PostResult(WPARAM kind, LPARAM object)
{
    if (!PostMessageA(m_notifyWnd, WM_USERLIST_RESULT, kind, object))
        FreeUserListResult(kind, object);
}

void CGetUserListThread::PostText(WPARAM kind, const char* text)
{
    char* copy = NewText(text);
    if (!PostMessageA(m_notifyWnd, WM_USERLIST_RESULT, kind, reinterpret_cast<LPARAM>(copy)))
        delete[] copy;
}

void CGetUserListThread::Run()
{
    // A stop during the first 200 ms ends the thread before a client exists, so there is nothing
    // to delete.
    if (WaitForStop(START_DELAY_MS))
        return;
    m_gateClient = CreateGateClient();
    // The sink is set before Login so that no answer can arrive without a receiver.
    m_gateClient->SetSink(&m_sink);
    OutputDebugStringA((CString(Label()) + ":Login...").GetString());
    GateContact own = OwnContact();
    m_gateClient->Login(&own, m_passwordText.GetString());

    const DWORD start = ZyTickCount();
    while (!StopRequested()) {
        // Tested first, so at 180000 ms the time-out is reported even if a list or a login failure
        // came in the same pass.
        if (ZyTicksBetween(start, ZyTickCount()) >= FETCH_TIMEOUT_MS) {
            PostText(USERLIST_FAILED, "取数据超时");
            break;
        }
        if (m_loginFailed.load(std::memory_order_acquire)) {
            PostText(USERLIST_FAILED, m_errorText.GetString());
            break;
        }
        if (m_gotList.load(std::memory_order_acquire)) {
            GateContactList* list = m_contacts;
            // From here the message owns the list; a pointer left behind would make the destructor
            // free it again.
            m_contacts = nullptr;
            PostResult(USERLIST_LIST, reinterpret_cast<LPARAM>(list));
            break;
        }
        WaitForStop(POLL_MS);
    }
    DeleteGateClient(m_gateClient);
    m_gateClient = nullptr;
}

bool CGetUserListThread::CSink::OnLogin(int failed, int)
{
    CString label = m_owner.Label();
    OutputDebugStringA(("C" + label + "GetUserList::OnLogin\t\n").GetString());
    if (failed) {
        m_owner.m_errorText = label + ":登录失败";
        OutputDebugStringA((m_owner.m_errorText + "\r\n").GetString());
        m_owner.m_loginFailed.store(true, std::memory_order_release);
    } else {
        CString info = label + ":登录成功";
        OutputDebugStringA((info + "\t\n").GetString());
        m_owner.PostText(USERLIST_INFO, info.GetString());
        m_owner.m_loginFailed.store(false, std::memory_order_release);
    }
    return true;
}

bool CGetUserListThread::CSink::OnGotContactList(const GateContactNode* head, int)
{
    CString label = m_owner.Label();
    OutputDebugStringA(("C" + label + "GetUserList::OnGotContactList\r\n").GetString());
    // A further list is ignored, because Run may already be handing over the first.
    if (m_owner.m_gotList.load(std::memory_order_acquire))
        return true;
    GateContactList* list = new (std::nothrow) GateContactList;
    // Without memory the flag stays unset, and Run keeps waiting for another list or the time-out.
    if (!list)
        return true;
    // The nodes form a ring whose head holds no friend: the walk starts after it and ends on
    // returning to it or at a null. A null head or a lone head gives an empty list, which is still
    // posted as a result.
    for (const GateContactNode* node = head ? head->next : nullptr; node && node != head; node = node->next)
        list->push_back(node->contact);
    m_owner.m_contacts = list;
    m_owner.m_gotList.store(true, std::memory_order_release);
    m_owner.m_gateClient->Logout();
    return true;
}

CGateClient* CQQGetUserList::CreateGateClient() { return new CQQGateClient; }

// Cast back to the class CreateGateClient made, so that its own destructor runs.
void CQQGetUserList::DeleteGateClient(CGateClient* client) { delete static_cast<CQQGateClient*>(client); }

GateContact CQQGetUserList::OwnContact() const { return MakeOwnQqContact(AccountText().GetString()); }

CGateClient* CMSNGetUserList::CreateGateClient() { return new CMSNGateClient; }

void CMSNGetUserList::DeleteGateClient(CGateClient* client) { delete static_cast<CMSNGateClient*>(client); }

GateContact CMSNGetUserList::OwnContact() const { return MakeOwnMsnContact(AccountText().GetString()); }

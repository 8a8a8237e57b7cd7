// CGetUserListThread: a thread that logs in to QQ or MSN through the gateway, waits for the
// friend list and posts it to a window as WM_USERLIST_RESULT. CQQGetUserList and
// CMSNGetUserList choose the gateway. The object is shared with its thread by reference
// count: Stop frees it once, now or, for a thread that outlives the wait, when that ends.
#pragma once
#include <windows.h>

#include <atomic>
#include <vector>

#include "CString.h"
#include "QuietGatewaySink.h"
#include "StoppableWorker.h"

enum { WM_USERLIST_RESULT = WM_USER + 152 };
// wParam of WM_USERLIST_RESULT. Failed and information: lParam is a char[] text (null when no
// memory was left); list: lParam is a GateContactList. The receiver frees it.
enum { USERLIST_FAILED = 0, USERLIST_LIST = 1, USERLIST_INFO = 2 };

typedef std::vector<GateContact> GateContactList;

// Frees the lParam of a WM_USERLIST_RESULT.
void FreeUserListResult(WPARAM kind, LPARAM object);

class CGetUserListThread : public CWorkerState {
public:
    // The time-out runs on ZyTickCount.
    enum { START_DELAY_MS = 200, POLL_MS = 100, FETCH_TIMEOUT_MS = 180000, STOP_WAIT_MS = 2000 };

    // A null window is ignored. Before Start.
    void SetNotifyWnd(HWND wnd);
    // Runs the fetch on a thread of its own; false when none could be made.
    bool Start();
    // The owner's end of the object: running 0 and a wait of up to 2000 ms. The pointer is
    // not to be used afterwards.
    void Stop();

protected:
    CGetUserListThread(const char* account, const char* password);
    ~CGetUserListThread() override;

    // The gateway's side: its client, its name in texts ("QQ", "MSN") and the own record.
    virtual CGateClient* CreateGateClient() = 0;
    virtual void DeleteGateClient(CGateClient* client) = 0;
    virtual const char* Label() const = 0;
    virtual GateContact OwnContact() const = 0;

    const CString& AccountText() const { return m_accountText; }
    // Posts WM_USERLIST_RESULT; when it cannot be posted, object is freed.
    void PostResult(WPARAM kind, LPARAM object);

private:
    class CSink : public CQuietGatewaySink {
    public:
        explicit CSink(CGetUserListThread& owner) : m_owner(owner) {}
        bool OnLogin(int failed, int) override;
        bool OnGotContactList(const GateContactNode* head, int) override;

    private:
        CGetUserListThread& m_owner;
    };

    void Run() override;
    // Posts a new copy of text as kind (a null lParam when no memory was left).
    void PostText(WPARAM kind, const char* text);

    std::atomic<HWND> m_notifyWnd{nullptr};
    std::atomic<bool> m_gotList{false};
    std::atomic<bool> m_loginFailed{false};
    CString m_errorText;
    CString m_accountText;
    CString m_passwordText;
    CSink m_sink{*this};
    CGateClient* m_gateClient = nullptr;
    GateContactList* m_contacts = nullptr;
    CStoppableWorker m_worker;
};

class CQQGetUserList : public CGetUserListThread {
public:
    CQQGetUserList(const char* number, const char* password) : CGetUserListThread(number, password) {}

protected:
    CGateClient* CreateGateClient() override;
    void DeleteGateClient(CGateClient* client) override;
    const char* Label() const override { return "QQ"; }
    GateContact OwnContact() const override;
    ~CQQGetUserList() override = default;
};

class CMSNGetUserList : public CGetUserListThread {
public:
    CMSNGetUserList(const char* account, const char* password) : CGetUserListThread(account, password) {}

protected:
    CGateClient* CreateGateClient() override;
    void DeleteGateClient(CGateClient* client) override;
    const char* Label() const override { return "MSN"; }
    GateContact OwnContact() const override;
    ~CMSNGetUserList() override = default;
};

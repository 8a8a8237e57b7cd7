// CDlgUser: the client's main window (template 139). It exists, hidden, from start-up to exit;
// a second start of the client finds it by its title.
#pragma once
#include "MsgDispatchHost.h"
#include "NoticeList.h"
#include "framework.h"

// The main window's title, by which a second start finds the running client.
extern const char USER_WINDOW_TITLE[];

class CKeyValueRecord;
class CDlgMsgDispatch;

// States of the mail text.
enum { MAIL_STATE_NONE = 0, MAIL_STATE_CHECKING = 1, MAIL_STATE_FAILED = 2 };

class CDlgUser : public CDialog, public IMsgDispatchHost {
    DECLARE_MESSAGE_MAP()
public:
    CDlgUser();
    ~CDlgUser() override;

    // Creates the window hidden, with the desktop as parent.
    BOOL Create();

    // What the login window calls; the window's own contents arrive with its issue.
    // The mail text for state (MAIL_STATE_*).
    void SetMailState(int state);
    const CString& GetMailText() const { return m_strMailText; }
    // Starts the bound mailbox's checker; false when none is started.
    bool StartMailCheck(const CKeyValueRecord& server, const char* address, const char* password, int interval);
    void RefreshContacts();

    // The pending notices; any thread may add one.
    void AddNotice(const NoticeRecord& notice) { m_notices.Add(notice); }
    CNoticeList& GetNotices() override { return m_notices; }
    void StartBlink(int contactId, int slot) override;
    void StopBlink(int contactId, int slot) override;
    void OnPhoneSignal(unsigned __int64 uid, int subtype, const CString& text) override;
    // The hidden router of user-to-user messages, made at the window's initialisation.
    CDlgMsgDispatch* GetMsgDispatch() const { return m_pMsgDispatch; }

protected:
    BOOL OnInitDialog() override;
    // Closing the main window only hides it.
    void OnBtnClose();
    void OnCancel() override;
    void OnOK() override;

    CString m_strMailText;
    CNoticeList m_notices;
    CDlgMsgDispatch* m_pMsgDispatch = nullptr;
};

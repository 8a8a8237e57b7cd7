// CDlgZYChat: the received-messages window of one peer (template 196): the message shown and
// the texts queued behind it. The router opens it; it deletes itself once destroyed.
#pragma once
#include <deque>

#include "framework.h"

class CDlgMsgDispatch;

class CDlgZYChat : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    // dispatch: the router whose list holds the window.
    explicit CDlgZYChat(CDlgMsgDispatch* dispatch);
    BOOL Create();

    void SetPeer(unsigned __int64 uid, const char* name);
    unsigned __int64 GetPeerUid() const { return m_peerUid; }
    const CString& GetPeerName() const { return m_peerName; }
    void SetMessageText(const char* text);
    const CString& GetMessageText() const { return m_messageText; }
    void QueueMessage(const char* text);
    const std::deque<CString>& GetQueue() const { return m_queue; }

    // The router is going: the window no longer reports to it.
    void DetachDispatch() { m_dispatch = nullptr; }

protected:
    void OnCancel() override;
    void OnOK() override;
    void PostNcDestroy() override;

private:
    CDlgMsgDispatch* m_dispatch;
    unsigned __int64 m_peerUid = 0;
    CString m_peerName;
    CString m_messageText;
    std::deque<CString> m_queue;
};

// CDlgZYChat: the received-messages window of one peer (template 196): the message shown and
// the texts queued behind it, stepped through with "下一条"; "回复" opens the leave-message
// window for the peer. The router opens it; it deletes itself once destroyed.
#pragma once
#include <deque>

#include "BitmapDlg.h"
#include "SkinButton.h"

class CDlgChatRecorder;
class CDlgMsgDispatch;

class CDlgZYChat : public CBitmapDlg {
    DECLARE_DYNAMIC(CDlgZYChat)
    DECLARE_MESSAGE_MAP()
public:
    // dispatch: the router whose list holds the window.
    explicit CDlgZYChat(CDlgMsgDispatch* dispatch);
    // Deletes the history panel.
    ~CDlgZYChat() override;
    BOOL Create();

    void SetPeer(unsigned __int64 uid, const char* name);
    unsigned __int64 GetPeerUid() const { return m_peerUid; }
    const CString& GetPeerName() const { return m_peerName; }
    void SetMessageText(const char* text);
    const CString& GetMessageText() const { return m_messageText; }
    // Appends to the queue and enables "下一条".
    void QueueMessage(const char* text);
    const std::deque<CString>& GetQueue() const { return m_queue; }
    CDlgChatRecorder* GetHistory() const { return m_pHistory; }

    // The router is going: the window no longer reports to it.
    void DetachDispatch() { m_dispatch = nullptr; }

    // Buttons: next (1047), reply (1129), history (1160).
    void OnNextMessage();
    void OnReply();
    void OnToggleHistory();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnOK() override {}
    void OnCloseButton();
    void PostNcDestroy() override;
    void OnPaint();
    void OnMove(int x, int y);

private:
    CDlgMsgDispatch* m_dispatch;
    unsigned __int64 m_peerUid = 0;
    CString m_peerName;
    CString m_messageText;
    std::deque<CString> m_queue;
    CDlgChatRecorder* m_pHistory = nullptr;
    CFont m_titleFont;
    CSkinButton m_btnHistory, m_btnNext, m_btnReply, m_btnClose, m_btnMinimize, m_btnCloseTop;
};

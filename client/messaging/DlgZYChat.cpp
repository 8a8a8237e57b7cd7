// The received-messages window: the peer's message and its queue.
#include "DlgZYChat.h"

#include "DlgMsgDispatch.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CDlgZYChat, CDialog)
END_MESSAGE_MAP()

CDlgZYChat::CDlgZYChat(CDlgMsgDispatch* dispatch) : m_dispatch(dispatch) {}

BOOL CDlgZYChat::Create() { return CDialog::Create(IDD_ZY_CHAT, nullptr); }

void CDlgZYChat::SetPeer(unsigned __int64 uid, const char* name)
{
    m_peerUid = uid;
    m_peerName = name;
    SetWindowText(m_peerName);
}

void CDlgZYChat::SetMessageText(const char* text)
{
    m_messageText = text;
    SetDlgItemText(IDC_ZY_CHAT_TEXT, m_messageText);
}

void CDlgZYChat::QueueMessage(const char* text) { m_queue.push_back(text); }

void CDlgZYChat::OnCancel() { DestroyWindow(); }

void CDlgZYChat::OnOK() { DestroyWindow(); }

void CDlgZYChat::PostNcDestroy()
{
    if (m_dispatch)
        m_dispatch->Forget(this);
    delete this;
}

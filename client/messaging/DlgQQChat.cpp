// The QQ chat window: its skin, the history panel under it, and the send button.
#include "DlgQQChat.h"

#include "DlgChatRecorder.h"
#include "resource.h"

namespace {

// Binds the QQ window's buttons and bitmaps to the base chat dialog, which receives kSkin at
// construction, and routes the clicks. The history button and window moves both hand m_pHistory to
// CDlgChatRecorder with the same width mode, so the panel keeps its own width whether opened or
// moved. Closing hides the panel first and then leaves the rest to the base.
const GateChatButton kButtons[] = {
    {IDC_QQCHAT_SEND, "send", true},
    {IDC_QQCHAT_HISTORY, "chatrecorder", true},
    {IDC_QQCHAT_FONT, "font", false},
    {IDC_QQCHAT_MINIMIZE, "minimize", true},
    {IDC_QQCHAT_CLOSE, "close1", true},
    {IDC_QQCHAT_CLOSE_TOP, "close", true},
};
const GateChatSkin kSkin = {"qqchat\\", "QQchatpanel.bmp", kButtons, sizeof(kButtons) / sizeof(kButtons[0])};

} // namespace

IMPLEMENT_DYNAMIC(CDlgQQChat, CGateChatDlg)

BEGIN_MESSAGE_MAP(CDlgQQChat, CGateChatDlg)
    ON_BN_CLICKED(IDC_QQCHAT_SEND, OnBtnSend)
    ON_BN_CLICKED(IDC_QQCHAT_HISTORY, OnToggleHistory)
    ON_BN_CLICKED(IDC_QQCHAT_CLOSE, OnCancel)
    ON_BN_CLICKED(IDC_QQCHAT_CLOSE_TOP, OnCancel)
    ON_BN_CLICKED_FN(IDC_QQCHAT_MINIMIZE, OnMinimizeButton)
    ON_WM_MOVE()
END_MESSAGE_MAP()

CDlgQQChat::CDlgQQChat() : CGateChatDlg(IDD_QQ_CHAT, kSkin) {}

CDlgQQChat::~CDlgQQChat() { delete m_pHistory; }

// Nothing reaches the contact through the gateway: the text is dropped.
void CDlgQQChat::OnBtnSend()
{
    SetDlgItemText(IDC_QQCHAT_INPUT, "");
    GetDlgItem(IDC_QQCHAT_CONVERSATION)->Invalidate();
}

void CDlgQQChat::OnToggleHistory() { CDlgChatRecorder::Toggle(this, m_pHistory, PANEL_OWN_WIDTH); }

void CDlgQQChat::OnCancel()
{
    // The pointer stays null until the history button has been used, so a window closed before
    // that has no panel to hide.
    if (m_pHistory)
        m_pHistory->ShowWindow(SW_HIDE);
    CGateChatDlg::OnCancel();
}

void CDlgQQChat::OnMove(int, int) { CDlgChatRecorder::PlaceUnder(this, m_pHistory, PANEL_OWN_WIDTH); }

// The MSN chat window: its skin and its two acting buttons.
#include "DlgMSNChat.h"

#include "resource.h"

namespace {

const GateChatButton kButtons[] = {
    {IDC_MSNCHAT_SEND, "send", true},
    {IDC_MSNCHAT_FONT, "font", false},
    {IDC_MSNCHAT_HISTORY, "chatrecorder", false},
    {IDC_MSNCHAT_MINIMIZE, "minimize", true},
    {IDC_MSNCHAT_CLOSE, "close1", true},
};
// The background's name has a blank before its extension.
const GateChatSkin kSkin = {"msnchat\\", "MSNchatpanel .bmp", kButtons, sizeof(kButtons) / sizeof(kButtons[0])};

} // namespace

IMPLEMENT_DYNAMIC(CDlgMSNChat, CGateChatDlg)

BEGIN_MESSAGE_MAP(CDlgMSNChat, CGateChatDlg)
    ON_BN_CLICKED(IDC_MSNCHAT_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_MSNCHAT_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgMSNChat::CDlgMSNChat() : CGateChatDlg(IDD_MSN_CHAT, kSkin) {}

// CDlgMSNChat: the chat window of an MSN contact (template 201, "MSN聊天"), opened by the
// router for a gateway chat; only its minimise and close buttons act.
#pragma once
#include "GateChatDlg.h"

class CDlgMSNChat : public CGateChatDlg {
    DECLARE_DYNAMIC(CDlgMSNChat)
    DECLARE_MESSAGE_MAP()
public:
    CDlgMSNChat();
};

// CDlgQQChat: the chat window of a QQ contact (template 197, "QQ聊天"), opened by the router
// for a gateway chat. Its history panel docks under it; sending empties the input only.
#pragma once
#include "GateChatDlg.h"

class CDlgChatRecorder;

class CDlgQQChat : public CGateChatDlg {
    DECLARE_DYNAMIC(CDlgQQChat)
    DECLARE_MESSAGE_MAP()
public:
    CDlgQQChat();
    // Deletes the history panel.
    ~CDlgQQChat() override;

    CDlgChatRecorder* GetHistory() const { return m_pHistory; }

    // Buttons: send (1163), history (1164).
    void OnBtnSend();
    void OnToggleHistory();

protected:
    // Hides the panel with the window.
    void OnCancel() override;
    void OnMove(int x, int y);

private:
    CDlgChatRecorder* m_pHistory = nullptr;
};

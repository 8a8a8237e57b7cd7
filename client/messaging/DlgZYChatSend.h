// CDlgZYChatSend: the leave-message window for one peer (template 208): a text of at most 100
// characters, sent as a chat message (CMD_USER_MESSAGE type 0), after which the window closes.
// g_chatWindowMap holds the open ones, one per peer.
#pragma once
#include <map>

#include "AnimPicture.h"
#include "BitmapDlg.h"
#include "CString.h"
#include "SkinButton.h"

class CDlgChatRecorder;
class CDlgZYChatSend;

// The open leave-message windows by the peer's whole user id; the windows are not owned.
extern std::map<unsigned __int64, CDlgZYChatSend*> g_chatWindowMap;

// The window of uid, or null; a found one is brought to the top and shown normally when raise.
CDlgZYChatSend* FindChatSendWindow(unsigned __int64 uid, bool raise);
// Erases the entry that holds window.
void UnregisterChatSendWindow(CDlgZYChatSend* window);
// The leave-message window of uid raised to the foreground, or a new one for uid and name.
CDlgZYChatSend* OpenChatSendWindow(unsigned __int64 uid, const char* name);

// The font of the windows' title line, and drawing the line at (20, 5).
void CreateChatTitleFont(CFont& font);
void DrawChatTitle(CWnd* window, CFont& font, const CString& text);

class CDlgZYChatSend : public CBitmapDlg {
    DECLARE_DYNAMIC(CDlgZYChatSend)
    DECLARE_MESSAGE_MAP()
public:
    enum { MAX_TEXT = 100 };

    CDlgZYChatSend();
    // Removes the window from g_chatWindowMap and deletes the history panel.
    ~CDlgZYChatSend() override;

    void SetPeer(unsigned __int64 uid, const char* name);
    unsigned __int64 GetPeerUid() const { return m_nPeerUid; }
    const CString& GetPeerName() const { return m_strPeerName; }
    CDlgChatRecorder* GetHistory() const { return m_pHistory; }

    // The send button and Ctrl+Enter: the text without its leading white space; an empty one
    // is not sent.
    void OnOK() override;
    void OnToggleHistory();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    void OnCancel() override { DestroyWindow(); }
    void OnCloseButton() { DestroyWindow(); }
    void OnPaint();
    void OnMove(int x, int y);
    CString TitleText() const;

    unsigned __int64 m_nPeerUid = 0;
    CString m_strPeerName;
    CDlgChatRecorder* m_pHistory = nullptr;
    CFont m_titleFont;
    CSkinButton m_btnSend, m_btnClose, m_btnHistory, m_btnMinimize, m_btnCloseTop;
    CAnimPicture m_animation;
};
